#include "runtime/main_loop.h"

namespace rt {

void MainLoop::poll() {
  for (auto& p : pollers_) p();
}

bool MainLoop::step(std::uint64_t nowMs) {
  poll();
  double fps = stage_.frameRate();
  if (fps <= 0) {
    started_ = false;
    return false;
  }
  auto interval = static_cast<std::uint64_t>(1000.0 / fps);
  if (interval == 0) interval = 1;
  if (!started_) {
    started_ = true;
    nextDue_ = nowMs;
  }
  if (nowMs < nextDue_) return false;
  // At most one tick per step; a late step does not try to catch up.
  nextDue_ = nowMs - nextDue_ >= interval ? nowMs + interval : nextDue_ + interval;
  return stage_.tick();
}

bool MainLoop::stepNow() {
  poll();
  return stage_.tick();
}

std::int64_t MainLoop::msUntilDue(std::uint64_t nowMs) const {
  if (stage_.frameRate() <= 0) return -1;
  if (!started_ || nowMs >= nextDue_) return 0;
  return static_cast<std::int64_t>(nextDue_ - nowMs);
}

}  // namespace rt
