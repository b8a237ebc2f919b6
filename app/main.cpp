// The client in a window: SDL video, audio, input and services around the
// client core, until the student quits.

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/client_core.h"
#include "app/watcher.h"
#include "runtime/sdl/audio.h"
#include "runtime/sdl/services.h"
#include "runtime/sdl/video.h"
#include "runtime/sdl/window_loop.h"

namespace {

bool isSet(const char* value) { return value && *value; }

// SDL's drivers that draw into memory and show nothing. SDL falls back to one
// when no display can be opened, and the client would then run unseen until
// killed; such a driver is used only when it is asked for (tests, benchmarks).
bool showsNothing(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// The display variables that are set, as "DISPLAY=:1" (both where both are set); empty when none is.
std::string namedDisplay() {
  std::string named;
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = SDL_getenv(variable);
    if (!isSet(value)) continue;
    named += (named.empty() ? "" : " or ") + std::string(variable) + "=" + value;
  }
  return named;
}

int noDisplay(const char* self, const std::string& tried) {
  const std::string why = tried.empty() ? "" : ": " + tried + " could not be opened";
  std::fprintf(stderr,
               "unit4-client: no display to open the window on%s; without one, run it under a virtual "
               "display: xvfb-run -a -s \"-screen 0 1280x800x24\" %s\n",
               why.c_str(), isSet(self) ? self : "unit4-client");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // With no display named (the variables SDL's X11 and Wayland drivers read)
  // SDL would probe each driver, some printing complaints of their own, and
  // settle on one that shows nothing: stop before that.
  const bool driverAsked = isSet(SDL_GetHint(SDL_HINT_VIDEODRIVER));
  const std::string named = namedDisplay();
  if (!driverAsked && named.empty()) return noDisplay(argv[0], named);
  // Only the driver of a display that can be there is tried: the other would
  // print complaints of its own (Wayland's library where it has no
  // XDG_RUNTIME_DIR to find a relative display name in).
  const bool x11 = isSet(SDL_getenv("DISPLAY"));
  const char* waylandName = SDL_getenv("WAYLAND_DISPLAY");
  const bool wayland = isSet(waylandName) && (waylandName[0] == '/' || isSet(SDL_getenv("XDG_RUNTIME_DIR")));
  if (!driverAsked && !x11 && !wayland) return noDisplay(argv[0], named);
  if (!driverAsked && x11 != wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 ? "x11" : "wayland");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (!driverAsked) return noDisplay(argv[0], named);
    std::fprintf(stderr, "unit4-client: cannot start the display: %s\n", SDL_GetError());
    return 1;
  }
  // A display was named but none could be opened.
  if (!driverAsked && showsNothing(SDL_GetCurrentVideoDriver())) {
    SDL_Quit();
    return noDisplay(argv[0], named);
  }
  // Content, sounds and the trusted CA are found beside the executable.
  char* base = SDL_GetBasePath();
  if (!base) {
    std::fprintf(stderr, "unit4-client: cannot find its own folder: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  const app::ShippedFiles files = app::shippedFilesBeside(base);
  SDL_free(base);
  app::CoreConfig config = app::shippedConfig(files);
  std::filesystem::path sounds = files.sounds;
  app::Watcher& watcher = app::watcher();
  watcher.prepare(argc, argv, config, sounds);
  std::string error;
  auto video = rt::sdl::SdlVideo::open("Unit 4", &error);
  if (!video) {
    std::fprintf(stderr, "unit4-client: cannot open the window: %s\n", error.c_str());
    SDL_Quit();
    return 1;
  }
  video->painter().setAssetRoot(config.assetRoot);
  {
    rt::sdl::SdlAudio audio(sounds);
    rt::Mixer mixer(watcher.audio(audio));
    rt::sdl::SdlClock clock;
    rt::sdl::LocalCalendar calendar;
    rt::sdl::SdlUrlOpener opener;
    rt::sdl::SdlExit exit;
    rt::Stage stage({&mixer, &clock, &calendar, &opener, &exit});
    rt::MainLoop loop(stage);
    auto core = app::buildClientCore(stage, loop, config);
    const rt::sdl::WindowLoopOptions options = watcher.follow(loop, *core, files, exit);
    rt::sdl::runWindowLoop(*video, loop, clock, exit, options);
    core.reset();
  }
  video.reset();
  SDL_Quit();
  return 0;
}
