// The choice pages and the letter game through the shell against the
// simulator: each waits on its questions or words, is answered by clicks,
// reports its step and hands over to the next page.

#include <gtest/gtest.h>

#include <string>

#include "content/choice_pages.h"
#include "content/letter_game.h"
#include "tests/shell/shell_fixture.h"

namespace {

using shelltest::ShellFixture;

class ActivityPage : public ShellFixture {
 protected:
  bool waitsOn(const std::string& id, int frame) {
    return drive().framesUntil([&] { return page(id) && page(id)->currentFrame() == frame; }, 2000) &&
           !page(id)->isPlaying();
  }
  bool clickOn(const std::string& id, const std::string& path) { return click("loader." + id + "." + path); }
  // The page reports its step with its page number and the next page loads.
  void expectReportAndHandOver(const std::string& id, const std::string& next) {
    ASSERT_TRUE(until([&] { return page(next) != nullptr; }, 30000));
    auto reports = requestsOf("registraTiempo");
    ASSERT_EQ(reports.size(), 1u);
    const std::string step = "<nombre_paso xsi:type=\"xsd:string\">" + id.substr(3, 1) + "</nombre_paso>";
    EXPECT_NE(reports[0].body.find(step), std::string::npos);
  }
};

TEST_F(ActivityPage, OneTryChoicePageIsAnsweredQuestionByQuestion) {
  openPage("L1P4");
  for (const content::OneTryQuestion& q : content::oneTryQuestions()) {
    ASSERT_TRUE(waitsOn("L1P4", q.waitsAt)) << "question " << q.number;
    // Right answers on odd questions, wrong on even ones.
    ASSERT_TRUE(clickOn("L1P4", q.number % 2 ? "alternativaBuena.btn" : "alternativaMala"));
  }
  ASSERT_TRUE(drive().framesUntil([&] { return page("L1P4")->currentFrame() > content::kValidaFrame; }, 400));
  EXPECT_EQ(page("L1P4")->currentLabel(), "feedbackmal") << "four right answers";
  expectReportAndHandOver("L1P4", "L1P5");
}

// The clock runs only while a question waits: at rest (or not yet shown)
// through the opening frames, running from its frame 2 on each waiting
// frame, back at rest on frame 1 once the question is answered.
TEST_F(ActivityPage, OneTryChoicePageClockRunsOnlyWhileAQuestionWaits) {
  openPage("L1P4");
  const auto questions = content::oneTryQuestions();
  auto clock = [&] { return drive().clip("shell.loader.L1P4.reloj"); };
  // From the opening's first content frame the clock shows at rest, where the
  // question's clock then runs.
  const char* const restingFace = "shell.loader.L1P4.relojQuieto";
  int runningBefore = 0;
  std::vector<int> framesWithoutClock;
  std::optional<rt::Point> restingAt;
  ASSERT_TRUE(drive().framesUntil(
      [&] {
        const int f = pageFrame("L1P4");
        if (f >= questions[0].waitsAt) return true;
        if (clock() && clock()->isPlaying()) ++runningBefore;
        if (f >= 3 && !drive().visible(restingFace)) framesWithoutClock.push_back(f);
        if (f >= 3 && !restingAt) restingAt = drive().centre(restingFace);
        return false;
      },
      400));
  EXPECT_EQ(runningBefore, 0) << "the clock ran before the first question";
  EXPECT_TRUE(framesWithoutClock.empty()) << "no clock shown on " << framesWithoutClock.size()
                                          << " opening frames, the first " << framesWithoutClock.front();
  EXPECT_FALSE(drive().visible(restingFace)) << "the resting face stays over the running clock";
  ASSERT_TRUE(restingAt.has_value());
  const std::optional<rt::Point> runningAt = drive().centre("shell.loader.L1P4.reloj");
  ASSERT_TRUE(runningAt.has_value());
  EXPECT_EQ(runningAt->x, restingAt->x) << "the resting clock stands elsewhere";
  EXPECT_EQ(runningAt->y, restingAt->y) << "the resting clock stands elsewhere";
  for (const content::OneTryQuestion& q : questions.first(2)) {
    ASSERT_TRUE(waitsOn("L1P4", q.waitsAt)) << "question " << q.number;
    ASSERT_NE(clock(), nullptr);
    EXPECT_TRUE(clock()->isPlaying());
    EXPECT_GE(clock()->currentFrame(), 2);
    ASSERT_TRUE(clickOn("L1P4", "alternativaBuena.btn"));
    EXPECT_FALSE(clock()->isPlaying());
    EXPECT_EQ(clock()->currentFrame(), 1);
  }
}

TEST_F(ActivityPage, RetryChoicePageWaitsUntilEachRightAnswer) {
  openPage("L2P4");
  for (const content::RetryQuestion& q : content::retryQuestions()) {
    ASSERT_TRUE(waitsOn("L2P4", q.waitsAt)) << "question " << q.number;
    ASSERT_TRUE(clickOn("L2P4", "alternativaMala"));
    drive().frames(40);
    EXPECT_EQ(page("L2P4")->currentFrame(), q.waitsAt) << "a wrong answer keeps the question";
    ASSERT_TRUE(clickOn("L2P4", "alternativaBuena"));
  }
  expectReportAndHandOver("L2P4", "L2P5");
  EXPECT_TRUE(requestsOf("registraTiempo").size() == 1u);
}

TEST_F(ActivityPage, LetterGameIsSpelledWordByWord) {
  openPage("L4P3");
  for (const content::RondaPalabra& r : content::rondasPalabra()) {
    ASSERT_TRUE(waitsOn("L4P3", r.stopFrame)) << "word " << r.word;
    if (r.word == 1) {
      ASSERT_TRUE(clickOn("L4P3", "malo1_1"));
    }
    for (int k = r.letters; k >= 1; --k) {
      ASSERT_TRUE(clickOn("L4P3", "ficha" + std::to_string(r.word) + "_" + std::to_string(k)));
    }
    EXPECT_EQ(frameOf("loader.L4P3." + content::slotName(r.word, 1)), content::kSlotFilled);
    // Spelled, not timed out: 30 or 31 frames after the last letter the
    // counter steps the page onto the resume frame, far inside the timer's limit.
    int frames = -1;  // the first look comes before any frame
    ASSERT_TRUE(drive().framesUntil(
        [&] {
          ++frames;
          return page("L4P3")->currentFrame() != r.stopFrame;
        },
        60))
        << "word " << r.word << " still waits 60 frames after its last letter";
    EXPECT_EQ(page("L4P3")->currentFrame(), r.resumeFrame()) << "word " << r.word;
    EXPECT_GE(frames, 30) << "word " << r.word;
    EXPECT_LE(frames, 31) << "word " << r.word;
  }
  expectReportAndHandOver("L4P3", "L4P4");
}

}  // namespace
