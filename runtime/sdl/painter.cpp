/*
 * Paints a stage by mapping its coordinates to whole target pixels and issuing SDL render calls.
 * draw() prepares the frame and calls drawObject(), which descends through containers while adding
 * up their offsets. Text goes from runs through layOut(), which measures and breaks it, to
 * drawLayout(), which gets a texture for each piece from textTexture(). draw() sets stageClip_
 * before any object is drawn; the text routines narrow the renderer's clip and then put stageClip_
 * back. Fonts, textures and layouts are made on first use and kept for later draws.
 */
#include "runtime/sdl/painter.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "runtime/base/log.h"
#include "runtime/sdl/asset_path.h"

namespace rt::sdl {

namespace {

// Gap between a text field's box and its text, in stage pixels.
constexpr double kGutter = 2;
// Space kept on each side of a caption that has to break into lines.
constexpr double kCaptionMargin = 8;
// Textures unused for this many draws are dropped (typing makes new strings).
constexpr std::uint64_t kStaleAfter = 240;
// Sweeps run at draws 120, 240, 360 and so on, so a text last used at draw 1 survives the sweep at
// 240 (239 draws old) and goes at 360.
constexpr std::uint64_t kSweepEvery = 120;

SDL_Color colorOf(std::uint32_t rgb) {
  return {static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb), 255};
}

void setColor(SDL_Renderer* r, std::uint32_t rgb) {
  SDL_Color c = colorOf(rgb);
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
}

// The factor must stay within 0 to 1, or a channel could spill into the one above it. Fractions
// are cut off: 0x80 at 0.8 is 102.4 and becomes 102.
std::uint32_t darker(std::uint32_t rgb, double factor) {
  auto part = [&](int shift) {
    return static_cast<std::uint32_t>(((rgb >> shift) & 0xFF) * factor) << shift;
  };
  return part(16) | part(8) | part(0);
}

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out{0, 0, 0, 0};
  if (!SDL_IntersectRect(&a, &b, &out)) out = {0, 0, 0, 0};
  return out;
}

// The content file of the nearest object that came from one.
std::string_view contentFileOf(const DisplayObject& obj) {
  for (const DisplayObject* o = &obj; o; o = o->parent()) {
    if (!o->contentFile().empty()) return o->contentFile();
  }
  return {};
}

}  // namespace

Letterbox Letterbox::fit(double width, double height) {
  Letterbox box;
  if (width <= 0 || height <= 0) return box;
  // The smaller ratio is used so that both sides fit: a 1280 x 800 target gives min(1.25, 1.33) =
  // 1.25, a 1280 x 750 picture and bars of 25 above and below.
  box.scale = std::min(width / kStageWidth, height / kStageHeight);
  box.offsetX = (width - kStageWidth * box.scale) / 2;
  box.offsetY = (height - kStageHeight * box.scale) / 2;
  return box;
}

// Points on the bars map outside the stage: with scale 1.25 and offsetY 25, y = 10 becomes -12.
Point Letterbox::toStage(double x, double y) const {
  return {(x - offsetX) / scale, (y - offsetY) / scale};
}

// Rounds the edges, not the sizes. At scale 1.25 with no offset, two boxes 10 wide at x 0 and 10
// get edges 0, 13 and 25: widths 13 and 12, with no gap or overlap.
SDL_Rect Letterbox::toTarget(const Rect& r) const {
  int x0 = static_cast<int>(std::lround(offsetX + r.x * scale));
  int y0 = static_cast<int>(std::lround(offsetY + r.y * scale));
  int x1 = static_cast<int>(std::lround(offsetX + (r.x + r.w) * scale));
  int y1 = static_cast<int>(std::lround(offsetY + (r.y + r.h) * scale));
  return {x0, y0, x1 - x0, y1 - y0};
}

SdlPainter::SdlPainter(SDL_Renderer* renderer) : renderer_(renderer) {
  ttfUp_ = TTF_Init() == 0;
  if (!ttfUp_) logError("painter", std::string("TTF_Init: ") + TTF_GetError());
}

SdlPainter::~SdlPainter() {
  for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
  for (auto& [name, tex] : images_) {
    if (tex) SDL_DestroyTexture(tex);
  }
  for (auto& [key, f] : fonts_) TTF_CloseFont(f);
  if (ttfUp_) TTF_Quit();
}

bool SdlPainter::fontsReady() {
  // Nothing opened yet: trying the default font settles fontState_, except after a failed
  // TTF_Init(), where it stays 0 and the answer is false.
  if (fontState_ == 0) font({kDefaultTextSize, false, false});
  return fontState_ == 1;
}

TTF_Font* SdlPainter::font(const FontKey& key) {
  for (auto& [k, f] : fonts_) {
    if (k == key) return f;
  }
  // After one failed opening no further file is tried, but fonts opened earlier are still found by
  // the loop above.
  if (!ttfUp_ || fontState_ < 0) return nullptr;
  // Only the opened size is clamped; the cache keeps the key as it was asked for, so the next
  // lookup matches.
  int px = std::clamp(key.px, 1, 400);
  TTF_Font* f = key.bold ? TTF_OpenFont(kFontBold, px) : nullptr;
  int style = key.italic ? TTF_STYLE_ITALIC : TTF_STYLE_NORMAL;
  // No bold file, or no bold wanted: the regular face serves, with SDL_ttf thickening it for bold.
  if (!f) {
    f = TTF_OpenFont(kFontRegular, px);
    if (key.bold) style |= TTF_STYLE_BOLD;
  }
  if (!f) {
    fontState_ = -1;
    logError("painter", std::string("cannot open the font: ") + TTF_GetError());
    return nullptr;
  }
  fontState_ = 1;
  TTF_SetFontStyle(f, style);
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts_.emplace_back(key, f);
  return f;
}

SdlPainter::Layout SdlPainter::layOut(const std::vector<TextRun>& runs, const LayoutParams& params) {
  Layout out;
  FontKey baseKey{static_cast<int>(std::lround(params.baseSize * params.scale)), false, false};
  TTF_Font* baseFont = font(baseKey);
  int baseHeight = baseFont ? TTF_FontLineSkip(baseFont) : baseKey.px;
  // There is at least one line from the start, which lines.back() relies on below.
  out.lines.emplace_back();
  int x = 0;
  auto newLine = [&] {
    out.lines.emplace_back();
    x = 0;
  };
  auto place = [&](std::string_view text, const FontKey& key, TTF_Font* f, const TextStyle& style, int w) {
    Line& line = out.lines.back();
    line.height = std::max(line.height, TTF_FontLineSkip(f));
    line.ascent = std::max(line.ascent, TTF_FontAscent(f));
    // Text that continues the last piece in the same look is joined to it, so a line of one style
    // becomes one texture, not one per word.
    if (!line.pieces.empty()) {
      Piece& last = line.pieces.back();
      if (last.font == key && last.underline == style.underline && last.color == style.color &&
          last.x + last.w == x) {
        last.text += text;
        last.w += w;
        x += w;
        return;
      }
    }
    line.pieces.push_back({std::string(text), key, style.underline, style.color, x, w});
    x += w;
  };
  for (const TextRun& run : runs) {
    int size = run.style.size > 0 ? run.style.size : params.baseSize;
    FontKey key{static_cast<int>(std::lround(size * params.scale)), run.style.bold, run.style.italic};
    TTF_Font* f = font(key);
    if (!f) return out;
    std::string_view rest = run.text;
    while (!rest.empty()) {
      std::size_t nl = rest.find('\n');
      std::string_view part = rest.substr(0, nl);
      // Words with their trailing spaces; without wrapping the whole part is one.
      while (!part.empty()) {
        std::size_t end = part.size();
        std::size_t wordEnd = end;
        if (params.wrapWidth > 0) {
          // Cuts after the spaces that follow a word: "one two" gives firstSpace 3 and end 4, so
          // the segment is "one " and the word alone is 3 bytes. Leading spaces form a segment of
          // their own with an empty word.
          std::size_t firstSpace = part.find(' ');
          if (firstSpace != std::string_view::npos) {
            wordEnd = firstSpace == 0 ? 0 : firstSpace;
            end = part.find_first_not_of(' ', firstSpace);
            if (end == std::string_view::npos) end = part.size();
          }
        }
        std::string seg(part.substr(0, end));
        int w = 0;
        int h = 0;
        TTF_SizeUTF8(f, seg.c_str(), &w, &h);
        // Only the word has to fit; its trailing spaces may pass the edge. With wrapWidth 100 and
        // x 60, a word of 38 stays (98) even if its space brings the line to 102. At x 0 there is
        // no break, since it would only leave an empty line above a word that is too wide.
        if (params.wrapWidth > 0 && x > 0) {
          int wordW = w;
          if (wordEnd < end) {
            std::string word(part.substr(0, wordEnd));
            TTF_SizeUTF8(f, word.c_str(), &wordW, &h);
          }
          if (x + wordW > params.wrapWidth) newLine();
        }
        place(seg, key, f, run.style, w);
        // Here end is at least 1, even for leading spaces, so the loop moves on each time.
        part.remove_prefix(end);
      }
      if (nl == std::string_view::npos) break;
      Line& line = out.lines.back();
      if (line.height == 0) {
        line.height = TTF_FontLineSkip(f);
        line.ascent = TTF_FontAscent(f);
      }
      newLine();
      rest.remove_prefix(nl + 1);
    }
  }
  int top = 0;
  for (Line& line : out.lines) {
    // Still without height: the line after a final newline, or the sole line of empty text. The
    // base font gives it one, so a caret there can be seen.
    if (line.height == 0) {
      line.height = baseHeight;
      line.ascent = baseFont ? TTF_FontAscent(baseFont) : baseHeight;
    }
    line.top = top;
    top += line.height;
    line.width = line.pieces.empty() ? 0 : line.pieces.back().x + line.pieces.back().w;
    out.width = std::max(out.width, line.width);
  }
  out.height = top;
  const Line& last = out.lines.back();
  out.caretX = last.width;
  out.caretY = last.top;
  out.caretH = last.height;
  return out;
}

const SdlPainter::Layout& SdlPainter::fieldLayout(const TextField& field, const std::vector<TextRun>& runs,
                                                  const LayoutParams& params) {
  CachedLayout& slot = layouts_[field.id().index];
  // Slots are found by index alone, so the full id is compared too. params holds the scale, so a
  // resized target is laid out afresh. The reference returned lasts until evictStale() erases the
  // slot, and its content until the next change.
  if (slot.id != field.id() || !(slot.params == params) || slot.runs != runs) {
    slot.id = field.id();
    slot.params = params;
    slot.runs = runs;
    slot.layout = layOut(runs, params);
  }
  return slot.layout;
}

SdlPainter::CachedText* SdlPainter::textTexture(const Piece& piece) {
  std::string key;
  key.reserve(piece.text.size() + 24);
  key += std::to_string(piece.font.px);
  key += piece.font.bold ? 'b' : '-';
  key += piece.font.italic ? 'i' : '-';
  key += piece.underline ? 'u' : '-';
  key += std::to_string(piece.color);
  // The bar ends the colour number; without it colour 1 with text "23" and colour 12 with text "3"
  // would share a key.
  key += '|';
  key += piece.text;
  auto it = texts_.find(key);
  if (it != texts_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  TTF_Font* f = font(piece.font);
  if (!f) return nullptr;
  int style = TTF_GetFontStyle(f);
  // The underline is set on a font shared through fonts_, so it is taken off again right after
  // rendering.
  if (piece.underline) TTF_SetFontStyle(f, style | TTF_STYLE_UNDERLINE);
  SDL_Surface* surface = TTF_RenderUTF8_Blended(f, piece.text.c_str(), colorOf(piece.color));
  if (piece.underline) TTF_SetFontStyle(f, style);
  if (!surface) return nullptr;
  CachedText made{SDL_CreateTextureFromSurface(renderer_, surface), surface->w, surface->h, frame_};
  SDL_FreeSurface(surface);
  if (!made.texture) return nullptr;
  // unordered_map keeps element addresses through later insertions, so the pointer holds until the
  // entry is erased.
  return &texts_.emplace(std::move(key), made).first->second;
}

SDL_Texture* SdlPainter::image(const std::filesystem::path& file) {
  std::string key = file.string();
  auto it = images_.find(key);
  if (it != images_.end()) return it->second;
  SDL_Texture* tex = IMG_LoadTexture(renderer_, key.c_str());
  // A missing image is remembered too, so it is looked for once.
  if (!tex) logError("painter", "cannot load the image " + key);
  images_.emplace(key, tex);
  return tex;
}

void SdlPainter::evictStale() {
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.lastUsed > kStaleAfter) {
      SDL_DestroyTexture(it->second.texture);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = layouts_.begin(); it != layouts_.end();) {
    if (!objects::resolve(it->second.id)) {
      it = layouts_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlPainter::drawBox(const Rect& r, std::uint32_t fill, const Letterbox& box) {
  SDL_Rect px = box.toTarget(r);
  setColor(renderer_, fill);
  SDL_RenderFillRect(renderer_, &px);
}

void SdlPainter::drawOutline(const Rect& r, std::uint32_t color, const Letterbox& box) {
  SDL_Rect px = box.toTarget(r);
  // One stage pixel thick but never thinner than a target pixel, and drawn inside the box: scale
  // 0.4 gives 1, scale 1.5 gives 2.
  int t = std::max(1, static_cast<int>(std::lround(box.scale)));
  setColor(renderer_, color);
  SDL_Rect sides[4] = {{px.x, px.y, px.w, t},
                       {px.x, px.y + px.h - t, px.w, t},
                       {px.x, px.y, t, px.h},
                       {px.x + px.w - t, px.y, t, px.h}};
  SDL_RenderFillRects(renderer_, sides, 4);
}

void SdlPainter::drawImage(DisplayObject& obj, const std::string& name, const Rect& r, const Letterbox& box) {
  if (name.empty() || assetRoot_.empty()) return;
  auto file = resolveAsset(assetRoot_, contentFileOf(obj), name);
  if (!file) return;
  SDL_Texture* tex = image(*file);
  if (!tex) return;
  SDL_Rect px = box.toTarget(r);
  // An empty box means the image's own size, taken as stage pixels and scaled like the rest.
  if (r.empty()) {
    int w = 0;
    int h = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
    px = box.toTarget({r.x, r.y, static_cast<double>(w), static_cast<double>(h)});
  }
  SDL_RenderCopy(renderer_, tex, nullptr, &px);
}

void SdlPainter::drawLayout(const Layout& layout, int x, int y) {
  for (const Line& line : layout.lines) {
    for (const Piece& piece : line.pieces) {
      CachedText* t = textTexture(piece);
      if (!t) continue;
      TTF_Font* f = font(piece.font);
      int ascent = f ? TTF_FontAscent(f) : line.ascent;
      // Pieces share the line's baseline: on a line with ascent 15, a piece whose font has ascent
      // 10 starts 5 pixels lower.
      SDL_Rect dst{x + piece.x, y + line.top + line.ascent - ascent, t->w, t->h};
      SDL_RenderCopy(renderer_, t->texture, nullptr, &dst);
    }
  }
}

void SdlPainter::drawCaption(const std::string& caption, std::uint32_t color, int size, bool bold, const Rect& r,
                             double nudge, const Letterbox& box) {
  if (caption.empty()) return;
  TextStyle style;
  style.color = color;
  style.bold = bold;
  std::vector<TextRun> runs{{caption, style}};
  const int textSize = size > 0 ? size : kDefaultTextSize;
  SDL_Rect px = box.toTarget(r);
  Layout layout = layOut(runs, {textSize, 0, box.scale});
  // A caption wider than its box breaks between words onto more lines, a
  // margin inside its sides, so the box shows all of it, not only its middle.
  if (layout.width > px.w) {
    const int margin = static_cast<int>(std::lround(kCaptionMargin * box.scale));
    // At least 1, because 0 would turn wrapping off in a very narrow box.
    layout = layOut(runs, {textSize, std::max(px.w - 2 * margin, 1), box.scale});
  }
  int n = static_cast<int>(std::lround(nudge * box.scale));
  int top = px.y + (px.h - layout.height) / 2 + n;
  for (Line& line : layout.lines) {
    int shift = (px.w - line.width) / 2 + n;
    for (Piece& p : line.pieces) p.x += shift;
  }
  // Setting a clip replaces the one in force, so the stage's own limit has to be worked into the
  // new one.
  SDL_Rect clip = intersect(px, stageClip_);
  SDL_RenderSetClipRect(renderer_, &clip);
  drawLayout(layout, px.x, top);
  SDL_RenderSetClipRect(renderer_, &stageClip_);
}

void SdlPainter::drawText(TextField& field, const Rect& r, const Letterbox& box, bool focused) {
  if (field.drawBackground) drawBox(r, field.background, box);
  if (field.border) drawOutline(r, 0x000000, box);
  LayoutParams params;
  params.baseSize = field.style.size > 0 ? field.style.size : kDefaultTextSize;
  params.scale = box.scale;
  // A box no wider than both gutters gives 0 or less, which layOut() takes as no wrapping.
  if (field.wordWrap) params.wrapWidth = static_cast<int>((r.w - 2 * kGutter) * box.scale);
  std::vector<TextRun> maskedRuns;
  const std::vector<TextRun>* runs = &field.styled().runs;
  if (field.masked) {
    std::string shown = field.displayText();
    if (!shown.empty()) maskedRuns.push_back({std::move(shown), field.style});
    runs = &maskedRuns;
  }
  const Layout& layout = fieldLayout(field, *runs, params);
  SDL_Rect px = box.toTarget(r);
  int gutter = static_cast<int>(std::lround(kGutter * box.scale));
  SDL_Rect clip = intersect(px, stageClip_);
  SDL_RenderSetClipRect(renderer_, &clip);
  drawLayout(layout, px.x + gutter, px.y + gutter);
  // Drawn after the text and before the clip is put back, so the caret stays inside the box.
  if (focused) {
    setColor(renderer_, field.style.color);
    SDL_Rect caret{px.x + gutter + layout.caretX, px.y + gutter + layout.caretY,
                   std::max(1, static_cast<int>(std::lround(box.scale))), layout.caretH};
    SDL_RenderFillRect(renderer_, &caret);
  }
  SDL_RenderSetClipRect(renderer_, &stageClip_);
}

void SdlPainter::drawObject(DisplayObject& obj, double originX, double originY, const Letterbox& box,
                            Stage& stage) {
  if (!obj.visible()) return;
  double ox = originX + obj.x();
  double oy = originY + obj.y();
  Rect r = obj.box().translated(ox, oy);
  switch (obj.kind()) {
    case DisplayObject::Kind::Shape: {
      auto& s = static_cast<Shape&>(obj);
      if (s.filled) drawBox(r, s.fill, box);
      drawImage(obj, s.image, r, box);
      if (s.outlined) drawOutline(r, s.outline, box);
      drawCaption(s.caption, s.captionColor, s.captionSize, false, r, 0, box);
      break;
    }
    case DisplayObject::Kind::Button: {
      auto& b = static_cast<Button&>(obj);
      // A held button looks pressed: darker fill and outline, and the caption one stage pixel
      // right and down.
      drawBox(r, b.held() ? darker(b.fill, 0.8) : b.fill, box);
      drawImage(obj, b.image, r, box);
      drawOutline(r, b.held() ? 0x404040 : 0x808080, box);
      drawCaption(b.caption, b.captionColor, b.captionSize, false, r, b.held() ? 1 : 0, box);
      break;
    }
    case DisplayObject::Kind::Text: {
      auto& t = static_cast<TextField&>(obj);
      drawText(t, r, box, t.input && stage.focus() == &t);
      break;
    }
    case DisplayObject::Kind::Container:
    case DisplayObject::Kind::Clip: {
      auto* c = obj.asContainer();
      for (int i = 0; i < c->numChildren(); ++i) drawObject(*c->childAt(i), ox, oy, box, stage);
      break;
    }
  }
}

void SdlPainter::draw(Stage& stage, const Letterbox& box) {
  // Counted first, so textures used in this draw carry the new number and the sweep at the end
  // finds them 0 draws old.
  ++frame_;
  SDL_RenderSetClipRect(renderer_, nullptr);
  // Filled rectangles replace what is there; textures use their own blend mode.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  stageClip_ = box.stageArea();
  setColor(renderer_, 0xFFFFFF);
  SDL_RenderFillRect(renderer_, &stageClip_);
  SDL_RenderSetClipRect(renderer_, &stageClip_);
  for (int i = 0; i < stage.numChildren(); ++i) drawObject(*stage.childAt(i), 0, 0, box, stage);
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (frame_ % kSweepEvery == 0) evictStale();
}

}  // namespace rt::sdl
