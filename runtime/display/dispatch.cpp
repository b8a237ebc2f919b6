/*
 * Runs callbacks behind a catch-all and holds back deferred actions and object destruction until
 * the nesting count drops to zero. The outermost dispatch then calls flush, which alternates
 * between the two queues until both are empty. Flush raises the count around its own work, so
 * steps started there queue more instead of flushing again.
 */
#include "runtime/display/dispatch.h"

#include <exception>
#include <string>
#include <vector>

#include "runtime/display/display.h"
#include "runtime/base/log.h"

namespace rt {

namespace {

int depth = 0;
std::vector<std::function<void()>> deferred;
std::vector<std::unique_ptr<DisplayObject>> graveyard;

template <class Where>
void guardedAs(const Where& where, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    logError(where(), e.what());
  } catch (...) {
    logError(where(), "unknown exception");
  }
}

void guarded(std::string_view where, const std::function<void()>& fn) {
  guardedAs([where] { return where; }, fn);
}

// Runs deferred actions (which may defer more) and then destroys the dead.
void flush() {
  while (!deferred.empty() || !graveyard.empty()) {
    while (!deferred.empty()) {
      std::vector<std::function<void()>> now;
      // The batch is swapped out first because an action may push onto deferred, which could
      // reallocate the vector being walked.
      now.swap(deferred);
      for (auto& action : now) {
        ++depth;
        guarded("deferred", action);
        --depth;
      }
    }
    // Destroying an object may detach and bury others: loop until quiet.
    std::vector<std::unique_ptr<DisplayObject>> dead;
    dead.swap(graveyard);
    ++depth;
    dead.clear();
    --depth;
  }
}

}  // namespace

void dispatch(std::string_view where, const std::function<void()>& fn) {
  ++depth;
  guarded(where, fn);
  --depth;
  if (depth == 0) flush();
}

void dispatchNamed(const std::function<std::string()>& where, const std::function<void()>& fn) {
  ++depth;
  guardedAs(where, fn);
  --depth;
  if (depth == 0) flush();
}

void defer(std::function<void()> action) {
  if (depth == 0) {
    dispatch("deferred", action);
    return;
  }
  deferred.push_back(std::move(action));
}

void destroyLater(std::unique_ptr<DisplayObject> object) {
  if (!object) return;
  if (depth == 0) {
    // The raised count makes a destructor's own defer or destroyLater calls queue up for the flush
    // below.
    ++depth;
    object.reset();
    --depth;
    flush();
    return;
  }
  graveyard.push_back(std::move(object));
}

bool inDispatch() { return depth > 0; }

}  // namespace rt
