#include "runtime/sdl/video.h"

#include <SDL_image.h>

namespace rt::sdl {

std::unique_ptr<SdlVideo> SdlVideo::open(const std::string& title, std::string* error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        static_cast<int>(kStageWidth), static_cast<int>(kStageHeight),
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, 320, 188);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // Without a GPU renderer the software one draws the same.
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    if (error) *error = SDL_GetError();
    SDL_DestroyWindow(window);
    return nullptr;
  }
  return std::unique_ptr<SdlVideo>(new SdlVideo(window, renderer));
}

SdlVideo::SdlVideo(SDL_Window* window, SDL_Renderer* renderer)
    : window_(window), renderer_(renderer), painter_(std::make_unique<SdlPainter>(renderer)) {}

SdlVideo::~SdlVideo() {
  painter_.reset();
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

void SdlVideo::present(Stage& stage) {
  int w = 0;
  int h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  painter_->draw(stage, Letterbox::fit(w, h));
  SDL_RenderPresent(renderer_);
}

Letterbox SdlVideo::inputBox() const {
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return Letterbox::fit(w, h);
}

std::unique_ptr<OffscreenCanvas> OffscreenCanvas::make(int width, int height) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::unique_ptr<OffscreenCanvas>(new OffscreenCanvas(surface, renderer));
}

OffscreenCanvas::OffscreenCanvas(SDL_Surface* surface, SDL_Renderer* renderer)
    : surface_(surface), renderer_(renderer), painter_(std::make_unique<SdlPainter>(renderer)) {}

OffscreenCanvas::~OffscreenCanvas() {
  painter_.reset();
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
}

void OffscreenCanvas::draw(Stage& stage) {
  painter_->draw(stage, Letterbox::fit(surface_->w, surface_->h));
  SDL_RenderFlush(renderer_);
}

std::uint32_t OffscreenCanvas::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
  const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
  std::uint32_t argb = reinterpret_cast<const std::uint32_t*>(row)[x];
  return argb & 0xFFFFFF;
}

bool OffscreenCanvas::savePng(const std::string& path, std::string* error) const {
  if (IMG_SavePNG(surface_, path.c_str()) != 0) {
    if (error) *error = IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace rt::sdl
