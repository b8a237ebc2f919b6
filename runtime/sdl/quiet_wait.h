#pragma once
// The window's wait for input. On X11 a wait that finds nothing costs SDL two
// full event pumps, each reading the display connection several times; a
// still screen that wakes only for its frame ticks spends most of its time
// there. While the window is quiet (SDL's last wait timed out with everything
// sent, and since then nothing was queued, asked of the display, read off it
// by any of its readers or typed), it sleeps on the display connection itself
// and lets SDL pump only when the connection has something to read. SDL still
// waits in full at least once a second, for its own periodic work, and after
// anything that was not quiet.

#include <SDL.h>

#include <cstdint>

namespace rt::sdl {

class QuietWait {
 public:
  // Uses the window's X display when it has one; otherwise every wait is SDL's.
  explicit QuietWait(SDL_Window* window);

  // Waits up to `ms` for an event; true when one was taken into `e`.
  bool wait(SDL_Event& e, int ms);

 private:
  // Whether a wait of `ms` may sleep on the connection without SDL.
  bool quiet(int ms) const;

  void* display_ = nullptr;
  bool quiet_ = false;
  unsigned long quietRequest_ = 0;
  std::uint64_t fullWaitAt_ = 0;
};

}  // namespace rt::sdl
