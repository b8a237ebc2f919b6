#pragma once
// Work that runs between frames, on the app clock: timers and posted tasks.
// The scheduler is polled once per step by the main loop; each timer tick and
// each task runs through dispatch(). Timers are owned by whoever made them (a
// behaviour, a load scope); destroying one cancels it.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/content/content_scope.h"
#include "runtime/base/services.h"

namespace rt {

class MainLoop;
class Timer;

class Scheduler {
 public:
  // Note: the clock must outlive the scheduler, and the scheduler every
  // timer made on it and the main loop it is attached to.
  explicit Scheduler(const Clock& clock) : clock_(clock) {}
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Adds poll() to the loop's pollers.
  void attach(MainLoop& loop);
  // Runs the tasks posted before this call, then every timer that is due,
  // at most one tick per timer per poll, in the order the timers were made.
  void poll();
  // Milliseconds until the next poll has work: 0 with a task posted, else the
  // next running timer's due time; -1 with neither.
  std::int64_t msUntilDue() const;
  // Runs task at the next poll, unless its scope has ended by then.
  void post(std::string where, std::function<void()> task, ScopeId scope = 0);
  std::uint64_t now() const { return clock_.millis(); }

 private:
  friend class Timer;
  struct Task {
    std::string where;
    std::function<void()> run;
    ScopeId scope;
  };
  const Clock& clock_;
  std::vector<Task> tasks_;
  std::map<std::uint64_t, Timer*> timers_;  // by serial, never reused
  std::uint64_t nextSerial_ = 1;
};

class Timer {
 public:
  // Ticks every delayMs once started; repeatCount 0 ticks until stopped.
  Timer(Scheduler& scheduler, std::uint64_t delayMs, int repeatCount = 0);
  // Cancels: no tick of it runs after.
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Called with the tick count (1 for the first tick).
  std::function<void(int count)> onTimer;
  // Called after the last tick of a timer with a repeat count.
  std::function<void()> onComplete;

  // Starts counting delayMs from now; a running timer keeps its schedule.
  void start();
  // Stops; the count stays.
  void stop();
  // Stops and sets the count back to 0.
  void reset();
  bool running() const { return running_; }
  int currentCount() const { return count_; }
  int repeatCount() const { return repeatCount_; }
  std::uint64_t delay() const { return delayMs_; }
  // Takes effect from the next start (or the next tick of a running timer).
  void setDelay(std::uint64_t delayMs) { delayMs_ = delayMs; }
  // Makes the timer inert once that scope ends.
  void setScope(ScopeId scope) { scope_ = scope; }

 private:
  friend class Scheduler;
  // One tick when due. Note: `this` may be gone when it returns.
  void fireIfDue(std::uint64_t now);

  Scheduler& scheduler_;
  std::uint64_t serial_;
  std::uint64_t delayMs_;
  int repeatCount_;
  int count_ = 0;
  bool running_ = false;
  std::uint64_t due_ = 0;
  ScopeId scope_ = 0;
};

}  // namespace rt
