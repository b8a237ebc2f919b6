/*
 * Turns ticks, pointer moves and key input into changes and events on a display tree. A tick
 * advances the clips and then notifies the frame listeners; pointer events start at the object hit
 * or pressed and climb through its ancestors. A press records the pressed object and the focus
 * that a later release and typing depend on. Handlers may change the tree, so the tick and the
 * climb list their targets first and test each one again before using it.
 */
#include "runtime/stage.h"

#include <vector>

#include "runtime/dispatch.h"

namespace rt {

// A service the caller leaves null is replaced by the stage's own member, so these five pointers
// are not null once the constructor ends.
Stage::Stage(Services services) : services_(services) {
  if (!services_.mixer) services_.mixer = &ownMixer_;
  if (!services_.clock) services_.clock = &ownClock_;
  if (!services_.calendar) services_.calendar = &ownCalendar_;
  if (!services_.urlOpener) services_.urlOpener = &ownOpener_;
  if (!services_.exit) services_.exit = &ownExit_;
  isStage_ = true;
  setName("stage");
  setBox({0, 0, kStageWidth, kStageHeight});
}

Stage::~Stage() {
  // The children go while the stage's services are still whole.
  while (numChildren() > 0) remove(childAt(numChildren() - 1)).reset();
}

namespace {

void collectClips(DisplayObject& obj, std::vector<Ref<Clip>>& out) {
  if (obj.kind() == DisplayObject::Kind::Clip) out.emplace_back(static_cast<Clip*>(&obj));
  if (auto* c = obj.asContainer()) {
    for (int i = 0; i < c->numChildren(); ++i) collectClips(*c->childAt(i), out);
  }
}

void collectFrameListeners(DisplayObject& obj, std::vector<Ref<DisplayObject>>& out) {
  if (obj.hasListener(Event::EnterFrame)) out.emplace_back(&obj);
  if (auto* c = obj.asContainer()) {
    for (int i = 0; i < c->numChildren(); ++i) collectFrameListeners(*c->childAt(i), out);
  }
}

}  // namespace

bool Stage::tick() {
  if (frameRate_ <= 0) return false;
  ++tickSerial_;
  std::vector<Ref<Clip>> clips;
  clips.reserve(64);
  for (int i = 0; i < numChildren(); ++i) collectClips(*childAt(i), clips);
  for (const auto& ref : clips) {
    Clip* clip = ref.get();
    if (!clip || !clip->isPlaying() || clip->lastEnteredTick() == tickSerial_) continue;
    // An earlier clip's advance may have taken this one off the stage after the list was made.
    if (clip->stage() != this) continue;
    dispatch("tick", [clip] { clip->advance(); });
    // A script may have set the frame rate to 0: the rest of this frame still
    // moves, as the display frame had begun.
  }
  std::vector<Ref<DisplayObject>> listeners;
  for (int i = 0; i < numChildren(); ++i) collectFrameListeners(*childAt(i), listeners);
  for (const auto& ref : listeners) {
    DisplayObject* obj = ref.get();
    if (!obj || obj->stage() != this) continue;
    PointerEvent ev{Event::EnterFrame, ref, pointer_, false};
    dispatch("enterFrame", [obj, &ev] { obj->notify(ev); });
  }
  return true;
}

namespace {

// Searches from the last child down, so the highest index wins. Children are tried before their
// parent's own bounds, so a child lying outside its parent can still be hit. An invisible or
// pointer-disabled object rules out its whole subtree.
DisplayObject* hitIn(DisplayObject& obj, Point p) {
  if (!obj.visible() || !obj.pointerEnabled()) return nullptr;
  if (auto* c = obj.asContainer()) {
    for (int i = c->numChildren() - 1; i >= 0; --i) {
      if (DisplayObject* hit = hitIn(*c->childAt(i), p)) return hit;
    }
  }
  if (obj.DisplayObject::stageBounds().contains(p)) return &obj;
  return nullptr;
}

bool within(const DisplayObject* obj, const DisplayObject* ancestor) {
  for (; obj; obj = obj->parent()) {
    if (obj == ancestor) return true;
  }
  return false;
}

}  // namespace

DisplayObject* Stage::hitTest(Point p) {
  for (int i = numChildren() - 1; i >= 0; --i) {
    if (DisplayObject* hit = hitIn(*childAt(i), p)) return hit;
  }
  return nullptr;
}

void Stage::bubble(DisplayObject* from, const PointerEvent& ev) {
  // The path is fixed before the first notify, so a handler that moves an object does not change
  // who hears the event.
  std::vector<Ref<DisplayObject>> chain;
  for (DisplayObject* o = from; o && o != this; o = o->parent()) chain.emplace_back(o);
  for (const auto& ref : chain) {
    if (DisplayObject* o = ref.get()) o->notify(ev);
  }
}

void Stage::pointerDown(Point p) {
  pointer_ = p;
  dispatch("press", [&] {
    DisplayObject* hit = hitTest(p);
    // Also set when nothing was hit, so the release after a press on empty space sends no events.
    pressed_ = Ref<DisplayObject>(hit);
    auto* field = dynamic_cast<TextField*>(hit);
    setFocus(field && field->input ? field : nullptr);
    if (auto* button = dynamic_cast<Button*>(hit)) button->held = true;
    if (!hit) return;
    bubble(hit, {Event::Press, Ref<DisplayObject>(hit), p, false});
  });
}

void Stage::pointerMove(Point p) {
  pointer_ = p;
  if (DisplayObject* d = drag_.get()) {
    Point parentAt = d->parent() ? d->parent()->stagePosition() : Point{};
    // Turns a stage position into one relative to the parent: pointer x 130, parent at 100 and
    // offset 5 give x 25.
    d->setPosition(p.x - parentAt.x - dragOffset_.x, p.y - parentAt.y - dragOffset_.y);
  }
}

void Stage::pointerUp(Point p) {
  pointerMove(p);
  dispatch("release", [&] {
    DisplayObject* pressed = pressed_.get();
    pressed_ = {};
    if (auto* button = dynamic_cast<Button*>(pressed)) button->held = false;
    if (!pressed) return;
    DisplayObject* hit = hitTest(p);
    // The bounds test still allows a click when another object covers the pressed one at this
    // point.
    bool over = within(hit, pressed) || pressed->DisplayObject::stageBounds().contains(p);
    Ref<DisplayObject> target(pressed);
    bubble(pressed, {Event::Release, target, p, !over});
    // Click follows Release, and the target is tested again since a release handler may have
    // removed it.
    if (over && target) bubble(target.get(), {Event::Click, target, p, false});
  });
}

void Stage::setFocus(TextField* field) { focus_ = Ref<TextField>(field); }

void Stage::textInput(std::string_view utf8) {
  TextField* field = focus_.get();
  if (!field || !field->input || field->stage() != this) return;
  std::string typed(utf8);
  dispatch("text input", [field, typed] {
    field->typeText(typed);
    field->notify({Event::Change, Ref<DisplayObject>(field), {}, false});
  });
}

void Stage::keyDown(Key key) {
  TextField* field = focus_.get();
  if (!field || !field->input || field->stage() != this) return;
  dispatch("key", [field, key] {
    if (key == Key::Backspace) {
      field->backspace();
    } else if (key == Key::Enter && field->multiline) {
      field->typeText("\n");
    } else {
      // Other keys, and Enter in a single-line field, change nothing and so send no Change event.
      return;
    }
    field->notify({Event::Change, Ref<DisplayObject>(field), {}, false});
  });
}

void Stage::startDrag(DisplayObject& object, bool lockCenter) {
  drag_ = Ref<DisplayObject>(&object);
  if (lockCenter) {
    dragOffset_ = {};
  } else {
    Point at = object.stagePosition();
    // Keeps the grip point: pointer at 50 and object at 42 give 8, so the move below leaves the
    // object where it is.
    dragOffset_ = {pointer_.x - at.x, pointer_.y - at.y};
  }
  pointerMove(pointer_);
}

void Stage::stopDrag() { drag_ = {}; }

void Stage::setCursor(std::string_view name) {
  cursor_ = (name == "hand" || name == "button") ? std::string(name) : std::string("auto");
}

std::string Stage::effectiveCursor() {
  if (cursor_ != "auto") return cursor_;
  // The nearest object that takes clicks, from the one hit outwards, decides alone, even when it
  // answers auto and one further out would show a hand.
  for (DisplayObject* o = hitTest(pointer_); o && o != this; o = o->parent()) {
    if (o->hasListener(Event::Click) || o->kind() == Kind::Button) return o->handCursor() ? "hand" : "auto";
  }
  return "auto";
}

bool hitTestObjects(const DisplayObject& a, const DisplayObject& b) {
  return a.stageBounds().overlaps(b.stageBounds());
}

}  // namespace rt
