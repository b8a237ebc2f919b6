#pragma once
// The scope of one content load: everything the content starts that can
// outlive a call (timers, listeners on objects outside the content, platform
// calls in flight, deferred callbacks) is tied to it, and ending the scope
// makes all of it inert. Ids are never reused, so a stale id stays dead.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/display/display.h"
#include "runtime/sound/mixer.h"

namespace rt {

// Identifies a scope; 0 is no scope. Never reused within a run.
using ScopeId = std::uint64_t;

// True while the scope of that id has not ended. Id 0 reads as alive: work
// without a scope is never cut off.
bool scopeAlive(ScopeId id);

// A fresh sound-owner tag, distinct from every other one handed out. Screens
// and loads both take theirs from here so that their tags never collide.
SoundOwner newSoundOwner();

class LoadScope {
 public:
  LoadScope();
  // Ends the scope.
  ~LoadScope();
  LoadScope(const LoadScope&) = delete;
  LoadScope& operator=(const LoadScope&) = delete;

  ScopeId id() const { return id_; }
  SoundOwner soundOwner() const { return soundOwner_; }
  bool ended() const { return ended_; }

  // Wraps fn so that it runs only while this scope lives; a call after the
  // end does nothing. The wrapper may outlive the scope. Name the argument
  // types: guard<const Reply&>(...).
  template <class... Args>
  std::function<void(Args...)> guard(std::type_identity_t<std::function<void(Args...)>> fn) const {
    ScopeId id = id_;
    return [id, fn = std::move(fn)](Args... args) {
      if (scopeAlive(id) && fn) fn(std::forward<Args>(args)...);
    };
  }
  std::function<void()> guard(std::function<void()> fn) const { return guard<>(std::move(fn)); }

  // Takes an object that must end with the scope (a platform call in flight,
  // a timer). Owned objects are destroyed in reverse order when the scope
  // ends, once the current step returns. Note: the reference is valid only
  // until then.
  template <class T>
  T& own(std::unique_ptr<T> object) {
    T& ref = *object;
    owned_.push_back(std::shared_ptr<void>(std::move(object)));
    return ref;
  }

  // Registers a listener on an object outside the content (the stage, the
  // shell); the scope removes it at its end, and the handler is inert after.
  void listen(DisplayObject& target, Event event, std::string key, Handler handler);

  // Runs at the end, in reverse order of registration.
  void onEnd(std::function<void()> hook);

  // Ends the scope: runs its end hooks, removes its listeners, and destroys
  // its owned objects once the current step returns. Later calls do nothing.
  void end();

 private:
  struct Listening {
    Ref<DisplayObject> target;
    Event event;
    std::string key;
  };
  ScopeId id_;
  SoundOwner soundOwner_;
  bool ended_ = false;
  std::vector<std::shared_ptr<void>> owned_;
  std::vector<Listening> listening_;
  std::vector<std::function<void()>> hooks_;
};

}  // namespace rt
