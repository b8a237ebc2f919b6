// Feedback clips (resting, started from frame 2, the resuming kind handing
// the page back) and counter clips (one frame per step, bounded at both ends).

#include <gtest/gtest.h>

#include "lesson/written/feedback_clips.h"
#include "tests/lesson_dialogue/page_bench.h"

namespace {

// The registry's key for the page. The lesson helpers take the bare "T1P1" and must arrive at this
// same key for their classes to be bound on load.
constexpr const char* kFile = "U4/T1P1";
// The three lengths differ, so the last frames the tests read (6, 5 and 4) tell the clips apart.
// The sounds start on frame 2, which leaves the resting frame silent.
constexpr const char* kDoc = R"(<content root="Page">
  <symbol class="Page" frames="30">
    <place name="bien" class="Bien"/>
    <place name="malo" class="Malo"/>
    <place name="cuenta" class="Cuenta"/>
  </symbol>
  <symbol class="Bien" frames="6"><sound name="bien" first="2" last="6"/></symbol>
  <symbol class="Malo" frames="5"><sound name="malo" first="2" last="5"/></symbol>
  <symbol class="Cuenta" frames="4"/>
</content>)";

constexpr rt::Frame kWait = 10;

// The page is left stopped on kWait, so a test can read a resume from the page playing again.
class FeedbackClips : public ::testing::Test {
 protected:
  void SetUp() override {
    // Bound directly, because registerResumingFeedback takes no class name: it picks the classes
    // from the page id.
    registry.add(kFile, "Bien", [](rt::Clip& c, const rt::BindContext&) { lesson::bindRespuestaReanuda(c); });
    lesson::registerPlainFeedback(registry, "T1P1", "Malo");
    lesson::registerCounter(registry, "T1P1", "Cuenta");
    bench.load(kDoc, kFile, registry);
    bench.page->setFrameScript(kWait, [p = bench.page] { p->stop(); });
    // Three frames more than needed, so a page that missed its stop would be past kWait by the
    // check below.
    bench.drive.frames(kWait + 3);
    ASSERT_EQ(bench.page->currentFrame(), kWait);
  }
  rt::Clip* clip(const char* name) { return bench.clip(name); }
  rt::BehaviourRegistry registry;
  dialoguetest::Bench bench;
};

TEST_F(FeedbackClips, RestUntilStartedThenPlayOnce) {
  for (const char* name : {"bien", "malo"}) {
    EXPECT_EQ(bench.frameOf(name), 1) << name;
    EXPECT_FALSE(bench.drive.playing(std::string("page.") + name)) << name;
  }
  lesson::iniciarRespuesta(clip("malo"));
  EXPECT_EQ(bench.frameOf("malo"), 2);
  // Only three frames remain after frame 2. A looping clip would be back on 2 after ten, so
  // resting on 5 shows that it stopped.
  bench.drive.frames(10);
  EXPECT_EQ(bench.frameOf("malo"), 5) << "the plain kind gives its feedback once";
  EXPECT_EQ(bench.page->currentFrame(), kWait) << "and never touches the page";
  lesson::iniciarRespuesta(clip("malo"));
  EXPECT_EQ(bench.frameOf("malo"), 2);
  // A null clip must be accepted; the test only has to get past this call.
  lesson::iniciarRespuesta(nullptr);
}

TEST_F(FeedbackClips, ResumingKindResumesThePageAtItsEnd) {
  lesson::iniciarRespuesta(clip("bien"));
  // 2 + 3 = 5, one frame short of the end, so the first play has not resumed the page yet.
  bench.drive.frames(3);
  EXPECT_EQ(bench.frameOf("bien"), 5);
  // A second start restarts the feedback: one resume, at the end of the second play.
  lesson::iniciarRespuesta(clip("bien"));
  // Six frames have now run since the first start. An end still pending from that play would
  // already have set the page going.
  bench.drive.frames(3);
  EXPECT_EQ(bench.frameOf("bien"), 5);
  EXPECT_FALSE(bench.page->isPlaying());
  bench.drive.frames(1);
  EXPECT_EQ(bench.frameOf("bien"), 6);
  EXPECT_FALSE(bench.drive.playing("page.bien"));
  EXPECT_TRUE(bench.page->isPlaying());
  // The resume leaves the page on kWait, so two more frames bring it to 12.
  bench.drive.frames(2);
  EXPECT_EQ(bench.page->currentFrame(), kWait + 2);

  // Started again after its end: frames 2..6 again and another resume.
  bench.page->stop();
  lesson::iniciarRespuesta(clip("bien"));
  bench.drive.frames(4);
  EXPECT_TRUE(bench.page->isPlaying());
  // A resume of a page already playing changes nothing.
  lesson::iniciarRespuesta(clip("bien"));
  // Taken while the page plays. Moving on by exactly four shows that the resume at the clip's end
  // neither jumps nor halts it.
  const rt::Frame before = bench.page->currentFrame();
  bench.drive.frames(4);
  EXPECT_EQ(bench.page->currentFrame(), before + 4);
}

TEST_F(FeedbackClips, CountersStepOneFrameAndStayWithinTheirFrames) {
  rt::Clip* c = clip("cuenta");
  bench.drive.frames(3);
  EXPECT_EQ(c->currentFrame(), 1);
  // Three steps from frame 1 reach 4, the last frame.
  for (int i = 0; i < 3; ++i) lesson::avanzarContador(c);
  EXPECT_EQ(c->currentFrame(), 4);
  lesson::avanzarContador(c);
  bench.drive.frames(3);
  EXPECT_EQ(c->currentFrame(), 4) << "past its last frame it keeps the last";
  lesson::retrocederContador(c);
  lesson::retrocederContador(c);
  EXPECT_EQ(c->currentFrame(), 2);
  // From 2, the first step reaches 1 and the other two are spent at the bound.
  for (int i = 0; i < 3; ++i) lesson::retrocederContador(c);
  EXPECT_EQ(c->currentFrame(), 1) << "never below frame 1";
  // Steps spent at a bound are not remembered: 1 + 2 - 1 = 2.
  lesson::avanzarContador(c);
  lesson::avanzarContador(c);
  lesson::retrocederContador(c);
  bench.drive.frames(2);
  EXPECT_EQ(c->currentFrame(), 2);
}

TEST(FeedbackTable, ResumingClassesAndTheirEnds) {
  rt::BehaviourRegistry registry;
  lesson::registerResumingFeedback(registry, "L3P3");
  ASSERT_NE(registry.find("U4/L3P3", "respuestaBien_mccopy_53"), nullptr);
  // A class with a similar name stays unbound on this page.
  EXPECT_EQ(registry.find("U4/L3P3", "respuestaBien_mc_113"), nullptr);
  EXPECT_EQ(registry.find("U4/L3P3", "respuestaBien_mccopy_53")->addresses.front().frame, 50);
  lesson::registerResumingFeedback(registry, "L1P4");
  EXPECT_NE(registry.find("U4/L1P4", "MAL_90"), nullptr);
}

}  // namespace
