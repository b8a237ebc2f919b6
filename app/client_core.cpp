#include "app/client_core.h"

#include "app/demo_timeline.h"

namespace app {

namespace {

class DemoCore final : public ClientCore {};

}  // namespace

std::unique_ptr<ClientCore> buildClientCore(rt::Stage& stage, rt::MainLoop&, const CoreConfig&) {
  buildDemoTimeline(stage);
  return std::make_unique<DemoCore>();
}

std::filesystem::path defaultAssetRoot() { return CLIENT_ASSET_DIR; }

}  // namespace app
