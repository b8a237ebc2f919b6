// The six dialogue clips of lessons 3 and 4 as the client binds them, each
// on a small page of its own built from its data: the differences between
// them (wiring frame, back button, what the jumps, the pause and the resume
// do to the poses and the frame, whether the end resumes the page), the
// copies against their page-5 originals, and the dialogues' own moments
// played through: jumps over cues, pause and resume inside a turn, a jump
// onto the end. The page carries both spellings of the back button, so a
// wrong name in the data shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/dialogue_clip.h"
#include "lesson/dialogue/dialogue_pages.h"
#include "tests/lesson_dialogue/page_bench.h"

namespace {

using content::DialogueClipData;
using content::Frame;
using dialoguetest::Bench;

constexpr int kWaitFrame = 5;

// A page whose root stops on kWaitFrame, with the clip of `data` on video1:
// its speakers (four poses each) and the five control buttons.
std::string pageDoc(const DialogueClipData& data) {
  std::string places, symbols;
  for (int n = 1; n <= 2; ++n) {
    if (!data.hasSpeaker(n)) continue;
    const std::string name(data.speakers[static_cast<std::size_t>(n - 1)]);
    places += "<place name=\"" + name + "\" class=\"" + lesson::speakerClassOf(name) + "\"/>";
    symbols += "<symbol class=\"" + lesson::speakerClassOf(name) + "\" frames=\"4\" w=\"40\" h=\"40\"/>";
  }
  int x = 0;
  for (const char* b : {"adelantar_btn", "renicio_btn", "reinicio_btn", "parar_btn", "avanzar_btn"}) {
    places += "<place name=\"" + std::string(b) + "\" kind=\"button\" x=\"" + std::to_string(x) +
              "\" y=\"300\" w=\"50\" h=\"30\"/>";
    x += 60;
  }
  const std::string cls(data.className);
  return "<content root=\"Page\"><symbol class=\"Page\" frames=\"30\"><place name=\"video1\" class=\"" + cls +
         "\"/></symbol><symbol class=\"" + cls + "\" frames=\"" + std::to_string(data.endFrame) +
         "\" w=\"400\" h=\"400\"><sound name=\"dialogue\"/>" + places + "</symbol>" + symbols + "</content>";
}

// A bound page of one clip of the tables.
class ClipPage {
 public:
  ClipPage(const char* page, const char* className) {
    data = content::findDialogueClip(page, className);
    if (!data) return;
    lesson::registerDialoguePages(registry);
    bench.load(pageDoc(*data), std::string("U4/") + page, registry);
    bench.page->setFrameScript(kWaitFrame, [p = bench.page] { p->stop(); });
    video = bench.clip("video1");
  }
  int pose(int speaker) {
    return bench.frameOf("video1." + std::string(data->speakers[static_cast<std::size_t>(speaker - 1)]));
  }
  rt::Clip* speakerClip(int speaker) {
    return bench.clip("video1." + std::string(data->speakers[static_cast<std::size_t>(speaker - 1)]));
  }
  bool click(const std::string& button) { return bench.click("video1." + button); }
  // Plays the clip on from where it stands until it shows `frame`.
  void playTo(Frame frame) { bench.drive.frames(frame - video->currentFrame()); }

  const DialogueClipData* data = nullptr;
  rt::BehaviourRegistry registry;
  Bench bench;
  rt::Clip* video = nullptr;
};

// What the clips' data says, as the Parts name the differences.
struct ClipCase {
  const char* page;
  const char* className;
  Frame endFrame;
  Frame wiringFrame;
  const char* backButton;
  const char* speaker1;
  const char* speaker2;
  bool jumpsSetPoseOne;  // else the jumps leave both poses
  bool resumeStepsOne;   // avanzarVIDEO shows the next frame at once, else plays on
  bool resumesPage;      // the end step resumes the page, else only stops
};

void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.page; }

const ClipCase kClips[] = {
    {"L3P5", "Symbol1copy_1", 1871, 1, "renicio_btn", "hablante3", "hablante4", true, false, true},
    {"L3P6", "Symbol1copy3_35", 1871, 1, "reinicio_btn", "hablante3", "hablante4", true, false, false},
    {"L3P8", "Symbol1copy_1", 1419, 2, "renicio_btn", "hablante1", "hablante2", true, true, true},
    {"L4P5", "Symbol1copy_1", 1456, 1, "renicio_btn", "hablante7", "jefe", true, false, true},
    {"L4P6", "Symbol1copy3_42", 1456, 1, "reinicio_btn", "hablante7", "jefe", true, false, false},
    {"L4P8", "Symbol1copy_1", 1184, 2, "renicio_btn", "hablante1", "hablante2", false, true, true},
};

class DialogueClipCases : public ::testing::TestWithParam<ClipCase> {
 protected:
  void SetUp() override {
    const ClipCase& c = GetParam();
    clip = std::make_unique<ClipPage>(c.page, c.className);
    ASSERT_NE(clip->data, nullptr);
    ASSERT_NE(clip->video, nullptr);
  }
  // A frame past the wiring frame from which a jump of 100 either way lands
  // on no cue, so the landing frame's script leaves the poses alone.
  Frame quietFrame() const {
    auto cueOn = [&](Frame f) {
      return std::any_of(clip->data->cues.begin(), clip->data->cues.end(),
                         [f](const content::TalkCue& t) { return t.frame == f; });
    };
    Frame f = 300;
    while (cueOn(f) || cueOn(f + 100) || cueOn(f - 100)) ++f;
    return f;
  }
  std::unique_ptr<ClipPage> clip;
};

TEST_P(DialogueClipCases, DataNamesItsSpeakersAndButtons) {
  const ClipCase& c = GetParam();
  const DialogueClipData& d = *clip->data;
  EXPECT_EQ(d.endFrame, c.endFrame);
  EXPECT_EQ(d.wiringFrame(), c.wiringFrame);
  EXPECT_EQ(d.backButton, c.backButton);
  EXPECT_EQ(d.speakers[0], c.speaker1);
  EXPECT_EQ(d.speakers[1], c.speaker2);
}

TEST_P(DialogueClipCases, ControlsAnswerFromTheirWiringFrame) {
  const ClipCase& c = GetParam();
  ASSERT_EQ(clip->video->currentFrame(), 1);
  ASSERT_TRUE(clip->click("adelantar_btn"));
  EXPECT_EQ(clip->video->currentFrame(), c.wiringFrame == 1 ? 101 : 1);
  clip->bench.drive.frames(1);
  ASSERT_TRUE(clip->click("adelantar_btn"));
  EXPECT_EQ(clip->video->currentFrame(), c.wiringFrame == 1 ? 202 : 102);
}

TEST_P(DialogueClipCases, OnlyItsBackButtonJumpsBackAndOntoTheWiringFrameWiresOnce) {
  const ClipCase& c = GetParam();
  const std::string other = std::string(c.backButton) == "renicio_btn" ? "reinicio_btn" : "renicio_btn";
  clip->playTo(c.wiringFrame + 100);
  ASSERT_TRUE(clip->click(other));
  EXPECT_EQ(clip->video->currentFrame(), c.wiringFrame + 100);
  ASSERT_TRUE(clip->click(c.backButton));
  EXPECT_EQ(clip->video->currentFrame(), c.wiringFrame);
  EXPECT_TRUE(clip->video->isPlaying());
  ASSERT_TRUE(clip->click("adelantar_btn"));
  EXPECT_EQ(clip->video->currentFrame(), c.wiringFrame + 100) << "one press, one jump";
}

TEST_P(DialogueClipCases, JumpsSetBothPosesToOneOrLeaveThem) {
  const ClipCase& c = GetParam();
  const Frame from = quietFrame();
  clip->bench.drive.frames(2);  // past either wiring frame
  for (const char* button : {"adelantar_btn", c.backButton}) {
    SCOPED_TRACE(button);
    clip->video->gotoAndPlay(from);
    clip->speakerClip(1)->gotoAndStop(2);
    clip->speakerClip(2)->gotoAndStop(3);
    const auto stopAlls = clip->bench.mixer.stopAllCount();
    ASSERT_TRUE(clip->click(button));
    EXPECT_EQ(clip->video->currentFrame(), std::string(button) == "adelantar_btn" ? from + 100 : from - 100);
    EXPECT_EQ(clip->pose(1), c.jumpsSetPoseOne ? 1 : 2);
    EXPECT_EQ(clip->pose(2), c.jumpsSetPoseOne ? 1 : 3);
    EXPECT_EQ(clip->bench.mixer.stopAllCount(), stopAlls) << "a jump stops no sound";
  }
}

TEST_P(DialogueClipCases, PauseSilencesStandsAndSetsPoseOneThenResumeGoesOn) {
  const ClipCase& c = GetParam();
  const Frame at = quietFrame();
  clip->bench.drive.frames(2);
  clip->video->gotoAndPlay(at);
  clip->speakerClip(1)->gotoAndStop(2);
  clip->speakerClip(2)->gotoAndStop(2);
  const auto stopAlls = clip->bench.mixer.stopAllCount();
  ASSERT_TRUE(clip->click("parar_btn"));
  EXPECT_EQ(clip->bench.mixer.stopAllCount(), stopAlls + 1);
  EXPECT_EQ(clip->pose(1), 1);
  EXPECT_EQ(clip->pose(2), 1);
  clip->bench.drive.frames(3);
  EXPECT_EQ(clip->video->currentFrame(), at) << "stands where it was";
  ASSERT_TRUE(clip->click("avanzar_btn"));
  EXPECT_TRUE(clip->video->isPlaying());
  EXPECT_EQ(clip->video->currentFrame(), c.resumeStepsOne ? at + 1 : at);
  clip->bench.drive.frames(1);
  EXPECT_EQ(clip->video->currentFrame(), c.resumeStepsOne ? at + 2 : at + 1);
  EXPECT_EQ(clip->bench.mixer.stopAllCount(), stopAlls + 1) << "only the pause stops sounds";
}

TEST_P(DialogueClipCases, TheEndStopsTheClipAndResumesThePageOrNot) {
  const ClipCase& c = GetParam();
  clip->bench.drive.frames(kWaitFrame + 2);
  ASSERT_EQ(clip->bench.page->currentFrame(), kWaitFrame);
  ASSERT_FALSE(clip->bench.page->isPlaying());
  clip->playTo(c.endFrame);
  EXPECT_FALSE(clip->video->isPlaying());
  EXPECT_EQ(clip->bench.page->isPlaying(), c.resumesPage);
  clip->bench.drive.frames(3);
  EXPECT_EQ(clip->video->currentFrame(), c.endFrame);
  EXPECT_EQ(clip->bench.page->currentFrame(), c.resumesPage ? kWaitFrame + 3 : kWaitFrame);
}

TEST_P(DialogueClipCases, AForwardJumpOntoTheEndEndsTheDialogue) {
  const ClipCase& c = GetParam();
  clip->bench.drive.frames(kWaitFrame + 2);
  clip->video->gotoAndPlay(c.endFrame - 100);
  ASSERT_TRUE(clip->click("adelantar_btn"));
  EXPECT_EQ(clip->video->currentFrame(), c.endFrame);
  EXPECT_FALSE(clip->video->isPlaying());
  EXPECT_EQ(clip->bench.page->isPlaying(), c.resumesPage);
}

INSTANTIATE_TEST_SUITE_P(LessonsThreeAndFour, DialogueClipCases, ::testing::ValuesIn(kClips),
                         [](const auto& info) { return std::string(info.param.page); });

// A page-6 copy is its page-5 dialogue with another class, another back
// button name and an end that only stops.
TEST(DialogueClipCopies, DifferFromTheirPageFiveDialogueInThreePoints) {
  for (auto [copy, original] : {std::pair{"L3P6", "L3P5"}, std::pair{"L4P6", "L4P5"}}) {
    SCOPED_TRACE(copy);
    const DialogueClipData *a = nullptr, *b = nullptr;
    for (const auto& clip : content::lessonDialogueClipsL34()) {
      if (clip.page == copy) a = &clip;
      if (clip.page == original) b = &clip;
    }
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->className, b->className);
    EXPECT_EQ(a->backButton, "reinicio_btn");
    EXPECT_EQ(b->backButton, "renicio_btn");
    EXPECT_EQ(a->end, content::ClipEnd::StopOnly);
    EXPECT_EQ(b->end, content::ClipEnd::StopThenResumePage);
    EXPECT_EQ(a->endFrame, b->endFrame);
    EXPECT_EQ(a->wiring, b->wiring);
    EXPECT_EQ(a->speakers, b->speakers);
    EXPECT_EQ(a->poseResetOrder, b->poseResetOrder);
    EXPECT_EQ(a->backResetsPosesFirst, b->backResetsPosesFirst);
    EXPECT_EQ(a->jumpsResetPoses, b->jumpsResetPoses);
    EXPECT_EQ(a->pauseResetsPoses, b->pauseResetsPoses);
    ASSERT_EQ(a->cues.size(), b->cues.size());
    EXPECT_TRUE(std::equal(a->cues.begin(), a->cues.end(), b->cues.begin(), [](const auto& x, const auto& y) {
      return x.frame == y.frame && x.speaker == y.speaker && x.pose == y.pose;
    }));
  }
}

// The dialogues played from frame 1 to `from`, where the buttons are pressed
// in order; the clip then shows `lands` and plays on. Each check is the two
// speakers' poses once the clip shows its frame.
struct PosesAt {
  Frame frame;
  int pose1;
  int pose2;
};

struct Moment {
  const char* name;
  const char* page;
  Frame from;
  std::vector<const char*> buttons;
  Frame lands;
  std::vector<PosesAt> checks;
  bool endsAndResumes = false;  // then plays on to its end, which resumes the page
};

void PrintTo(const Moment& m, std::ostream* os) { *os << m.name; }

class DialogueMoments : public ::testing::TestWithParam<Moment> {};

TEST_P(DialogueMoments, PosesFollowTheCuesThatRun) {
  const Moment& m = GetParam();
  ClipPage clip(m.page, "Symbol1copy_1");
  ASSERT_NE(clip.video, nullptr);
  clip.playTo(m.from);
  ASSERT_EQ(clip.video->currentFrame(), m.from);
  const auto stopAlls = clip.bench.mixer.stopAllCount();
  const auto pauses = std::count(m.buttons.begin(), m.buttons.end(), std::string_view("parar_btn"));
  for (const char* b : m.buttons) ASSERT_TRUE(clip.click(b)) << b;
  EXPECT_EQ(clip.video->currentFrame(), m.lands);
  EXPECT_TRUE(clip.video->isPlaying());
  EXPECT_EQ(clip.bench.mixer.stopAllCount(), stopAlls + static_cast<std::size_t>(pauses));
  for (const PosesAt& p : m.checks) {
    clip.playTo(p.frame);
    ASSERT_EQ(clip.video->currentFrame(), p.frame);
    EXPECT_EQ(clip.pose(1), p.pose1) << "frame " << p.frame;
    EXPECT_EQ(clip.pose(2), p.pose2) << "frame " << p.frame;
  }
  if (m.endsAndResumes) {
    ASSERT_FALSE(clip.bench.page->isPlaying());
    clip.playTo(clip.data->endFrame);
    EXPECT_FALSE(clip.video->isPlaying());
    EXPECT_TRUE(clip.bench.page->isPlaying());
  }
}

const Moment kMoments[] = {
    // The cues on 76 to 147 never run: hablante4's first pose is 174's.
    {"L3P5ForwardOverTheFirstTurn", "L3P5", 50, {"adelantar_btn"}, 150, {{150, 1, 1}, {173, 1, 1}, {174, 1, 4}}},
    {"L3P5BackToTheStart", "L3P5", 101, {"renicio_btn"}, 1, {{1, 1, 1}, {75, 1, 1}, {76, 2, 1}}},
    // Pause while hablante4 talks; the next cue of the turn sets it talking again.
    {"L3P5PauseInsideATurn", "L3P5", 240, {"parar_btn", "avanzar_btn"}, 240, {{240, 1, 1}, {251, 1, 1}, {252, 1, 2}}},
    {"L3P8JumpBetweenTurnsSilencesBoth", "L3P8", 430, {"adelantar_btn"}, 530, {{530, 1, 1}, {541, 1, 1}, {542, 1, 2}}},
    // Only the last cue is still to run, then the end resumes the page.
    {"L3P8ForwardToTheLastCue", "L3P8", 1300, {"adelantar_btn"}, 1400, {{1400, 1, 1}, {1401, 1, 1}}, true},
    {"L4P5ForwardInsideATurn", "L4P5", 300, {"adelantar_btn"}, 400, {{400, 1, 1}, {416, 1, 1}, {417, 2, 1}}},
    // L4P8's jumps leave the poses: hablante1 keeps talking until its next
    // cue, and the landing cue sets hablante2.
    {"L4P8JumpKeepsThePoses", "L4P8", 440, {"adelantar_btn"}, 540, {{540, 2, 2}, {559, 2, 2}, {560, 2, 1}}},
    {"L4P8PauseThenResumeFromTheNextFrame", "L4P8", 1000, {"parar_btn", "avanzar_btn"}, 1001,
     {{1001, 1, 1}, {1005, 1, 1}, {1006, 2, 1}}},
};

INSTANTIATE_TEST_SUITE_P(LessonsThreeAndFour, DialogueMoments, ::testing::ValuesIn(kMoments),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
