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

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "unit4-client: cannot start the display: %s\n", SDL_GetError());
    return 1;
  }
  std::string error;
  auto video = rt::sdl::SdlVideo::open("Unit 4", &error);
  if (!video) {
    std::fprintf(stderr, "unit4-client: cannot open the window: %s\n", error.c_str());
    SDL_Quit();
    return 1;
  }
  app::CoreConfig config;
  config.assetRoot = app::defaultAssetRoot();
  video->painter().setAssetRoot(config.assetRoot);
  {
    rt::sdl::SdlAudio audio(CLIENT_SOUND_DIR);
    rt::Mixer mixer(audio);
    rt::sdl::SdlClock clock;
    rt::sdl::LocalCalendar calendar;
    rt::sdl::SdlUrlOpener opener;
    rt::sdl::SdlExit exit;
    rt::Stage stage({&mixer, &clock, &calendar, &opener, &exit});
    rt::MainLoop loop(stage);
    auto core = app::buildClientCore(stage, loop, config);
    rt::sdl::runWindowLoop(*video, loop, clock, exit);
    core.reset();
  }
  video.reset();
  SDL_Quit();
  return 0;
}
