// The letter game of L4P3 on a small inline page driven frame by frame with
// a manual clock: letter tiles, distractors, word counters, word timers and
// the rule that ends each word once.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/letter_game.h"
#include "lesson/activities/choice_letter_pages.h"
#include "lesson/frame/page_frame.h"
#include "tests/lesson_choice_letters/inline_page.h"

namespace {

using choicetest::place;
using choicetest::symbol;
using content::RondaPalabra;
using dialoguetest::Bench;

constexpr int kFirstShown = 130;  // word 1's clips show ten frames before its stop frame

int firstShown(const RondaPalabra& r) {
  return r.word == 1 ? kFirstShown : content::findWord(r.word - 1)->resumeFrame() + 1;
}

// Every word's timer and counter; the tiles and slots of the words in
// `withTiles`, and one distractor beside word 1.
std::string letterPage(std::set<int> withTiles) {
  std::string places = "<label name=\"back3\" frame=\"502\"/>";
  std::string symbols;
  places += place("mal_mc", "mal_mc_clip", 3, 498, 700, 500);
  // A clip that talks on its own through the whole game.
  places += place("voz", "voz_clip", 3, 498, 800, 500);
  for (const RondaPalabra& r : content::rondasPalabra()) {
    const int first = firstShown(r), last = r.resumeFrame();
    places += "<label name=\"" + content::timeOutLabel(r.word) + "\" frame=\"" + std::to_string(last + 1) + "\"/>";
    places += place("reloj", std::string(r.timerClass), first, last, 900, 10);
    // The counter stays while the next word waits, so that a late step of it meets the next word.
    const int counterLast = r.word < content::kWords ? content::findWord(r.word + 1)->resumeFrame() : 498;
    places += place(content::counterName(r.word), std::string(r.counterClass), first, counterLast, 10, 10);
    symbols += symbol(std::string(r.timerClass), content::kTimerFrames);
    if (!withTiles.count(r.word)) continue;
    for (int k = 1; k <= r.letters; ++k) {
      const std::string tile(r.tileClasses[static_cast<std::size_t>(k - 1)]);
      places += place(content::slotName(r.word, k), lesson::slotClassOf(r.word, k), first, last, 110 * k - 100, 150);
      places += place("ficha" + std::to_string(k), tile, first, last, 110 * k - 100, 300);
      symbols += symbol(lesson::slotClassOf(r.word, k), 2) + symbol(tile, content::kTileLastFrame);
    }
  }
  places += place("malo", std::string(content::kDistractorClass), kFirstShown, 141, 700, 400);
  for (const content::CounterClass& c : content::counterClasses()) {
    symbols += symbol(std::string(c.className), c.stepFrame + 5);
  }
  return "<content root=\"L4P3\"><symbol class=\"L4P3\" frames=\"502\">" + places + "</symbol>" + symbols +
         symbol(std::string(content::kDistractorClass), 1) + symbol("mal_mc_clip", 24) +
         symbol("voz_clip", 2000, "<sound name=\"voz\" first=\"1\" last=\"2000\"/>") + "</content>";
}

class LetterGame : public ::testing::Test {
 protected:
  void load(std::set<int> withTiles = {1, 8}) {
    lesson::registerPageFrames(registry);
    lesson::registerChoiceLetterPages(registry);
    bench.load(letterPage(withTiles), "U4/L4P3", registry);
  }
  rt::Clip& page() { return *bench.page; }
  // Steps until the page stands on `frame`, and notes every frame where it
  // stood still on the way.
  bool runTo(int frame, int limit = 2000) {
    return bench.drive.framesUntil(
        [&] {
          if (!page().isPlaying()) stoppedOn.insert(page().currentFrame());
          return page().currentFrame() == frame;
        },
        limit);
  }
  bool clickTile(int k) { return bench.click("ficha" + std::to_string(k)); }
  int counter(int word) { return bench.frameOf(content::counterName(word)); }
  void playButton() {
    page().behaviour<lesson::MarcoPagina>()->pausa();
    page().behaviour<lesson::MarcoPagina>()->tocar();
  }

  rt::BehaviourRegistry registry;
  Bench bench;
  std::set<int> stoppedOn;
};

const RondaPalabra& word(int w) { return *content::findWord(w); }

// Word 1 (counter class palabra1_60): tiles in reverse order fill the slots
// from the end; distractors and repeated clicks count nothing; the last
// letter ends the word 31 frames later, through the resume frame.
TEST_F(LetterGame, TilesCountOnceAndTheLastLetterEndsTheWord) {
  load();
  const RondaPalabra& w1 = word(1);
  ASSERT_TRUE(runTo(w1.stopFrame));
  for (int k = w1.letters; k >= 2; --k) {
    ASSERT_TRUE(clickTile(k));
    EXPECT_EQ(bench.frameOf(content::slotName(1, k)), content::kSlotFilled);
    EXPECT_EQ(bench.frameOf(content::slotName(1, k - 1)), content::kSlotEmpty);
    ASSERT_TRUE(clickTile(k));  // a second click at once
    EXPECT_EQ(counter(1), w1.letters - k + 2);
  }
  bench.drive.frames(content::kTileLastFrame);
  EXPECT_EQ(bench.frameOf("ficha7"), content::kTileLastFrame);
  ASSERT_TRUE(clickTile(7));  // a placed tile at rest
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(bench.click("malo"));
    EXPECT_EQ(bench.frameOf("mal_mc"), 2);
    bench.drive.frames(4);
  }
  EXPECT_EQ(counter(1), w1.letters);
  EXPECT_FALSE(bench.drive.playing("page." + content::counterName(1)));
  EXPECT_EQ(page().currentFrame(), w1.stopFrame) << "six letters do not complete a seven-letter word";

  ASSERT_TRUE(clickTile(1));
  EXPECT_EQ(counter(1), w1.letters + 1);
  const int run = content::findCounterClass(w1.counterClass)->stepFrame - (w1.letters + 1);
  ASSERT_EQ(run, 31);
  bench.drive.frames(run - 1);
  EXPECT_EQ(page().currentFrame(), w1.stopFrame);
  EXPECT_TRUE(bench.drive.playing("page.reloj"));
  bench.drive.frames(1);
  EXPECT_EQ(page().currentFrame(), w1.resumeFrame()) << "one frame on, onto the resume frame";
  EXPECT_EQ(bench.frameOf("reloj"), 1);
  EXPECT_FALSE(bench.drive.playing("page.reloj"));
  EXPECT_TRUE(page().isPlaying());
  ASSERT_TRUE(runTo(word(2).stopFrame, 40));
  bench.drive.frames(50);
  EXPECT_EQ(page().currentFrame(), word(2).stopFrame);
  EXPECT_EQ(stoppedOn, (std::set<int>{w1.stopFrame, word(2).stopFrame}));
}

struct TimeOutCase {
  int word;
  bool stopsSounds;
};

void PrintTo(const TimeOutCase& r, std::ostream* os) { *os << "word " << r.word; }

class TimeOuts : public LetterGame, public ::testing::WithParamInterface<TimeOutCase> {};

// A word left alone ends 756 timer frames after its timer showed, at its
// time-out label; only words 8 to 14 stop all sounds there.
TEST_P(TimeOuts, AWordLeftAloneEndsAtItsLabel) {
  load({});
  const RondaPalabra& w = word(GetParam().word);
  // Earlier words are passed by pause and play.
  for (int earlier = 1; earlier < w.word; ++earlier) {
    ASSERT_TRUE(runTo(word(earlier).stopFrame));
    playButton();
  }
  ASSERT_TRUE(runTo(w.stopFrame));
  const int timerAt = bench.frameOf("reloj");
  const auto stopAlls = bench.mixer.stopAllCount();
  bench.drive.frames(content::kTimerFrames - timerAt - 1);
  EXPECT_EQ(page().currentFrame(), w.stopFrame);
  EXPECT_EQ(bench.mixer.stopAllCount(), stopAlls);
  bench.drive.frames(1);
  EXPECT_EQ(page().currentFrame(), w.resumeFrame() + 1);
  EXPECT_EQ(page().currentFrameLabel(), content::timeOutLabel(w.word));
  EXPECT_TRUE(page().isPlaying());
  EXPECT_EQ(bench.mixer.stopAllCount(), stopAlls + (GetParam().stopsSounds ? 1 : 0));
  // What the time-out silences stays silent while the page and its clips play on.
  bench.drive.frames(3);
  EXPECT_TRUE(bench.drive.playing("page.voz"));
  const std::vector<std::string> talking{"voz"};
  EXPECT_EQ(bench.audio.soundingNow(), GetParam().stopsSounds ? std::vector<std::string>{} : talking);
}

INSTANTIATE_TEST_SUITE_P(Words, TimeOuts,
                         ::testing::Values(TimeOutCase{1, false}, TimeOutCase{7, false}, TimeOutCase{8, true},
                                           TimeOutCase{14, true}),
                         [](const auto& info) { return "word" + std::to_string(info.param.word); });

// The last letter placed 20 frames before the time-out: the time-out ends the
// word; the counter's step 11 frames later does nothing, and the page waits
// on the next word.
TEST_F(LetterGame, ATimeOutDuringTheCompletionRunEndsTheWordOnce) {
  load();
  const RondaPalabra& w1 = word(1);
  ASSERT_TRUE(runTo(w1.stopFrame));
  for (int k = 1; k < w1.letters; ++k) ASSERT_TRUE(clickTile(k));
  bench.drive.frames(content::kTimerFrames - 20 - bench.frameOf("reloj"));
  ASSERT_TRUE(clickTile(w1.letters));
  bench.drive.frames(20);
  EXPECT_EQ(page().currentFrameLabel(), "p1") << "the time-out came first";
  ASSERT_TRUE(runTo(word(2).stopFrame, 40));
  bench.drive.frames(30);
  EXPECT_EQ(page().currentFrame(), word(2).stopFrame);
  EXPECT_EQ(stoppedOn, (std::set<int>{w1.stopFrame, word(2).stopFrame}));
}

// The play button during a word's completion run ends the word; the
// counter's step, which comes while the page waits on the next word, does
// nothing.
TEST_F(LetterGame, ThePlayButtonEndsTheWordAndItsCounterNeverEndsTheNext) {
  load();
  const RondaPalabra& w1 = word(1);
  ASSERT_TRUE(runTo(w1.stopFrame));
  for (int k = 1; k <= w1.letters; ++k) ASSERT_TRUE(clickTile(k));
  bench.drive.frames(10);
  playButton();
  ASSERT_TRUE(runTo(word(2).stopFrame, 40));
  EXPECT_LT(counter(1), content::findCounterClass(w1.counterClass)->stepFrame) << "its step is still to come";
  const int step = content::findCounterClass(w1.counterClass)->stepFrame;
  ASSERT_TRUE(bench.drive.framesUntil([&] { return counter(1) > step; }, 40));
  EXPECT_EQ(page().currentFrame(), word(2).stopFrame);
  EXPECT_EQ(stoppedOn, (std::set<int>{w1.stopFrame, word(2).stopFrame}));
}

// No click at all: every word times out in turn and the page reaches its
// report frame, having stood still only on the 14 stop frames.
TEST_F(LetterGame, WithNoClickEveryWordTimesOutIntoTheReport) {
  load({});
  ASSERT_TRUE(runTo(499, content::kWords * content::kTimerFrames + 600));
  std::set<int> stops;
  for (const RondaPalabra& r : content::rondasPalabra()) stops.insert(r.stopFrame);
  stops.insert(499);
  EXPECT_EQ(stoppedOn, stops);
}

}  // namespace
