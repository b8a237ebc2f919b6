#include "runtime/display/clip.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "runtime/display/dispatch.h"
#include "runtime/base/log.h"
#include "runtime/display/stage.h"

namespace rt {

namespace {
// How far a timeline sound may stray from its frame before it is set right:
// two thirds of a frame at 24 frames a second.
constexpr int kDriftMs = 28;

std::shared_ptr<const Timeline> oneFrame() {
  static const auto single = std::make_shared<const Timeline>();
  return single;
}
}  // namespace

PlacementSteps::PlacementSteps(const std::vector<Placement>& placements, Frame totalFrames)
    : count_(placements.size()), total_(totalFrames) {
  std::size_t slots = static_cast<std::size_t>(std::max(totalFrames, 1)) + 2;
  // Playing on from frame f - 1 to f: a span entered begins at f, a span left
  // ended at f - 1. Each list is kept in placement order.
  auto enterFrame = [&](const Placement& p) {
    return p.first <= p.last && p.first >= 2 && p.first <= totalFrames ? p.first : 0;
  };
  auto leaveFrame = [&](const Placement& p) {
    return p.first <= p.last && p.last >= 1 && p.last + 1 <= totalFrames ? p.last + 1 : 0;
  };
  auto build = [&](auto frameOf, std::vector<int>& at, std::vector<int>& all) {
    at.assign(slots + 1, 0);
    for (const Placement& p : placements) {
      if (Frame f = frameOf(p)) ++at[static_cast<std::size_t>(f) + 1];
    }
    for (std::size_t i = 1; i < at.size(); ++i) at[i] += at[i - 1];
    all.resize(static_cast<std::size_t>(at.back()));
    std::vector<int> fill(at.begin(), at.end() - 1);
    for (std::size_t i = 0; i < placements.size(); ++i) {
      if (Frame f = frameOf(placements[i])) all[static_cast<std::size_t>(fill[static_cast<std::size_t>(f)]++)] = static_cast<int>(i);
    }
  };
  build(enterFrame, enterAt_, enter_);
  build(leaveFrame, leaveAt_, leave_);
}

std::span<const int> PlacementSteps::slice(const std::vector<int>& at, const std::vector<int>& all, Frame frame) {
  if (frame < 0 || static_cast<std::size_t>(frame) + 1 >= at.size()) return {};
  auto from = static_cast<std::size_t>(at[static_cast<std::size_t>(frame)]);
  auto to = static_cast<std::size_t>(at[static_cast<std::size_t>(frame) + 1]);
  return {all.data() + from, to - from};
}

const PlacementSteps& Timeline::placementSteps() const {
  if (!steps_ || !steps_->fits(placements, totalFrames)) {
    steps_ = std::make_shared<const PlacementSteps>(placements, totalFrames);
  }
  return *steps_;
}

std::optional<Frame> Timeline::frameOfLabel(std::string_view label) const {
  for (const auto& l : labels) {
    if (l.name == label) return l.frame;
  }
  return std::nullopt;
}

const Scene* Timeline::scene(std::string_view name) const {
  for (const auto& s : scenes) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

Clip::Clip(std::shared_ptr<const Timeline> timeline)
    : Container(Kind::Clip), timeline_(timeline ? std::move(timeline) : oneFrame()) {
  voices_.resize(timeline_->sounds.size());
}

Clip::~Clip() {
  silenceTimelineSounds();
  behaviours_.clear();
}

std::string Clip::currentFrameLabel() const {
  for (const auto& l : timeline_->labels) {
    if (l.frame == current_) return l.name;
  }
  return {};
}

std::string Clip::currentLabel() const {
  const FrameLabel* best = nullptr;
  for (const auto& l : timeline_->labels) {
    if (l.frame <= current_ && (!best || l.frame >= best->frame)) best = &l;
  }
  return best ? best->name : std::string{};
}

const Scene* Clip::currentScene() const {
  for (const auto& s : timeline_->scenes) {
    if (current_ >= s.first && current_ <= s.last) return &s;
  }
  return nullptr;
}

void Clip::play() { playing_ = true; }

void Clip::stop() {
  playing_ = false;
  silenceTimelineSounds();
}

Frame Clip::clampFrame(Frame frame) const { return std::clamp(frame, 1, totalFrames()); }

void Clip::gotoAndPlay(Frame frame) { jump(clampFrame(frame), true); }
void Clip::gotoAndStop(Frame frame) { jump(clampFrame(frame), false); }

void Clip::gotoAndPlay(std::string_view label) {
  if (auto f = timeline_->frameOfLabel(label)) {
    jump(*f, true);
  } else {
    debugLine("gotoAndPlay: no label", label);
  }
}

void Clip::gotoAndStop(std::string_view label) {
  if (auto f = timeline_->frameOfLabel(label)) {
    jump(*f, false);
  } else {
    debugLine("gotoAndStop: no label", label);
  }
}

void Clip::gotoAndPlay(Frame frameInScene, std::string_view scene) {
  if (const Scene* s = timeline_->scene(scene)) {
    jump(std::clamp(s->first + frameInScene - 1, s->first, s->last), true);
  } else {
    debugLine("gotoAndPlay: no scene", scene);
  }
}

void Clip::gotoAndStop(Frame frameInScene, std::string_view scene) {
  if (const Scene* s = timeline_->scene(scene)) {
    jump(std::clamp(s->first + frameInScene - 1, s->first, s->last), false);
  } else {
    debugLine("gotoAndStop: no scene", scene);
  }
}

void Clip::nextFrame() { jump(clampFrame(current_ + 1), false); }
void Clip::prevFrame() { jump(clampFrame(current_ - 1), false); }

void Clip::setFrameScript(Frame frame, std::function<void()> script) {
  auto it = scriptAt(frame);
  if (it != scripts_.end() && it->first == frame) {
    it->second = std::move(script);
    return;
  }
  if (scripts_.capacity() == 0) {
    scripts_.reserve(4);
    it = scripts_.begin();
  }
  scripts_.insert(it, {frame, std::move(script)});
}

void Clip::clearFrameScript(Frame frame) {
  auto it = scriptAt(frame);
  if (it != scripts_.end() && it->first == frame) scripts_.erase(it);
}

std::vector<Clip::FrameScript>::iterator Clip::scriptAt(Frame frame) {
  return std::lower_bound(scripts_.begin(), scripts_.end(), frame,
                          [](const FrameScript& s, Frame f) { return s.first < f; });
}

void Clip::start() {
  if (started_) return;
  started_ = true;
  playing_ = true;
  enterFrame(1, false);
}

void Clip::jump(Frame frame, bool play) {
  playing_ = play;
  if (!play) silenceTimelineSounds();
  if (!started_) {
    // A clip not yet on the display keeps the frame for when it starts.
    started_ = true;
    enterFrame(frame, false);
    return;
  }
  if (frame == current_) return;
  enterFrame(frame, false);
}

void Clip::advance() {
  if (!playing_ || totalFrames() <= 1) return;
  Frame next = current_ >= totalFrames() ? 1 : current_ + 1;
  enterFrame(next, next == current_ + 1);
}

void Clip::enterFrame(Frame frame, bool continuous) {
  current_ = frame;
  unsigned long long serial = ++entrySerial_;
  if (Stage* s = stage()) lastTick_ = s->tickSerial();
  syncPlacements();
  // A child's first-frame script may have moved this clip on: its newer entry
  // has done everything this one would.
  if (serial != entrySerial_) return;
  syncSounds(continuous);
  runScript(frame);
}

namespace {
bool spans(const Placement& p, Frame f) { return f >= p.first && f <= p.last; }
}  // namespace

// Brings the timeline children into line with the current frame: children
// whose span excludes it are destroyed (last to first), then each placement
// whose span holds it and that has no child gets one, in placement order, at
// its depth among the timeline children. A placed clip starts at once, and
// if its first script moves this clip on, the newer entry takes over.
//
// While the children are known to match a frame exactly (placedFrame_, with
// no change of children since), only the placements that differ between that
// frame and this one are visited; otherwise, or once a started child's script
// has changed this clip's children, every placement is checked.
void Clip::syncPlacements() {
  const auto& placements = timeline_->placements;
  if (placements.empty()) return;
  unsigned long long serial = entrySerial_;
  const bool known = placedKnown_ && placedEdits_ == childEdits();
  const Frame at = placedFrame_;
  placedKnown_ = false;  // until this entry has finished
  const bool stepOn = known && at >= 1 && at == current_ - 1;
  const PlacementSteps* steps = stepOn ? &timeline_->placementSteps() : nullptr;

  std::uint64_t expected = childEdits();
  // Leave spans: destroy the children whose placement excludes this frame.
  bool mayLeave = !known || (at >= 1 && (!stepOn || !steps->leaving(current_).empty()));
  if (mayLeave) {
    for (int i = numChildren() - 1; i >= 0; --i) {
      DisplayObject* c = childAt(i);
      // Only children of this timeline's own placements leave with them.
      if (!c || c->placement() < 0 || static_cast<size_t>(c->placement()) >= placements.size()) continue;
      const Placement& p = placements[static_cast<size_t>(c->placement())];
      if (!spans(p, current_)) {
        destroyChild(c);
        ++expected;
      }
    }
  }
  // Enter spans.
  bool trusted = known && childEdits() == expected;
  bool complete = true;  // every placement of this frame has its child
  std::size_t checkFrom = 0;
  if (trusted) {
    auto enter = [&](std::size_t pi) -> bool {
      const Placement& p = placements[pi];
      if (!p.make) return true;
      if (!placeChild(pi, -1)) {
        complete = false;
        return true;
      }
      if (serial != entrySerial_) return false;
      if (childEdits() != ++expected) {
        // A first-frame script changed the children: check the rest fully.
        trusted = false;
        checkFrom = pi + 1;
        return false;
      }
      return true;
    };
    if (stepOn) {
      for (int pi : steps->entering(current_)) {
        if (!enter(static_cast<std::size_t>(pi))) break;
      }
    } else {
      for (std::size_t pi = 0; pi < placements.size(); ++pi) {
        const Placement& p = placements[pi];
        if (!spans(p, current_) || (at >= 1 && spans(p, at))) continue;
        if (!enter(pi)) break;
      }
    }
    if (serial != entrySerial_) return;
  }
  if (!trusted) {
    for (size_t pi = checkFrom; pi < placements.size(); ++pi) {
      const Placement& p = placements[pi];
      if (!spans(p, current_)) continue;
      bool present = false;
      int insertAt = -1;
      int lastTimelineChild = -1;
      for (int i = 0; i < numChildren(); ++i) {
        DisplayObject* c = childAt(i);
        if (c->placement() < 0) continue;
        if (c->placement() == static_cast<int>(pi)) {
          present = true;
          break;
        }
        lastTimelineChild = i;
        if (insertAt < 0 && c->depth() > p.depth) insertAt = i;
      }
      if (present || !p.make) continue;
      placeChild(pi, insertAt < 0 ? lastTimelineChild + 1 : insertAt);
      if (serial != entrySerial_) return;
    }
    complete = placedMatch(current_);
  }
  if (complete) {
    placedKnown_ = true;
    placedFrame_ = current_;
    placedEdits_ = childEdits();
  }
}

bool Clip::placeChild(std::size_t pi, int insertAt) {
  const Placement& p = timeline_->placements[pi];
  if (insertAt < 0) {
    // The first timeline child deeper than the new one, else after the last
    // timeline child.
    int lastTimelineChild = -1;
    int from = 0;
    if (placeHint_.index >= 0 && placeHint_.edits == childEdits() && p.depth >= placeHint_.depth &&
        placeHint_.index < numChildren()) {
      lastTimelineChild = placeHint_.index;
      from = placeHint_.index + 1;
    }
    for (int i = from; i < numChildren(); ++i) {
      DisplayObject* c = childAt(i);
      if (c->placement() < 0) continue;
      lastTimelineChild = i;
      if (c->depth() > p.depth) {
        insertAt = i;
        break;
      }
    }
    if (insertAt < 0) insertAt = lastTimelineChild + 1;
  }
  std::unique_ptr<DisplayObject> child = p.make();
  if (!child) return false;
  child->setName(p.name);
  child->setPosition(p.x, p.y);
  child->setPlacement(static_cast<int>(pi), p.depth);
  DisplayObject* placed = addAt(std::move(child), insertAt);
  // addAt clamps the index to the children there were.
  if (placed) placeHint_ = {std::clamp(insertAt, 0, numChildren() - 1), p.depth, childEdits()};
  if (placed && placed->kind() == Kind::Clip) {
    auto* clip = static_cast<Clip*>(placed);
    if (clip->soundOwner_ == 0) clip->soundOwner_ = soundOwner_;
    clip->start();
  }
  return true;
}

bool Clip::placedMatch(Frame frame) const {
  const auto& placements = timeline_->placements;
  std::vector<bool> seen(placements.size(), false);
  for (int i = 0; i < numChildren(); ++i) {
    int pi = childAt(i)->placement();
    if (pi < 0) continue;
    auto index = static_cast<std::size_t>(pi);
    if (index >= placements.size() || seen[index] || !spans(placements[index], frame)) return false;
    seen[index] = true;
  }
  for (std::size_t pi = 0; pi < placements.size(); ++pi) {
    if (placements[pi].make && spans(placements[pi], frame) && !seen[pi]) return false;
  }
  return true;
}

void Clip::syncSounds(bool continuous) {
  const auto& spans = timeline_->sounds;
  if (spans.empty()) return;
  Stage* s = stage();
  Mixer* mixer = s ? s->mixer() : nullptr;
  if (!mixer) return;
  mixer_ = mixer;
  double fps = s->frameRate() > 0 ? s->frameRate() : 24.0;
  for (size_t i = 0; i < spans.size(); ++i) {
    const SoundSpan& span = spans[i];
    TimelineVoice& tv = voices_[i];
    bool inside = current_ >= span.first && current_ <= span.last;
    // A clip that stands (sent to a frame with gotoAndStop) is silent there.
    if (!inside || !playing_) {
      mixer->stop(tv.voice);
      tv.voice = 0;
      continue;
    }
    bool carriesOn = continuous && tv.voice != 0 && tv.stopAllSeen == mixer->stopAllCount() &&
                     mixer->sounding(tv.voice);
    int offsetMs = static_cast<int>((current_ - span.first) * 1000.0 / fps);
    if (carriesOn) {
      // A sound that has drifted from its frame on two frames running (the
      // display's clock and the sound device's never quite agree) starts
      // again from this frame's point; one late frame alone moves nothing.
      std::optional<int> played = mixer->playedMs(tv.voice);
      bool off = played && std::abs(*played - offsetMs) > kDriftMs;
      tv.offFrames = off ? tv.offFrames + 1 : 0;
      if (tv.offFrames < 2) continue;
    }
    // The span plays from the point of this frame: a resumed or re-entered
    // clip is heard from where its timeline stands.
    if (continuous && tv.voice != 0 && !mixer->sounding(tv.voice) &&
        tv.stopAllSeen == mixer->stopAllCount()) {
      continue;  // the sound ran to its end while the span goes on
    }
    mixer->stop(tv.voice);
    tv.voice = mixer->play(span.sound, soundOwner_, offsetMs, false);
    tv.stopAllSeen = mixer->stopAllCount();
    tv.offFrames = 0;
  }
}

void Clip::silenceTimelineSounds() {
  if (!mixer_) return;
  for (auto& tv : voices_) {
    mixer_->stop(tv.voice);
    tv.voice = 0;
  }
}

void Clip::endTimelineSounds() {
  if (!mixer_) return;
  for (auto& tv : voices_) {
    if (tv.voice == 0) continue;
    mixer_->stop(tv.voice);
    // Seen as ended rather than cut: the span does not start it again.
    tv.stopAllSeen = mixer_->stopAllCount();
  }
}

void Clip::runScript(Frame frame) {
  if (scripts_.empty()) return;
  auto it = scriptAt(frame);
  if (it == scripts_.end() || it->first != frame) return;
  // Copy: the script may replace itself or destroy this clip's behaviour.
  std::function<void()> script = it->second;
  dispatchNamed(
      [this, frame] {
        std::string where = className().empty() ? name() : className();
        return where + " frame " + std::to_string(frame);
      },
      script);
}

}  // namespace rt
