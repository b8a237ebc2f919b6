// flujoEscritoReintento on a small page: items wait on their stop frames,
// wrong answers empty the field and count, a right answer counts and its
// resuming clip moves the page to the star frame and on to the next item.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/lesson_written/written_bench.h"

namespace {

using content::Frame;

// These frames repeat kStops, and the two must agree: the row makes the page wait on 20 and 30,
// and the flow judges its items on those same frames.
constexpr content::WaitFrame kWaits[] = {{20, "item 1"}, {30, "item 2"}};
// 40 is the frame where the test of the last item sees the page wait for its report's reply, and
// the closing 43 matches frames="43" of the root symbol in doc(). Change one and the other has to
// follow.
constexpr content::PageRow kRow{"T1P6", 1, 6, content::PageKind::Written, kWaits, {}, 40, 42, 43, 43};
constexpr Frame kStops[] = {20, 30};
// The number picks the members: item 1 reads respuesta1a and is judged by check1_btn. Under the
// four-form rule an answer counts as written or in capitals, bare or with one trailing blank, so
// "NICE DAY" is right for item 2 and "nice day" would not be.
constexpr content::WrittenItem kFour[] = {{1, "good morning"}, {2, "Nice day"}};
// Numbering starts at 2, so position and number differ: the first item waits on frame 20 but uses
// respuesta2a and check2_btn. This is why doc() lays out three fields for pages of two items.
constexpr content::WrittenItem kSix[] = {{2, "see you"}, {3, "bye"}};
constexpr Frame kSixStops[] = {20, 30};
// Frame, clip and the clip's frame: hablante2 goes to 2 on page frame 5 and back to 1 on page
// frame 8. The entry for 35 names no clip, and there the page stops all sound.
constexpr content::PageScript kScripts[] = {{5, "hablante2", 2}, {8, "hablante2", 1}, {35, {}, 1}};

// rightFrames has to equal the frames="6" of symbol Bien in doc(), as the page moves on when that
// clip reaches its end. The bench keeps references to the row and this table, so both must outlive
// it; constants at namespace scope do.
constexpr content::WrittenPage kP6{.page = "T1P6", .flow = content::WrittenFlow::Reintento, .items = kFour,
                                   .stopFrames = kStops, .rightClass = "Bien", .rightFrames = 6,
                                   .scripts = kScripts};
constexpr content::WrittenPage kL3P3Like{.page = "T1P6", .flow = content::WrittenFlow::Reintento,
                                         .seisFormas = true, .items = kSix, .stopFrames = kSixStops,
                                         .rightClass = "Bien", .rightFrames = 6,
                                         .starSound = "sonido_estrellas"};

// Builds the inline page. Row k sits at y = 40k with height 30, so fields and buttons of
// neighbouring rows do not overlap. Sounds of the feedback clips begin on frame 2, which leaves
// them silent at rest on frame 1. The Video clip has 500 frames, far more than the page's 43, so
// its dialogue is still talking when the sound stop of frame 35 comes.
std::string doc() {
  std::string places;
  for (int k = 1; k <= 3; ++k) {
    const std::string y = std::to_string(k * 40);
    places += "<place name=\"respuesta" + std::to_string(k) + "a\" kind=\"text\" input=\"1\" x=\"0\" y=\"" + y +
              "\" w=\"100\" h=\"30\"/><place name=\"check" + std::to_string(k) +
              "_btn\" kind=\"button\" x=\"110\" y=\"" + y + "\" w=\"40\" h=\"30\"/>";
  }
  return R"(<content root="Page"><symbol class="Page" frames="43">)" + places + R"(
    <place name="buenas" class="Cuenta" x="300" y="0"/>
    <place name="malas" class="Cuenta" x="300" y="50"/>
    <place name="estrellas" class="Cuenta" x="300" y="100"/>
    <place name="respuestaBien_mc" class="Bien" x="400" y="0"/>
    <place name="respuestaMal_mc" class="Malo" x="400" y="100"/>
    <place name="sonido_estrellas" class="Malo" x="400" y="200"/>
    <place name="hablante2" class="Narr" x="500" y="0"/>
    <place name="video1" class="Video" x="600" y="0"/>
  </symbol>
  <symbol class="Bien" frames="6" w="50" h="50"><sound name="bien" first="2" last="6"/></symbol>
  <symbol class="Malo" frames="5" w="50" h="50"><sound name="malo" first="2" last="5"/></symbol>
  <symbol class="Cuenta" frames="12" w="40" h="40"/>
  <symbol class="Narr" frames="2" w="40" h="40"/>
  <symbol class="Video" frames="500" w="40" h="40"><sound name="dialogo" first="1" last="500"/></symbol>
</content>)";
}

class RetryFlow : public ::testing::Test {
 protected:
  // Brings the page to its first waiting item. A failed ASSERT here leaves this function but not
  // the calling test, which then runs on and reports further failures; the first one is the one to
  // read.
  void open(const content::WrittenPage& data) {
    bench.open(doc(), kRow, data);
    ASSERT_TRUE(bench.runTo(20));
    ASSERT_TRUE(bench.waitsAt(20));
  }
  // A counter clip rests on frame 1 for zero, so frame 4 means three. With 12 frames in Cuenta the
  // highest count that can be read is 11.
  int count(const char* name) { return bench.frameOf(name) - 1; }
  writtentest::WrittenBench bench;
};

TEST_F(RetryFlow, WrongAnswersEmptyAndCountRightOneCountsAndMovesOnAtTheClipsEnd) {
  open(kP6);
  struct Try {
    std::string text;
    bool right;
  };
  // The right answer must come last, because an item judged right ignores later presses. The wrong
  // ones fail for being empty, for a capital first letter and for a second trailing blank;
  // capitals with one blank are accepted.
  const Try tries[] = {{"", false}, {"Good morning", false}, {"good morning  ", false}, {"GOOD MORNING ", true}};
  int wrong = 0;
  for (const Try& t : tries) {
    SCOPED_TRACE(t.text);
    // started() wants the clip on frame 2, and no frames run between presses. Without this rest,
    // the clip left on 2 by the previous wrong answer would hide a start that did not happen.
    bench.rest({"respuestaMal_mc"});
    bench.type("respuesta1a", t.text);
    ASSERT_TRUE(bench.click("check1_btn"));
    // The flow keeps the text it judged, even when the press has just emptied the field.
    EXPECT_EQ(bench.page->behaviour<lesson::FlujoEscritoReintento>()->texto(1), t.text);
    if (!t.right) {
      ++wrong;
      EXPECT_EQ(bench.text("respuesta1a"), "");
      EXPECT_TRUE(bench.started("respuestaMal_mc"));
      EXPECT_EQ(bench.frameOf("respuestaBien_mc"), 1);
    } else {
      EXPECT_EQ(bench.text("respuesta1a"), t.text) << "a right answer stays in its field";
      EXPECT_TRUE(bench.started("respuestaBien_mc"));
    }
    EXPECT_EQ(count("malas"), wrong);
  }
  EXPECT_EQ(count("buenas"), 1);
  EXPECT_EQ(count("estrellas"), 0);
  // The page stays while the right-answer clip plays 2..6 and goes on at its end.
  bench.drive.frames(3);
  // The press put the clip on 2; three frames later it is on 5, one short of its end.
  EXPECT_TRUE(bench.waitsAt(20));
  bench.drive.frames(1);
  EXPECT_EQ(bench.frameOf("respuestaBien_mc"), 6);
  EXPECT_TRUE(bench.page->isPlaying());
  bench.drive.frames(1);
  // The page was set playing on the frame before, so it takes one more step to leave 20. The star
  // counts on entering 21, not at the press.
  EXPECT_EQ(bench.at(), 21);
  EXPECT_EQ(count("estrellas"), 1);
  ASSERT_TRUE(bench.runTo(30));
  EXPECT_TRUE(bench.waitsAt(30));
  EXPECT_EQ(count("malas"), 3);
}

TEST_F(RetryFlow, ButtonsJudgeOnlyTheirOwnItemAndOnlyFromItsStopFrame) {
  open(kP6);
  // Item 2's text typed early stays and is judged at its first press; its
  // button does nothing before the page reaches item 2.
  bench.type("respuesta2a", "Nice day");
  ASSERT_TRUE(bench.click("check2_btn"));
  EXPECT_EQ(count("buenas"), 0);
  EXPECT_EQ(count("malas"), 0);
  EXPECT_EQ(bench.text("respuesta2a"), "Nice day");
  // Item 1's button judges item 1's field only.
  bench.type("respuesta1a", "Nice day");
  // "Nice day" is right for item 2, so a count in malas shows that the button compared the text
  // with item 1's answer.
  ASSERT_TRUE(bench.click("check1_btn"));
  EXPECT_EQ(count("malas"), 1);
  bench.type("respuesta1a", "good morning");
  ASSERT_TRUE(bench.click("check1_btn"));
  // Four frames for the clip to reach 6 and ten from 20 to 30 make 14, within the limit of 20.
  ASSERT_TRUE(bench.runTo(30, 20));
  ASSERT_TRUE(bench.click("check2_btn"));
  EXPECT_EQ(count("buenas"), 2);
  EXPECT_EQ(count("malas"), 1);
  // A second click on a right answer judges nothing: item 2 counts once.
  ASSERT_TRUE(bench.click("check2_btn"));
  EXPECT_EQ(count("buenas"), 2);
}

// A press on an item that is not the one waiting, or that has been judged
// right, does nothing: no count, no clip, no emptied field, and the item
// that waits still waits.
struct StrayPress {
  const char* name;
  bool answerItem1;  // item 1 answered right; else passed unanswered by pause and play
  Frame pressOn;     // 20: item 1's stop frame, its right-answer clip playing; 30: item 2 waits
  const char* text;  // in item 1's field at the press
};

// Lets GoogleTest print a failing case by its name instead of the bytes of the struct.
void PrintTo(const StrayPress& p, std::ostream* os) { *os << p.name; }

class StrayPresses : public RetryFlow, public ::testing::WithParamInterface<StrayPress> {};

TEST_P(StrayPresses, JudgeNothingAndLeaveTheWaitingItemWaiting) {
  const StrayPress& p = GetParam();
  open(kP6);
  if (p.answerItem1) {
    bench.type("respuesta1a", "good morning");
    ASSERT_TRUE(bench.click("check1_btn"));
  } else {
    // Pause and play moves the page off its stop frame without judging item 1, so the item is left
    // behind unanswered.
    bench.marco().pausa();
    bench.marco().tocar();
  }
  if (p.pressOn == 30) {
    ASSERT_TRUE(bench.runTo(30, 20));
  }
  ASSERT_EQ(bench.at(), p.pressOn);
  bench.type("respuesta1a", p.text);
  // Taken after the set-up and just before the stray press, so that the comparisons below see what
  // that press changed and nothing earlier.
  const int buenas = count("buenas"), malas = count("malas"), stars = count("estrellas");
  const Frame bien = bench.frameOf("respuestaBien_mc");
  ASSERT_TRUE(bench.click("check1_btn"));
  EXPECT_EQ(count("buenas"), buenas);
  EXPECT_EQ(count("malas"), malas);
  EXPECT_EQ(bench.text("respuesta1a"), p.text);
  EXPECT_EQ(bench.frameOf("respuestaBien_mc"), bien) << "the right-answer clip is not started again";
  EXPECT_EQ(bench.frameOf("respuestaMal_mc"), 1);
  ASSERT_TRUE(bench.runTo(30, 20));
  // Ten further frames give a wrongly resumed page time to leave 30.
  bench.drive.frames(10);
  EXPECT_TRUE(bench.waitsAt(30)) << "item 2 still waits for its answer";
  // A press on 20 comes before item 1's star, which is counted on the way through 21, hence one
  // more. By frame 30 that star is already in the snapshot.
  EXPECT_EQ(count("estrellas"), stars + (p.pressOn == 20 ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(
    Table, StrayPresses,
    ::testing::Values(StrayPress{"right_again_while_its_clip_plays", true, 20, "good morning"},
                      StrayPress{"right_again_while_item2_waits", true, 30, "good morning"},
                      StrayPress{"emptied_while_item2_waits", true, 30, ""},
                      StrayPress{"passed_unanswered_right_while_item2_waits", false, 30, "good morning"},
                      StrayPress{"passed_unanswered_wrong_while_item2_waits", false, 30, "good evening"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RetryFlow, AfterTheLastItemTheNarratorCuesAndTheSoundStopLeadToTheReport) {
  // Opens through the bench and not the fixture's open(), which would run to frame 20 and past the
  // narrator cues on 5 and 8.
  bench.open(doc(), kRow, kP6);
  bench.drive.frames(5);
  EXPECT_EQ(bench.frameOf("hablante2"), 2);
  bench.drive.frames(3);
  EXPECT_EQ(bench.frameOf("hablante2"), 1);
  struct Answer {
    Frame stop;
    const char* field;
    const char* button;
    const char* text;
  };
  for (const Answer& a : {Answer{20, "respuesta1a", "check1_btn", "good morning"},
                          Answer{30, "respuesta2a", "check2_btn", "NICE DAY"}}) {
    ASSERT_TRUE(bench.runTo(a.stop));
    bench.type(a.field, a.text);
    ASSERT_TRUE(bench.click(a.button));
  }
  // 34 is the last frame before the sound stop, so the single step below lands exactly on 35.
  ASSERT_TRUE(bench.runTo(34, 20));
  auto sounding = [&](const std::string& sound) {
    auto now = bench.audio.soundingNow();
    return std::find(now.begin(), now.end(), sound) != now.end();
  };
  ASSERT_TRUE(sounding("dialogo")) << "the dialogue clip talks until the stop";
  // Compared as a difference, since stops made earlier on the page are in the count too.
  const auto stops = bench.mixer.stopAllCount();
  bench.drive.frames(1);
  EXPECT_EQ(bench.mixer.stopAllCount(), stops + 1) << "frame 35 stops every sound";
  // The dialogue clip plays on, mute: its voice does not start again.
  bench.drive.frames(3);
  EXPECT_TRUE(bench.drive.playing("page.video1"));
  EXPECT_FALSE(sounding("dialogo"));
  EXPECT_TRUE(bench.audio.soundingNow().empty());
  ASSERT_TRUE(bench.runTo(40, 20));
  EXPECT_TRUE(bench.waitsAt(40)) << "the report frame waits for its reply";
  EXPECT_EQ(count("buenas"), 2);
  EXPECT_EQ(count("estrellas"), 2);
}

TEST_F(RetryFlow, PauseAndPlayOnAStopFramePassItsStarUnanswered) {
  open(kP6);
  bench.marco().pausa();
  bench.marco().tocar();
  // Three frames are enough because no feedback clip has to finish first; an answered item would
  // need its clip's four frames.
  ASSERT_TRUE(bench.runTo(21, 3));
  EXPECT_EQ(count("estrellas"), 1);
  EXPECT_EQ(count("buenas"), 0);
  EXPECT_EQ(bench.frameOf("respuestaMal_mc"), 1) << "a resting clip stays at rest through play";
}

TEST_F(RetryFlow, SixFormItemsStartTheStarSoundAtEachStar) {
  open(kL3P3Like);
  struct Try {
    std::string text;
    bool right;
  };
  // A capital on the second word and a leading blank are both wrong; a capital on the first word
  // with one trailing blank is one of the six forms.
  for (const Try& t : {Try{"See You", false}, Try{" see you", false}, Try{"See you ", true}}) {
    bench.type("respuesta2a", t.text);
    ASSERT_TRUE(bench.click("check2_btn"));
    EXPECT_EQ(count("buenas"), t.right ? 1 : 0) << t.text;
  }
  EXPECT_EQ(count("malas"), 2);
  // The star clip is still at rest after the right answer; it starts when the page reaches 21.
  EXPECT_EQ(bench.frameOf("sonido_estrellas"), 1);
  ASSERT_TRUE(bench.runTo(21, 10));
  EXPECT_TRUE(bench.started("sonido_estrellas"));
  ASSERT_TRUE(bench.runTo(30, 20));
  bench.type("respuesta3a", "BYE");
  ASSERT_TRUE(bench.click("check3_btn"));
  EXPECT_EQ(count("buenas"), 2);
}

}  // namespace
