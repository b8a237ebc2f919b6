#pragma once
// The headless driver that tests and the scripted runner use: it steps
// frames, clicks, presses, drags and types on objects named by instance path
// (dot-separated from the stage's top level, "shell.login_btn"), and reads
// frames, labels, texts and visibility. It moves a manual clock by one frame
// interval per frame it steps, so timing is reproducible.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/display/main_loop.h"
#include "runtime/display/stage.h"

namespace rt {

class Driver {
 public:
  Driver(MainLoop& loop, ManualClock& clock) : loop_(loop), clock_(clock) {}

  Stage& stage() { return loop_.stage(); }

  // Steps n frames: each step polls outcomes, then ticks (no tick at frame
  // rate 0) and moves the clock by one frame interval.
  void frames(int n = 1);
  // Steps until pred holds, at most maxFrames frames; true when it held.
  bool framesUntil(const std::function<bool()>& pred, int maxFrames);
  // Polls outcomes without ticking until pred holds or the real-time bound
  // passes (for waiting on loopback network replies); true when it held.
  bool pumpUntil(const std::function<bool()>& pred,
                 std::chrono::milliseconds bound = std::chrono::milliseconds(5000));
  // Steps frames until pred holds, also waiting in real time between steps
  // for network replies; bounded by frames and by real time.
  bool runUntil(const std::function<bool()>& pred, int maxFrames = 2000,
                std::chrono::milliseconds bound = std::chrono::milliseconds(10000));

  DisplayObject* find(std::string_view path);
  Clip* clip(std::string_view path);

  // The client has asked to quit: pointer actions and typing are no longer
  // handled (each returns false), as the window ends with its queue unread.
  bool quitAsked();

  // Pointer actions at the centre of the named object. False when the object
  // is missing, or when what the pointer hits there is not it (or inside it).
  bool click(std::string_view path);
  bool press(std::string_view path);
  bool release(std::string_view path);
  bool releaseAt(Point p);
  // Presses the object, moves the pointer to `to` (a stage point) and releases.
  bool drag(std::string_view path, Point to);
  // Centre of the named object's stage box.
  std::optional<Point> centre(std::string_view path);

  // Focuses the named input field (by a press and release) and types into it.
  bool type(std::string_view path, std::string_view text);

  // Reads; a missing object reads 0, "" or false.
  int frame(std::string_view path);
  std::string label(std::string_view path);
  std::string text(std::string_view path);
  bool visible(std::string_view path);
  bool playing(std::string_view path);

 private:
  bool hitsInside(std::string_view path, Point p);
  MainLoop& loop_;
  ManualClock& clock_;
};

}  // namespace rt
