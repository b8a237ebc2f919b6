// The dialogue clip's start and end on its page, the speaker buttons' three
// variants and the glossary's freeze and resume of the dialogue.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "presentation_fixture.h"

namespace {

using content::ClipEnd;
using content::Wiring;
using fixture::PresentationPage;
using Strings = std::vector<std::string>;

PresentationPage narrated() { return PresentationPage(fixture::clipData(Wiring::A, ClipEnd::ResumePageThenStop)); }

TEST(DialogueClipOnItsPage, UnwiredOnFrameOneThenEndsTheWaitOnEachArrivalAtItsEnd) {
  auto f = narrated();
  f.drive.frames(2);  // page frame 3: video1 comes on at its frame 1, not yet wired
  ASSERT_EQ(f.video().currentFrame(), 1);
  ASSERT_TRUE(f.drive.click("page.video1.adelantar_btn"));
  EXPECT_EQ(f.video().currentFrame(), 1);
  f.drive.frames(1);
  EXPECT_EQ(f.pose(1), 4);  // frame 2 wires, then both speakers to pose 4
  EXPECT_EQ(f.pose(2), 4);
  f.playTo(299);
  EXPECT_EQ(f.page->currentFrame(), fixture::kWaitFrame);
  EXPECT_FALSE(f.page->isPlaying());
  f.drive.frames(1);
  EXPECT_EQ(f.video().currentFrame(), 300);
  EXPECT_FALSE(f.video().isPlaying());
  EXPECT_TRUE(f.page->isPlaying());
  f.drive.frames(5);
  EXPECT_EQ(f.video().currentFrame(), 300);
  // A jump back and a second arrival resume the page wherever it stands.
  f.page->gotoAndStop(15);
  ASSERT_TRUE(f.drive.click("page.video1.renicio_btn"));
  f.playTo(299);
  EXPECT_FALSE(f.page->isPlaying());
  f.drive.frames(1);
  EXPECT_TRUE(f.page->isPlaying());
  EXPECT_EQ(f.page->currentFrame(), 15);
}

TEST(DialogueClipOnItsPage, EndKinds) {
  const std::pair<ClipEnd, bool> cases[] = {
      {ClipEnd::ResumePageThenStop, true}, {ClipEnd::StopThenResumePage, true}, {ClipEnd::StopOnly, false}};
  for (auto [end, resumes] : cases) {
    PresentationPage f(fixture::clipData(Wiring::B, end));
    f.playTo(300);
    EXPECT_FALSE(f.video().isPlaying());
    EXPECT_EQ(f.page->isPlaying(), resumes);
  }
}

// Speaker buttons: sp1 stop-first, sp2 no-stop, sp3 stop-after (its phrase
// laid from frame 3).
TEST(SpeakerButtons, ReplayThePhraseAndCutOrKeepOtherSoundsAsTheVariantSays) {
  auto f = narrated();
  f.playTo(40);
  ASSERT_TRUE(f.sounding("dialogo"));
  EXPECT_EQ(f.drive.frame("page.sp1"), 1);  // at rest

  // No-stop: its phrase joins the dialogue.
  ASSERT_TRUE(f.drive.click("page.sp2"));
  EXPECT_EQ(f.audio.soundingNow(), (Strings{"dialogo", "frase2"}));
  f.drive.frames(5);
  // Stop-first while the other phrase and the dialogue sound: both cut, its
  // own phrase plays; the other button and the dialogue clip play on.
  rt::Frame videoAt = f.video().currentFrame();
  ASSERT_TRUE(f.drive.click("page.sp1"));
  EXPECT_EQ(f.audio.soundingNow(), (Strings{"frase1"}));
  EXPECT_TRUE(f.drive.playing("page.sp2"));
  EXPECT_TRUE(f.video().isPlaying());
  EXPECT_EQ(f.video().currentFrame(), videoAt);
  // The timelines carry their sounds on: the dialogue and the other phrase
  // are heard again on their next frames.
  f.drive.frames(1);
  EXPECT_EQ(f.audio.soundingNow(), (Strings{"frase1", "dialogo", "frase2"}));

  // A second click halfway restarts the phrase from frame 2.
  f.drive.frames(8);
  size_t before = f.audio.events.size();
  ASSERT_TRUE(f.drive.click("page.sp1"));
  EXPECT_EQ(f.drive.frame("page.sp1"), 2);
  bool restarted = false;
  for (size_t i = before; i < f.audio.events.size(); ++i) {
    const auto& e = f.audio.events[i];
    restarted |= e.kind == rt::RecordingAudio::Event::Start && e.sound == "frase1" && e.offsetMs == 0;
  }
  EXPECT_TRUE(restarted);

  // Stop-after: everything sounding is cut at the click, its phrase is heard
  // from its start on the next frame; the button runs to frame N and stops.
  ASSERT_TRUE(f.drive.click("page.sp3"));
  EXPECT_TRUE(f.audio.soundingNow().empty());
  f.drive.frames(1);
  EXPECT_TRUE(f.sounding("frase3"));
  f.drive.frames(30);
  EXPECT_EQ(f.drive.frame("page.sp3"), 20);
  EXPECT_FALSE(f.drive.playing("page.sp3"));
  // Done behaves as resting: a click plays the whole phrase again.
  ASSERT_TRUE(f.drive.click("page.sp3"));
  EXPECT_EQ(f.drive.frame("page.sp3"), 2);
  EXPECT_TRUE(f.drive.playing("page.sp3"));
}

TEST(Glossary, OpenFreezesTheDialogueCloseLetsItRunOn) {
  auto f = narrated();
  f.playTo(40);
  ASSERT_TRUE(f.drive.click("page.sp2"));
  ASSERT_TRUE(f.drive.click("page.glosario.btn"));
  EXPECT_EQ(f.drive.frame("page.glosario"), 2);
  EXPECT_TRUE(f.audio.soundingNow().empty());
  EXPECT_FALSE(f.video().isPlaying());
  EXPECT_TRUE(f.drive.playing("page.sp2"));  // a phrase's timeline runs on
  f.drive.frames(30);
  EXPECT_EQ(f.video().currentFrame(), 40);
  EXPECT_FALSE(f.page->isPlaying());  // the page waits as long as the panel is open

  // Page turns step the open panel; a turn stops no sound and leaves video1.
  ASSERT_TRUE(f.drive.click("page.glosario.sig"));
  EXPECT_EQ(f.drive.frame("page.glosario"), 3);
  ASSERT_TRUE(f.drive.click("page.glosario.ant"));
  EXPECT_EQ(f.drive.frame("page.glosario"), 2);

  ASSERT_TRUE(f.drive.click("page.glosario.cerrar_btn"));
  EXPECT_EQ(f.drive.frame("page.glosario"), 1);
  EXPECT_TRUE(f.video().isPlaying());
  f.drive.frames(1);
  EXPECT_EQ(f.video().currentFrame(), 41);
  EXPECT_EQ(f.audio.soundingNow(), (Strings{"dialogo"}));  // the cut phrase is not started again
}

TEST(Glossary, BackFromItsFirstPageClosesWithoutTheCloseStepsAndReopeningRunsTheClipAgain) {
  auto f = narrated();
  f.playTo(40);
  ASSERT_TRUE(f.drive.click("page.glosario.btn"));
  ASSERT_TRUE(f.drive.click("page.glosario.ant"));
  EXPECT_EQ(f.drive.frame("page.glosario"), 1);
  f.drive.frames(5);
  EXPECT_EQ(f.video().currentFrame(), 40);  // still frozen
  // Pause by the clip's own stop, then open and close: the close resumes it.
  ASSERT_TRUE(f.drive.click("page.glosario.btn"));
  ASSERT_TRUE(f.drive.click("page.glosario.cerrar_btn"));
  f.drive.frames(1);
  EXPECT_EQ(f.video().currentFrame(), 41);
  // One page on from the closed panel shows it open without freezing video1.
  ASSERT_TRUE(f.drive.click("page.glosario.sig"));
  EXPECT_EQ(f.drive.frame("page.glosario"), 2);
  EXPECT_TRUE(f.video().isPlaying());
}

TEST(Glossary, CloseOnTheEndFrameLeavesTheClipStandingThere) {
  auto f = narrated();
  f.playTo(300);
  f.page->gotoAndStop(15);
  ASSERT_TRUE(f.drive.click("page.glosario.btn"));
  ASSERT_TRUE(f.drive.click("page.glosario.cerrar_btn"));
  f.drive.frames(3);
  EXPECT_EQ(f.video().currentFrame(), 300);
  EXPECT_FALSE(f.page->isPlaying());
}

}  // namespace
