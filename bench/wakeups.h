#pragma once
// Wake-ups of this process: the context switches of all its threads, those
// that ended among them, whether the thread gave up the CPU (a wait) or was
// taken off it.

#include <sys/resource.h>

namespace benchsession {

inline long contextSwitchesSoFar() {
  rusage u{};
  if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
  return u.ru_nvcsw + u.ru_nivcsw;
}

}  // namespace benchsession
