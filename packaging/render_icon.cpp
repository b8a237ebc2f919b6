// render-icon SVG SIZE PNG: draws the menu icon's SVG source at SIZE x SIZE
// pixels and writes it as PNG, for menus that want a bitmap icon. Runs at
// build time; it is not installed.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: render-icon SVG SIZE PNG\n");
    return 2;
  }
  int size = std::atoi(argv[2]);
  if (size < 1 || size > 1024) {
    std::fprintf(stderr, "render-icon: size out of range: %s\n", argv[2]);
    return 2;
  }
  SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
  SDL_Surface* icon = in ? IMG_LoadSizedSVG_RW(in, size, size) : nullptr;
  if (in) SDL_RWclose(in);
  if (!icon) {
    std::fprintf(stderr, "render-icon: cannot draw %s: %s\n", argv[1], SDL_GetError());
    return 1;
  }
  int saved = IMG_SavePNG(icon, argv[3]);
  SDL_FreeSurface(icon);
  if (saved != 0) {
    std::fprintf(stderr, "render-icon: cannot write %s: %s\n", argv[3], SDL_GetError());
    return 1;
  }
  return 0;
}
