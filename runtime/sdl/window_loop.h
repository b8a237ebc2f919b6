#pragma once
// The window's run: wait for input, the next due frame (only while a tick
// has work), a timer or a reply (only while a call is in flight); feed the
// input to the stage, step the main loop, then draw when something may have
// changed what is shown. A screen that stands still sleeps: at most one
// wake-ups a second and no drawing.

#include <cstdint>
#include <functional>

#include "runtime/display/main_loop.h"
#include "runtime/sdl/services.h"
#include "runtime/sdl/video.h"

namespace rt::sdl {

struct WindowLoopOptions {
  // Ends the run after this many milliseconds of the clock (0: only on exit).
  std::uint64_t stopAfterMs = 0;
  // Called after each picture the window presents (none when empty).
  std::function<void()> afterDraw = nullptr;
};

struct WindowLoopStats {
  std::uint64_t steps = 0;
  std::uint64_t ticks = 0;
  std::uint64_t draws = 0;
};

// Runs until `exit` is asked (or the time bound passes).
WindowLoopStats runWindowLoop(SdlVideo& video, MainLoop& loop, const Clock& clock, SdlExit& exit,
                              const WindowLoopOptions& options = {});

}  // namespace rt::sdl
