// The frame loop on the test clock: frames fall due on an exact 24 fps
// schedule, a still stage asks for no wake-up, timers and pollers say when
// they are next due; and placed children follow the timeline whatever
// changed them in between.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/clip.h"
#include "runtime/main_loop.h"
#include "runtime/timer.h"

namespace {

using rt::Clip;

std::shared_ptr<rt::Timeline> frames(rt::Frame n) {
  auto t = std::make_shared<rt::Timeline>();
  t->totalFrames = n;
  return t;
}

// Steps the loop on the test clock the way the window does: at each time the
// loop asks for, until `untilMs`. Returns the ticks.
int runUntil(rt::MainLoop& loop, rt::ManualClock& clock, std::uint64_t untilMs) {
  int ticks = 0;
  while (clock.millis() < untilMs) {
    if (loop.step(clock.millis())) ++ticks;
    std::int64_t wait = loop.msUntilWake(clock.millis());
    clock.advance(wait > 0 ? static_cast<std::uint64_t>(wait) : 1);
  }
  return ticks;
}

TEST(FrameClock, TwentyFourFramesASecondWithoutDrift) {
  struct Row {
    const char* what;
    std::uint64_t ms;
    int ticks;
  };
  // Frame n falls due at floor(n * 1000 / 24) ms; the first at once.
  for (Row r : {Row{"one second", 1000, 24}, Row{"1000 frames", 41'666, 1000},
                Row{"the opening sequence", 19'250, 462}, Row{"the retry countdown", 13'708, 329},
                Row{"ten minutes", 600'000, 14'400}}) {
    rt::ManualClock clock;
    rt::Stage stage({nullptr, &clock});
    rt::MainLoop loop(stage);
    stage.add(std::make_unique<Clip>(frames(100'000)))->start();
    EXPECT_EQ(runUntil(loop, clock, r.ms), r.ticks) << r.what;
  }
}

TEST(FrameClock, AStillStageWaitsForNothingAndResumesAFrameLater) {
  rt::ManualClock clock;
  rt::Stage stage({nullptr, &clock});
  rt::MainLoop loop(stage);
  rt::Scheduler scheduler(clock);
  scheduler.attach(loop);
  Clip* c = stage.add(std::make_unique<Clip>(frames(10)));
  c->start();
  c->stop();
  EXPECT_FALSE(loop.step(0));
  EXPECT_EQ(loop.msUntilWake(0), -1);  // nothing plays, no timer, no poller
  // A running timer is the next thing due.
  rt::Timer timer(scheduler, 3000);
  timer.start();
  clock.set(1000);
  EXPECT_EQ(loop.msUntilWake(1000), 2000);
  timer.stop();
  EXPECT_EQ(loop.msUntilWake(1000), -1);
  // A poller that says nothing is polled every 50 ms.
  loop.addPoller([] {});
  EXPECT_EQ(loop.msUntilWake(1000), rt::MainLoop::kDefaultPollMs);
  // Playing again: the first frame comes a frame's time after the step that
  // finds it, then on the schedule.
  c->play();
  EXPECT_FALSE(loop.step(5000));
  EXPECT_EQ(loop.msUntilWake(5000), 41);
  EXPECT_FALSE(loop.step(5040));
  EXPECT_TRUE(loop.step(5041));
  EXPECT_TRUE(loop.step(5083));
  EXPECT_EQ(c->currentFrame(), 3);
  // A per-frame listener keeps the frames coming on a stopped clip.
  c->stop();
  EXPECT_FALSE(stage.hasFrameWork());
  c->addListener(rt::Event::EnterFrame, "count", [](const rt::PointerEvent&) {});
  EXPECT_TRUE(stage.hasFrameWork());
  c->removeListener(rt::Event::EnterFrame, "count");
  EXPECT_FALSE(stage.hasFrameWork());
}

// A parent of 6 frames placing "a" on 1..6, "b" on 2..3 and "c" on 3..6.
struct Placed {
  rt::Stage stage;
  Clip* parent = nullptr;
  std::string made;
  Placed() {
    auto t = frames(6);
    auto place = [&](const char* name, rt::Frame first, rt::Frame last, int depth) {
      rt::Placement p;
      p.name = name;
      p.first = first;
      p.last = last;
      p.depth = depth;
      p.make = [this, name] {
        made += name;
        return std::make_unique<rt::Shape>();
      };
      t->placements.push_back(p);
    };
    place("a", 1, 6, 3);
    place("b", 2, 3, 1);
    place("c", 3, 6, 2);
    parent = stage.add(std::make_unique<Clip>(t));
    parent->start();
  }
  std::string children() const {
    std::string out;
    for (int i = 0; i < parent->numChildren(); ++i) out += parent->childAt(i)->name();
    return out;
  }
};

TEST(Placement, ChildrenFollowTheFrameWhateverChangedThemBetween) {
  struct Case {
    const char* what;
    std::function<void(Placed&)> between;  // after frame 2 is shown
    const char* atFrame3;
    const char* made;
  };
  for (const Case& c : std::vector<Case>{
           {"nothing", [](Placed&) {}, "bca", "abc"},
           // A placed child that code destroyed is made again while its span lasts.
           {"a placed child destroyed",
            [](Placed& p) { p.parent->destroyChild(p.parent->childByName("a")); }, "bca", "abac"},
           // A child added by code stays, and timeline children keep their depths.
           {"a child added by code",
            [](Placed& p) { p.parent->addAt(std::make_unique<rt::Shape>(), 0)->setName("own"); }, "ownbca", "abc"},
           // A placed child moved by code keeps its place; the newcomer goes by depth.
           {"a placed child moved on top",
            [](Placed& p) { p.parent->setChildIndex(p.parent->childByName("b"), 5); }, "cab", "abc"},
       }) {
    Placed p;
    p.stage.tick();  // frame 2
    c.between(p);
    p.stage.tick();  // frame 3
    EXPECT_EQ(p.children(), c.atFrame3) << c.what;
    EXPECT_EQ(p.made, c.made) << c.what;
    p.stage.tick();  // frame 4: b has left
    p.stage.tick();
    p.stage.tick();  // frame 6
    p.stage.tick();  // frame 1 again: c leaves, a stays
    std::string expected = c.atFrame3;
    for (char gone : {'b', 'c'}) expected.erase(expected.find(gone), 1);
    EXPECT_EQ(p.children(), expected) << c.what;
  }
}

// Children entering together go by depth, a newcomer after those of its own
// depth, whatever order the placements come in.
TEST(Placement, ChildrenEnteringTogetherStandInDepthOrder) {
  struct Case {
    std::vector<std::pair<const char*, int>> placements;  // name, depth
    const char* children;
  };
  for (const Case& c : std::vector<Case>{
           {{{"a", 1}, {"b", 2}, {"c", 3}}, "abc"},
           {{{"a", 3}, {"b", 2}, {"c", 1}}, "cba"},
           {{{"a", 5}, {"b", 1}, {"c", 3}, {"d", 3}, {"e", 7}, {"f", 2}}, "bfcdae"},
       }) {
    auto t = frames(1);
    for (const auto& [name, depth] : c.placements) {
      rt::Placement p;
      p.name = name;
      p.first = 1;
      p.last = 1;
      p.depth = depth;
      p.make = [] { return std::make_unique<rt::Shape>(); };
      t->placements.push_back(p);
    }
    rt::Stage stage;
    Clip* parent = stage.add(std::make_unique<Clip>(t));
    parent->start();
    std::string out;
    for (int i = 0; i < parent->numChildren(); ++i) out += parent->childAt(i)->name();
    EXPECT_EQ(out, c.children);
  }
}

}  // namespace
