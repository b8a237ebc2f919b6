/*
 * Pauses and resumes a tree of clips through one shared recursive walk. stopWalk() notes each
 * playing clip with its frame, and resumeWalk() later uses that record to decide which clips may
 * play again.
 */
#include "runtime/display/walks.h"

#include <algorithm>
#include <functional>

namespace rt {

namespace {

void walk(Container& c, const std::function<void(Clip&)>& visit) {
  if (c.kind() == DisplayObject::Kind::Clip) visit(static_cast<Clip&>(c));
  int count = c.numChildren();
  for (int i = 0; i < count; ++i) {
    DisplayObject* child = c.childAt(i);
    if (!child) continue;
    auto* sub = child->asContainer();
    if (sub && sub->numChildren() > 0) {
      walk(*sub, visit);
    } else if (child->kind() == DisplayObject::Kind::Clip) {
      visit(static_cast<Clip&>(*child));
    }
  }
}

}  // namespace

PauseRecord stopWalk(Container& top) {
  PauseRecord record;
  walk(top, [&](Clip& clip) {
    // The entry is made before stop(), because afterwards isPlaying() could no longer tell which
    // clips were running.
    if (clip.isPlaying()) record.push_back({Ref<Clip>(&clip), clip.currentFrame()});
    clip.stop();
  });
  return record;
}

void resumeWalk(Container& top, const PauseRecord& record) {
  walk(top, [&](Clip& clip) {
    // A record may hold several stops of one clip (pauses in a row): the
    // latest tells where the clip was left.
    auto it = std::find_if(record.rbegin(), record.rend(),
                           [&](const StoppedClip& s) { return s.clip.get() == &clip; });
    // With entries at frame 5 and then 9 for one clip, it resumes only if it stands at 9.
    if (it == record.rend() || it->frame != clip.currentFrame()) return;
    if (clip.currentFrame() >= clip.totalFrames()) return;
    clip.play();
  });
}

}  // namespace rt
