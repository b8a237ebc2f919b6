#pragma once
// Draws the display list with an SDL renderer, in child order: boxes, buttons,
// text fields (SDL2_ttf with DejaVu Sans) and images. The same code draws the
// window and off-screen surfaces for screenshots. Text and image textures are
// cached per renderer; a field's layout is cached until what it shows changes.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/display/stage.h"

namespace rt::sdl {

inline constexpr const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Text size when neither the run nor the field names one.
inline constexpr int kDefaultTextSize = 12;

// Where the 1024 x 600 stage sits in a target of some size: scaled to fit with
// its aspect kept, centred, bars on the sides left over.
struct Letterbox {
  double scale = 1;
  double offsetX = 0;
  double offsetY = 0;

  static Letterbox fit(double width, double height);
  // A target point (window or output pixels) in stage coordinates.
  Point toStage(double x, double y) const;
  // A stage rectangle in target pixels; neighbouring rects share edges exactly.
  SDL_Rect toTarget(const Rect& stageRect) const;
  SDL_Rect stageArea() const { return toTarget({0, 0, kStageWidth, kStageHeight}); }
  bool operator==(const Letterbox&) const = default;
};

class SdlPainter {
 public:
  // Note: the renderer must outlive the painter (its textures belong to it).
  explicit SdlPainter(SDL_Renderer* renderer);
  ~SdlPainter();
  SdlPainter(const SdlPainter&) = delete;
  SdlPainter& operator=(const SdlPainter&) = delete;

  // Images named by content resolve under this folder (relative to the
  // directory of the object's content file); "" draws no images.
  void setAssetRoot(std::filesystem::path root) { assetRoot_ = std::move(root); }
  // False when the font files could not be opened: text is then not drawn.
  bool fontsReady();

  // Clears the target (black bars, white stage) and draws the stage's
  // children; nothing is drawn outside the stage area. Does not present.
  void draw(Stage& stage, const Letterbox& box);

  // Cached textures, for tests and the benchmark.
  std::size_t cachedTexts() const { return texts_.size(); }

 private:
  struct FontKey {
    int px = 0;
    bool bold = false;
    bool italic = false;
    bool operator==(const FontKey&) const = default;
  };
  struct Piece {
    std::string text;
    FontKey font;
    bool underline = false;
    std::uint32_t color = 0;
    int x = 0;
    int w = 0;
  };
  struct Line {
    int top = 0;
    int height = 0;
    int ascent = 0;
    std::vector<Piece> pieces;
    int width = 0;
  };
  struct Layout {
    std::vector<Line> lines;
    int width = 0;
    int height = 0;
    int caretX = 0;
    int caretY = 0;
    int caretH = 0;
  };
  struct LayoutParams {
    int baseSize = kDefaultTextSize;
    int wrapWidth = 0;  // pixels; 0 = no wrapping
    double scale = 1;
    bool operator==(const LayoutParams&) const = default;
  };
  struct CachedLayout {
    ObjectId id;
    std::vector<TextRun> runs;
    LayoutParams params;
    Layout layout;
  };
  struct CachedText {
    SDL_Texture* texture = nullptr;
    int w = 0;
    int h = 0;
    std::uint64_t lastUsed = 0;
  };

  void drawObject(DisplayObject& obj, double originX, double originY, const Letterbox& box, Stage& stage);
  void drawBox(const Rect& r, std::uint32_t fill, const Letterbox& box);
  void drawOutline(const Rect& r, std::uint32_t color, const Letterbox& box);
  void drawImage(DisplayObject& obj, const std::string& name, const Rect& r, const Letterbox& box);
  void drawCaption(const std::string& caption, std::uint32_t color, int size, bool bold, const Rect& r,
                   double nudge, const Letterbox& box);
  void drawText(TextField& field, const Rect& r, const Letterbox& box, bool focused);
  void drawLayout(const Layout& layout, int x, int y);

  TTF_Font* font(const FontKey& key);
  Layout layOut(const std::vector<TextRun>& runs, const LayoutParams& params);
  const Layout& fieldLayout(const TextField& field, const std::vector<TextRun>& runs, const LayoutParams& params);
  CachedText* textTexture(const Piece& piece);
  SDL_Texture* image(const std::filesystem::path& file);
  void evictStale();

  SDL_Renderer* renderer_;
  bool ttfUp_ = false;
  int fontState_ = 0;  // 0 untried, 1 ready, -1 missing
  std::filesystem::path assetRoot_;
  std::vector<std::pair<FontKey, TTF_Font*>> fonts_;
  std::unordered_map<std::string, CachedText> texts_;
  std::unordered_map<std::uint32_t, CachedLayout> layouts_;
  std::unordered_map<std::string, SDL_Texture*> images_;
  std::uint64_t frame_ = 0;
  SDL_Rect stageClip_{};
};

}  // namespace rt::sdl
