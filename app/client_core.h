#pragma once
// What the client runs on its stage, shared by the window (app/main.cpp) and
// the headless runner (tools/drive): buildClientCore() places the shell on a
// stage whose services are already given, and adds its pollers to the loop.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "runtime/content/content_registry.h"
#include "runtime/net/http.h"
#include "runtime/display/main_loop.h"
#include "runtime/display/stage.h"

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

// The source tree's assets folder, for the tests and the tools that run the
// core from the build.
std::filesystem::path defaultAssetRoot();

// What the windowed client ships with, found from the folder of its own
// executable and nothing else: `<exeDir>/../share/unit4-client` holds the
// content files (assets/), the sounds (sounds/) and, when the build names a
// trusted CA, a copy of it (ca.pem). The install puts them there beside bin/,
// and the build stages the same layout beside app/, so one rule serves both.
struct ShippedFiles {
  std::filesystem::path dataDir;
  std::filesystem::path assets;
  std::filesystem::path sounds;
  // Empty when the build names no CA (the system's store).
  std::filesystem::path caFile;
};
ShippedFiles shippedFilesBeside(const std::filesystem::path& exeDir);

// The windowed client's core settings: its shipped content and trust.
CoreConfig shippedConfig(const ShippedFiles& files);

}  // namespace app
