#pragma once
// What the client runs on its stage, shared by the window (app/main.cpp) and
// the headless runner (tools/drive): buildClientCore() places the client on a
// stage whose services are already given, and adds its pollers to the loop.

#include <filesystem>
#include <memory>
#include <string>

#include "runtime/main_loop.h"
#include "runtime/stage.h"

namespace app {

struct CoreConfig {
  // The platform's discovery address; "" for the build's own.
  std::string discoveryUrl;
  // Where content files, images and sounds live.
  std::filesystem::path assetRoot;
};

// Holds whatever the client keeps for the run beside the display tree.
// Note: destroy it before the stage and the loop it was built on.
class ClientCore {
 public:
  virtual ~ClientCore() = default;
};

// Places the client on the stage (its first child) and starts it.
std::unique_ptr<ClientCore> buildClientCore(rt::Stage& stage, rt::MainLoop& loop, const CoreConfig& config);

// The assets folder of this build.
std::filesystem::path defaultAssetRoot();

}  // namespace app
