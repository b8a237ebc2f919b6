#include "runtime/content/timer.h"

#include "runtime/display/dispatch.h"
#include "runtime/display/main_loop.h"

namespace rt {

void Scheduler::attach(MainLoop& loop) {
  loop.addPoller([this] { poll(); }, [this] { return msUntilDue(); });
}

std::int64_t Scheduler::msUntilDue() const {
  if (!tasks_.empty()) return 0;
  std::int64_t soonest = -1;
  std::uint64_t at = now();
  for (const auto& [serial, timer] : timers_) {
    if (!timer->running_) continue;
    std::int64_t in = timer->due_ > at ? static_cast<std::int64_t>(timer->due_ - at) : 0;
    if (soonest < 0 || in < soonest) soonest = in;
  }
  return soonest;
}

void Scheduler::post(std::string where, std::function<void()> task, ScopeId scope) {
  tasks_.push_back({std::move(where), std::move(task), scope});
}

void Scheduler::poll() {
  // Tasks posted while these run wait for the next poll.
  std::vector<Task> tasks;
  tasks.swap(tasks_);
  for (const Task& t : tasks) {
    if (!scopeAlive(t.scope) || !t.run) continue;
    dispatch(t.where, t.run);
  }
  std::vector<std::uint64_t> serials;
  serials.reserve(timers_.size());
  for (const auto& [serial, timer] : timers_) serials.push_back(serial);
  std::uint64_t at = now();
  for (std::uint64_t serial : serials) {
    // A handler may have destroyed later timers: look each one up again.
    auto it = timers_.find(serial);
    if (it != timers_.end()) it->second->fireIfDue(at);
  }
}

Timer::Timer(Scheduler& scheduler, std::uint64_t delayMs, int repeatCount)
    : scheduler_(scheduler),
      serial_(scheduler.nextSerial_++),
      delayMs_(delayMs),
      repeatCount_(repeatCount > 0 ? repeatCount : 0) {
  scheduler_.timers_[serial_] = this;
}

Timer::~Timer() { scheduler_.timers_.erase(serial_); }

void Timer::start() {
  if (running_) return;
  if (repeatCount_ > 0 && count_ >= repeatCount_) return;  // spent: reset() first
  running_ = true;
  due_ = scheduler_.now() + delayMs_;
}

void Timer::stop() { running_ = false; }

void Timer::reset() {
  running_ = false;
  count_ = 0;
}

void Timer::fireIfDue(std::uint64_t now) {
  if (!running_ || now < due_) return;
  if (!scopeAlive(scope_)) {
    running_ = false;
    return;
  }
  ++count_;
  // Keep the cadence; a poll that came more than a period late starts afresh.
  due_ += delayMs_ > 0 ? delayMs_ : 1;
  if (due_ <= now) due_ = now + (delayMs_ > 0 ? delayMs_ : 1);
  bool last = repeatCount_ > 0 && count_ >= repeatCount_;
  if (last) running_ = false;
  std::uint64_t serial = serial_;
  Scheduler& scheduler = scheduler_;
  ScopeId scope = scope_;
  int count = count_;
  // Copies: a handler may destroy this timer or replace its handlers.
  auto tick = onTimer;
  auto complete = onComplete;
  if (tick) dispatch("timer", [&] { tick(count); });
  // The tick may have destroyed the timer or ended its scope.
  bool stillHere = scheduler.timers_.count(serial) > 0 && scopeAlive(scope);
  if (last && complete && stillHere) dispatch("timer complete", complete);
}

}  // namespace rt
