#pragma once
// The order of one step of the application: outcomes (network, content
// loader) first, then at most one timeline tick when it is due (none at frame
// rate 0). Input is fed to the stage by the front end before the step, and
// drawing follows it. The loop reads time only from the clock it is given.
//
// Frames fall due on an exact schedule: frame n of a run at f frames a second
// is due at the run's start plus floor(n * 1000 / f) ms, so 24 frames take
// exactly one second however the milliseconds round.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/display/stage.h"

namespace rt {

class MainLoop {
 public:
  // Milliseconds from now until a poller next needs a poll: 0 now, -1 not
  // until something else happens (input, a tick).
  using WakeIn = std::function<std::int64_t()>;
  // How often a poller that tells nothing is polled while nothing else runs.
  static constexpr std::int64_t kDefaultPollMs = 50;

  explicit MainLoop(Stage& stage) : stage_(stage) {}

  // A source of finished outcomes, polled once per step before the tick.
  // Each poller delivers its outcomes through dispatch() itself. `wakeIn`
  // tells when it needs its next poll (by default every kDefaultPollMs).
  void addPoller(std::function<void()> poll, WakeIn wakeIn = {});

  // Runs the pollers.
  void poll();
  // Polls, then ticks when a frame is due at nowMs. Returns whether it ticked.
  // A step that finds nothing for a tick to move (see Stage::hasFrameWork)
  // does not tick; the first frame is then due a frame's time after the step
  // that finds work again.
  bool step(std::uint64_t nowMs);
  // Polls, then ticks whatever the time (the headless driver's step).
  bool stepNow();
  // Milliseconds until the next tick is due, or -1 at frame rate 0.
  std::int64_t msUntilDue(std::uint64_t nowMs) const;
  // Milliseconds until the loop needs its next step: the next due frame
  // while a tick has work, the pollers' next need; -1 when nothing is
  // waited for (only input can change anything).
  std::int64_t msUntilWake(std::uint64_t nowMs);

  Stage& stage() { return stage_; }

 private:
  // The due time of frame n of the current run.
  std::uint64_t dueOf(std::uint64_t n) const;
  void startRun(std::uint64_t at, double fps);

  Stage& stage_;
  std::vector<std::function<void()>> pollers_;
  std::vector<WakeIn> wakes_;
  std::uint64_t runStart_ = 0;  // when frame 0 of the run was due
  std::uint64_t frame_ = 0;     // frames of the run ticked
  double runFps_ = 0;
  std::uint64_t nextDue_ = 0;
  bool started_ = false;
  bool idle_ = false;  // the last step found nothing for a tick to move
};

}  // namespace rt
