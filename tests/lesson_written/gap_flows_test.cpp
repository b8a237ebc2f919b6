// flujoEscritoMarcas and flujoEscritoPares on small pages: every gap judged
// at one check with sticky right flags, and two blanks to a screen with the
// hint, the return to the screen's label and the wrong sound.

#include <gtest/gtest.h>

#include <array>

#include "tests/lesson_written/written_bench.h"

namespace {

using content::Frame;

// --- all gaps at one check

constexpr content::WaitFrame kCheckWait[] = {{20, "gaps"}};
// The page waits on 20 for the check and on 40 at the end, where the tests finish; 43 is its
// length in gapDoc.
constexpr content::PageRow kGapRow{"T1P3", 1, 3, content::PageKind::Written, kCheckWait, {}, 40, 42, 43, 43};
constexpr content::WrittenItem kGaps[] = {{1, "1"}, {2, "2"}, {3, "part-time job"}};
// Names no done action, so with all gaps right the page simply plays on from frame 20.
constexpr content::WrittenPage kPlayOn{.page = "T1P3", .flow = content::WrittenFlow::Marcas, .items = kGaps,
                                       .checkFrame = 20, .failureClip = "respuestaMal_mc"};
// The same gaps, but the done action jumps to the label fin, which gapDoc puts on frame 30.
constexpr content::WrittenPage kToFin{.page = "T1P3", .flow = content::WrittenFlow::Marcas, .items = kGaps,
                                      .checkFrame = 20, .failureClip = "sonidoMal",
                                      .done = content::DoneAction::GotoFin};

// Gives gap k a text field respuesta<k>, a right mark p<k>_mc and a wrong mark mal<k>, all at
// height 40k. The flow finds them by these names. Both failure clips are present, so one document
// serves kPlayOn and kToFin.
std::string gapDoc() {
  std::string places;
  for (int k = 1; k <= 3; ++k) {
    const std::string n = std::to_string(k), y = std::to_string(k * 40);
    places += "<place name=\"respuesta" + n + "\" kind=\"text\" input=\"1\" x=\"0\" y=\"" + y +
              "\" w=\"100\" h=\"30\"/><place name=\"p" + n + "_mc\" class=\"Malo\" x=\"110\" y=\"" + y +
              "\"/><place name=\"mal" + n + "\" class=\"Malo\" x=\"160\" y=\"" + y + "\"/>";
  }
  return R"(<content root="Page"><symbol class="Page" frames="43"><label name="fin" frame="30"/>)" + places + R"(
    <place name="check_btn" kind="button" x="0" y="300" w="60" h="30"/>
    <place name="respuestaMal_mc" class="Malo" x="300" y="0"/>
    <place name="sonidoMal" class="Malo" x="300" y="100"/>
  </symbol>
  <symbol class="Malo" frames="5" w="40" h="30"/>
</content>)";
}

struct Check {
  std::array<const char*, 3> texts;
  const char* marks;  // per gap: 'p' right mark, 'm' wrong mark, '-' none
  bool done;
};

class MarksFlow : public ::testing::Test {
 protected:
  // Stops at the check frame, since a press before it judges nothing.
  void open(const content::WrittenPage& data) {
    bench.open(gapDoc(), kGapRow, data);
    ASSERT_TRUE(bench.runTo(20));
  }
  // Runs one check on the texts and tells which marks it started.
  std::string check(const std::array<const char*, 3>& texts, const char* failure) {
    // Puts the marks of an earlier check back to rest, so that started() below speaks of this
    // press alone.
    bench.rest({"p1_mc", "p2_mc", "p3_mc", "mal1", "mal2", "mal3", failure});
    for (int k = 1; k <= 3; ++k) bench.type("respuesta" + std::to_string(k), texts[static_cast<std::size_t>(k - 1)]);
    EXPECT_TRUE(bench.click("check_btn"));
    std::string marks;
    for (int k = 1; k <= 3; ++k) {
      const std::string n = std::to_string(k);
      const bool right = bench.started("p" + n + "_mc"), wrong = bench.started("mal" + n);
      // A gap that started both marks gives '!', which no expected string contains, so the
      // comparison fails.
      marks += right && wrong ? '!' : right ? 'p' : wrong ? 'm' : '-';
    }
    return marks;
  }
  lesson::FlujoEscritoMarcas& flow() { return *bench.page->behaviour<lesson::FlujoEscritoMarcas>(); }
  writtentest::WrittenBench bench;
};

TEST_F(MarksFlow, ChecksMarkEachGapKeepRightFlagsAndGoOnWhenAllHaveBeenRight) {
  open(kPlayOn);
  // The rounds run on one page and build on each other. Empty gaps get no mark, but a lone space
  // is judged wrong. One trailing space is accepted and two are not; all capitals pass, while
  // "Part-time job" does not. The last round still finishes, because gap 3 was right in the
  // second.
  const Check checks[] = {
      {{"", "", ""}, "---", false},
      {{" ", "02", "PART-TIME JOB"}, "mmp", false},
      {{"1  ", "+2", "part time job"}, "mmm", false},
      {{"1 ", "2", "Part-time job"}, "ppm", true},
  };
  for (const Check& c : checks) {
    SCOPED_TRACE(c.marks);
    EXPECT_EQ(check(c.texts, "respuestaMal_mc"), c.marks);
    EXPECT_EQ(bench.started("respuestaMal_mc"), !c.done);
    EXPECT_EQ(bench.page->isPlaying(), c.done);
    // Going on only sets the page playing; the press itself moves it by no frame.
    EXPECT_EQ(bench.at(), 20);
  }
  // The sum is 3 although gap 3 has just been marked wrong: its flag dates from the second round,
  // while texto keeps the latest text.
  EXPECT_EQ(flow().correcta(1) + flow().correcta(2) + flow().correcta(3), 3);
  EXPECT_EQ(flow().texto(3), "Part-time job");
  EXPECT_EQ(bench.text("respuesta3"), "Part-time job") << "a check never clears a gap";
  ASSERT_TRUE(bench.runTo(40, 30));
  EXPECT_TRUE(bench.waitsAt(40));
}

TEST_F(MarksFlow, ARightGapCountsAfterItIsEmptiedAndTheDoneActionCanJumpToFin) {
  open(kToFin);
  // Sets the flag of gap 1, which the next two checks then empty and overwrite with "9". The third
  // check still finishes, since each gap has been right once.
  EXPECT_EQ(check({"1", "", "x"}, "sonidoMal"), "p-m");
  EXPECT_TRUE(bench.started("sonidoMal"));
  EXPECT_EQ(check({"", "2", "y"}, "sonidoMal"), "-pm");
  EXPECT_EQ(check({"9", "2", "part-time job "}, "sonidoMal"), "mpp");
  EXPECT_FALSE(bench.started("sonidoMal"));
  // The jump happens within the press: the page goes from 20 to 30 without a frame being run.
  EXPECT_EQ(bench.at(), 30) << "the done action goes to the label fin";
  EXPECT_TRUE(bench.page->isPlaying());
}

TEST_F(MarksFlow, OnceDoneTheCheckDoesNothing) {
  open(kToFin);
  EXPECT_EQ(check({"1", "2", "part-time job"}, "sonidoMal"), "ppp");
  ASSERT_TRUE(bench.runTo(35, 10));
  // On the way to the report and on the report frame a press judges nothing
  // and sends the page back to "fin" no more.
  for (Frame at : {35, 40}) {
    ASSERT_TRUE(bench.runTo(at, 10));
    // These texts would give "ppp" if they were judged, and a repeated jump would show as frame
    // 30.
    EXPECT_EQ(check({"1", "2", "part-time job"}, "sonidoMal"), "---") << at;
    EXPECT_FALSE(bench.started("sonidoMal"));
    EXPECT_EQ(bench.at(), at);
  }
  bench.drive.frames(5);
  EXPECT_TRUE(bench.waitsAt(40));
}

TEST_F(MarksFlow, TheCheckButtonWaitsForTheCheckFrameAndPlayPassesItUnchecked) {
  // Opened through the bench and not through open(), which would already run to the check frame.
  bench.open(gapDoc(), kGapRow, kPlayOn);
  bench.drive.frames(10);
  // The answers are made from string literals, so data() ends in a null character.
  for (int k = 1; k <= 3; ++k) bench.type("respuesta" + std::to_string(k), kGaps[k - 1].answer.data());
  // The click does land on the button; what is held back is the judging.
  ASSERT_TRUE(bench.click("check_btn"));
  EXPECT_EQ(bench.frameOf("p1_mc"), 1) << "no judging before the check frame";
  ASSERT_TRUE(bench.runTo(20));
  EXPECT_TRUE(bench.waitsAt(20));
  // Pause and play move the page off its wait frame without a check, so it reaches 23 with no flag
  // set.
  bench.marco().pausa();
  bench.marco().tocar();
  bench.drive.frames(3);
  EXPECT_EQ(bench.at(), 23);
  EXPECT_EQ(flow().correcta(1), 0);
}

// --- two blanks to a screen

constexpr content::WaitFrame kScreenWaits[] = {{20, "screen 1"}, {30, "screen 2"}};
constexpr content::PageRow kPairRow{"T1P4", 1, 4, content::PageKind::Written, kScreenWaits, {}, 40, 42, 43, 43};
constexpr content::WrittenItem kWords[] = {{1, "Apple"}, {2, "Pear"}, {3, "Plum"}, {4, "Fig"}};
// Blanks go to the screens in twos: 1 and 2 to the first, 3 and 4 to the second. Each screen names
// its wait frame and the label a failed check returns to; 25 is the frame from which audio1 is
// expected to stand still.
constexpr content::PairScreen kScreens[] = {{20, "juego", 25}, {30, "juego2", 0}};
// With seisFormas set, the tests accept "pear" and "APPLE " for answers written "Pear" and
// "Apple", but not "PEar".
constexpr content::WrittenPage kPairs{.page = "T1P4", .flow = content::WrittenFlow::Pares, .seisFormas = true,
                                      .items = kWords, .screens = kScreens, .failureClip = "sonidoMal"};

// The labels sit on the wait frames 20 and 30, so a return to one leaves the page waiting again.
// The audio clips have 100 frames, more than the page, so one standing still has been stopped and
// has not just run out.
std::string pairDoc() {
  std::string places;
  for (int k = 1; k <= 4; ++k) {
    const std::string n = std::to_string(k), y = std::to_string(k * 40);
    places += "<place name=\"respuesta" + n + "\" kind=\"text\" input=\"1\" x=\"0\" y=\"" + y +
              "\" w=\"100\" h=\"30\"/><place name=\"p" + n + "_mc\" class=\"Malo\" x=\"110\" y=\"" + y +
              "\"/><place name=\"mal" + n + "\" class=\"Malo\" x=\"160\" y=\"" + y + "\"/>";
  }
  return R"(<content root="Page"><symbol class="Page" frames="43">
    <label name="juego" frame="20"/><label name="juego2" frame="30"/>)" + places + R"(
    <place name="check_btn" kind="button" x="0" y="300" w="60" h="30"/>
    <place name="pistas" class="Malo" x="300" y="0"/>
    <place name="sonidoMal" class="Malo" x="300" y="100"/>
    <place name="audio1" class="Audio" x="400" y="0"/>
    <place name="audio2" class="Audio" x="400" y="100"/>
  </symbol>
  <symbol class="Malo" frames="5" w="40" h="30"/>
  <symbol class="Audio" frames="100" w="40" h="30"/>
</content>)";
}

class PairsFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    bench.open(pairDoc(), kPairRow, kPairs);
    ASSERT_TRUE(bench.runTo(20));
  }
  // Fills blanks first and first + 1, then presses check. The marks of both screens are rested, so
  // a test can also see that the other screen's stay idle.
  void press(const char* a, const char* b, int first) {
    bench.rest({"p1_mc", "p2_mc", "p3_mc", "p4_mc", "mal1", "mal2", "mal3", "mal4", "pistas", "sonidoMal"});
    bench.type("respuesta" + std::to_string(first), a);
    bench.type("respuesta" + std::to_string(first + 1), b);
    ASSERT_TRUE(bench.click("check_btn"));
  }
  // True only when the hint and the wrong sound have both started.
  bool failed() { return bench.started("pistas") && bench.started("sonidoMal"); }
  writtentest::WrittenBench bench;
};

TEST_F(PairsFlow, AScreenPassesWhenBothItsBlanksHaveBeenRight) {
  press("", "", 1);
  EXPECT_TRUE(failed());
  // Frames count from 1, so a sum of 3 over three clips means that all of them are at rest.
  EXPECT_EQ(bench.frameOf("mal1") + bench.frameOf("mal2") + bench.frameOf("p1_mc"), 3) << "no mark for empty blanks";
  EXPECT_TRUE(bench.waitsAt(20));
  press("APPLE ", "PEar", 1);
  EXPECT_TRUE(bench.started("p1_mc"));
  EXPECT_TRUE(bench.started("mal2"));
  EXPECT_TRUE(failed());
  // Blank 1 stays right though its text is now wrong: its wrong mark plays, the screen passes.
  press("Apple  ", "pear", 1);
  EXPECT_TRUE(bench.started("mal1"));
  EXPECT_TRUE(bench.started("p2_mc"));
  EXPECT_FALSE(failed());
  EXPECT_TRUE(bench.page->isPlaying());
  // The pair of screen 1 stops where it stands on the way to screen 2.
  ASSERT_TRUE(bench.runTo(25, 10));
  // Read at run time, because only standing still matters and not the frame it stands on.
  const Frame standing = bench.frameOf("audio1");
  bench.drive.frames(2);
  EXPECT_EQ(bench.frameOf("audio1"), standing);
  EXPECT_FALSE(bench.drive.playing("page.audio2"));
  ASSERT_TRUE(bench.runTo(30, 10));
  // Screen 2's press judges blanks 3 and 4 only.
  press(" plum", "Fig", 3);
  EXPECT_EQ(bench.frameOf("p1_mc") + bench.frameOf("mal1") + bench.frameOf("p2_mc"), 3);
  EXPECT_TRUE(bench.started("mal3"));
  EXPECT_TRUE(bench.started("p4_mc"));
  EXPECT_TRUE(failed());
  EXPECT_TRUE(bench.waitsAt(30));
  // Blank 4 is now empty but was right in the press before, so "plum " for blank 3 completes the
  // screen.
  press("plum ", "", 3);
  EXPECT_TRUE(bench.page->isPlaying());
  ASSERT_TRUE(bench.runTo(40, 20));
}

TEST_F(PairsFlow, APassedScreenIsNotJudgedAgain) {
  press("Apple", "Pear", 1);
  // Frame 22 lies between the two wait frames, with screen 1 passed and screen 2 not yet reached.
  ASSERT_TRUE(bench.runTo(22, 5));
  // Between the screens the check button still holds screen 1's judge, whose
  // work is done: no mark plays again and the page plays on.
  press("Apple", "Pear", 1);
  EXPECT_FALSE(bench.started("p1_mc"));
  EXPECT_FALSE(bench.started("p2_mc"));
  EXPECT_TRUE(bench.page->isPlaying());
  ASSERT_TRUE(bench.runTo(30, 10));
  press("Plum", "Fig", 3);
  ASSERT_TRUE(bench.runTo(40, 20));
  ASSERT_TRUE(bench.waitsAt(40));
  // On the report frame the last screen's judge does nothing either.
  press("Plum", "Fig", 3);
  EXPECT_FALSE(bench.started("p3_mc"));
  EXPECT_TRUE(bench.waitsAt(40));
}

TEST_F(PairsFlow, AScreenPassedByPlayIsJudgedAgainAndAFailedCheckReturnsToItsLabel) {
  bench.marco().pausa();
  bench.marco().tocar();
  // 20 + 2 = 22: play leaves the wait frame although nothing was checked.
  bench.drive.frames(2);
  EXPECT_EQ(bench.at(), 22);
  // The check button still judges screen 1, whose blanks were never right.
  press("Apple", "", 1);
  EXPECT_TRUE(failed());
  EXPECT_TRUE(bench.waitsAt(20)) << "back on the label juego";
  // Blank 1 already counts from the press before; "Pear" supplies the one still missing.
  press("apple", "Pear", 1);
  EXPECT_TRUE(bench.page->isPlaying());
}

}  // namespace
