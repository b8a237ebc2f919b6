// The clips that look after themselves on the dialogue pages: the tap-to-play
// clips of L1P5 and the dialogue-page glossary panels.

#include <gtest/gtest.h>

#include <string>

#include "content/tap_clips.h"
#include "lesson/dialogue/dialogue_pages.h"
#include "tests/lesson_dialogue/page_bench.h"

namespace {

using dialoguetest::Bench;

// A page that carries every tap-to-play class of L1P5 side by side, and a
// dialogue clip standing in for video1.
std::string tapPage() {
  std::string places, symbols;
  int x = 0;
  for (const auto& tap : content::tapClips()) {
    const std::string name(tap.className);
    // Place and class share one name, so the tests can address a clip by its class name. The
    // places are 100 apart and the symbols 60 wide, which keeps each click on its own clip.
    places += "<place name=\"" + name + "\" class=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"400\"/>";
    symbols += "<symbol class=\"" + name + "\" frames=\"" + std::to_string(tap.lastFrame) + "\" w=\"60\" h=\"60\"/>";
    x += 100;
  }
  return "<content root=\"Page\"><symbol class=\"Page\" frames=\"30\">"
         "<place name=\"video1\" class=\"Video\"/>" +
         places + "</symbol><symbol class=\"Video\" frames=\"2000\"><sound name=\"dialogue\"/></symbol>" + symbols +
         "</content>";
}

// Works on a fresh page for each test. The bindings are registered before the load because the
// page is built from them, and the content path ends in L1P5, the page whose clips are tested.
class TapClips : public ::testing::Test {
 protected:
  void SetUp() override {
    lesson::registerDialoguePages(registry);
    bench.load(tapPage(), "U4/L1P5", registry);
  }
  rt::BehaviourRegistry registry;
  Bench bench;
};

// A tap goes straight to frame 2, so the last frame is reached after one frame less than
// framesPerTap. With a last frame of 10, for example, a tap takes 9 frames: frame 2 at the click
// and 8 more to reach 10. Each clip is left playing after its second tap, so the later ones also
// show that a neighbour's tap does not start them.
TEST_F(TapClips, RestUntilTappedPlayOnceAndPlayAgain) {
  for (const auto& tap : content::tapClips()) {
    SCOPED_TRACE(std::string(tap.className));
    const std::string name(tap.className);
    bench.drive.frames(3);
    EXPECT_EQ(bench.frameOf(name), 1);
    EXPECT_FALSE(bench.drive.playing("page." + name));

    ASSERT_TRUE(bench.click(name));
    EXPECT_EQ(bench.frameOf(name), 2);
    bench.drive.frames(tap.framesPerTap() - 1);
    EXPECT_EQ(bench.frameOf(name), tap.lastFrame);
    // Running on for five frames tells a real stop from a clip that only passes its last frame and
    // starts over.
    bench.drive.frames(5);
    EXPECT_EQ(bench.frameOf(name), tap.lastFrame) << "stops on its end picture";
    EXPECT_FALSE(bench.drive.playing("page." + name));

    ASSERT_TRUE(bench.click(name));
    EXPECT_EQ(bench.frameOf(name), 2);
    EXPECT_TRUE(bench.drive.playing("page." + name));
  }
}

TEST_F(TapClips, ASecondTapRestartsAndTheClipStillStopsOnce) {
  const auto& tap = content::tapClips().front();
  const std::string name(tap.className);
  ASSERT_TRUE(bench.click(name));
  bench.drive.frames(5);
  ASSERT_TRUE(bench.click(name));
  EXPECT_EQ(bench.frameOf(name), 2);
  // The count begins anew at the second tap: from frame 2 these frames lead to the one before the
  // last, and the clip must still be playing there. A stop left over from the first tap would have
  // come five frames earlier.
  bench.drive.frames(tap.framesPerTap() - 2);
  EXPECT_EQ(bench.frameOf(name), tap.lastFrame - 1);
  EXPECT_TRUE(bench.drive.playing("page." + name));
  bench.drive.frames(1);
  EXPECT_EQ(bench.frameOf(name), tap.lastFrame);
  EXPECT_FALSE(bench.drive.playing("page." + name));
}

TEST_F(TapClips, PlayOverTheDialogueAndBesideEachOther) {
  bench.drive.frames(10);
  const auto dialogueFrame = bench.frameOf("video1");
  const auto stopAlls = bench.mixer.stopAllCount();
  const auto sounding = bench.audio.soundingNow();
  // The dialogue has to be heard at this point, or the later comparison of what sounds could pass
  // with two empty lists.
  ASSERT_EQ(sounding, std::vector<std::string>{"dialogue"});
  const auto& a = content::tapClips()[0];
  const auto& b = content::tapClips()[2];
  ASSERT_TRUE(bench.click(std::string(a.className)));
  ASSERT_TRUE(bench.click(std::string(b.className)));
  // Both clips are tapped in the same frame and only the second one's length is waited for, so the
  // first must not need longer than that. The dialogue must advance by the same number of frames.
  bench.drive.frames(b.framesPerTap());
  EXPECT_EQ(bench.frameOf(std::string(a.className)), a.lastFrame);
  EXPECT_EQ(bench.frameOf(std::string(b.className)), b.lastFrame);
  EXPECT_EQ(bench.mixer.stopAllCount(), stopAlls);
  EXPECT_EQ(bench.audio.soundingNow(), sounding);
  EXPECT_EQ(bench.frameOf("video1"), dialogueFrame + b.framesPerTap());
  EXPECT_TRUE(bench.drive.playing("page.video1"));
}

// A dialogue page with its panel: video1 carries the dialogue's sound, and
// another sound plays beside it.
std::string glossaryPage(const std::string& panelClass) {
  // The opening button exists on frame 1 only and the closing ones on frames 2 to 4, so a click
  // can succeed only in the matching state of the panel. The frames after 2 give an open panel
  // room to run on if nothing holds it.
  return "<content root=\"Page\"><symbol class=\"Page\" frames=\"30\">"
         "<place name=\"video1\" class=\"Video\"/>"
         "<place name=\"glosario\" class=\"" + panelClass + "\" x=\"800\" y=\"10\"/>"
         "</symbol>"
         "<symbol class=\"Video\" frames=\"2000\"><sound name=\"dialogue\"/></symbol>"
         "<symbol class=\"" + panelClass + "\" frames=\"4\" w=\"200\" h=\"300\">"
         "<place name=\"btn\" kind=\"button\" first=\"1\" last=\"1\" w=\"50\" h=\"30\"/>"
         "<place name=\"cerrar_btn\" kind=\"button\" first=\"2\" last=\"4\" x=\"150\" w=\"50\" h=\"30\"/>"
         "<place name=\"parche\" kind=\"button\" first=\"2\" last=\"4\" y=\"100\" w=\"200\" h=\"100\"/>"
         "</symbol></content>";
}

struct GlossaryCase {
  const char* page;
  const char* panelClass;
  bool stopsSounds;
  bool freezesVideo;
};

void PrintTo(const GlossaryCase& r, std::ostream* os) { *os << r.page; }

class Glossaries : public ::testing::TestWithParam<GlossaryCase> {};

// Before the opening click video1 has run 20 frames, from 1 to 21. On a freezing page it is still
// on 21 ten frames later and on 22 one frame after the close; on the others it reaches 31 and then
// 32. Stops are counted from a baseline taken before the click, since loading may already have
// caused some.
TEST_P(Glossaries, OpenAndCloseRunTheirPagesSteps) {
  const GlossaryCase& c = GetParam();
  rt::BehaviourRegistry registry;
  lesson::registerDialoguePages(registry);
  Bench bench;
  bench.load(glossaryPage(c.panelClass), std::string("U4/") + c.page, registry);
  bench.drive.frames(20);
  EXPECT_EQ(bench.frameOf("glosario"), 1);
  const auto stopAlls = bench.mixer.stopAllCount();
  // A sound beside the dialogue shows whether opening silences everything or nothing.
  bench.mixer.play("phrase");

  ASSERT_TRUE(bench.click("glosario.btn"));
  EXPECT_EQ(bench.frameOf("glosario"), 2);
  EXPECT_EQ(bench.mixer.stopAllCount(), stopAlls + (c.stopsSounds ? 1 : 0));
  EXPECT_EQ(bench.audio.soundingNow().empty(), c.stopsSounds);
  const int frozenAt = bench.frameOf("video1");
  bench.drive.frames(10);
  EXPECT_EQ(bench.frameOf("glosario"), 2) << "the panel stands open";
  EXPECT_EQ(bench.frameOf("video1"), c.freezesVideo ? frozenAt : frozenAt + 10);
  EXPECT_EQ(bench.drive.playing("page.video1"), !c.freezesVideo);

  // Played again so that there is something to silence at the close. On a page that stops sounds,
  // the close adds a second stop to the one from the opening.
  bench.mixer.play("phrase");
  ASSERT_TRUE(bench.click("glosario.cerrar_btn"));
  EXPECT_EQ(bench.frameOf("glosario"), 1);
  EXPECT_EQ(bench.mixer.stopAllCount(), stopAlls + (c.stopsSounds ? 2 : 0));
  EXPECT_TRUE(bench.drive.playing("page.video1"));
  bench.drive.frames(1);
  EXPECT_EQ(bench.frameOf("video1"), (c.freezesVideo ? frozenAt : frozenAt + 10) + 1);

  // Wired again on frame 1: the panel opens once more.
  ASSERT_TRUE(bench.click("glosario.btn"));
  EXPECT_EQ(bench.frameOf("glosario"), 2);
}

// Each row sets exactly one of the two flags: the L1P5 and L2P5 panel halts video1 and leaves
// sounds alone, while the L1P8 and L2P8 panel stops sounds and lets video1 run.
const GlossaryCase kGlossaryCases[] = {
    {"L1P5", "glosariocopy2_9", false, true},
    {"L2P5", "glosariocopy2_9", false, true},
    {"L1P8", "glosariocopy3_131", true, false},
    {"L2P8", "glosariocopy3_131", true, false},
};

// The clip is stopped before the panel opens, and closing must still set it playing. The close
// therefore does not restore the state found at opening; code that remembered and restored that
// state would fail here.
TEST(DialogueGlossaries, CloseResumesTheDialogueWhateverStoppedIt) {
  for (const char* page : {"L1P5", "L2P5"}) {
    SCOPED_TRACE(page);
    rt::BehaviourRegistry registry;
    lesson::registerDialoguePages(registry);
    Bench bench;
    bench.load(glossaryPage("glosariocopy2_9"), std::string("U4/") + page, registry);
    bench.drive.frames(20);
    bench.clip("video1")->stop();  // as the clip's own pause leaves it
    ASSERT_TRUE(bench.click("glosario.btn"));
    ASSERT_TRUE(bench.click("glosario.cerrar_btn"));
    EXPECT_TRUE(bench.drive.playing("page.video1"));
  }
}

// The page code becomes the end of each test's name, so a page may appear only once in the table
// and must keep to letters and digits.
INSTANTIATE_TEST_SUITE_P(DialoguePages, Glossaries, ::testing::ValuesIn(kGlossaryCases),
                         [](const auto& info) { return std::string(info.param.page); });

}  // namespace
