// Pointer input, listeners, focus and typing; the pause walks; the main loop.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/display/driver.h"
#include "runtime/display/walks.h"

namespace {

using rt::Clip;
using rt::Event;
using rt::Point;
using rt::PointerEvent;

// Builds a bare timeline of n frames with no labels, scenes or placements, so a clip on it holds
// only the children a test adds.
std::shared_ptr<rt::Timeline> frames(rt::Frame n) {
  auto t = std::make_shared<rt::Timeline>();
  t->totalFrames = n;
  return t;
}

// Names the object before adding it, because the driver finds its targets by name. The container
// takes ownership, and the returned pointer is good only while the child lives. The box is x, y,
// width, height in the object's own coordinates, and x and y then shift it.
template <class T>
T* placeAt(rt::Container& in, const char* name, rt::Rect box, double x = 0, double y = 0) {
  auto obj = std::make_unique<T>();
  obj->setName(name);
  obj->setBox(box);
  obj->setPosition(x, y);
  return in.add(std::move(obj));
}

// Members are built in declaration order: the loop needs the stage, and the driver needs the loop
// and the clock, so keep these four in this order.
struct InputFixture : ::testing::Test {
  rt::Stage stage;
  rt::ManualClock clock;
  rt::MainLoop loop{stage};
  rt::Driver drive{loop, clock};
  std::vector<std::string> log;
  // The handler copies the label but reaches the log through `this`, so it must not run after the
  // fixture is gone. A release away from the pressed object shows up as "(outside)".
  rt::Handler record(std::string what) {
    return [this, what](const PointerEvent& ev) {
      log.push_back(what + (ev.outside ? "(outside)" : ""));
    };
  }
};

// A listener is known by its event and key together. The second registration under the same key is
// dropped and the first handler stays, so one removal is enough to silence the button.
TEST_F(InputFixture, RegisteringOneHandlerTwiceLeavesOne) {
  auto* b = placeAt<rt::Button>(stage, "b", {0, 0, 50, 20});
  b->addListener(Event::Click, "presionado", record("first"));
  b->addListener(Event::Click, "presionado", record("second"));
  ASSERT_TRUE(drive.click("b"));
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  b->removeListener(Event::Click, "presionado");
  drive.click("b");
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(InputFixture, TopmostVisibleEnabledObjectTakesThePointerAndEventsBubble) {
  auto* clip = placeAt<Clip>(stage, "clip", {});
  auto* under = placeAt<rt::Shape>(*clip, "under", {0, 0, 100, 100});
  auto* over = placeAt<rt::Button>(*clip, "over", {0, 0, 100, 100});
  clip->addListener(Event::Click, "c", record("clip"));
  over->addListener(Event::Click, "o", record("over"));
  (void)under;
  struct Row {
    bool overVisible;
    bool overEnabled;
    std::vector<std::string> expected;
  };
  // With both flags on, the button gets the click and it bubbles to the clip. Hidden or disabled,
  // the button lets the pointer through to the shape beneath, which has no listener, so only the
  // clip records.
  for (const Row& r : {Row{true, true, {"over", "clip"}}, Row{false, true, {"clip"}}, Row{true, false, {"clip"}}}) {
    log.clear();
    over->setVisible(r.overVisible);
    over->setPointerEnabled(r.overEnabled);
    stage.pointerDown({10, 10});
    stage.pointerUp({10, 10});
    EXPECT_EQ(log, r.expected) << r.overVisible << r.overEnabled;
  }
}

TEST_F(InputFixture, PressedObjectCapturesItsRelease) {
  auto* b = placeAt<rt::Button>(stage, "b", {0, 0, 50, 50});
  auto* other = placeAt<rt::Button>(stage, "other", {100, 0, 50, 50});
  for (auto ev : {Event::Press, Event::Release, Event::Click}) {
    const char* n = ev == Event::Press ? "press" : ev == Event::Release ? "release" : "click";
    b->addListener(ev, "l", record(std::string("b.") + n));
    other->addListener(ev, "l", record(std::string("other.") + n));
  }
  stage.pointerDown({10, 10});
  // x = 110 falls inside the other button (100 to 150), yet the release goes to the pressed one,
  // marked outside. Neither button gets a click, since press and release were on different
  // objects.
  stage.pointerUp({110, 10});  // released over the other button
  EXPECT_EQ(log, (std::vector<std::string>{"b.press", "b.release(outside)"}));
  log.clear();
  stage.pointerUp({10, 10});  // a release with nothing pressed does nothing
  EXPECT_TRUE(log.empty());
}

TEST_F(InputFixture, TypingGoesToTheFocusedInputFieldExactly) {
  auto* user = placeAt<rt::TextField>(stage, "user", {0, 0, 200, 30});
  auto* pass = placeAt<rt::TextField>(stage, "pass", {0, 40, 200, 30});
  auto* label = placeAt<rt::TextField>(stage, "label", {0, 80, 200, 30});
  user->input = pass->input = true;
  pass->masked = true;
  ASSERT_TRUE(drive.type("user", "  Ana María "));
  ASSERT_TRUE(drive.type("pass", "sécret"));
  // Focus stays on the field typed into last, so this takes the final letter off the password and
  // leaves the user name alone.
  stage.keyDown(rt::Key::Backspace);
  EXPECT_FALSE(drive.type("label", "x"));  // not an input field
  EXPECT_EQ(user->text(), "  Ana María ");
  EXPECT_EQ(pass->text(), "sécre");
  // The mask shows one bullet for each character, not each byte: "sécre" gives five although the
  // accented letter takes two bytes in UTF-8.
  EXPECT_EQ(pass->displayText(), "•••••");
  EXPECT_EQ(label->text(), "");
}

TEST_F(InputFixture, DragFollowsThePointerAndOverlapIsByBoxes) {
  auto* target = placeAt<rt::Shape>(stage, "target", {0, 0, 40, 40}, 300, 300);
  // The box is centred on the piece's origin, so at (310, 310) it covers 300 to 320 both ways and
  // overlaps the target's 300 to 340. At (600, 100) it is clear of it.
  auto* piece = placeAt<Clip>(stage, "piece", {-10, -10, 20, 20}, 50, 50);
  piece->addListener(Event::Press, "drag", [&](const PointerEvent&) { stage.startDrag(*piece); });
  piece->addListener(Event::Release, "drop", [&](const PointerEvent&) {
    // Ending the drag here is what leaves dragged() null after each drop; the overlap is then
    // judged where the piece was let go.
    stage.stopDrag();
    log.push_back(rt::hitTestObjects(*piece, *target) ? "on target" : "off target");
  });
  ASSERT_TRUE(drive.drag("piece", {310, 310}));
  EXPECT_DOUBLE_EQ(piece->x(), 310);
  EXPECT_EQ(log, (std::vector<std::string>{"on target"}));
  ASSERT_TRUE(drive.drag("piece", {600, 100}));
  EXPECT_EQ(log.back(), "off target");
  EXPECT_EQ(stage.dragged(), nullptr);
}

TEST_F(InputFixture, CursorFollowsHandlersAndTheStageSetting) {
  auto* b = placeAt<Clip>(stage, "b", {0, 0, 50, 50});
  b->addListener(Event::Click, "x", [](const PointerEvent&) {});
  // The pointer moves just this once, so the later answers must come from the current settings and
  // not from a look remembered at the move.
  stage.pointerMove({10, 10});
  EXPECT_EQ(stage.effectiveCursor(), "hand");
  b->setHandCursor(false);
  EXPECT_EQ(stage.effectiveCursor(), "auto");
  stage.setCursor("button");
  EXPECT_EQ(stage.effectiveCursor(), "button");
  // An unknown cursor name falls back to "auto" and does not keep the earlier "button".
  stage.setCursor("bogus");
  EXPECT_EQ(stage.cursor(), "auto");
}

// A page with a playing clip, a clip at rest mid-way, a clip on its last
// frame and a nested playing clip.
struct PageFixture {
  rt::Stage stage;
  Clip* page;
  Clip* playing;
  Clip* resting;
  Clip* atEnd;
  Clip* nested;
  PageFixture() {
    page = stage.add(std::make_unique<Clip>(frames(10)));
    page->start();
    // Starts each clip before the jump, then leaves it on the given frame either playing or
    // stopped.
    auto add = [](rt::Container& in, rt::Frame at, bool play) {
      Clip* c = in.add(std::make_unique<Clip>(frames(5)));
      c->start();
      play ? c->gotoAndPlay(at) : c->gotoAndStop(at);
      return c;
    };
    playing = add(*page, 2, true);
    resting = add(*page, 3, false);
    atEnd = add(*page, 5, true);
    // The holder is stopped while its child plays, so a walk that skipped the children of stopped
    // clips would miss the nested one.
    Clip* holder = add(*page, 1, false);
    nested = add(*holder, 2, true);
  }
};

TEST(Walks, StopWalkStopsEverythingAndResumeWalkPlaysOnlyWhatThePauseStopped) {
  PageFixture p;
  // The record remembers what this pause stopped. Resuming needs it, because after the walk a clip
  // that was already at rest looks the same as one that was playing.
  rt::PauseRecord record = rt::stopWalk(*p.page);
  for (Clip* c : {p.page, p.playing, p.resting, p.atEnd, p.nested}) EXPECT_FALSE(c->isPlaying());
  rt::resumeWalk(*p.page, record);
  EXPECT_TRUE(p.page->isPlaying());
  EXPECT_TRUE(p.playing->isPlaying());
  EXPECT_TRUE(p.nested->isPlaying());
  EXPECT_FALSE(p.resting->isPlaying());  // was at rest: stays at rest
  EXPECT_FALSE(p.atEnd->isPlaying());    // stands on its last frame
}

TEST(Walks, AClipMovedWhilePausedIsNotResumed) {
  PageFixture p;
  rt::PauseRecord record = rt::stopWalk(*p.page);
  // The clip was paused on frame 2 and now stands on 4, so it no longer matches its record and is
  // left alone. The nested clip did not move and plays on.
  p.playing->gotoAndStop(4);
  rt::resumeWalk(*p.page, record);
  EXPECT_FALSE(p.playing->isPlaying());
  EXPECT_TRUE(p.nested->isPlaying());
}

// Pause, a control that moves a clip and plays it, pause again: the pauses'
// records together hold the clip twice, and the later stop decides.
TEST(Walks, TheLatestOfTwoPausesDecidesWhereAClipResumesFrom) {
  PageFixture p;
  rt::PauseRecord record = rt::stopWalk(*p.page);
  p.playing->gotoAndPlay(4);
  rt::PauseRecord second = rt::stopWalk(*p.page);
  // The second record must come after the first, as order decides which stop is later: frame 2
  // first, then frame 4. The first is still needed for the nested clip, which was already stopped
  // at the second pause.
  record.insert(record.end(), second.begin(), second.end());
  rt::resumeWalk(*p.page, record);
  EXPECT_TRUE(p.playing->isPlaying());
  EXPECT_EQ(p.playing->currentFrame(), 4);
  EXPECT_TRUE(p.nested->isPlaying());
  EXPECT_FALSE(p.resting->isPlaying());
}

TEST(MainLoop, TicksWhenDueAtMostOncePerStepAndNeverAtRateZero) {
  rt::Stage stage;
  rt::MainLoop loop(stage);
  int polls = 0;
  loop.addPoller([&] { ++polls; });
  Clip* c = stage.add(std::make_unique<Clip>(frames(100)));
  c->start();
  // 24 fps: a tick is due every 41 ms.
  struct Row {
    std::uint64_t now;
    bool ticks;
  };
  // The jump from 60 to 500 ms spans many due frames but gives one tick, and 501 gives none, so
  // missed frames are not made up.
  for (Row r : {Row{0, true}, Row{20, false}, Row{41, true}, Row{60, false}, Row{500, true}, Row{501, false}}) {
    EXPECT_EQ(loop.step(r.now), r.ticks) << r.now;
  }
  // Three of the six steps ticked, taking the clip from frame 1 to 4.
  EXPECT_EQ(c->currentFrame(), 4);
  stage.setFrameRate(0);
  EXPECT_FALSE(loop.step(10000));
  EXPECT_EQ(loop.msUntilDue(10000), -1);
  // Six steps in the table and one at rate 0 make seven polls, so polling does not depend on a
  // tick.
  EXPECT_EQ(polls, 7);  // outcomes are still polled at rate 0
}

}  // namespace
