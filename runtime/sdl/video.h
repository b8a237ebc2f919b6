#pragma once
// Where the painter draws: a resizable window (the stage letterboxed in it),
// or an off-screen surface with SDL's software renderer, for screenshots and
// pixel tests without any window.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/sdl/input.h"
#include "runtime/sdl/painter.h"

namespace rt::sdl {

class SdlVideo {
 public:
  enum class Renderer {
    // GL where the machine has a hardware driver, SDL's software renderer
    // otherwise: what the client uses.
    forTheMachine,
    // SDL's OpenGL renderer whatever draws behind it, a software GL too: for
    // tests of the GL road on machines without a GPU.
    openGl,
  };
  // Needs SDL's video subsystem. nullptr (with the reason in `error`) when no
  // window or renderer could be made.
  static std::unique_ptr<SdlVideo> open(const std::string& title, std::string* error,
                                        Renderer renderer = Renderer::forTheMachine);
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  SdlPainter& painter() { return *painter_; }
  SDL_Window* window() { return window_; }

  // Draws the stage letterboxed into the window and presents it.
  void present(Stage& stage);
  // The letterbox in window coordinates (where pointer events are given).
  Letterbox inputBox() const;
  void windowSize(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }
  void showCursor(const std::string& kind) { cursor_.show(kind); }
  // SDL's name of the renderer ("software", "opengl", ...).
  std::string rendererName() const;

 private:
  SdlVideo(SDL_Window* window, SDL_Renderer* renderer);
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  std::unique_ptr<SdlPainter> painter_;
  SdlCursor cursor_;
};

// 0xRRGGBB at a pixel of any surface (a window's, a loaded picture's), in
// whatever format it has; 0 outside it.
std::uint32_t surfacePixel(const SDL_Surface* surface, int x, int y);

class OffscreenCanvas {
 public:
  // A surface of that size with a software renderer; nullptr when SDL could
  // not make one. Needs no SDL subsystem.
  static std::unique_ptr<OffscreenCanvas> make(int width = static_cast<int>(kStageWidth),
                                               int height = static_cast<int>(kStageHeight));
  ~OffscreenCanvas();
  OffscreenCanvas(const OffscreenCanvas&) = delete;
  OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

  SdlPainter& painter() { return *painter_; }
  // Draws the stage letterboxed into the surface.
  void draw(Stage& stage);
  // 0xRRGGBB at a surface pixel; 0 outside.
  std::uint32_t pixel(int x, int y) const;
  // Writes the surface as PNG; false (with the reason) when it could not.
  bool savePng(const std::string& path, std::string* error) const;
  int width() const { return surface_->w; }
  int height() const { return surface_->h; }

 private:
  OffscreenCanvas(SDL_Surface* surface, SDL_Renderer* renderer);
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  std::unique_ptr<SdlPainter> painter_;
};

}  // namespace rt::sdl
