// The dialogue clip's controls on a clip played along from its page: jumps
// near both ends, pause and resume on a playing and a standing clip, landing
// on a cue frame and on the end frame, with the speakers' poses, the
// dialogue's sound and the page after each.

#include <gtest/gtest.h>

#include <functional>

#include "presentation_fixture.h"
#include "tests/table_rows.h"

namespace {

using content::ClipEnd;
using content::Wiring;
using fixture::PresentationPage;

enum class Start { Playing, Standing };
enum class Press { Forward, Back, Stop, Play };

struct Case {
  const char* what;
  Wiring wiring;
  rt::Frame at;  // the clip is played along to this frame
  Start start;
  std::vector<Press> presses;
  rt::Frame frame;  // where the clip shows after the presses
  bool playing;
  int pose1, pose2;
  bool dialogueSounds;  // one frame after the presses
  bool pageResumed;     // the presses made the page play
  bool backPosesFirst = false;
};

const char* button(Press p) {
  switch (p) {
    case Press::Forward: return "page.video1.adelantar_btn";
    case Press::Back: return "page.video1.renicio_btn";
    case Press::Stop: return "page.video1.parar_btn";
    case Press::Play: return "page.video1.avanzar_btn";
  }
  return "";
}

using P = Press;
const Case kCases[] = {
    // Variant A (the narrated pages' clips).
    {"forward inside the first run", Wiring::A, 55, Start::Playing, {P::Forward}, 155, true, 1, 1, true, false},
    {"forward onto a cue frame: the cue runs, then both to pose 1", Wiring::A, 50, Start::Playing, {P::Forward}, 150,
     true, 1, 1, true, false},
    {"back near the start lands on frame 1", Wiring::A, 30, Start::Playing, {P::Back}, 1, true, 1, 1, true, false},
    {"back from 102 lands on 2: its cues run, then both to pose 1", Wiring::A, 102, Start::Playing, {P::Back}, 2, true,
     1, 1, true, false},
    {"forward near the end lands on E and ends the wait", Wiring::A, 250, Start::Playing, {P::Forward}, 300, false, 1,
     1, false, true},
    {"forward from 200 lands exactly on E", Wiring::A, 200, Start::Playing, {P::Forward}, 300, false, 1, 1, false, true},
    {"forward on E stays on E", Wiring::A, 300, Start::Standing, {P::Forward}, 300, false, 1, 1, false, false},
    {"back from E plays the last 100 frames again", Wiring::A, 300, Start::Standing, {P::Back}, 200, true, 1, 1, true,
     false},
    {"stop while playing: speakers to pose 1, silence", Wiring::A, 65, Start::Playing, {P::Stop}, 65, false, 1, 1,
     false, false},
    {"stop on a standing clip changes nothing", Wiring::A, 65, Start::Standing, {P::Stop}, 65, false, 1, 1, false,
     false},
    {"play on a standing clip: next frame, poses not restored", Wiring::A, 55, Start::Standing, {P::Play}, 56, true, 1,
     1, true, false},
    {"play on a playing clip steps onto the next cue at once", Wiring::A, 49, Start::Playing, {P::Play}, 50, true, 2,
     4, true, false},
    {"play on E stays on E", Wiring::A, 300, Start::Standing, {P::Play}, 300, false, 1, 1, false, false},
    {"stop, then a jump: the pause is over", Wiring::A, 65, Start::Standing, {P::Forward}, 165, true, 1, 1, true,
     false},
    // Variant B (wired on frame 1; pause stops; resume plays on).
    {"B: stop while playing", Wiring::B, 55, Start::Playing, {P::Stop}, 55, false, 1, 1, false, false},
    {"B: play on a standing clip plays on from its frame", Wiring::B, 55, Start::Standing, {P::Play}, 55, true, 1, 1,
     true, false},
    {"B: play on a playing clip changes nothing", Wiring::B, 55, Start::Playing, {P::Play}, 55, true, 2, 4, true,
     false},
    {"B: forward near the end lands on E", Wiring::B, 280, Start::Playing, {P::Forward}, 300, false, 1, 1, false,
     true},
    {"B: play on E stays on E", Wiring::B, 300, Start::Standing, {P::Play}, 300, false, 1, 1, false, false},
    // A back control that resets the poses before its jump: the landing cue stands.
    {"back with poses first onto a cue frame keeps its pose", Wiring::A, 150, Start::Playing, {P::Back}, 50, true, 2,
     1, true, false, true},
};

void PrintTo(const Case& r, std::ostream* os) { *os << r.what; }

class Controls : public ::testing::TestWithParam<Case> {};

TEST_P(Controls, FrameStatePosesSoundAndPage) {
  const Case& c = GetParam();
  PresentationPage f(fixture::clipData(c.wiring, ClipEnd::ResumePageThenStop, c.backPosesFirst));
  if (c.at == 300) {
    f.playTo(299);
    f.drive.frames(1);  // the clip reaches E by playing and ends
    ASSERT_TRUE(f.page->isPlaying());
    f.page->gotoAndStop(15);  // the page stands elsewhere: does the control resume it again?
  } else {
    f.playTo(c.at);
    if (c.start == Start::Standing) {
      ASSERT_TRUE(f.drive.click(button(P::Stop)));
    }
  }
  ASSERT_EQ(f.page->isPlaying(), false);
  for (Press p : c.presses) ASSERT_TRUE(f.drive.click(button(p))) << c.what;
  EXPECT_EQ(f.video().currentFrame(), c.frame) << c.what;
  EXPECT_EQ(f.video().isPlaying(), c.playing) << c.what;
  EXPECT_EQ(f.pose(1), c.pose1) << c.what;
  EXPECT_EQ(f.pose(2), c.pose2) << c.what;
  EXPECT_EQ(f.page->isPlaying(), c.pageResumed) << c.what;
  // The dialogue is heard as the clip plays on, and only then.
  f.drive.frames(1);
  EXPECT_EQ(f.sounding("dialogo"), c.dialogueSounds) << c.what;
}

INSTANTIATE_TEST_SUITE_P(DialogueClip, Controls, ::testing::ValuesIn(kCases), tablerows::nameBy(&Case::what));

}  // namespace
