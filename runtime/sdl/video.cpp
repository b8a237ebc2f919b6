/*
 * Makes a window or an in-memory surface, pairs it with an SDL renderer, and lets a painter draw
 * the stage letterboxed into it. For a window, open() tries a hardware renderer first and falls
 * back to SDL's software one, unless OpenGL was asked for by name. Both classes are built through
 * their factory functions, which pass on handles already tested for null. From then on the object
 * owns them and frees them in reverse order of making.
 */
#include "runtime/sdl/video.h"

#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace rt::sdl {

namespace {

// Whether the machine shows a GPU device at all; without one, GL would run
// on the CPU through a software rasteriser.
bool gpuDevicePresent() {
  std::error_code ec;
  // With an error code, a missing directory gives an empty range instead of an exception, and the
  // search goes on to the next test. rfind at position 0 matches only a name's start, as in
  // renderD128.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  }
  return std::filesystem::exists("/dev/nvidiactl", ec);
}

// The GL driver of the current context draws on the CPU.
bool glIsSoftware() {
  using GetString = const unsigned char* (*)(unsigned int);
  // Fetched at run time, so nothing here links to GL. It needs a current context; a missing
  // function or name counts as software.
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return true;
  const unsigned char* name = getString(0x1F01);  // GL_RENDERER
  if (!name) return true;
  std::string renderer(reinterpret_cast<const char*>(name));
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SWR", "lavapipe"}) {
    if (renderer.find(soft) != std::string::npos) return true;
  }
  return false;
}

// Makes both the first window and its replacement in hardwareRenderer(), so the two have the same
// size and flags. A nullptr is left to open() to report.
SDL_Window* makeWindow(const std::string& title) {
  SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        static_cast<int>(kStageWidth), static_cast<int>(kStageHeight),
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window) SDL_SetWindowMinimumSize(window, 320, 188);
  return window;
}

// A GPU renderer when the machine has a hardware GL driver, else nullptr
// (the window may then have been made anew: `window` is updated).
SDL_Renderer* hardwareRenderer(SDL_Window*& window, const std::string& title) {
  if (!gpuDevicePresent()) return nullptr;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) return nullptr;
  SDL_RendererInfo info{};
  // The prefix also matches "opengles2". A renderer that is not GL is returned as it is, since
  // glIsSoftware() can judge only a GL context.
  bool gl = SDL_GetRendererInfo(renderer, &info) == 0 && std::string(info.name).rfind("opengl", 0) == 0;
  if (!gl || !glIsSoftware()) return renderer;
  // A software rasteriser behind GL: SDL's own software renderer draws the
  // same with a fraction of the memory, threads and CPU. The window was
  // turned into a GL window; a plain one takes its place.
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  // This can fail and leave window null, which is why open() tests the window again before using
  // it.
  window = makeWindow(title);
  return nullptr;
}

// SDL's OpenGL renderer on `window`, or nullptr.
SDL_Renderer* openGlRenderer(SDL_Window* window) {
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info{};
    // The whole name must match, so "opengles2" is passed over.
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "opengl") == 0) {
      return SDL_CreateRenderer(window, i, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
  }
  // Gives open() a reason to report; otherwise SDL_GetError() could return an older, unrelated
  // message.
  SDL_SetError("no OpenGL renderer");
  return nullptr;
}

}  // namespace

std::unique_ptr<SdlVideo> SdlVideo::open(const std::string& title, std::string* error, Renderer choice) {
  // SDL reads this hint when a texture is created, so it is set before anything can make one.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_Window* window = makeWindow(title);
  if (!window) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  // This choice has no fallback: without an OpenGL renderer the open fails, so a test cannot pass
  // unnoticed on the software renderer.
  if (choice == Renderer::openGl) {
    SDL_Renderer* renderer = openGlRenderer(window);
    if (!renderer) {
      if (error) *error = SDL_GetError();
      SDL_DestroyWindow(window);
      return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<SdlVideo>(new SdlVideo(window, renderer));
  }
  SDL_Renderer* renderer = hardwareRenderer(window, title);
  if (!window) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  if (!renderer) {
    // The window's surface is shown as it is, not through a GL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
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
  // The painter was built on the renderer. Left to member destruction it would go after this body,
  // with the renderer already destroyed.
  painter_.reset();
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

void SdlVideo::present(Stage& stage) {
  int w = 0;
  int h = 0;
  // Measured in pixels, while inputBox() uses window units. On a high-DPI screen an 800 by 600
  // window may have 1600 by 1200 pixels, so the two boxes must not be swapped.
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  painter_->draw(stage, Letterbox::fit(w, h));
  SDL_RenderPresent(renderer_);
}

std::string SdlVideo::rendererName() const {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "";
}

Letterbox SdlVideo::inputBox() const {
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return Letterbox::fit(w, h);
}

std::unique_ptr<OffscreenCanvas> OffscreenCanvas::make(int width, int height) {
  // pixel() reads the surface as 32-bit ARGB words, so this format and that method must change
  // together.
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
  // The renderer draws into the surface but does not own it, so it goes first and the surface is
  // freed separately.
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
}

void OffscreenCanvas::draw(Stage& stage) {
  painter_->draw(stage, Letterbox::fit(surface_->w, surface_->h));
  // SDL may batch drawing commands; without the flush, pixel() and savePng() could read a surface
  // not yet drawn.
  SDL_RenderFlush(renderer_);
}

std::uint32_t surfacePixel(const SDL_Surface* surface, int x, int y) {
  if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return 0;
  const int bytes = surface->format->BytesPerPixel;
  // pitch is a row's length in bytes and may include padding, so it cannot be replaced by width
  // times bytes. With pitch 64 and 4 bytes a pixel, (3, 2) lies at 2 * 64 + 12 = 140.
  const auto* at = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * bytes;
  Uint32 value = 0;
  std::memcpy(&value, at, static_cast<std::size_t>(bytes));
  Uint8 r = 0;
  Uint8 g = 0;
  Uint8 b = 0;
  // Decodes by the surface's own format, which brings narrower channels to 8 bits. Parts 0x12,
  // 0x34 and 0x56 then pack to 0x123456.
  SDL_GetRGB(value, surface->format, &r, &g, &b);
  return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

std::uint32_t OffscreenCanvas::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
  const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
  std::uint32_t argb = reinterpret_cast<const std::uint32_t*>(row)[x];
  // Drops the alpha byte: 0xFF336699 becomes 0x336699.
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
