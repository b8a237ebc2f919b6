/*
 * Keeps the set of live scope ids and ends scopes. A guarded callback checks its id against this
 * set when called, so erasing the id silences the wrappers at once without having to find them.
 */
#include "runtime/content/content_scope.h"

#include <algorithm>
#include <unordered_set>

#include "runtime/display/dispatch.h"

namespace rt {

namespace {
ScopeId nextScope = 1;
SoundOwner nextOwner = 1;
std::unordered_set<ScopeId>& liveScopes() {
  static std::unordered_set<ScopeId> live;
  return live;
}
}  // namespace

bool scopeAlive(ScopeId id) { return id == 0 || liveScopes().count(id) > 0; }

SoundOwner newSoundOwner() {
  SoundOwner owner = nextOwner++;
  if (nextOwner == 0) nextOwner = 1;  // 0 stays "nobody"
  return owner;
}

LoadScope::LoadScope() : id_(nextScope++), soundOwner_(newSoundOwner()) { liveScopes().insert(id_); }

LoadScope::~LoadScope() { end(); }

void LoadScope::listen(DisplayObject& target, Event event, std::string key, Handler handler) {
  target.addListener(event, key, guard<const PointerEvent&>(std::move(handler)));
  listening_.push_back({Ref<DisplayObject>(&target), event, std::move(key)});
}

void LoadScope::onEnd(std::function<void()> hook) {
  // A hook that comes after the end is dropped, not run.
  if (ended_) return;
  hooks_.push_back(std::move(hook));
}

void LoadScope::end() {
  if (ended_) return;
  // Set before the hooks run, so a hook that calls end again returns at once; the id goes next, so
  // guarded callbacks are already inert inside the hooks.
  ended_ = true;
  liveScopes().erase(id_);
  std::vector<std::function<void()>> hooks;
  hooks.swap(hooks_);
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
    if (*it) (*it)();
  }
  for (const Listening& l : listening_) {
    if (DisplayObject* t = l.target.get()) t->removeListener(l.event, l.key);
  }
  listening_.clear();
  if (owned_.empty()) return;
  // An owned object may be the one whose callback is ending the scope: it
  // goes when the current step returns, last owned first.
  auto dead = std::make_shared<std::vector<std::shared_ptr<void>>>(std::move(owned_));
  owned_.clear();
  // Popping from the back destroys objects owned as 1, 2, 3 in the order 3, 2, 1.
  defer([dead] {
    while (!dead->empty()) dead->pop_back();
  });
}

}  // namespace rt
