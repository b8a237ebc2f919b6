// The choice pages on small inline pages with the client's bindings: L1P4
// (one try per question, a verdict on the right answers) and L2P4 (retry
// until the right alternative).

#include <gtest/gtest.h>

#include <string>

#include "content/choice_pages.h"
#include "lesson/activities/choice_letter_pages.h"
#include "lesson/frame/page_frame.h"
#include "tests/lesson_choice_letters/inline_page.h"

namespace {

using choicetest::place;
using choicetest::symbol;
using dialoguetest::Bench;

// L1P4 with one pair of alternatives per question, the blocker over them,
// the clock, the counters and the feedback clips.
std::string oneTryPage() {
  // The verdict lands on 986 or 1050, and both passages go on to fin at 1178.
  std::string places =
      "<label name=\"back4\" frame=\"1236\"/><label name=\"feedbackbien\" frame=\"986\"/>"
      "<label name=\"feedbackmal\" frame=\"1050\"/><label name=\"fin\" frame=\"1178\"/>";
  places += place("preguntas", "preguntas_mc", 3, 1232, 0, 0);
  const auto qs = content::oneTryQuestions();
  for (std::size_t i = 0; i < qs.size(); ++i) {
    // A pair leaves one frame before the next question waits, so a lookup by name meets the
    // current question's clip. The last pair has no successor and ends at 984.
    const int end = i + 1 < qs.size() ? qs[i + 1].waitsAt - 1 : 984;
    places += place("alternativaBuena", "alternativabien_86", qs[i].waitsAt, end, 100, 200);
    places += place("alternativaMala", "alternativamal_84", qs[i].waitsAt, end, 400, 200);
  }
  places += place("bloqueo", "bloqueo_mc", 219, 985, 0, 0);
  // Each entry holds the instance name, a colon and the class: "mal:MAL_90" places MAL_90 as mal.
  // One placement from 3 to 1232 lets the counters keep their frame from question to question.
  for (const char* m : {"reloj:reloj_mc", "buenas:buenas_mc", "malas:malas_mc", "puntaje:puntaje_mc", "bien:bien_mc",
                        "sonido_estrellas:sonido_estrellas_mc", "mal:MAL_90"}) {
    const std::string s = m;
    places += place(s.substr(0, s.find(':')), s.substr(s.find(':') + 1), 3, 1232, 700, 400);
  }
  // bloqueo_mc has no hit area of its own. Its cover exists on frame 2 alone and spans x 50 to 650
  // and y 150 to 350, over both alternatives at y 200; on frame 1 clicks reach them.
  return "<content root=\"L1P4\"><symbol class=\"L1P4\" frames=\"1236\">" + places + "</symbol>" +
         symbol("preguntas_mc", 9) +
         symbol("alternativabien_86", 60,
                "<label name=\"in\" frame=\"2\"/><place name=\"btn\" kind=\"button\" last=\"60\" w=\"100\" h=\"40\"/>") +
         symbol("alternativamal_84", 44, "<label name=\"in\" frame=\"2\"/>") +
         symbol("bloqueo_mc", 2,
                "<place name=\"cubierta\" kind=\"box\" first=\"2\" last=\"2\" x=\"50\" y=\"150\" w=\"600\" h=\"200\"/>",
                false) +
         symbol("reloj_mc", 100) + symbol("buenas_mc", 9) + symbol("malas_mc", 9) + symbol("puntaje_mc", 9) +
         symbol("bien_mc", 30) + symbol("sonido_estrellas_mc", 20) + symbol("MAL_90", 62) + "</content>";
}

// Loads the inline L1P4 with the client's behaviours, which are registered before the load that is
// handed the registry. The registry is declared ahead of the bench and so is destroyed after it.
class OneTry : public ::testing::Test {
 protected:
  void SetUp() override {
    lesson::registerPageFrames(registry);
    lesson::registerChoiceLetterPages(registry);
    bench.load(oneTryPage(), "U4/L1P4", registry);
  }
  rt::Clip& page() { return *bench.page; }
  // The condition is looked at before the first step, so a page already on the frame succeeds at
  // once. False means that the limit ran out.
  bool runTo(int frame, int limit = 400) {
    return bench.drive.framesUntil([&] { return page().currentFrame() == frame; }, limit);
  }
  int suma() { return page().behaviour<lesson::EleccionUnIntento>()->sumaBuenas; }
  rt::BehaviourRegistry registry;
  Bench bench;
};

// buenas and malas are counts, while puntaje is the frame expected on the score clip. answers
// needs one letter per question, because the test indexes it by question without checking its
// length.
struct OneTryCase {
  const char* name;
  const char* answers;  // per question: 'R' right, 'W' wrong, '-' passed by pause and play
  int buenas, malas, puntaje;
  const char* passage;
};

// GoogleTest finds this overload through the type's namespace and prints the case by name instead
// of as raw bytes.
void PrintTo(const OneTryCase& r, std::ostream* os) { *os << r.name; }

class OneTryRuns : public OneTry, public ::testing::WithParamInterface<OneTryCase> {};

// Every question counts once; the verdict picks the passage; the page always
// reaches its report frame.
TEST_P(OneTryRuns, CountsEveryQuestionOnceAndJudgesTheRightAnswers) {
  const OneTryCase& c = GetParam();
  const auto qs = content::oneTryQuestions();
  for (std::size_t i = 0; i < qs.size(); ++i) {
    SCOPED_TRACE("question " + std::to_string(i + 1));
    ASSERT_TRUE(runTo(qs[i].waitsAt));
    // Reaching the frame does not prove a stop; three more frames on the same number do.
    bench.drive.frames(3);
    ASSERT_EQ(page().currentFrame(), qs[i].waitsAt) << "waits";
    EXPECT_EQ(bench.frameOf("bloqueo"), content::kBlockerOpen);
    EXPECT_TRUE(bench.drive.playing("page.reloj"));
    if (i == 0) {
      EXPECT_EQ(suma(), 0);
    }
    const char a = c.answers[i];
    // Pause followed by play moves the page on without an answer. The click checks are skipped,
    // since no alternative's passage runs and nothing is counted.
    if (a == '-') {
      page().behaviour<lesson::MarcoPagina>()->pausa();
      page().behaviour<lesson::MarcoPagina>()->tocar();
      continue;
    }
    // The right alternative is clicked through its inner button, the wrong one through its own hit
    // area.
    ASSERT_TRUE(bench.click(a == 'R' ? "alternativaBuena.btn" : "alternativaMala"));
    EXPECT_EQ(bench.frameOf("bloqueo"), content::kBlockerClosed);
    EXPECT_EQ(bench.frameOf("reloj"), content::kClockRest);
    // The blocker takes every further click on either alternative.
    EXPECT_FALSE(bench.click("alternativaBuena.btn"));
    EXPECT_FALSE(bench.click("alternativaMala"));
    // The page must stay stopped up to the last frame before the limit: after a right answer it is
    // still at frame 48 and plays at 49, after a wrong one at 59 and 60.
    const int resumesAfter = a == 'R' ? 49 : 60;
    bench.drive.frames(resumesAfter - 1);
    EXPECT_FALSE(page().isPlaying());
    bench.drive.frames(1);
    EXPECT_TRUE(page().isPlaying()) << "the answer's passage moves the page on";
  }
  ASSERT_TRUE(bench.drive.framesUntil([&] { return page().currentFrame() > content::kValidaFrame; }, 200));
  EXPECT_EQ(page().currentLabel(), c.passage);
  // Counter clips start on frame 1 with nothing counted, so six right answers show frame 7.
  EXPECT_EQ(bench.frameOf("buenas"), c.buenas + 1);
  EXPECT_EQ(bench.frameOf("malas"), c.malas + 1);
  // A right answer moves the score one frame up and a wrong one a frame down, but not below 1:
  // WRRRRWRR goes 1, 2, 3, 4, 5, 4, 5, 6.
  EXPECT_EQ(bench.frameOf("puntaje"), c.puntaje);
  // The question counter moves on for passed questions too, so all cases end on 9, eight steps
  // from frame 1.
  EXPECT_EQ(bench.frameOf("preguntas"), 9);
  EXPECT_EQ(suma(), c.buenas);
  ASSERT_TRUE(runTo(1178, 300)) << "both passages jump to fin";
  ASSERT_TRUE(runTo(1233, 100));
}

// Six and five right answers stand on the two sides of the verdict's limit. The case names become
// part of the test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, OneTryRuns,
    ::testing::Values(OneTryCase{"all_right", "RRRRRRRR", 8, 0, 9, "feedbackbien"},
                      OneTryCase{"six_right", "WRRRRWRR", 6, 2, 6, "feedbackbien"},
                      OneTryCase{"five_right", "RRRRRWWW", 5, 3, 3, "feedbackmal"},
                      OneTryCase{"none_right", "WWWWWWWW", 0, 8, 1, "feedbackmal"},
                      // Wrong, wrong, right: the score never goes below its first frame.
                      OneTryCase{"score_floor", "WWRWRRRR", 5, 3, 5, "feedbackmal"},
                      // Passed questions count nothing.
                      OneTryCase{"passed", "RR--RRRR", 6, 0, 7, "feedbackbien"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OneTry, TheClockRunningOutChangesNothingAndTheFrameAfterRestsIt) {
  ASSERT_TRUE(runTo(219));
  // The clock clip has 100 frames, so 250 outlast it more than twice while the question keeps
  // waiting.
  bench.drive.frames(250);
  EXPECT_EQ(page().currentFrame(), 219);
  ASSERT_TRUE(bench.click("alternativaBuena.btn"));
  // The page plays again after 49 frames but leaves 219 on the next one, hence the separate step
  // to 220.
  bench.drive.frames(49);
  EXPECT_TRUE(page().isPlaying());
  bench.drive.frames(1);
  EXPECT_EQ(page().currentFrame(), 220);
  EXPECT_EQ(bench.frameOf("reloj"), content::kClockRest);
  EXPECT_FALSE(bench.drive.playing("page.reloj"));
  // The question counter is checked at 226, by when it has stepped from 1 to 2.
  ASSERT_TRUE(runTo(226, 10));
  EXPECT_EQ(bench.frameOf("preguntas"), 2);
}

// L2P4: one pair per question on the members the right alternative addresses.
std::string retryPage() {
  std::string places = "<label name=\"back4\" frame=\"650\"/>";
  places += place("preguntas", "preguntas_mc", 3, 650, 0, 0);
  const auto qs = content::retryQuestions();
  for (std::size_t i = 0; i < qs.size(); ++i) {
    // The last question has no next one to bound it, so its pair simply stays 20 frames longer.
    const int end = i + 1 < qs.size() ? qs[i + 1].waitsAt - 1 : qs[i].waitsAt + 20;
    places += place("alternativaBuena", "alternativaBuena_mc_124", qs[i].waitsAt, end, 100, 200);
    places += place("alternativaMala", "respuestaMala_mc_128", qs[i].waitsAt, end, 400, 200);
  }
  for (const char* m :
       {"buenas:buenas_mc", "malas:malas_mc", "sonido_estrellas:sonido_estrellas_mc", "mal_mc:mal_mc_clip"}) {
    const std::string s = m;
    places += place(s.substr(0, s.find(':')), s.substr(s.find(':') + 1), 3, 650, 700, 400);
  }
  // The counters need room for the largest case: ten right answers end on frame 11, and three
  // wrong clicks on each of ten questions end on frame 31 of the 41 in malas_mc. There is no
  // blocker here; hiding the wrong alternative does its work.
  return "<content root=\"L2P4\"><symbol class=\"L2P4\" frames=\"650\">" + places + "</symbol>" +
         symbol("preguntas_mc", 11) + symbol("alternativaBuena_mc_124", 40, "<label name=\"in\" frame=\"2\"/>") +
         symbol("respuestaMala_mc_128", 30, "<label name=\"in\" frame=\"2\"/>") + symbol("buenas_mc", 11) +
         symbol("malas_mc", 41) + symbol("sonido_estrellas_mc", 20) + symbol("mal_mc_clip", 24) + "</content>";
}

class Retry : public ::testing::Test {
 protected:
  void SetUp() override {
    lesson::registerPageFrames(registry);
    lesson::registerChoiceLetterPages(registry);
    bench.load(retryPage(), "U4/L2P4", registry);
  }
  rt::Clip& page() { return *bench.page; }
  bool runTo(int frame, int limit = 300) {
    return bench.drive.framesUntil([&] { return page().currentFrame() == frame; }, limit);
  }
  rt::BehaviourRegistry registry;
  Bench bench;
};

// wrongGap also runs after the last wrong click, whereas rightGap runs only between right clicks.
struct RetryCase {
  const char* name;
  int wrongClicks;  // on the wrong alternative before the right one, `wrongGap` frames apart
  int wrongGap;
  int rightClicks;  // on the right alternative, `rightGap` frames apart
  int rightGap;
};

void PrintTo(const RetryCase& r, std::ostream* os) { *os << r.name; }

class RetryQuestionCases : public Retry, public ::testing::WithParamInterface<RetryCase> {};

// On every question: each wrong click counts and restarts the feedback; the
// right one hides the wrong alternative, counts once and resumes once.
TEST_P(RetryQuestionCases, CountsEveryWrongClickAndTheRightAnswerOnce) {
  const RetryCase& c = GetParam();
  const auto qs = content::retryQuestions();
  // Wrong clicks add up over the whole page and are not reset per question.
  int malas = 0;
  for (std::size_t i = 0; i < qs.size(); ++i) {
    SCOPED_TRACE("question " + std::to_string(i + 1));
    ASSERT_TRUE(runTo(qs[i].waitsAt));
    // The counter has already stepped when a question waits: the first shows frame 2.
    EXPECT_EQ(bench.frameOf("preguntas"), static_cast<int>(i) + 2);
    for (int w = 0; w < c.wrongClicks; ++w) {
      ASSERT_TRUE(bench.click("alternativaMala"));
      ++malas;
      // Frame 2 right after the click shows a restart. With a gap of 5 the 24-frame clip is still
      // under way at the second click; with 35 it has had time to end.
      EXPECT_EQ(bench.frameOf("mal_mc"), 2);
      EXPECT_EQ(bench.frameOf("malas"), malas + 1);
      bench.drive.frames(c.wrongGap);
    }
    EXPECT_EQ(page().currentFrame(), qs[i].waitsAt) << "wrong clicks keep the question";
    for (int r = 0; r < c.rightClicks; ++r) {
      ASSERT_TRUE(bench.click("alternativaBuena"));
      EXPECT_FALSE(bench.drive.visible("page.alternativaMala"));
      // A hidden alternative takes no click, so malas cannot grow once the right answer is given.
      EXPECT_FALSE(bench.click("alternativaMala"));
      // No frames run after the last right click, because the 38 frames to the count start there.
      if (r + 1 < c.rightClicks) bench.drive.frames(c.rightGap);
    }
    // The count falls on frame 38 after the last right click. In right_twice the clicks are 10
    // frames apart, so a passage that did not restart would count after 28 and fail the checks at
    // 37.
    bench.drive.frames(37);
    EXPECT_FALSE(page().isPlaying());
    // Until then buenas shows just the earlier questions: on the third it stands on 3, and one
    // frame later on 4.
    EXPECT_EQ(bench.frameOf("buenas"), static_cast<int>(i) + 1);
    bench.drive.frames(1);
    EXPECT_EQ(bench.frameOf("buenas"), static_cast<int>(i) + 2);
    EXPECT_EQ(bench.frameOf("sonido_estrellas"), 2);
    EXPECT_TRUE(page().isPlaying());
  }
  ASSERT_TRUE(runTo(647, 200));
  EXPECT_EQ(bench.frameOf("buenas"), 11);
  EXPECT_EQ(bench.frameOf("malas"), malas + 1);
}

// The gaps place the repeated clicks inside or after the running passage, so both restarting and
// counting are exercised.
INSTANTIATE_TEST_SUITE_P(Clicks, RetryQuestionCases,
                         ::testing::Values(RetryCase{"right_at_once", 0, 0, 1, 0},
                                           RetryCase{"three_wrong_then_right", 3, 35, 1, 0},
                                           // A wrong click during the wrong passage counts again.
                                           RetryCase{"wrong_during_passage", 2, 5, 1, 0},
                                           // A second right click restarts the passage; it counts at its end.
                                           RetryCase{"right_twice", 0, 0, 2, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Retry, PauseAndPlayPassTheQuestionUncounted) {
  ASSERT_TRUE(runTo(178));
  auto* marco = page().behaviour<lesson::MarcoPagina>();
  marco->pausa();
  marco->tocar();
  // By 217 the question counter has moved on to 3, while both answer counters still rest on their
  // first frame.
  ASSERT_TRUE(runTo(217, 60));
  EXPECT_EQ(bench.frameOf("buenas"), 1);
  EXPECT_EQ(bench.frameOf("malas"), 1);
  EXPECT_EQ(bench.frameOf("preguntas"), 3);
}

}  // namespace
