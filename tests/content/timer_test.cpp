// Timers and posted tasks on the app clock, polled between frames.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/display/main_loop.h"
#include "runtime/content/timer.h"

namespace {

// Time moves only when a test sets the clock, and nothing fires until the scheduler is polled, so
// each test decides exactly when a timer is late. The scheduler is built from the clock and must
// be declared after it.
struct TimerFixture : ::testing::Test {
  rt::ManualClock clock;
  rt::Scheduler scheduler{clock};
  std::vector<std::string> log;
  // Moves the clock to `ms` and polls.
  void at(std::uint64_t ms) {
    clock.set(ms);
    scheduler.poll();
  }
};

TEST_F(TimerFixture, TicksOnCadenceUpToItsRepeatCountThenCompletes) {
  rt::Timer t(scheduler, 1000, 3);
  t.onTimer = [&](int n) { log.push_back("tick " + std::to_string(n) + " at " + std::to_string(clock.millis())); };
  t.onComplete = [&] { log.push_back("done"); };
  clock.set(100);
  t.start();
  // Polls come once a frame (41 ms apart) and late: the cadence holds.
  for (std::uint64_t ms = 100; ms <= 5000; ms += 41) at(ms);
  // Due times count from the start at 100: 1100, 2100, 3100. Each tick lands on the first poll of
  // 100 + 41k at or past one: 1125, 2109, 3134. Counting from the last tick would make the second
  // one 1125 + 1000 = 2125, polled at 2150.
  EXPECT_EQ(log, (std::vector<std::string>{"tick 1 at 1125", "tick 2 at 2109", "tick 3 at 3134", "done"}));
  EXPECT_FALSE(t.running());
  t.start();  // spent until reset
  EXPECT_FALSE(t.running());
  t.reset();
  t.start();
  EXPECT_TRUE(t.running());
  EXPECT_EQ(t.currentCount(), 0);
}

TEST_F(TimerFixture, AtMostOneTickPerPollAndStopKeepsTheCount) {
  rt::Timer t(scheduler, 10);
  int ticks = 0;
  t.onTimer = [&](int) { ++ticks; };
  t.start();
  at(1000);  // far behind: one tick, then a fresh period
  EXPECT_EQ(ticks, 1);
  // The period restarts at the late tick, so the next is due at 1010 and the 99 missed ones are
  // dropped.
  at(1005);
  EXPECT_EQ(ticks, 1);
  at(1010);
  EXPECT_EQ(ticks, 2);
  t.stop();
  at(2000);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(t.currentCount(), 2);
}

TEST_F(TimerFixture, DestroyingATimerCancelsItAlsoFromAHandler) {
  auto a = std::make_unique<rt::Timer>(scheduler, 100);
  auto b = std::make_unique<rt::Timer>(scheduler, 100);
  a->onTimer = [&](int) {
    log.push_back("a");
    // The handler goes on using its captures after destroying its own timer, so the timer must not
    // take the running handler down with it.
    a.reset();  // itself
    b.reset();  // and one that is due in the same poll
  };
  b->onTimer = [&](int) { log.push_back("b"); };
  a->start();
  b->start();
  at(100);
  at(200);
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(TimerFixture, ScopedTimersAndTasksAreInertOnceTheScopeEnds) {
  auto scope = std::make_unique<rt::LoadScope>();
  rt::Timer t(scheduler, 100);
  t.setScope(scope->id());
  t.onTimer = [&](int) { log.push_back("tick"); };
  t.start();
  scheduler.post("task", [&] { log.push_back("task"); }, scope->id());
  scheduler.post("unscoped", [&] { log.push_back("unscoped"); });
  at(100);
  EXPECT_EQ(log, (std::vector<std::string>{"task", "unscoped", "tick"}));
  // Posted while the scope is alive, but dropped because the scope has ended by the next poll: the
  // scope is checked when a task runs, not only when it is posted.
  scheduler.post("late", [&] { log.push_back("late"); }, scope->id());
  scope.reset();
  at(200);
  at(300);
  EXPECT_EQ(log.size(), 3u);
  EXPECT_FALSE(t.running());
}

TEST_F(TimerFixture, TasksPostedWhileTasksRunWaitForTheNextPoll) {
  scheduler.post("first", [&] {
    log.push_back("first");
    scheduler.post("second", [&] { log.push_back("second"); });
  });
  rt::Stage stage;
  rt::MainLoop loop(stage);
  // From here loop.poll() polls the scheduler, so the test needs no call of at().
  scheduler.attach(loop);
  loop.poll();
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  loop.poll();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST(Scope, GuardsListenersAndOwnedObjectsEndWithTheScope) {
  rt::Stage stage;
  std::vector<std::string> log;
  bool ownedGone = false;
  struct Owned {
    bool* gone;
    ~Owned() { *gone = true; }
  };
  std::function<void(int)> guarded;
  {
    rt::LoadScope scope;
    scope.own(std::make_unique<Owned>(Owned{&ownedGone}));
    guarded = scope.guard<int>([&](int n) { log.push_back("call " + std::to_string(n)); });
    scope.listen(stage, rt::Event::Click, "k", [&](const rt::PointerEvent&) { log.push_back("click"); });
    scope.onEnd([&] { log.push_back("end"); });
    guarded(1);
    EXPECT_TRUE(stage.hasListener(rt::Event::Click, "k"));
  }
  // guarded outlives its scope; the call does nothing, so 2 never reaches the log.
  guarded(2);
  EXPECT_FALSE(stage.hasListener(rt::Event::Click, "k"));
  EXPECT_TRUE(ownedGone);
  EXPECT_EQ(log, (std::vector<std::string>{"call 1", "end"}));
  EXPECT_NE(rt::newSoundOwner(), rt::newSoundOwner());
}

}  // namespace
