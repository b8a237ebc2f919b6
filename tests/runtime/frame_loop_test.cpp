// The frame loop on the test clock: frames fall due on an exact 24 fps
// schedule, a still stage asks for no wake-up, timers and pollers say when
// they are next due; and placed children follow the timeline whatever
// changed them in between.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/display/clip.h"
#include "runtime/display/main_loop.h"
#include "runtime/content/timer.h"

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

// Every object that listens for frames hears each frame while it listens,
// however many listen and whichever comes or goes, also when a handler adds
// or removes a listener (from the next frame on).
TEST(FrameClock, EveryFrameListenerHearsItsFramesAsListenersComeAndGo) {
  rt::Stage stage;
  std::string heard;  // one letter a listener a frame, "." after each frame
  std::vector<Clip*> clips;
  for (int k = 0; k < 3; ++k) {
    clips.push_back(stage.add(std::make_unique<Clip>(frames(10))));
    clips.back()->start();
    clips.back()->stop();
  }
  auto listen = [&](int k) {
    clips[static_cast<std::size_t>(k)]->addListener(rt::Event::EnterFrame, "hear", [&heard, k](const rt::PointerEvent&) {
      heard += static_cast<char>('a' + k);
    });
  };
  auto stopListening = [&](int k) { clips[static_cast<std::size_t>(k)]->removeListener(rt::Event::EnterFrame, "hear"); };
  auto frame = [&] {
    stage.tick();
    heard += '.';
  };
  listen(0);
  frame();
  listen(1);
  frame();
  listen(2);
  frame();
  stopListening(0);
  frame();
  stopListening(2);
  frame();
  // b's handler, on its next frame, brings a back and sends itself away.
  clips[1]->addListener(rt::Event::EnterFrame, "swap", [&](const rt::PointerEvent&) {
    listen(0);
    stopListening(1);
    clips[1]->removeListener(rt::Event::EnterFrame, "swap");
  });
  frame();
  frame();
  EXPECT_EQ(heard, "a.ab.abc.bc.b.b.a.");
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
    std::string expected = c.atFrame3;
    p.stage.tick();  // frame 4: b has left
    expected.erase(expected.find('b'), 1);
    EXPECT_EQ(p.children(), expected) << c.what << ", frame 4";
    p.stage.tick();
    p.stage.tick();  // frame 6
    p.stage.tick();  // frame 1 again: c leaves, a stays
    expected.erase(expected.find('c'), 1);
    EXPECT_EQ(p.children(), expected) << c.what;
  }
}

// A placed child that code moves into another clip is that clip's own, as
// any child added by code: its new parent's timeline, with fewer placements or
// other spans, never takes it for one of its placements.
TEST(Placement, AChildMovedIntoAnotherClipIsThatClipsOwn) {
  struct Case {
    const char* what;
    std::vector<std::pair<rt::Frame, rt::Frame>> spans;  // of the other clip's placements, of 6 frames
  };
  for (const Case& c : std::vector<Case>{
           {"fewer placements", {{1, 6}}},
           {"as many, the same index ending sooner", {{1, 6}, {1, 6}, {1, 2}}},
       }) {
    Placed p;
    auto t = frames(6);
    for (std::size_t k = 0; k < c.spans.size(); ++k) {
      rt::Placement z;
      z.name = "z" + std::to_string(k);
      z.first = c.spans[k].first;
      z.last = c.spans[k].second;
      z.make = [] { return std::make_unique<rt::Shape>(); };
      t->placements.push_back(z);
    }
    Clip* other = p.stage.add(std::make_unique<Clip>(t));
    other->start();
    p.stage.tick();
    p.stage.tick();  // frame 3: "c", the parent's third placement, is there
    rt::DisplayObject* moved = other->add(p.parent->remove(p.parent->childByName("c")));
    ASSERT_NE(moved, nullptr) << c.what;
    EXPECT_EQ(moved->placement(), -1) << c.what;
    for (int k = 0; k < 6; ++k) {
      p.stage.tick();  // frames 4, 5, 6, 1, 2, 3
      EXPECT_GE(other->indexOf(moved), 0) << c.what << ", tick " << k + 1;
    }
    // The parent places its own "c" again at once, and goes on as before.
    EXPECT_EQ(p.made, "abccbc") << c.what;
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
