#pragma once
// How many objects a picture of the stage draws, for benchmarks that look
// for a page's busiest frame.

#include "runtime/display/display.h"

namespace benchsession {

// Objects drawn: `from` and everything below it that is visible.
inline int shownObjects(rt::DisplayObject& from) {
  if (!from.visible()) return 0;
  int n = 1;
  if (auto* c = from.asContainer()) {
    for (int i = 0; i < c->numChildren(); ++i) n += shownObjects(*c->childAt(i));
  }
  return n;
}

}  // namespace benchsession
