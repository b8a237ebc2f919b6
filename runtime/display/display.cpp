/*
 * Keeps the tree of display objects: a container owns its children, and a child points back to its
 * parent. The constructor enrolls an object in a slot table, and handles name it by index and
 * generation, so a handle that outlives its object resolves to null. Edits to children and
 * listeners raise global counters, which let a reader detect a change by comparing a saved value.
 * Ownership leaves a living container through remove.
 */
#include "runtime/display/display.h"

#include <algorithm>

#include "runtime/display/dispatch.h"
#include "runtime/base/log.h"
#include "runtime/display/stage.h"

namespace rt {

namespace objects {

namespace {
// The generation counts how often the slot was vacated. An object in slot 5 at generation 0 has
// the id {5, 0}; retiring it raises the generation to 1, so the old id stops resolving and the
// next user of the slot gets {5, 1}.
struct Slot {
  DisplayObject* object = nullptr;
  std::uint32_t generation = 0;
};
// Slot 0 is never used so that a zero id means "none".
std::vector<Slot> slots(1);
std::vector<std::uint32_t> freeSlots;
std::uint32_t live = 0;
}  // namespace

ObjectId enroll(DisplayObject* object) {
  std::uint32_t index;
  if (!freeSlots.empty()) {
    index = freeSlots.back();
    freeSlots.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots.size());
    slots.push_back({});
  }
  slots[index].object = object;
  ++live;
  return {index, slots[index].generation};
}

// A stale or zero id is ignored, so a slot can't enter the free list twice for one object or be
// taken from its new user.
void retire(ObjectId id) {
  if (id.index == 0 || id.index >= slots.size()) return;
  Slot& slot = slots[id.index];
  if (slot.generation != id.generation) return;
  slot.object = nullptr;
  ++slot.generation;
  freeSlots.push_back(id.index);
  --live;
}

DisplayObject* resolve(ObjectId id) {
  if (id.index == 0 || id.index >= slots.size()) return nullptr;
  const Slot& slot = slots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

std::uint32_t liveCount() { return live; }

}  // namespace objects

namespace changes {

namespace {
std::uint64_t structureCount = 0;
// Goes up on adding and on removing alike, so it marks change; listenerObjects holds the current
// number of objects with a frame listener.
std::uint64_t listenerCount = 0;
std::uint64_t listenerObjects = 0;
std::uint64_t displayCount = 0;
std::uint64_t pointerTargetCount = 0;
}  // namespace

std::uint64_t structure() { return structureCount; }
std::uint64_t frameListeners() { return listenerCount; }
std::uint64_t frameListenerObjects() { return listenerObjects; }
std::uint64_t display() { return displayCount; }
void markDisplay() { ++displayCount; }
std::uint64_t pointerTargets() { return pointerTargetCount; }
void markPointerTargets() { ++pointerTargetCount; }

namespace {
void structureChanged() {
  ++structureCount;
  ++displayCount;
}
void frameListenerAdded(int& held) {
  if (held++ == 0) ++listenerObjects;
  ++listenerCount;
}
// Removing several at once counts as one change. With held at 3 and removed at 3, held falls to 0
// and the object leaves listenerObjects. removed is a copy, so the destructor may pass the same
// field for both.
void frameListenersRemoved(int& held, int removed) {
  if (removed <= 0) return;
  held -= removed;
  if (held == 0) --listenerObjects;
  ++listenerCount;
}
}  // namespace

}  // namespace changes

Rect Rect::unite(const Rect& o) const {
  // An empty rectangle adds nothing, not even its position; otherwise an object without size would
  // stretch the result to its corner.
  if (o.empty()) return *this;
  if (empty()) return o;
  double left = std::min(x, o.x);
  double top = std::min(y, o.y);
  double right = std::max(x + w, o.x + o.w);
  double bottom = std::max(y + h, o.y + o.h);
  return {left, top, right - left, bottom - top};
}

DisplayObject::DisplayObject(Kind kind) : kind_(kind), id_(objects::enroll(this)) {}

DisplayObject::~DisplayObject() {
  changes::frameListenersRemoved(frameListeners_, frameListeners_);
  objects::retire(id_);
}

// Counts as an edit of the parent's children, because what a clip remembers about its placed
// children holds only for an unchanged childEdits count.
void DisplayObject::setPlacement(int index, int depth) {
  placement_ = index;
  depth_ = depth;
  if (parent_) ++parent_->childEdits_;
}

Stage* DisplayObject::stage() const {
  const DisplayObject* top = this;
  while (top->parent_) top = top->parent_;
  return top->isStage_ ? static_cast<Stage*>(const_cast<DisplayObject*>(top)) : nullptr;
}

Container* DisplayObject::asContainer() { return isContainer() ? static_cast<Container*>(this) : nullptr; }

DisplayObject* DisplayObject::root() {
  DisplayObject* obj = this;
  DisplayObject* top = this;
  while (obj) {
    if (obj->contentRoot_) return obj;
    top = obj;
    obj = obj->parent_;
  }
  return top;
}

// Only offsets are summed: an object at (5, 5) in a container at (10, 20) under a parent at (0, 0)
// gives (15, 25).
Point DisplayObject::stagePosition() const {
  Point p{x_, y_};
  for (const Container* c = parent_; c; c = c->parent_) {
    p.x += c->x_;
    p.y += c->y_;
  }
  return p;
}

Rect DisplayObject::stageBounds() const {
  Point p = stagePosition();
  return box_.translated(p.x, p.y);
}

bool DisplayObject::visibleOnStage() const {
  for (const DisplayObject* o = this; o; o = o->parent_) {
    if (!o->visible_) return false;
  }
  return true;
}

void DisplayObject::addListener(Event event, std::string_view key, Handler handler) {
  if (hasListener(event, key)) return;
  // The shared pointer serves as the registration's identity in notify and keeps a handler alive
  // there even if it removes itself while running.
  listeners_.push_back({event, std::string(key), std::make_shared<Handler>(std::move(handler))});
  changes::markPointerTargets();
  if (event == Event::EnterFrame) changes::frameListenerAdded(frameListeners_);
}

void DisplayObject::removeListener(Event event, std::string_view key) {
  auto removed = std::erase_if(listeners_, [&](const Listener& l) { return l.event == event && l.key == key; });
  if (removed > 0) changes::markPointerTargets();
  if (event == Event::EnterFrame) changes::frameListenersRemoved(frameListeners_, static_cast<int>(removed));
}

// An empty key matches the event under any key; removeListener compares keys exactly.
bool DisplayObject::hasListener(Event event, std::string_view key) const {
  return std::any_of(listeners_.begin(), listeners_.end(),
                     [&](const Listener& l) { return l.event == event && (key.empty() || l.key == key); });
}

void DisplayObject::notify(const PointerEvent& ev) {
  // Handlers may add or remove listeners, or destroy this object: walk a copy
  // and re-check that each handler is still registered before calling it.
  // Most objects have one handler for an event (a frame listener every
  // frame): it is held on its own, and only the others go in a list.
  std::shared_ptr<Handler> first;
  std::vector<std::shared_ptr<Handler>> more;
  for (const auto& l : listeners_) {
    if (l.event != ev.type) continue;
    if (first) {
      more.push_back(l.handler);
    } else {
      first = l.handler;
    }
  }
  if (!first) return;
  Ref<DisplayObject> self(this);
  // False means the object is gone and ends the walk. A handler removed meanwhile is skipped with
  // true, so later ones still run.
  auto call = [&](const std::shared_ptr<Handler>& h) {
    DisplayObject* obj = self.get();
    if (!obj) return false;
    bool still = std::any_of(obj->listeners_.begin(), obj->listeners_.end(),
                             [&](const Listener& l) { return l.handler == h; });
    if (still) (*h)(ev);
    return true;
  };
  if (!call(first)) return;
  for (const auto& h : more) {
    if (!call(h)) return;
  }
}

Container::~Container() {
  // Children go first, last to first, while their parent is still whole.
  if (!children_.empty()) changes::structureChanged();
  while (!children_.empty()) {
    auto child = std::move(children_.back());
    children_.pop_back();
    child->parent_ = nullptr;
  }
}

DisplayObject* Container::childByName(std::string_view name) const {
  for (const auto& c : children_) {
    if (c->name() == name) return c.get();
  }
  return nullptr;
}

int Container::indexOf(const DisplayObject* child) const {
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].get() == child) return static_cast<int>(i);
  }
  return -1;
}

DisplayObject* Container::addAt(std::unique_ptr<DisplayObject> child, int index) {
  if (!child) return nullptr;
  if (child->parent_) {
    logError("display", "addAt: object already has a parent");
    return nullptr;
  }
  index = std::clamp(index, 0, numChildren());
  child->parent_ = this;
  DisplayObject* raw = child.get();
  children_.insert(children_.begin() + index, std::move(child));
  ++childEdits_;
  changes::structureChanged();
  return raw;
}

bool Container::setChildIndex(DisplayObject* child, int index) {
  int from = indexOf(child);
  if (from < 0) return false;
  // A move to where it already stands changes nothing.
  if (std::clamp(index, 0, numChildren() - 1) == from) return true;
  auto owned = std::move(children_[static_cast<size_t>(from)]);
  children_.erase(children_.begin() + from);
  // The index counts positions after the removal: moving A to 2 in A B C D leaves B C D and then
  // gives B C A D.
  index = std::clamp(index, 0, numChildren());
  children_.insert(children_.begin() + index, std::move(owned));
  ++childEdits_;
  changes::structureChanged();
  return true;
}

std::unique_ptr<DisplayObject> Container::remove(DisplayObject* child) {
  int at = indexOf(child);
  if (at < 0) return nullptr;
  auto owned = std::move(children_[static_cast<size_t>(at)]);
  children_.erase(children_.begin() + at);
  owned->parent_ = nullptr;
  // Wherever it goes next it is code's: no timeline there takes it for a placement.
  owned->placement_ = -1;
  ++childEdits_;
  changes::structureChanged();
  return owned;
}

// The child is detached at once but lives on until the outermost step ends; for a non-child,
// remove gives null and nothing happens.
void Container::destroyChild(DisplayObject* child) { destroyLater(remove(child)); }

Rect Container::stageBounds() const {
  Rect r = DisplayObject::stageBounds();
  for (const auto& c : children_) {
    if (c->visible()) r = r.unite(c->stageBounds());
  }
  return r;
}

DisplayObject* findPath(Container& from, std::string_view path) {
  DisplayObject* at = &from;
  while (!path.empty()) {
    size_t dot = path.find('.');
    std::string_view name = path.substr(0, dot);
    auto* c = at->asContainer();
    if (!c) return nullptr;
    at = c->childByName(name);
    if (!at) return nullptr;
    // For "a.b" the first pass finds a and leaves "b"; the second finds b and empties the path,
    // which ends the loop.
    path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
  }
  return at;
}

// Parents come before their children. fn must leave obj alive, as its children are read
// afterwards; the child count is read again on each pass.
void forEachInTree(DisplayObject& obj, const std::function<void(DisplayObject&)>& fn) {
  fn(obj);
  if (auto* c = obj.asContainer()) {
    for (int i = 0; i < c->numChildren(); ++i) forEachInTree(*c->childAt(i), fn);
  }
}

}  // namespace rt
