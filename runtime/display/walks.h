#pragma once
// The stop walk and the resume walk that pages use to pause and play
// everything on them. Both visit the container (when it is a clip) and then
// its children in display order, taking the child count once: a child with
// children of its own gets the same walk, a childless clip is visited, other
// objects are passed over.

#include <vector>

#include "runtime/display/clip.h"

namespace rt {

struct StoppedClip {
  Ref<Clip> clip;
  Frame frame = 1;
};

// The clips a stop walk found playing, with the frame where each stood.
using PauseRecord = std::vector<StoppedClip>;

// Stops every clip the walk visits; returns those that were playing.
PauseRecord stopWalk(Container& top);

// Plays on the clips of `record` that the walk visits and that still stand
// on the frame where the stop walk left them, unless that is their last
// frame. Clips that were at rest when stopped stay at rest. When `record`
// holds one clip more than once, its latest entry counts.
void resumeWalk(Container& top, const PauseRecord& record);

}  // namespace rt
