#pragma once
// Behaviour bound to content: compiled code registered by (content path,
// class name). When a clip of class C is made from content file F and the
// registry holds (F, C), the binder is called with the new clip before it
// starts, and attaches its behaviour (frame scripts, fields, listeners).
// Each entry also declares what its code addresses in the content, so that
// the checker can prove the content file carries it.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/display/clip.h"
#include "runtime/content/content_scope.h"
#include "runtime/display/stage.h"

namespace rt {

class Scheduler;
// The application's own services (HTTP client, shell state), defined by the
// application; the runtime only passes the pointer on.
struct AppServices;

// What a binder gets. Valid during the call only: copy what must be kept.
struct BindContext {
  std::string_view file;       // content path of the file the clip comes from
  LoadScope* scope = nullptr;  // the load's scope; null for content made outside a loader
  Services services;           // null entries: not provided
  Scheduler* scheduler = nullptr;
  AppServices* app = nullptr;
};

using Binder = std::function<void(Clip& clip, const BindContext& context)>;

// One thing a behaviour addresses in its clip: an instance (a dot path of
// instance names from the clip) present on a frame, or a label, or a frame.
// With `path` empty it asks only that the label exists or the frame is on
// the timeline; with `path` given and neither frame nor label, the instance
// must be placed on some frame. Segments after the first are looked for on
// any frame of the nested symbol.
struct Addressed {
  std::string path;
  Frame frame = 0;    // 0: no frame given
  std::string label;  // "": no label given
};

// Shorthands for declarations.
inline Addressed needsInstanceAt(std::string path, Frame frame) { return {std::move(path), frame, {}}; }
inline Addressed needsInstanceAt(std::string path, std::string label) { return {std::move(path), 0, std::move(label)}; }
inline Addressed needsInstance(std::string path) { return {std::move(path), 0, {}}; }
inline Addressed needsLabel(std::string name) { return {{}, 0, std::move(name)}; }
inline Addressed needsFrame(Frame frame) { return {{}, frame, {}}; }

struct BehaviourEntry {
  std::string file;
  std::string className;
  Binder binder;
  std::vector<Addressed> addresses;
};

class BehaviourRegistry {
 public:
  // Registers or replaces the entry of (file, className).
  void add(std::string file, std::string className, Binder binder, std::vector<Addressed> addresses = {});
  // nullptr when (file, className) has no behaviour.
  const BehaviourEntry* find(std::string_view file, std::string_view className) const;
  // Every entry, ordered by file then class.
  std::vector<const BehaviourEntry*> entries() const;
  // Counts the calls to add: a result of find kept from an equal count is
  // still the answer (entries are never removed, and a replaced entry keeps
  // its address).
  std::uint64_t edits() const { return edits_; }

 private:
  // Orders (file, class) keys and finds them by a pair of views, so a look-up
  // builds no strings.
  struct KeyLess {
    using is_transparent = void;
    using Key = std::pair<std::string_view, std::string_view>;
    static Key view(const std::pair<std::string, std::string>& k) { return {k.first, k.second}; }
    static Key view(const Key& k) { return k; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return view(a) < view(b);
    }
  };
  std::map<std::pair<std::string, std::string>, BehaviourEntry, KeyLess> entries_;
  std::uint64_t edits_ = 0;
};

// The application's registry, which loaders use unless given another.
BehaviourRegistry& behaviourRegistry();

// Registers into the application's registry.
void registerBehaviour(std::string file, std::string className, Binder binder,
                       std::vector<Addressed> addresses = {});

}  // namespace rt
