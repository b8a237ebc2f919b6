#pragma once
// What the client runs on its stage, shared by the window (app/main.cpp) and
// the headless runner (tools/drive): buildClientCore() places the shell on a
// stage whose services are already given, and adds its pollers to the loop.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "runtime/content_registry.h"
#include "runtime/http.h"
#include "runtime/main_loop.h"
#include "runtime/stage.h"

namespace shell {
class Shell;
}

namespace app {

struct CoreConfig {
  // The platform's discovery address; "" for the build's own.
  std::string discoveryUrl;
  // Where content files, images and sounds live; empty for the build's own.
  std::filesystem::path assetRoot;
  // HTTP limits and trust; unset for the build's own.
  std::optional<rt::HttpOptions> http;
};

// Holds whatever the client keeps for the run beside the display tree.
// Note: destroy it before the stage and the loop it was built on.
class ClientCore {
 public:
  virtual ~ClientCore() = default;
  // The shell, or nullptr for a core that runs none.
  virtual shell::Shell* shell() { return nullptr; }
};

// Binds the client's behaviour to the content files (the shell, the lesson
// pages, the assessments) in `registry`.
void registerClientBehaviours(rt::BehaviourRegistry& registry);

// Places the shell on the stage (its first child) and starts it on its
// opening sequence.
std::unique_ptr<ClientCore> buildClientCore(rt::Stage& stage, rt::MainLoop& loop, const CoreConfig& config);

// The assets folder of this build.
std::filesystem::path defaultAssetRoot();

}  // namespace app
