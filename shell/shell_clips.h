#pragma once

#include "runtime/display/clip.h"

namespace shell {

// Every frame of the clip stops it there (pop-ups, busy clips, buttons whose
// frame is their state).
void stopOnEveryFrame(rt::Clip& clip);

}  // namespace shell
