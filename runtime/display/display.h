#pragma once
// The display tree: objects with an instance name, a position relative to
// their parent, a box, visibility and pointer switches; containers with
// ordered children (later children draw on top). Containers own their
// children; parent links are non-owning.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/object_ref.h"

namespace rt {

class Container;
class Clip;
class Stage;

struct Point {
  double x = 0;
  double y = 0;
};

struct Rect {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  bool contains(Point p) const { return !empty() && p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  bool overlaps(const Rect& o) const {
    return !empty() && !o.empty() && x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
  }
  // The smallest rect holding both; an empty side is ignored.
  Rect unite(const Rect& o) const;
  Rect translated(double dx, double dy) const { return {x + dx, y + dy, w, h}; }
  bool operator==(const Rect&) const = default;
};

enum class Event {
  Press,       // pointer down on the object (or a descendant)
  Release,     // pointer up after a press on it; `outside` when not over it
  Click,       // press and release over the same object
  EnterFrame,  // once per display frame while on stage (none at frame rate 0)
  Change,      // an input field's text changed by typing
};

struct PointerEvent {
  Event type = Event::Click;
  Ref<DisplayObject> target;  // innermost object that was hit
  Point stage;                // pointer in stage coordinates
  bool outside = false;       // Release only: the pointer left the object
};

using Handler = std::function<void(const PointerEvent&)>;

// Counters the frame loop reads to do only the work that something asks for.
namespace changes {
// Counts changes to any container's children (adds, removes, reorders).
std::uint64_t structure();
// Counts changes to the objects holding per-frame listeners.
std::uint64_t frameListeners();
// Objects that hold at least one per-frame listener, anywhere.
std::uint64_t frameListenerObjects();
// Counts changes of what is shown: every change of children, and every
// setter of something drawn (position, box, visibility, text, a button held
// down, the focused field) that gives a new value; setting the value already
// held counts nothing, and running code counts nothing by itself. Equal
// counts mean nothing drawn has changed.
std::uint64_t display();
void markDisplay();
// Counts changes of what takes the pointer beyond what is shown: handlers
// added or removed, the pointer or the pointing hand switched on or off.
// With display() it tells when the pointer's look may have changed.
std::uint64_t pointerTargets();
void markPointerTargets();
}  // namespace changes

class DisplayObject {
 public:
  enum class Kind { Shape, Text, Button, Container, Clip };

  explicit DisplayObject(Kind kind);
  virtual ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  Kind kind() const { return kind_; }
  bool isContainer() const { return kind_ == Kind::Container || kind_ == Kind::Clip; }
  // This object as a container, or nullptr.
  Container* asContainer();
  ObjectId id() const { return id_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  Container* parent() const { return parent_; }
  // The stage this object stands on, or nullptr while it is off the display.
  Stage* stage() const;
  // The root of the content this object belongs to: the nearest ancestor (or
  // itself) marked as a content root, else its topmost ancestor.
  DisplayObject* root();
  void setContentRoot(bool isRoot) { contentRoot_ = isRoot; }
  bool isContentRoot() const { return contentRoot_; }
  // The content file this object was loaded from ("" for code-made objects).
  const std::string& contentFile() const { return contentFile_; }
  void setContentFile(std::string file) { contentFile_ = std::move(file); }
  const std::string& className() const { return className_; }
  void setClassName(std::string name) { className_ = std::move(name); }

  // Position of the object's origin in its parent's coordinates.
  double x() const { return x_; }
  double y() const { return y_; }
  void setPosition(double x, double y) {
    if (x == x_ && y == y_) return;
    x_ = x;
    y_ = y;
    changes::markDisplay();
  }
  Point stagePosition() const;

  // The object's own box, relative to its origin (art, text or hit area).
  const Rect& box() const { return box_; }
  void setBox(Rect box) {
    if (box == box_) return;
    box_ = box;
    changes::markDisplay();
  }
  // Own box united with every visible descendant's, in stage coordinates.
  virtual Rect stageBounds() const;

  bool visible() const { return visible_; }
  void setVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    changes::markDisplay();
  }
  // True when it and all its ancestors are visible.
  bool visibleOnStage() const;

  // When off, the object and everything below it ignore the pointer.
  bool pointerEnabled() const { return pointerEnabled_; }
  void setPointerEnabled(bool enabled) {
    if (enabled == pointerEnabled_) return;
    pointerEnabled_ = enabled;
    changes::markPointerTargets();
  }
  // When off, hovering it does not show the pointing hand.
  bool handCursor() const { return handCursor_; }
  void setHandCursor(bool hand) {
    if (hand == handCursor_) return;
    handCursor_ = hand;
    changes::markPointerTargets();
  }

  // Registers `handler` under `key` for `event`. Registering a key that the
  // object already holds for that event changes nothing.
  void addListener(Event event, std::string_view key, Handler handler);
  void removeListener(Event event, std::string_view key);
  bool hasListener(Event event, std::string_view key = {}) const;
  // Calls this object's handlers for ev.type, in registration order. A handler
  // removed by an earlier one is not called.
  void notify(const PointerEvent& ev);

  // Index among the siblings of the timeline placement that made it, or -1
  // for an object added by code. Removing it from its parent clears it.
  int placement() const { return placement_; }
  void setPlacement(int index, int depth);
  int depth() const { return depth_; }

 private:
  friend class Container;
  friend class Stage;
  struct Listener {
    Event event;
    std::string key;
    std::shared_ptr<Handler> handler;
  };

  Kind kind_;
  ObjectId id_;
  std::string name_;
  std::string contentFile_;
  std::string className_;
  Container* parent_ = nullptr;
  double x_ = 0;
  double y_ = 0;
  Rect box_;
  bool visible_ = true;
  bool pointerEnabled_ = true;
  bool handCursor_ = true;
  bool contentRoot_ = false;
  bool isStage_ = false;
  int placement_ = -1;
  int depth_ = 0;
  int frameListeners_ = 0;  // listeners for Event::EnterFrame
  std::vector<Listener> listeners_;
};

// A filled box with an optional caption or image: the simple art of content.
// Note: its look (fill, caption, image, ...) is set while it is made, before
// it is placed; once it is on the display, a change of look is drawn only
// after changes::markDisplay().
class Shape : public DisplayObject {
 public:
  Shape() : DisplayObject(Kind::Shape) {}
  std::uint32_t fill = 0xCCCCCC;  // 0xRRGGBB
  bool filled = true;
  std::uint32_t outline = 0;  // drawn when outlined
  bool outlined = false;
  std::string caption;            // drawn centred
  std::uint32_t captionColor = 0x000000;
  int captionSize = 16;
  std::string image;  // content-relative image file, "" for none
};

// A push button: a box with a caption; press shows it held down. Note: its
// look is set as a Shape's is, before it is placed.
class Button : public DisplayObject {
 public:
  Button() : DisplayObject(Kind::Button) {}
  std::string caption;
  std::uint32_t fill = 0xE0E0E0;
  std::uint32_t captionColor = 0x000000;
  int captionSize = 16;
  std::string image;
  // The pointer is down on it (drawn pressed).
  bool held() const { return held_; }
  void setHeld(bool held) {
    if (held == held_) return;
    held_ = held;
    changes::markDisplay();
  }

 private:
  bool held_ = false;
};

class Container : public DisplayObject {
 public:
  Container() : DisplayObject(Kind::Container) {}
  ~Container() override;

  int numChildren() const { return static_cast<int>(children_.size()); }
  // Counts adds, removes and moves of children and changes of their placement.
  std::uint64_t childEdits() const { return childEdits_; }
  // nullptr when out of range.
  DisplayObject* childAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
  }
  // The first child with that instance name, or nullptr.
  DisplayObject* childByName(std::string_view name) const;
  // Index of a direct child, or -1.
  int indexOf(const DisplayObject* child) const;

  // Adds on top; returns the added object.
  template <class T>
  T* add(std::unique_ptr<T> child) {
    T* raw = child.get();
    addAt(std::move(child), numChildren());
    return raw;
  }
  // Inserts at index (clamped to 0..numChildren).
  DisplayObject* addAt(std::unique_ptr<DisplayObject> child, int index);
  // Moves a direct child to index (clamped); false when it is not a child.
  bool setChildIndex(DisplayObject* child, int index);
  // Detaches a direct child and hands it over, no longer linked to a timeline
  // placement; nullptr when it is not one.
  std::unique_ptr<DisplayObject> remove(DisplayObject* child);
  // Detaches a direct child now and destroys it once the current step ends.
  void destroyChild(DisplayObject* child);

  Rect stageBounds() const override;

 protected:
  explicit Container(Kind kind) : DisplayObject(kind) {}

 private:
  friend class DisplayObject;
  std::vector<std::unique_ptr<DisplayObject>> children_;
  std::uint64_t childEdits_ = 0;
};

// Finds a descendant by a dot-separated path of instance names
// ("popMensajes.bt_yes"), each segment naming a direct child.
DisplayObject* findPath(Container& from, std::string_view path);

// Calls fn for obj and each descendant, parents before children, in display
// order.
void forEachInTree(DisplayObject& obj, const std::function<void(DisplayObject&)>& fn);

template <class T>
Ref<T>::Ref(T* object) : id_(object ? object->id() : ObjectId{}) {}

}  // namespace rt
