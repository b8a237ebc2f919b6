#include "runtime/display/stage.h"

#include <vector>

#include "runtime/display/dispatch.h"

namespace rt {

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

// Every clip at or below obj, in display order, parents before children.
template <class F>
void forEachClip(DisplayObject& obj, F& f) {
  if (obj.kind() == DisplayObject::Kind::Clip) f(static_cast<Clip*>(&obj));
  if (auto* c = obj.asContainer()) {
    for (int i = 0; i < c->numChildren(); ++i) forEachClip(*c->childAt(i), f);
  }
}

void collectFrameListeners(DisplayObject& obj, std::vector<Ref<DisplayObject>>& out) {
  if (obj.hasListener(Event::EnterFrame)) out.emplace_back(&obj);
  if (auto* c = obj.asContainer()) {
    for (int i = 0; i < c->numChildren(); ++i) collectFrameListeners(*c->childAt(i), out);
  }
}

}  // namespace

const std::vector<Stage::ClipOnStage>& Stage::clipsOnStage() {
  // Never rebuilt under a walk of it (a tick asked for from inside a tick).
  if (!ticking_ && (!clipsValid_ || clipsAt_ != changes::structure())) {
    // Written in place: the list keeps its capacity from one shape to the next.
    clips_.clear();
    auto add = [this](Clip* c) { clips_.push_back({c, Ref<Clip>(c)}); };
    for (int i = 0; i < numChildren(); ++i) forEachClip(*childAt(i), add);
    clipsAt_ = changes::structure();
    clipsValid_ = true;
  }
  return clips_;
}

const std::vector<Ref<DisplayObject>>& Stage::frameListenersOnStage() {
  if (ticking_) return listening_;
  if (changes::frameListenerObjects() == 0) {
    listening_.clear();
    listenersValid_ = false;
    return listening_;
  }
  if (!listenersValid_ || listenersAt_ != changes::structure() ||
      listenerSerial_ != changes::frameListeners()) {
    listening_.clear();
    for (int i = 0; i < numChildren(); ++i) collectFrameListeners(*childAt(i), listening_);
    listenersAt_ = changes::structure();
    listenerSerial_ = changes::frameListeners();
    listenersValid_ = true;
  }
  return listening_;
}

bool Stage::hasFrameWork() {
  if (frameRate_ <= 0) return false;
  if (!frameListenersOnStage().empty()) return true;
  for (const auto& entry : clipsOnStage()) {
    // Between ticks the list is as current as the display's shape.
    Clip* clip = clipsAt_ == changes::structure() ? entry.clip : entry.ref.get();
    if (clip && clip->isPlaying() && clip->totalFrames() > 1) return true;
  }
  return false;
}

bool Stage::tick() {
  if (frameRate_ <= 0) return false;
  ++tickSerial_;
  // The clips on the stage when the frame begins, in display order, parents
  // before children. While the display keeps its shape every one of them is
  // still on this stage; once it changes each is looked up again.
  const std::vector<ClipOnStage>& clips = clipsOnStage();
  ticking_ = true;
  for (std::size_t i = 0; i < clips.size(); ++i) {
    bool sameShape = clipsAt_ == changes::structure();
    Clip* clip = sameShape ? clips[i].clip : clips[i].ref.get();
    // A clip of one frame has nowhere to move: it is passed over.
    if (!clip || !clip->isPlaying() || clip->totalFrames() <= 1 || clip->lastEnteredTick() == tickSerial_) continue;
    if (!sameShape && clip->stage() != this) continue;
    dispatch("tick", [clip] { clip->advance(); });
    // A script may have set the frame rate to 0: the rest of this frame still
    // moves, as the display frame had begun.
  }
  ticking_ = false;
  // The objects listening once the clips have moved. Handlers may add or
  // remove listeners: the list is kept as it is until this walk ends.
  const std::vector<Ref<DisplayObject>>& listeners = frameListenersOnStage();
  ticking_ = true;
  for (std::size_t i = 0; i < listeners.size(); ++i) {
    Ref<DisplayObject> ref = listeners[i];
    DisplayObject* obj = ref.get();
    if (!obj || obj->stage() != this) continue;
    PointerEvent ev{Event::EnterFrame, ref, pointer_, false};
    dispatch("enterFrame", [obj, &ev] { obj->notify(ev); });
  }
  ticking_ = false;
  return true;
}

namespace {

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
    pressed_ = Ref<DisplayObject>(hit);
    auto* field = dynamic_cast<TextField*>(hit);
    setFocus(field && field->input ? field : nullptr);
    if (auto* button = dynamic_cast<Button*>(hit)) button->setHeld(true);
    if (!hit) return;
    bubble(hit, {Event::Press, Ref<DisplayObject>(hit), p, false});
  });
}

void Stage::pointerMove(Point p) {
  pointer_ = p;
  if (DisplayObject* d = drag_.get()) {
    Point parentAt = d->parent() ? d->parent()->stagePosition() : Point{};
    d->setPosition(p.x - parentAt.x - dragOffset_.x, p.y - parentAt.y - dragOffset_.y);
  }
}

void Stage::pointerUp(Point p) {
  pointerMove(p);
  dispatch("release", [&] {
    DisplayObject* pressed = pressed_.get();
    pressed_ = {};
    if (auto* button = dynamic_cast<Button*>(pressed)) button->setHeld(false);
    if (!pressed) return;
    DisplayObject* hit = hitTest(p);
    bool over = within(hit, pressed) || pressed->DisplayObject::stageBounds().contains(p);
    Ref<DisplayObject> target(pressed);
    bubble(pressed, {Event::Release, target, p, !over});
    if (over && target) bubble(target.get(), {Event::Click, target, p, false});
  });
}

void Stage::setFocus(TextField* field) {
  if (field == focus_.get()) return;
  // The focused input field shows its caret.
  focus_ = Ref<TextField>(field);
  changes::markDisplay();
}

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
  for (DisplayObject* o = hitTest(pointer_); o && o != this; o = o->parent()) {
    if (o->hasListener(Event::Click) || o->kind() == Kind::Button) return o->handCursor() ? "hand" : "auto";
  }
  return "auto";
}

bool hitTestObjects(const DisplayObject& a, const DisplayObject& b) {
  return a.stageBounds().overlaps(b.stageBounds());
}

}  // namespace rt
