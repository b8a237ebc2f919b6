#pragma once
// One guarded step: every frame script, handler, network outcome and input
// event runs through dispatch(). An exception is caught and logged with where
// it happened, and the program keeps running. Work deferred during a step
// (an unload, a screen change, destroying a detached object) happens when the
// outermost step returns, so nothing is destroyed while its own code runs.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace rt {

class DisplayObject;

// Runs fn as a guarded step. Nested calls join the outer step. A step is no
// change of what is shown by itself: what fn changes counts itself
// (changes::display()).
void dispatch(std::string_view where, const std::function<void()>& fn);

// dispatch() for a step whose name is made only when it is needed (to log
// an exception).
void dispatchNamed(const std::function<std::string()>& where, const std::function<void()>& fn);

// Runs `action` when the outermost step returns (at once when no step runs).
// Actions run in the order they were deferred, each guarded.
void defer(std::function<void()> action);

// Destroys a detached object when the outermost step returns (at once when no
// step runs).
void destroyLater(std::unique_ptr<DisplayObject> object);

// True while a step runs.
bool inDispatch();

}  // namespace rt
