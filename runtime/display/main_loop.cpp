#include "runtime/display/main_loop.h"

#include <algorithm>
#include <cmath>

namespace rt {

void MainLoop::addPoller(std::function<void()> poll, WakeIn wakeIn) {
  pollers_.push_back(std::move(poll));
  wakes_.push_back(wakeIn ? std::move(wakeIn) : [] { return kDefaultPollMs; });
}

void MainLoop::poll() {
  for (auto& p : pollers_) p();
}

std::uint64_t MainLoop::dueOf(std::uint64_t n) const {
  return runStart_ + static_cast<std::uint64_t>(std::floor(static_cast<double>(n) * 1000.0 / runFps_));
}

void MainLoop::startRun(std::uint64_t at, double fps) {
  runStart_ = at;
  runFps_ = fps;
  frame_ = 0;
  nextDue_ = at;
  started_ = true;
}

bool MainLoop::step(std::uint64_t nowMs) {
  poll();
  double fps = stage_.frameRate();
  if (fps <= 0) {
    started_ = false;
    idle_ = false;
    return false;
  }
  if (!started_) {
    startRun(nowMs, fps);
  } else if (fps != runFps_) {
    // A new rate counts from the frame already due.
    startRun(nextDue_, fps);
  }
  if (!stage_.hasFrameWork()) {
    idle_ = true;
    return false;
  }
  if (idle_) {
    // Work again after a still stretch: its first frame is due a frame's
    // time from now, as on a screen that had kept ticking.
    idle_ = false;
    startRun(nowMs, fps);
    frame_ = 1;
    nextDue_ = dueOf(1);
    return false;
  }
  if (nowMs < nextDue_) return false;
  // At most one tick per step; a step late by a frame or more does not try
  // to catch up: the run starts afresh from it.
  if (static_cast<double>(nowMs - nextDue_) >= 1000.0 / fps) startRun(nowMs, fps);
  ++frame_;
  nextDue_ = dueOf(frame_);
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

std::int64_t MainLoop::msUntilWake(std::uint64_t nowMs) {
  std::int64_t wake = -1;
  auto sooner = [&](std::int64_t ms) {
    if (ms >= 0 && (wake < 0 || ms < wake)) wake = ms;
  };
  if (stage_.hasFrameWork()) sooner(msUntilDue(nowMs));
  for (auto& w : wakes_) sooner(w());
  return wake;
}

}  // namespace rt
