#include "runtime/sdl/quiet_wait.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <poll.h>
#endif

namespace rt::sdl {

namespace {

// Longest stretch between two of SDL's own waits.
constexpr std::uint64_t kFullWaitEveryMs = 1000;

}  // namespace

QuietWait::QuietWait(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    display_ = info.info.x11.display;
  }
#else
  (void)window;
#endif
}

bool QuietWait::quiet(int ms) const {
#if defined(SDL_VIDEO_DRIVER_X11)
  auto* display = static_cast<Display*>(display_);
  // No request made through Xlib since SDL last sent them all, none in SDL's
  // queue, no text input (whose composed text may come by another way than
  // the display connection), SDL's own wait less than a second back when
  // this one ends, and no event read off the connection but not yet handled:
  // XPending sends what is buffered and counts the events already read, in
  // Xlib's queue and in XCB's beneath it, where another reader of the same
  // connection (a GL driver waiting on its replies) leaves those it read.
  // A press read ahead that way is not on the socket any more.
  return display && quiet_ && NextRequest(display) == quietRequest_ && QLength(display) == 0 &&
         !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) && !SDL_IsTextInputActive() &&
         SDL_GetTicks64() + static_cast<std::uint64_t>(ms) < fullWaitAt_ + kFullWaitEveryMs &&
         XPending(display) == 0;
#else
  (void)ms;
  return false;
#endif
}

bool QuietWait::wait(SDL_Event& e, int ms) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (quiet(ms)) {
    pollfd fd{ConnectionNumber(static_cast<Display*>(display_)), POLLIN, 0};
    if (poll(&fd, 1, ms) == 0) return false;
    // Something to read (or a signal): SDL takes it from here.
    quiet_ = false;
    return SDL_PollEvent(&e) != 0;
  }
#endif
  bool got = SDL_WaitEventTimeout(&e, ms) != 0;
  fullWaitAt_ = SDL_GetTicks64();
  // A wait that timed out sent every request first and found nothing.
  quiet_ = !got;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (display_) quietRequest_ = NextRequest(static_cast<Display*>(display_));
#endif
  return got;
}

}  // namespace rt::sdl
