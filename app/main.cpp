// The client in a window: SDL video, audio, input and services around the
// client core, until the student quits.

#include <SDL.h>

#include <cstdio>
#include <string>

#include "app/client_core.h"
#include "runtime/sdl/audio.h"
#include "runtime/sdl/services.h"
#include "runtime/sdl/video.h"
#include "runtime/sdl/window_loop.h"
#ifdef CLIENT_LOGIN_PROBE
#include "tests/install/login_probe.h"
#endif
#ifdef CLIENT_BENCH_PROBE
#include "bench/client_probe.h"
#endif

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "unit4-client: cannot start the display: %s\n", SDL_GetError());
    return 1;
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
#ifdef CLIENT_BENCH_PROBE
  const probe::Plan plan = probe::planFrom(argc, argv, config);
#endif
  std::string error;
  auto video = rt::sdl::SdlVideo::open("Unit 4", &error);
  if (!video) {
    std::fprintf(stderr, "unit4-client: cannot open the window: %s\n", error.c_str());
    SDL_Quit();
    return 1;
  }
  video->painter().setAssetRoot(config.assetRoot);
  {
    rt::sdl::SdlAudio audio(files.sounds);
    rt::Mixer mixer(audio);
    rt::sdl::SdlClock clock;
    rt::sdl::LocalCalendar calendar;
    rt::sdl::SdlUrlOpener opener;
    rt::sdl::SdlExit exit;
    rt::Stage stage({&mixer, &clock, &calendar, &opener, &exit});
    rt::MainLoop loop(stage);
    auto core = app::buildClientCore(stage, loop, config);
    rt::sdl::WindowLoopOptions options;
#ifdef CLIENT_LOGIN_PROBE
    probe::watchForLogin(loop, *core, files, exit);
#endif
#ifdef CLIENT_BENCH_PROBE
    options = probe::follow(plan, loop, *core, exit);
#endif
    rt::sdl::runWindowLoop(*video, loop, clock, exit, options);
    core.reset();
  }
  video.reset();
  SDL_Quit();
  return 0;
}
