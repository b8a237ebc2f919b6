#pragma once
// A small test screen that stands in for the shell: boxes, a button that
// moves a clip, text inputs and styled text. Its instance paths start with
// "demo." (demo.move_btn, demo.mover, demo.name_in, demo.echo, ...).

#include "runtime/stage.h"

namespace app {

void buildDemoTimeline(rt::Stage& stage);

}  // namespace app
