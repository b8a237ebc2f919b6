#pragma once
// Generation-checked references to display objects. Anything that outlives a
// call (a timer, a network completion, a captured lambda, a drag) holds a Ref
// instead of a pointer; once the object is destroyed the Ref resolves to
// nullptr, so a late callback cannot touch an object that has gone.

#include <cstdint>

namespace rt {

class DisplayObject;

struct ObjectId {
  std::uint32_t index = 0;  // 0 is never enrolled
  std::uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  bool operator==(const ObjectId&) const = default;
};

namespace objects {
// Gives a live object its id. Called by DisplayObject's constructor.
ObjectId enroll(DisplayObject* object);
// Marks the id dead. Called by DisplayObject's destructor.
void retire(ObjectId id);
// The live object of an id, or nullptr when it is gone.
DisplayObject* resolve(ObjectId id);
// Number of live objects (for leak checks in tests).
std::uint32_t liveCount();
}  // namespace objects

template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* object);
  // The object, or nullptr once it is destroyed (or for a default Ref).
  T* get() const { return static_cast<T*>(objects::resolve(id_)); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  ObjectId id() const { return id_; }
  bool operator==(const Ref&) const = default;

 private:
  ObjectId id_;
};

}  // namespace rt
