// Timeline rules: what runs when a clip plays, jumps, wraps and places
// children on spans of its frames.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/display/clip.h"
#include "runtime/display/dispatch.h"
#include "runtime/display/stage.h"
#include "tests/table_rows.h"

namespace {

using rt::Clip;
using rt::Frame;
using rt::Timeline;

// The timeline is returned non-const so that a test can add labels, scenes or placements before
// handing it to a clip.
std::shared_ptr<Timeline> frames(Frame n) {
  auto t = std::make_shared<Timeline>();
  t->totalFrames = n;
  return t;
}

// A clip on a stage whose every frame script records "name:frame".
struct Fixture {
  rt::Stage stage;
  std::vector<std::string> trace;
  Clip* clip = nullptr;

  // Puts a started clip into the given container, which owns it. The scripts write to this
  // fixture's trace, so the fixture must outlive every step of the clip.
  Clip* traced(std::shared_ptr<const Timeline> t, const std::string& name, rt::Container& into) {
    auto c = std::make_unique<Clip>(std::move(t));
    c->setName(name);
    // Scripts go in before start(), because starting runs the script of frame 1 at once; set
    // later, that first entry would be missing from the trace.
    for (Frame f = 1; f <= c->totalFrames(); ++f) {
      c->setFrameScript(f, [this, name, f] { trace.push_back(name + ":" + std::to_string(f)); });
    }
    Clip* raw = into.add(std::move(c));
    raw->start();
    return raw;
  }
  std::string joined() const {
    std::string s;
    for (const auto& t : trace) s += (s.empty() ? "" : " ") + t;
    return s;
  }
};

TEST(Timeline, PlayingRunsEachFrameOnceAndWraps) {
  Fixture f;
  Clip* c = f.traced(frames(3), "c", f.stage);
  for (int i = 0; i < 4; ++i) f.stage.tick();
  // Starting gives the first entry and the four ticks give the rest: 2, 3, then the wrap to 1, and
  // 2.
  EXPECT_EQ(f.joined(), "c:1 c:2 c:3 c:1 c:2");
  EXPECT_EQ(c->currentFrame(), 2);
}

// Each row: a script on frame `at` runs `action`; then we tick `ticks` times.
struct JumpCase {
  const char* name;
  Frame at;
  std::function<void(Clip&)> action;
  // Counted after the start, which has already run frame 1, so it takes one tick to reach frame 2.
  int ticks;
  // The word "after" marks the moment the action returned. A frame listed before it ran inside the
  // jump call itself; one listed behind it came from a later tick.
  const char* trace;
  Frame endFrame;
  bool endPlaying;
};

// GoogleTest finds this overload by the parameter's type and prints the row's name in place of its
// raw bytes.
void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.name; }

class JumpRules : public ::testing::TestWithParam<JumpCase> {};

TEST_P(JumpRules, Trace) {
  const JumpCase& jc = GetParam();
  Fixture f;
  auto t = frames(10);
  t->labels.push_back({"back", 8});
  auto c = std::make_unique<Clip>(t);
  c->setName("c");
  for (Frame fr = 1; fr <= 10; ++fr) {
    // The init-capture takes the plain pointer now, because the unique_ptr is moved to the stage
    // below. The clip itself stays at the same address, so the pointer remains good.
    c->setFrameScript(fr, [&f, &jc, fr, raw = c.get()] {
      f.trace.push_back("c:" + std::to_string(fr));
      // The action runs whenever this frame's script runs, so a row's ticks must not bring the
      // clip round to it a second time unless the trace expects that.
      if (fr == jc.at) {
        jc.action(*raw);
        f.trace.push_back("after");
      }
    });
  }
  Clip* raw = f.stage.add(std::move(c));
  raw->start();
  for (int i = 0; i < jc.ticks; ++i) f.stage.tick();
  EXPECT_EQ(f.joined(), jc.trace) << jc.name;
  EXPECT_EQ(raw->currentFrame(), jc.endFrame) << jc.name;
  EXPECT_EQ(raw->isPlaying(), jc.endPlaying) << jc.name;
}

// Take "jump ahead and play": the start runs 1, the first tick runs 2, whose script jumps to 6 and
// runs it before returning, and the second tick runs 7. The rows that end stopped often tick
// longer than needed, to show that nothing more is added.
INSTANTIATE_TEST_SUITE_P(
    Cases, JumpRules,
    ::testing::Values(
        // A jump runs the landing frame's script at once, before the caller's
        // next step; passed-over frames run nothing.
        JumpCase{"jump ahead and stop", 2, [](Clip& c) { c.gotoAndStop(6); }, 3, "c:1 c:2 c:6 after", 6, false},
        JumpCase{"jump ahead and play", 2, [](Clip& c) { c.gotoAndPlay(6); }, 2, "c:1 c:2 c:6 after c:7", 7, true},
        // Sending a clip to the frame it shows runs nothing.
        JumpCase{"same frame stop", 2, [](Clip& c) { c.gotoAndStop(2); }, 3, "c:1 c:2 after", 2, false},
        JumpCase{"same frame play", 2, [](Clip& c) { c.gotoAndPlay(2); }, 2, "c:1 c:2 after c:3", 3, true},
        // Out of range lands on the nearest end.
        JumpCase{"past the end", 2, [](Clip& c) { c.gotoAndStop(99); }, 1, "c:1 c:2 c:10 after", 10, false},
        JumpCase{"before the start", 3, [](Clip& c) { c.gotoAndStop(-4); }, 2, "c:1 c:2 c:3 c:1 after", 1, false},
        // A label the clip lacks changes nothing.
        JumpCase{"unknown label", 2, [](Clip& c) { c.gotoAndStop("nowhere"); }, 2, "c:1 c:2 after c:3", 3, true},
        JumpCase{"label", 2, [](Clip& c) { c.gotoAndStop("back"); }, 2, "c:1 c:2 c:8 after", 8, false},
        // Stepping leaves the clip stopped where it lands.
        JumpCase{"next frame", 2, [](Clip& c) { c.nextFrame(); }, 2, "c:1 c:2 c:3 after", 3, false},
        JumpCase{"prev frame", 3, [](Clip& c) { c.prevFrame(); }, 3, "c:1 c:2 c:3 c:2 after", 2, false},
        JumpCase{"prev at frame 1", 1, [](Clip& c) { c.prevFrame(); }, 2, "c:1 after", 1, false},
        // A stop in a script holds the clip; nothing more runs.
        JumpCase{"stop", 2, [](Clip& c) { c.stop(); }, 4, "c:1 c:2 after", 2, false},
        // A jump from the last frame back to the start: the wrap is a jump too.
        JumpCase{"wrap by script", 10, [](Clip& c) { c.gotoAndPlay(1); }, 9, "c:1 c:2 c:3 c:4 c:5 c:6 c:7 c:8 c:9 c:10 c:1 after", 1, true}),
    tablerows::ByName());

TEST(Timeline, NestedJumpsRunInnermostFirstAndNothingTwice) {
  // Frame 2 jumps to 5, whose script jumps to 8; frame 2's remainder runs last.
  rt::Stage stage;
  std::vector<std::string> trace;
  auto c = std::make_unique<Clip>(frames(10));
  Clip* raw = c.get();
  for (Frame fr = 1; fr <= 10; ++fr) {
    // The frame number is captured by value because the loop variable is gone by the time a script
    // runs; the rest are locals that live until the test ends.
    raw->setFrameScript(fr, [&, fr] {
      trace.push_back(std::to_string(fr));
      if (fr == 2) {
        raw->gotoAndPlay(5);
        trace.push_back("2 done");
      }
      if (fr == 5) {
        raw->gotoAndStop(8);
        trace.push_back("5 done");
      }
    });
  }
  stage.add(std::move(c))->setName("c");
  raw->start();
  stage.tick();
  // The first tick shows frame 2 and runs the whole chain of jumps. This second one must add
  // nothing, because the innermost jump stopped the clip.
  stage.tick();
  EXPECT_EQ(trace, (std::vector<std::string>{"1", "2", "5", "8", "5 done", "2 done"}));
  EXPECT_EQ(raw->currentFrame(), 8);
  // Frame 2 asked to play, but the stop made inside its jump came later and holds: the outer call
  // does not set the clip playing again when it returns.
  EXPECT_FALSE(raw->isPlaying());
}

TEST(Timeline, ScenesNumberFramesOverTheWholeTimeline) {
  rt::Stage stage;
  auto t = frames(565);
  // Each scene is a name with its first and last frame, counted over the whole timeline and
  // inclusive at both ends.
  t->scenes = {{"intro", 1, 462}, {"login", 463, 463}, {"main", 464, 464}, {"unidad2", 465, 564}, {"LOAD", 565, 565}};
  Clip* shell = stage.add(std::make_unique<Clip>(t));
  shell->start();
  shell->gotoAndPlay(1, "unidad2");
  EXPECT_EQ(shell->currentFrame(), 465);
  EXPECT_EQ(shell->currentScene()->name, "unidad2");
  // A frame given with a scene counts from 1 within that scene, so 15 in "unidad2" is 465 + 14 =
  // 479.
  shell->gotoAndStop(15, "unidad2");
  EXPECT_EQ(shell->currentFrame(), 479);
  // An unknown scene name leaves the clip where it is, even though frame 1 alone would be valid.
  shell->gotoAndStop(1, "nosuch");
  EXPECT_EQ(shell->currentFrame(), 479);
  shell->gotoAndStop(1, "LOAD");
  EXPECT_EQ(shell->currentScene()->name, "LOAD");
}

TEST(Timeline, LabelsReadTheLatestAtOrBefore) {
  rt::Stage stage;
  auto t = frames(10);
  t->labels = {{"a", 3}, {"b", 7}};
  Clip* c = stage.add(std::make_unique<Clip>(t));
  c->start();
  struct Row {
    Frame frame;
    const char* label;
    const char* frameLabel;
  };
  // On frame 5 the label in force is still "a" from frame 3, but the frame's own label is empty
  // because none sits exactly there. Before the first label both are empty strings.
  for (Row r : {Row{1, "", ""}, Row{3, "a", "a"}, Row{5, "a", ""}, Row{7, "b", "b"}, Row{10, "b", ""}}) {
    c->gotoAndStop(r.frame);
    EXPECT_EQ(c->currentLabel(), r.label) << r.frame;
    EXPECT_EQ(c->currentFrameLabel(), r.frameLabel) << r.frame;
  }
}

// Placements: a child on frames 3..5 of a parent of 8 frames.
struct PlacedFixture : Fixture {
  Clip* parent = nullptr;
  // Counts calls of the factory, which tells a kept child from one that was destroyed and made
  // anew.
  int made = 0;
  PlacedFixture() {
    auto t = frames(8);
    rt::Placement p;
    p.name = "kid";
    p.first = 3;
    p.last = 5;
    // Runs on each entry into the span and must hand back a fresh clip every time. The kid is not
    // started here; placing it does that, which is why "kid:1" appears in the trace.
    p.make = [this] {
      ++made;
      auto kid = std::make_unique<Clip>(frames(4));
      Clip* k = kid.get();
      for (Frame fr = 1; fr <= 4; ++fr) {
        k->setFrameScript(fr, [this, fr] { trace.push_back("kid:" + std::to_string(fr)); });
      }
      return kid;
    };
    t->placements.push_back(p);
    auto c = std::make_unique<Clip>(t);
    c->setName("parent");
    for (Frame fr = 1; fr <= 8; ++fr) {
      c->setFrameScript(fr, [this, fr] { trace.push_back("p:" + std::to_string(fr)); });
    }
    parent = stage.add(std::move(c));
    parent->start();
  }
  // Looks the kid up anew on each call, since the instance changes with every entry into the span.
  // Null while the parent stands outside frames 3 to 5.
  Clip* kid() { return dynamic_cast<Clip*>(parent->childByName("kid")); }
};

TEST(Placement, ChildIsMadeOnEnteringItsSpanAndGoesOnLeavingIt) {
  PlacedFixture f;
  EXPECT_EQ(f.kid(), nullptr);
  f.stage.tick();  // 2
  f.stage.tick();  // 3: kid made at its frame 1, its script before the parent's
  ASSERT_NE(f.kid(), nullptr);
  EXPECT_EQ(f.kid()->currentFrame(), 1);
  // On the entering frame the kid's script comes before the parent's, so a parent script can
  // already reach a kid that is set up. On later ticks the parent goes first.
  EXPECT_EQ(f.joined(), "p:1 p:2 kid:1 p:3");
  f.trace.clear();
  f.stage.tick();  // 4: parent then kid move one frame each
  EXPECT_EQ(f.joined(), "p:4 kid:2");
  f.stage.tick();  // 5
  f.stage.tick();  // 6: left the span
  EXPECT_EQ(f.kid(), nullptr);
  EXPECT_EQ(f.made, 1);
}

TEST(Placement, ReEntryMakesANewChildAndJumpsWithinTheSpanKeepIt) {
  PlacedFixture f;
  f.parent->gotoAndStop(4);
  Clip* first = f.kid();
  ASSERT_NE(first, nullptr);
  // The plain pointer would dangle once the kid is destroyed; the Ref turns false instead, so it
  // can be tested after the parent leaves the span.
  rt::Ref<Clip> firstRef(first);
  f.parent->gotoAndStop(5);
  EXPECT_EQ(f.kid(), first);  // same span, same instance
  f.parent->gotoAndStop(7);
  EXPECT_EQ(f.kid(), nullptr);
  EXPECT_FALSE(firstRef);  // destroyed (no step was running)
  f.parent->gotoAndStop(3);
  ASSERT_NE(f.kid(), nullptr);
  // One kid for the visit to frames 4 and 5, and a second for the return to frame 3 after frame 7
  // removed the first.
  EXPECT_EQ(f.made, 2);
  EXPECT_EQ(f.kid()->currentFrame(), 1);
}

TEST(Placement, ChildAddedByCodeStaysAndChildStoppedByParentScriptStays) {
  PlacedFixture f;
  // By the time the parent's script for frame 3 runs, the kid has been placed, so the lookup finds
  // it and the stop takes hold.
  f.parent->setFrameScript(3, [&f] {
    if (Clip* k = f.kid()) k->stop();
  });
  Clip* own = f.parent->add(std::make_unique<Clip>(frames(2)));
  own->setName("own");
  f.parent->gotoAndPlay(3);
  f.stage.tick();
  // The parent is now on frame 5, still inside the span, so the same kid is there and has not left
  // frame 1.
  f.stage.tick();
  ASSERT_NE(f.kid(), nullptr);
  EXPECT_EQ(f.kid()->currentFrame(), 1);
  EXPECT_FALSE(f.kid()->isPlaying());
  // Frame 8 lies outside the kid's span, but the clip added by code belongs to no placement and
  // must survive the jump.
  f.parent->gotoAndStop(8);
  EXPECT_EQ(f.parent->childByName("own"), own);
}

TEST(Placement, DepthOrdersTimelineChildren) {
  rt::Stage stage;
  auto t = frames(3);
  auto place = [&](const char* name, int depth, Frame first) {
    rt::Placement p;
    p.name = name;
    p.depth = depth;
    p.first = first;
    p.last = 3;
    p.make = [] { return std::make_unique<rt::Shape>(); };
    t->placements.push_back(p);
  };
  // Listed out of depth order on purpose, with "middle" entering a frame later: it has to slot in
  // between two children already there. Index 0 is the lowest depth.
  place("top", 30, 1);
  place("bottom", 10, 1);
  place("middle", 20, 2);
  Clip* c = stage.add(std::make_unique<Clip>(t));
  c->start();
  c->gotoAndStop(2);
  ASSERT_EQ(c->numChildren(), 3);
  EXPECT_EQ(c->childAt(0)->name(), "bottom");
  EXPECT_EQ(c->childAt(1)->name(), "middle");
  EXPECT_EQ(c->childAt(2)->name(), "top");
}

TEST(Timeline, FrameRateZeroHaltsTimelinesAndFrameEvents) {
  Fixture f;
  Clip* c = f.traced(frames(5), "c", f.stage);
  int events = 0;
  c->addListener(rt::Event::EnterFrame, "count", [&](const rt::PointerEvent&) { ++events; });
  f.stage.setFrameRate(0);
  // At rate 0 a tick reports that it did nothing: no frame advances and no per-frame event goes
  // out.
  EXPECT_FALSE(f.stage.tick());
  EXPECT_EQ(c->currentFrame(), 1);
  EXPECT_EQ(events, 0);
  // Jumps still run their scripts while the rate is 0.
  c->gotoAndStop(4);
  EXPECT_EQ(f.joined(), "c:1 c:4");
  f.stage.setFrameRate(24);
  f.stage.tick();
  EXPECT_EQ(events, 1);  // a stopped clip still gets its per-frame event
  EXPECT_EQ(c->currentFrame(), 4);
}

TEST(Lifetime, ScriptRemovingItsOwnAncestorFinishesFirst) {
  rt::Stage stage;
  auto grand = std::make_unique<rt::Container>();
  grand->setName("grand");
  rt::Container* g = stage.add(std::move(grand));
  auto c = std::make_unique<Clip>(frames(3));
  Clip* raw = c.get();
  g->add(std::move(c));
  // Watches the clip without keeping it alive, so it shows exactly when destruction happens.
  rt::Ref<Clip> ref(raw);
  bool ranToEnd = false;
  raw->setFrameScript(2, [&] {
    // Destroys the container that holds the very clip whose script is running.
    stage.destroyChild(raw->parent());
    // Still alive here: destruction waits until the script returns.
    EXPECT_TRUE(ref);
    // The jump must still work on a clip whose ancestor has already been told to go.
    raw->gotoAndStop(3);
    ranToEnd = true;
  });
  raw->start();
  stage.tick();
  EXPECT_TRUE(ranToEnd);
  // The tick has returned, so the waiting destruction has been carried out.
  EXPECT_FALSE(ref);
  EXPECT_EQ(stage.numChildren(), 0);
}

TEST(Lifetime, DeferredActionsRunWhenTheOutermostStepReturns) {
  std::vector<int> order;
  rt::dispatch("outer", [&] {
    rt::defer([&] { order.push_back(3); });
    rt::dispatch("inner", [&] { order.push_back(1); });
    order.push_back(2);
  });
  // The deferred action was queued first yet runs last. Had the end of the inner step released it,
  // the order would be 1, 3, 2.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(Lifetime, AnExceptionInAScriptIsContained) {
  Fixture f;
  Clip* c = f.traced(frames(3), "c", f.stage);
  // The throw happens during the first tick. It must not escape from tick() or halt the clip, and
  // the second tick has to reach frame 3 as usual.
  c->setFrameScript(2, [] { throw std::runtime_error("boom"); });
  f.stage.tick();
  f.stage.tick();
  EXPECT_EQ(c->currentFrame(), 3);
}

}  // namespace
