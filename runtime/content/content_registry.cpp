/*
 * Stores binders in a map keyed by content path and class name, with one shared registry for the
 * application beside any made separately.
 */
#include "runtime/content/content_registry.h"

namespace rt {

void BehaviourRegistry::add(std::string file, std::string className, Binder binder,
                            std::vector<Addressed> addresses) {
  ++edits_;
  // Copied, since both strings are moved into the entry on the next line.
  auto key = std::make_pair(file, className);
  entries_[key] = BehaviourEntry{std::move(file), std::move(className), std::move(binder), std::move(addresses)};
}

const BehaviourEntry* BehaviourRegistry::find(std::string_view file, std::string_view className) const {
  auto it = entries_.find(KeyLess::Key{file, className});
  return it == entries_.end() ? nullptr : &it->second;
}

std::vector<const BehaviourEntry*> BehaviourRegistry::entries() const {
  std::vector<const BehaviourEntry*> out;
  for (const auto& [key, entry] : entries_) out.push_back(&entry);
  return out;
}

BehaviourRegistry& behaviourRegistry() {
  // Built on the first call, so registrations made during static initialisation of other sources
  // find it ready.
  static BehaviourRegistry registry;
  return registry;
}

void registerBehaviour(std::string file, std::string className, Binder binder, std::vector<Addressed> addresses) {
  behaviourRegistry().add(std::move(file), std::move(className), std::move(binder), std::move(addresses));
}

}  // namespace rt
