#include "runtime/sdl/window_loop.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "runtime/sdl/quiet_wait.h"

namespace rt::sdl {

namespace {

// Longest wait between steps when nothing is due: a still screen wakes at
// most once a second.
constexpr std::int64_t kLongestWaitMs = 1000;

bool redrawEvent(const SDL_Event& e) {
  return e.type == SDL_WINDOWEVENT &&
         (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN);
}

// Drivers that cannot sleep in the event wait (SDL then polls every
// millisecond) are waited on by sleeping a frame's time instead.
bool waitsBySleeping() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

}  // namespace

WindowLoopStats runWindowLoop(SdlVideo& video, MainLoop& loop, const Clock& clock, SdlExit& exit,
                              const WindowLoopOptions& options) {
  WindowLoopStats stats;
  Stage& stage = loop.stage();
  SdlInput input;
  bool sleepWait = waitsBySleeping();
  QuietWait waiter(video.window());
  bool dirty = true;
  std::uint64_t shown = 0;
  // The pointer's look is found again only when something it depends on
  // has changed: the pointer, what is shown, what takes the pointer, or the
  // stage's own cursor.
  bool cursorKnown = false;
  Point cursorAt;
  std::uint64_t cursorShown = 0;
  std::uint64_t cursorTargets = 0;
  std::string cursorSetting;
  while (!exit.requested()) {
    std::uint64_t now = clock.millis();
    if (options.stopAfterMs && now >= options.stopAfterMs) break;
    std::int64_t due = loop.msUntilWake(now);
    std::int64_t wait = due < 0 ? kLongestWaitMs : std::min(due, kLongestWaitMs);
    if (options.stopAfterMs) wait = std::min<std::int64_t>(wait, options.stopAfterMs - now);

    SDL_Event e;
    bool got = false;
    if (sleepWait) {
      got = SDL_PollEvent(&e) != 0;
      if (!got && wait > 0) {
        SDL_Delay(static_cast<Uint32>(wait));
        got = SDL_PollEvent(&e) != 0;
      }
    } else {
      got = waiter.wait(e, static_cast<int>(wait));
    }
    if (got) {
      int w = 0;
      int h = 0;
      video.windowSize(w, h);
      Letterbox box = video.inputBox();
      do {
        // Once the client has asked to quit, the events still queued are not handled.
        if (!exit.requested() && input.handle(e, stage, box, w, h)) exit.quit();
        if (redrawEvent(e)) {
          dirty = true;
          video.windowSize(w, h);
          box = video.inputBox();
        }
      } while (SDL_PollEvent(&e));
    }

    ++stats.steps;
    if (loop.step(clock.millis())) ++stats.ticks;
    input.syncTextInput(stage, video.inputBox());
    Point at = stage.pointer();
    if (!cursorKnown || at.x != cursorAt.x || at.y != cursorAt.y || cursorShown != changes::display() ||
        cursorTargets != changes::pointerTargets() || cursorSetting != stage.cursor()) {
      video.showCursor(stage.effectiveCursor());
      cursorKnown = true;
      cursorAt = at;
      cursorShown = changes::display();
      cursorTargets = changes::pointerTargets();
      cursorSetting = stage.cursor();
    }
    // Everything that changes what is shown counts itself (changes of
    // children, setters given a new value); a step that ran code but changed
    // nothing drawn leaves the picture as it is.
    std::uint64_t changes = changes::display();
    if (dirty || changes != shown) {
      video.present(stage);
      shown = changes::display();
      dirty = false;
      ++stats.draws;
      if (options.afterDraw) options.afterDraw();
    }
  }
  return stats;
}

}  // namespace rt::sdl
