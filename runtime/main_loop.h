#pragma once
// The order of one step of the application: outcomes (network, content
// loader) first, then at most one timeline tick when it is due (none at frame
// rate 0). Input is fed to the stage by the front end before the step, and
// drawing follows it. The loop reads time only from the clock it is given.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/stage.h"

namespace rt {

class MainLoop {
 public:
  explicit MainLoop(Stage& stage) : stage_(stage) {}

  // A source of finished outcomes, polled once per step before the tick.
  // Each poller delivers its outcomes through dispatch() itself.
  void addPoller(std::function<void()> poll) { pollers_.push_back(std::move(poll)); }

  // Runs the pollers.
  void poll();
  // Polls, then ticks when a frame is due at nowMs. Returns whether it ticked.
  bool step(std::uint64_t nowMs);
  // Polls, then ticks whatever the time (the headless driver's step).
  bool stepNow();
  // Milliseconds until the next tick is due, or -1 at frame rate 0.
  std::int64_t msUntilDue(std::uint64_t nowMs) const;

  Stage& stage() { return stage_; }

 private:
  Stage& stage_;
  std::vector<std::function<void()>> pollers_;
  std::uint64_t nextDue_ = 0;
  bool started_ = false;
};

}  // namespace rt
