#pragma once
// Clips: containers with a timeline. Frames count from 1. Entering a frame,
// by playing or by a jump, first brings the frame's placed children into
// line (made at their frame 1 on entering their span, destroyed on leaving
// it), then runs the frame's script once. A jump runs only the landing
// frame's script, at once, before the caller's next statement; the frames it
// passes over run nothing; a jump to the frame already shown runs nothing.

#include <functional>
#include <utility>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/display.h"
#include "runtime/sound/mixer.h"

namespace rt {

using Frame = int;

struct FrameLabel {
  std::string name;
  Frame frame = 1;
};

// A named range of frames; frames are numbered over the whole timeline.
struct Scene {
  std::string name;
  Frame first = 1;
  Frame last = 1;
};

// A child that the timeline places on a span of its frames.
struct Placement {
  std::string name;  // instance name
  Frame first = 1;
  Frame last = 1;
  int depth = 0;  // stacking among the timeline's children, low to high
  double x = 0;
  double y = 0;
  // Makes the child; it is positioned and named by the parent.
  std::function<std::unique_ptr<DisplayObject>()> make;
};

// A sound that plays while the clip plays over a span of its frames.
struct SoundSpan {
  std::string sound;
  Frame first = 1;
  Frame last = 1;
};

// For each frame, the placements whose span begins there and those whose
// span ended on the frame before: what changes when a clip plays on from the
// frame before.
class PlacementSteps {
 public:
  PlacementSteps(const std::vector<Placement>& placements, Frame totalFrames);
  // Indices into the placements, in their order; empty outside 2..totalFrames.
  std::span<const int> entering(Frame frame) const { return slice(enterAt_, enter_, frame); }
  std::span<const int> leaving(Frame frame) const { return slice(leaveAt_, leave_, frame); }
  bool fits(const std::vector<Placement>& placements, Frame totalFrames) const {
    return placements.size() == count_ && totalFrames == total_;
  }

 private:
  static std::span<const int> slice(const std::vector<int>& at, const std::vector<int>& all, Frame frame);
  std::vector<int> enterAt_, enter_, leaveAt_, leave_;
  std::size_t count_ = 0;
  Frame total_ = 0;
};

// The shared description of a timeline; many clips may play one. It is not
// changed once a clip plays it.
struct Timeline {
  Frame totalFrames = 1;
  std::vector<FrameLabel> labels;
  std::vector<Scene> scenes;
  std::vector<Placement> placements;
  std::vector<SoundSpan> sounds;

  std::optional<Frame> frameOfLabel(std::string_view label) const;
  const Scene* scene(std::string_view name) const;
  // Made on first use.
  const PlacementSteps& placementSteps() const;
  // The steps made so far (null before the first use), and a way to give
  // steps made before by a timeline of the same placements and frame count
  // (steps that do not fit are made again on use).
  std::shared_ptr<const PlacementSteps> madePlacementSteps() const { return steps_; }
  void givePlacementSteps(std::shared_ptr<const PlacementSteps> steps) const { steps_ = std::move(steps); }

 private:
  mutable std::shared_ptr<const PlacementSteps> steps_;
};

// Behaviour attached to a clip: a screen or clip class of the client. It
// lives exactly as long as its clip.
class Behaviour {
 public:
  virtual ~Behaviour() = default;
};

class Clip : public Container {
 public:
  explicit Clip(std::shared_ptr<const Timeline> timeline = nullptr);
  ~Clip() override;

  const Timeline& timeline() const { return *timeline_; }
  Frame currentFrame() const { return current_; }
  Frame totalFrames() const { return timeline_->totalFrames; }
  bool isPlaying() const { return playing_; }
  // The label on the current frame, or "".
  std::string currentFrameLabel() const;
  // The latest label at or before the current frame, or "".
  std::string currentLabel() const;
  // The scene holding the current frame, or nullptr.
  const Scene* currentScene() const;

  void play();
  void stop();
  // A frame outside 1..totalFrames lands on the nearest end.
  void gotoAndPlay(Frame frame);
  void gotoAndStop(Frame frame);
  // A label the clip lacks changes nothing (and writes a debug line).
  void gotoAndPlay(std::string_view label);
  void gotoAndStop(std::string_view label);
  // Frame numbered within the scene; an unknown scene changes nothing.
  void gotoAndPlay(Frame frameInScene, std::string_view scene);
  void gotoAndStop(Frame frameInScene, std::string_view scene);
  // Step one frame and stop there (running its script); at an end nothing moves.
  void nextFrame();
  void prevFrame();

  // Binds code to a frame; replaces any script already bound there.
  void setFrameScript(Frame frame, std::function<void()> script);
  void clearFrameScript(Frame frame);

  // Gives the clip its behaviour object (owned; destroyed with the clip).
  template <class B, class... Args>
  B& attach(Args&&... args) {
    auto b = std::make_unique<B>(std::forward<Args>(args)...);
    B& ref = *b;
    behaviours_.push_back(std::move(b));
    return ref;
  }
  template <class B>
  B* behaviour() const {
    for (const auto& b : behaviours_) {
      if (auto* found = dynamic_cast<B*>(b.get())) return found;
    }
    return nullptr;
  }

  // Enters frame 1 as a clip does when it first comes onto the display:
  // placed children made, frame-1 script run. Called once by whoever places
  // the clip; later calls do nothing.
  void start();
  bool started() const { return started_; }

  // One timeline step, called by the stage's tick: a playing clip moves to
  // the next frame, after the last to frame 1. A clip of one frame stays.
  void advance();
  // The stage tick during which the clip last entered a frame.
  unsigned long long lastEnteredTick() const { return lastTick_; }

  // Cuts the voices of timeline sounds (the clip stands or leaves).
  void silenceTimelineSounds();
  // Cuts the voices of timeline sounds as if they had run to their end: they
  // stay silent while the clip plays on through their spans, and sound again
  // when a jump or a new entry into a span starts them, or a later stop-all
  // lets them start again.
  void endTimelineSounds();

  // Owner tag given to this clip's timeline sounds (the load scope's).
  void setSoundOwner(SoundOwner owner) { soundOwner_ = owner; }

 private:
  void jump(Frame frame, bool play);
  void enterFrame(Frame frame, bool continuous);
  void syncPlacements();
  // Makes the child of placement `index` and inserts it at `insertAt` (-1:
  // after the timeline children of lower or equal depth); false when the
  // placement made nothing.
  bool placeChild(std::size_t index, int insertAt);
  // The timeline children are one per placement of `frame` that can make one.
  bool placedMatch(Frame frame) const;
  void syncSounds(bool continuous);
  void runScript(Frame frame);
  Frame clampFrame(Frame frame) const;

  std::shared_ptr<const Timeline> timeline_;
  Frame current_ = 1;
  bool playing_ = true;
  bool started_ = false;
  unsigned long long entrySerial_ = 0;
  // The frame whose placements the timeline children are known to match
  // exactly, one child per placement (0: none placed), as of childEdits().
  bool placedKnown_ = true;
  Frame placedFrame_ = 0;
  std::uint64_t placedEdits_ = 0;
  // Where the last placed child went, for the next placement of the same or
  // a greater depth: while the children are unchanged since (same
  // childEdits()), no timeline child before it is deeper than it, so the
  // search for the insertion point starts right after it.
  struct PlaceHint {
    int index = -1;
    int depth = 0;
    std::uint64_t edits = 0;
  };
  PlaceHint placeHint_;
  unsigned long long lastTick_ = 0;
  // By frame, ascending.
  using FrameScript = std::pair<Frame, std::function<void()>>;
  std::vector<FrameScript> scripts_;
  std::vector<FrameScript>::iterator scriptAt(Frame frame);
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
  struct TimelineVoice {
    VoiceId voice = 0;
    std::uint64_t stopAllSeen = 0;
    int offFrames = 0;  // frames running on which the sound stood off its frame
  };
  std::vector<TimelineVoice> voices_;  // one per SoundSpan
  SoundOwner soundOwner_ = 0;
  // The mixer that played this clip's timeline sounds. Note: it must outlive
  // the clip.
  Mixer* mixer_ = nullptr;
};

}  // namespace rt
