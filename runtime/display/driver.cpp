/*
 * Operates a stage without a window, stepping its loop and feeding it pointer and text input
 * directly. Objects are looked up again by path on each call, so no pointer is kept between calls.
 * Presses and clicks aim at the centre of the object's bounds and pass the stage's own hit test
 * first, so a covered or pointer-disabled object refuses them.
 */
#include "runtime/display/driver.h"

#include <thread>

namespace rt {

void Driver::frames(int n) {
  for (int i = 0; i < n; ++i) {
    double fps = stage().frameRate();
    // The interval is cut to whole milliseconds: at 24 fps the clock moves 41 ms a frame, 984 ms
    // over 24 frames. At rate 0 it still moves 41 ms, though nothing ticks.
    clock_.advance(fps > 0 ? static_cast<std::uint64_t>(1000.0 / fps) : 1000 / 24);
    loop_.stepNow();
  }
}

bool Driver::framesUntil(const std::function<bool()>& pred, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return true;
    frames(1);
  }
  // The last frame may have made pred true; with maxFrames 0 this is the only test.
  return pred();
}

bool Driver::pumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds bound) {
  auto end = std::chrono::steady_clock::now() + bound;
  while (!pred()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    loop_.poll();
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool Driver::runUntil(const std::function<bool()>& pred, int maxFrames, std::chrono::milliseconds bound) {
  auto end = std::chrono::steady_clock::now() + bound;
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    frames(1);
    // The manual clock costs no real time, so without this sleep the frames could run out before a
    // reply arrives; 2000 frames give it at least a second.
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return pred();
}

DisplayObject* Driver::find(std::string_view path) { return findPath(stage(), path); }

Clip* Driver::clip(std::string_view path) { return dynamic_cast<Clip*>(find(path)); }

std::optional<Point> Driver::centre(std::string_view path) {
  DisplayObject* obj = find(path);
  if (!obj) return std::nullopt;
  // For a container this spans its visible descendants, so the centre may fall in a gap between
  // them, where a press can miss.
  Rect r = obj->stageBounds();
  return Point{r.x + r.w / 2, r.y + r.h / 2};
}

bool Driver::quitAsked() { return stage().appExit().requested(); }

bool Driver::hitsInside(std::string_view path, Point p) {
  DisplayObject* target = find(path);
  for (DisplayObject* o = stage().hitTest(p); o; o = o->parent()) {
    if (o == target) return true;
  }
  return false;
}

bool Driver::press(std::string_view path) {
  if (quitAsked()) return false;
  auto at = centre(path);
  if (!at || !hitsInside(path, *at)) return false;
  stage().pointerDown(*at);
  return true;
}

bool Driver::release(std::string_view path) {
  if (quitAsked()) return false;
  auto at = centre(path);
  // No hit test here: the stage releases whatever was pressed, wherever the pointer is.
  if (!at) return false;
  stage().pointerUp(*at);
  return true;
}

bool Driver::releaseAt(Point p) {
  if (quitAsked()) return false;
  stage().pointerUp(p);
  return true;
}

bool Driver::click(std::string_view path) {
  if (quitAsked()) return false;
  auto at = centre(path);
  if (!at || !hitsInside(path, *at)) return false;
  stage().pointerDown(*at);
  if (quitAsked()) return true;  // the press was handled; the release is not
  // Uses the point taken before the press, even if a press handler has moved the object.
  stage().pointerUp(*at);
  return true;
}

bool Driver::drag(std::string_view path, Point to) {
  if (!press(path)) return false;
  if (quitAsked()) return true;
  stage().pointerMove(to);
  stage().pointerUp(to);
  return true;
}

bool Driver::type(std::string_view path, std::string_view text) {
  auto* field = dynamic_cast<TextField*>(find(path));
  // The click must come before the focus test, since the press sets the focus. Afterwards field is
  // only compared, as a handler may have destroyed it.
  if (!field || !click(path) || quitAsked() || stage().focus() != field) return false;
  stage().textInput(text);
  return true;
}

int Driver::frame(std::string_view path) {
  Clip* c = clip(path);
  return c ? c->currentFrame() : 0;
}

std::string Driver::label(std::string_view path) {
  Clip* c = clip(path);
  return c ? c->currentLabel() : std::string{};
}

std::string Driver::text(std::string_view path) {
  DisplayObject* obj = find(path);
  if (auto* f = dynamic_cast<TextField*>(obj)) return f->text();
  if (auto* b = dynamic_cast<Button*>(obj)) return b->caption;
  if (auto* s = dynamic_cast<Shape*>(obj)) return s->caption;
  return {};
}

bool Driver::visible(std::string_view path) {
  DisplayObject* obj = find(path);
  return obj && obj->visibleOnStage();
}

bool Driver::playing(std::string_view path) {
  Clip* c = clip(path);
  return c && c->isPlaying();
}

}  // namespace rt
