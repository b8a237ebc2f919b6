#include "runtime/clip.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "runtime/dispatch.h"
#include "runtime/log.h"
#include "runtime/stage.h"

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

void Clip::setFrameScript(Frame frame, std::function<void()> script) { scripts_[frame] = std::move(script); }

void Clip::clearFrameScript(Frame frame) { scripts_.erase(frame); }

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

void Clip::syncPlacements() {
  const auto& placements = timeline_->placements;
  if (placements.empty()) return;
  unsigned long long serial = entrySerial_;
  // Leave spans: destroy the children whose placement excludes this frame.
  for (int i = numChildren() - 1; i >= 0; --i) {
    DisplayObject* c = childAt(i);
    if (!c || c->placement() < 0) continue;
    const Placement& p = placements[static_cast<size_t>(c->placement())];
    if (current_ < p.first || current_ > p.last) destroyChild(c);
  }
  // Enter spans: make the missing children, in depth order.
  for (size_t pi = 0; pi < placements.size(); ++pi) {
    const Placement& p = placements[pi];
    if (current_ < p.first || current_ > p.last) continue;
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
    std::unique_ptr<DisplayObject> child = p.make();
    if (!child) continue;
    child->setName(p.name);
    child->setPosition(p.x, p.y);
    child->setPlacement(static_cast<int>(pi), p.depth);
    if (insertAt < 0) insertAt = lastTimelineChild + 1;
    DisplayObject* placed = addAt(std::move(child), insertAt);
    if (auto* clip = dynamic_cast<Clip*>(placed)) {
      if (clip->soundOwner_ == 0) clip->soundOwner_ = soundOwner_;
      clip->start();
    }
    if (serial != entrySerial_) return;
  }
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
  auto it = scripts_.find(frame);
  if (it == scripts_.end()) return;
  // Copy: the script may replace itself or destroy this clip's behaviour.
  std::function<void()> script = it->second;
  std::string where = className().empty() ? name() : className();
  where += " frame " + std::to_string(frame);
  dispatch(where, script);
}

}  // namespace rt
