#pragma once
// A small test screen that stands in for the shell: boxes, a button that
// moves a clip, text inputs and styled text. Its instance paths start with
// "demo." (demo.move_btn, demo.mover, demo.name_in, demo.echo, ...).

#include <memory>

#include "app/client_core.h"
#include "runtime/display/stage.h"

namespace app {

void buildDemoTimeline(rt::Stage& stage);

// A client core that runs the demo screen instead of the shell.
std::unique_ptr<ClientCore> buildDemoCore(rt::Stage& stage, rt::MainLoop& loop, const CoreConfig& config);

}  // namespace app
