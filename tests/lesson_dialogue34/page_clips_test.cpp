// The clips that look after themselves on the lesson 3 and 4 dialogue pages:
// L4P5's tap-to-play clip, which silences every sound before it plays, and
// the glossary panels, which hold the dialogue while they are open.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/tap_clips.h"
#include "lesson/dialogue/dialogue34_pages.h"
#include "tests/lesson_dialogue/page_bench.h"

namespace lesson {
// Found by argument lookup, so each panel is printed by its page.
static void PrintTo(const DialogueGlossary& g, std::ostream* os) { *os << g.page; }
}  // namespace lesson

namespace {

using dialoguetest::Bench;

// A page with a running dialogue clip (its sound on its timeline), the panel
// of `panelClass` on glosario and, when given, a tap-to-play clip `tap`.
std::string page(const std::string& panelClass, const content::TapClip* tap = nullptr) {
  // The names video1, glosario and toque are the paths the tests click and read, so they must
  // change together.
  std::string places = "<place name=\"video1\" class=\"Video\"/><place name=\"glosario\" class=\"" + panelClass +
                       "\" x=\"800\" y=\"10\"/>";
  // The buttons exist only on some frames: btn on frame 1, cerrar_btn and parche on 2 and 3. A
  // click on btn can therefore reach it only while the panel is closed. The dialogue's 2000 frames
  // are far more than any test here plays.
  std::string symbols =
      "<symbol class=\"Video\" frames=\"2000\"><sound name=\"dialogue\"/></symbol>"
      "<symbol class=\"" + panelClass + "\" frames=\"3\" w=\"200\" h=\"300\">"
      "<place name=\"btn\" kind=\"button\" first=\"1\" last=\"1\" w=\"50\" h=\"30\"/>"
      "<place name=\"cerrar_btn\" kind=\"button\" first=\"2\" last=\"3\" x=\"150\" w=\"50\" h=\"30\"/>"
      "<place name=\"parche\" kind=\"button\" first=\"2\" last=\"3\" y=\"100\" w=\"200\" h=\"100\"/></symbol>";
  // The symbol gets exactly lastFrame frames, so the clip's length comes from the same data the
  // test checks. It has no sound of its own.
  if (tap) {
    const std::string cls(tap->className);
    places += "<place name=\"toque\" class=\"" + cls + "\" y=\"400\"/>";
    symbols += "<symbol class=\"" + cls + "\" frames=\"" + std::to_string(tap->lastFrame) + "\" w=\"60\" h=\"60\"/>";
  }
  return "<content root=\"Page\"><symbol class=\"Page\" frames=\"30\">" + places + "</symbol>" + symbols +
         "</content>";
}

class TapClipL4P5 : public ::testing::Test {
 protected:
  void SetUp() override {
    // Checks that there is exactly one entry before front() is taken; a second silencing clip
    // would need tests of its own.
    ASSERT_EQ(content::silencingTapClips().size(), 1u);
    tap = &content::silencingTapClips().front();
    lesson::registerDialoguePages(registry);
    bench.load(page("glosariocopy_110", tap), "U4/L4P5", registry);
  }
  const content::TapClip* tap = nullptr;
  // Declared before bench, so it is destroyed after the bench that was loaded with it. It has to
  // be filled before load is called.
  rt::BehaviourRegistry registry;
  Bench bench;
};

TEST_F(TapClipL4P5, ATapSilencesEverySoundWhileTheDialogueRunsOn) {
  EXPECT_EQ(tap->className, "Symbol14copy9_67");
  EXPECT_EQ(tap->lastFrame, 45);
  bench.drive.frames(10);
  EXPECT_EQ(bench.frameOf("toque"), 1);
  EXPECT_FALSE(bench.drive.playing("page.toque"));
  // The dialogue must be sounding before the tap, otherwise the empty list after it would prove
  // nothing.
  ASSERT_EQ(bench.audio.soundingNow(), std::vector<std::string>{"dialogue"});
  const auto stopAlls = bench.mixer.stopAllCount();
  const int dialogueFrame = bench.frameOf("video1");

  ASSERT_TRUE(bench.click("toque"));
  EXPECT_EQ(bench.mixer.stopAllCount(), stopAlls + 1);
  EXPECT_TRUE(bench.audio.soundingNow().empty());
  EXPECT_EQ(bench.frameOf("toque"), 2);
  // The tap already shows frame 2, the first of the frames it plays, so one step fewer reaches the
  // end: 43 steps lead from frame 2 to frame 45.
  bench.drive.frames(tap->framesPerTap() - 1);
  EXPECT_EQ(bench.frameOf("toque"), tap->lastFrame);
  bench.drive.frames(3);
  EXPECT_EQ(bench.frameOf("toque"), tap->lastFrame) << "stops on its last frame";
  EXPECT_TRUE(bench.drive.playing("page.video1"));
  // The dialogue advanced through both runs, framesPerTap() - 1 and then 3 frames, which add up to
  // framesPerTap() + 2. The tap stopped its sound but cost it no frame.
  EXPECT_EQ(bench.frameOf("video1"), dialogueFrame + tap->framesPerTap() + 2);
}

TEST_F(TapClipL4P5, ASecondTapWhileItPlaysStartsItAgainFromFrameTwo) {
  ASSERT_TRUE(bench.click("toque"));
  bench.drive.frames(10);
  // Taken after the first tap, so the one extra stop below belongs to the second tap, which comes
  // while the clip is still short of its last frame.
  const auto stopAlls = bench.mixer.stopAllCount();
  ASSERT_TRUE(bench.click("toque"));
  EXPECT_EQ(bench.mixer.stopAllCount(), stopAlls + 1);
  EXPECT_EQ(bench.frameOf("toque"), 2);
  bench.drive.frames(tap->framesPerTap() - 1);
  EXPECT_EQ(bench.frameOf("toque"), tap->lastFrame);
  EXPECT_FALSE(bench.drive.playing("page.toque"));
}

class DialoguePanels : public ::testing::TestWithParam<lesson::DialogueGlossary> {};

// Runs once for each panel in the glossary table and takes it through open, hold, close and open
// again. The sound stop is counted from before the opening, so closing has to bring the total to
// two.
TEST_P(DialoguePanels, OpenSilencesAndHoldsTheDialogueCloseSilencesAndLetsItRun) {
  const lesson::DialogueGlossary& g = GetParam();
  rt::BehaviourRegistry registry;
  lesson::registerDialoguePages(registry);
  Bench bench;
  bench.load(page(std::string(g.className)), "U4/" + std::string(g.page), registry);
  bench.drive.frames(20);
  EXPECT_EQ(bench.frameOf("glosario"), 1);
  const auto stopAlls = bench.mixer.stopAllCount();

  ASSERT_TRUE(bench.click("glosario.btn"));
  EXPECT_EQ(bench.frameOf("glosario"), 2);
  EXPECT_EQ(bench.mixer.stopAllCount(), stopAlls + 1);
  // Read after the click, so the later comparisons start from the frame on which the dialogue was
  // held.
  const int heldAt = bench.frameOf("video1");
  bench.drive.frames(10);
  EXPECT_EQ(bench.frameOf("glosario"), 2) << "the panel stands open";
  EXPECT_EQ(bench.frameOf("video1"), heldAt) << "the dialogue waits behind it";

  ASSERT_TRUE(bench.click("glosario.cerrar_btn"));
  EXPECT_EQ(bench.frameOf("glosario"), 1);
  EXPECT_EQ(bench.mixer.stopAllCount(), stopAlls + 2);
  // A single frame shows that the dialogue goes on from where it was held, without a skip or a
  // restart.
  bench.drive.frames(1);
  EXPECT_EQ(bench.frameOf("video1"), heldAt + 1);
  ASSERT_TRUE(bench.click("glosario.btn"));
  EXPECT_EQ(bench.frameOf("glosario"), 2) << "wired again on frame 1";
}

INSTANTIATE_TEST_SUITE_P(LessonsThreeAndFour, DialoguePanels, ::testing::ValuesIn(lesson::dialogueGlossariesL34()),
                         [](const auto& info) { return std::string(info.param.page); });

}  // namespace
