#pragma once
// The stage: the top level of the display (the shell stands first there),
// the one frame rate of the application, the timeline tick, pointer and
// keyboard input, the one drag, the cursor, and the services the content
// reaches through the display. Logical size 1024 x 600.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/clip.h"
#include "runtime/display/display.h"
#include "runtime/sound/mixer.h"
#include "runtime/base/services.h"
#include "runtime/display/text_field.h"

namespace rt {

inline constexpr double kStageWidth = 1024;
inline constexpr double kStageHeight = 600;
inline constexpr double kDefaultFrameRate = 24;

enum class Key { Backspace, Enter, Tab, Escape };

// The services the stage hands to what runs on it. Each pointer may be left
// null: the stage then uses a silent or recording twin of its own.
struct Services {
  Mixer* mixer = nullptr;
  Clock* clock = nullptr;
  Calendar* calendar = nullptr;
  UrlOpener* urlOpener = nullptr;
  AppExit* exit = nullptr;
};

class Stage : public Container {
 public:
  explicit Stage(Services services = {});
  ~Stage() override;

  Mixer* mixer() const { return services_.mixer; }
  Clock& clock() const { return *services_.clock; }
  Calendar& calendar() const { return *services_.calendar; }
  UrlOpener& urlOpener() const { return *services_.urlOpener; }
  AppExit& appExit() const { return *services_.exit; }

  // Frames per second; 0 halts every timeline and per-frame event while
  // input and network outcomes still run. Negative values read as 0.
  double frameRate() const { return frameRate_; }
  void setFrameRate(double fps) { frameRate_ = fps > 0 ? fps : 0; }

  // One display frame: every playing clip on the stage that has not already
  // entered a frame during this tick moves one frame (parents before
  // children, in display order), then per-frame events fire. Does nothing at
  // frame rate 0. Returns whether it ran.
  bool tick();
  // Counts ticks that ran; clips stamp the tick at which they entered a frame.
  unsigned long long tickSerial() const { return tickSerial_; }
  // Whether a tick would move anything: a playing clip of more than one frame
  // on the stage, or a per-frame listener. False at frame rate 0.
  bool hasFrameWork();

  // Pointer input in stage coordinates. A press goes to the topmost visible,
  // pointer-enabled object under the pointer and bubbles up to its ancestors;
  // the pressed object captures the pointer until release, so it gets its
  // release even when the pointer has left it; a click follows when the
  // release is over it.
  void pointerDown(Point p);
  void pointerMove(Point p);
  void pointerUp(Point p);
  Point pointer() const { return pointer_; }
  // The innermost visible, pointer-enabled object under p, or nullptr.
  DisplayObject* hitTest(Point p);

  // Keyboard: typed text goes to the focused input field.
  void textInput(std::string_view utf8);
  void keyDown(Key key);
  TextField* focus() const { return focus_.get(); }
  void setFocus(TextField* field);

  // Drag: the object follows the pointer until stopDrag(). With lockCenter its
  // position point sits on the pointer; otherwise it keeps its offset. A new
  // drag replaces the running one.
  void startDrag(DisplayObject& object, bool lockCenter = true);
  void stopDrag();
  DisplayObject* dragged() const { return drag_.get(); }

  // Stage-wide cursor name: "auto", "hand" or "button"; others read "auto".
  void setCursor(std::string_view name);
  const std::string& cursor() const { return cursor_; }
  // What the pointer should look like now: the stage cursor when it is not
  // "auto", else "hand" over an object with click handlers that keeps its
  // hand look, else "auto".
  std::string effectiveCursor();

 private:
  void bubble(DisplayObject* from, const PointerEvent& ev);
  // Every clip on the stage, and every object with a per-frame listener, in
  // display order; kept while the display keeps its shape.
  struct ClipOnStage {
    Clip* clip;  // valid while changes::structure() stays as the list was made
    Ref<Clip> ref;
  };
  const std::vector<ClipOnStage>& clipsOnStage();
  const std::vector<Ref<DisplayObject>>& frameListenersOnStage();

  Services services_;
  NullAudio nullAudio_;
  Mixer ownMixer_{nullAudio_};
  ManualClock ownClock_;
  FixedCalendar ownCalendar_;
  RecordingUrlOpener ownOpener_;
  RecordingExit ownExit_;

  double frameRate_ = kDefaultFrameRate;
  unsigned long long tickSerial_ = 0;
  Point pointer_;
  Ref<DisplayObject> pressed_;
  Ref<TextField> focus_;
  Ref<DisplayObject> drag_;
  Point dragOffset_;
  std::string cursor_ = "auto";

  std::vector<ClipOnStage> clips_;
  std::uint64_t clipsAt_ = 0;
  bool clipsValid_ = false;
  bool ticking_ = false;
  std::vector<Ref<DisplayObject>> listening_;
  std::uint64_t listenersAt_ = 0;
  std::uint64_t listenerSerial_ = 0;
  bool listenersValid_ = false;
};

// Bounding-box overlap of two objects in stage coordinates.
bool hitTestObjects(const DisplayObject& a, const DisplayObject& b);

}  // namespace rt
