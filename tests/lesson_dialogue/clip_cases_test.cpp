// The seven dialogue clips of lessons 1 and 2 as the client binds them, each
// on a small page of its own: where their controls are wired, which button
// runs the back jump, L1P8's back control setting the poses before its jump,
// and whether the end resumes the page. The page carries both spellings of
// the back button, so a wrong name in the data shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/dialogue_clip.h"
#include "lesson/dialogue/dialogue_pages.h"
#include "tests/lesson_dialogue/page_bench.h"

namespace {

using dialoguetest::Bench;

struct ClipCase {
  const char* page;
  const char* className;
  int endFrame;
  int wiringFrame;
  const char* backButton;
  const char* speaker1;  // "" when the clip has none
  const char* speaker2;
  // True when the back control sets the poses and then jumps, so a cue on the landing frame has
  // the last word. False when the jump comes first and the poses are put back to 1 over whatever
  // that cue set.
  bool posesBeforeBackJump;
  bool resumesPage;
};

void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.page; }

constexpr int kWaitFrame = 5;

std::string pageDoc(const ClipCase& c) {
  std::string speakers;
  // An empty name means no speaker, so the L1P3 page gets neither a speaker place nor a pose
  // symbol. Each pose symbol has four frames because the cues use poses up to 4.
  for (const char* s : {c.speaker1, c.speaker2}) {
    if (*s) speakers += "<place name=\"" + std::string(s) + "\" class=\"pose_" + s + "\" x=\"10\" y=\"10\"/>";
  }
  std::string symbols;
  for (const char* s : {c.speaker1, c.speaker2}) {
    if (*s) symbols += "<symbol class=\"pose_" + std::string(s) + "\" frames=\"4\" w=\"40\" h=\"40\"/>";
  }
  std::string buttons;
  int x = 0;
  for (const char* b : {"adelantar_btn", "renicio_btn", "reinicio_btn", "parar_btn", "avanzar_btn"}) {
    // The buttons are 50 wide and 60 apart, at x 0, 60, 120, 180 and 240, so no two overlap and a
    // click can reach only the one it names.
    buttons += "<place name=\"" + std::string(b) + "\" kind=\"button\" x=\"" + std::to_string(x) +
               "\" y=\"300\" w=\"50\" h=\"30\"/>";
    x += 60;
  }
  return "<content root=\"Page\"><symbol class=\"Page\" frames=\"30\">"
         "<place name=\"video1\" class=\"" + std::string(c.className) + "\"/></symbol>"
         "<symbol class=\"" + c.className + "\" frames=\"" + std::to_string(c.endFrame) +
         "\" w=\"400\" h=\"400\">" + speakers + buttons + "</symbol>" + symbols + "</content>";
}

class DialogueClipCases : public ::testing::TestWithParam<ClipCase> {
 protected:
  void SetUp() override {
    // The bindings must be registered before the load, which builds the library and the page from
    // them. The registry is also declared ahead of the bench, so it is destroyed after the library
    // that was given its address.
    lesson::registerDialoguePages(registry);
    bench.load(pageDoc(GetParam()), std::string("U4/") + GetParam().page, registry);
    bench.page->setFrameScript(kWaitFrame, [p = bench.page] { p->stop(); });
    video = bench.clip("video1");
    ASSERT_NE(video, nullptr);
  }
  rt::BehaviourRegistry registry;
  Bench bench;
  rt::Clip* video = nullptr;
};

// The same click is tried on frame 1 and again one frame later. Wired on frame 1, the clip goes 1
// to 101, runs to 102 and jumps to 202. Wired on frame 2, the first click finds the button but
// moves nothing, the clip runs to 2, and the second click takes it to 102.
TEST_P(DialogueClipCases, ControlsAnswerFromTheirWiringFrame) {
  const ClipCase& c = GetParam();
  ASSERT_EQ(video->currentFrame(), 1);
  ASSERT_TRUE(bench.click("video1.adelantar_btn"));
  EXPECT_EQ(video->currentFrame(), c.wiringFrame == 1 ? 101 : 1);
  bench.drive.frames(1);
  ASSERT_TRUE(bench.click("video1.adelantar_btn"));
  EXPECT_EQ(video->currentFrame(), c.wiringFrame == 1 ? 202 : 102);
}

TEST_P(DialogueClipCases, OnlyItsBackButtonJumpsBack) {
  const ClipCase& c = GetParam();
  // Two frames take the clip past either wiring frame, 1 or 2, so a button that does nothing from
  // here on is one the clip does not bind.
  bench.drive.frames(2);
  video->gotoAndPlay(300);
  const std::string other = std::string(c.backButton) == "renicio_btn" ? "reinicio_btn" : "renicio_btn";
  ASSERT_TRUE(bench.click("video1." + other));
  EXPECT_EQ(video->currentFrame(), 300);
  ASSERT_TRUE(bench.click(std::string("video1.") + c.backButton));
  EXPECT_EQ(video->currentFrame(), 200);
  EXPECT_TRUE(video->isPlaying());
}

// Starting 100 frames past a cue makes the back jump land exactly on it. For L1P5 the cue is at
// 107, so the clip goes to 207 and back to 107, where pose 2 is set and then overwritten by 1. In
// L1P8 the cue's pose stays.
TEST_P(DialogueClipCases, ABackJumpOntoACueLeavesThePoseItsStepOrderGives) {
  const ClipCase& c = GetParam();
  const content::DialogueClipData* data = content::findDialogueClip(c.page, c.className);
  ASSERT_NE(data, nullptr);
  if (!*c.speaker1) {
    EXPECT_TRUE(data->cues.empty());
    return;
  }
  // A talking cue past frame 100, so that a back jump can land on it.
  auto cue = std::find_if(data->cues.begin(), data->cues.end(),
                          [](const content::TalkCue& t) { return t.frame > 100 && t.pose != 1; });
  ASSERT_NE(cue, data->cues.end());
  bench.drive.frames(2);
  video->gotoAndPlay(cue->frame + 100);
  ASSERT_TRUE(bench.click(std::string("video1.") + c.backButton));
  ASSERT_EQ(video->currentFrame(), cue->frame);
  const char* name = cue->speaker == 1 ? c.speaker1 : c.speaker2;
  EXPECT_EQ(bench.frameOf(std::string("video1.") + name), c.posesBeforeBackJump ? cue->pose : 1);
}

TEST_P(DialogueClipCases, TheEndStopsTheClipAndResumesThePageOrNot) {
  const ClipCase& c = GetParam();
  // The page must already be waiting on frame 5 before the clip ends, or its own running could be
  // taken for a resume.
  bench.drive.frames(kWaitFrame + 2);
  ASSERT_EQ(bench.page->currentFrame(), kWaitFrame);
  ASSERT_FALSE(bench.page->isPlaying());
  video->gotoAndPlay(c.endFrame - 1);
  bench.drive.frames(1);
  EXPECT_EQ(video->currentFrame(), c.endFrame);
  EXPECT_FALSE(video->isPlaying());
  EXPECT_EQ(bench.page->isPlaying(), c.resumesPage);
  bench.drive.frames(3);
  EXPECT_EQ(video->currentFrame(), c.endFrame);
  // A resumed page is still on frame 5 when the clip ends and reaches 8 three frames later; a page
  // left waiting stays on 5.
  EXPECT_EQ(bench.page->currentFrame(), c.resumesPage ? kWaitFrame + 3 : kWaitFrame);
}

// Page, class, end frame, wiring frame, back button, speakers, poses before
// the back jump, end resumes the page.
const ClipCase kClips[] = {
    {"L1P3", "Symbol1copy3_50", 973, 1, "reinicio_btn", "", "", false, false},
    {"L1P5", "Symbol1copy_94", 1772, 1, "renicio_btn", "jefe", "secre", false, true},
    {"L1P6", "Symbol1copy3_41", 1772, 1, "reinicio_btn", "jefe", "secre", false, false},
    {"L1P8", "Symbol1copy_64", 1718, 2, "renicio_btn", "hablante1", "hablante2", true, true},
    {"L2P5", "Symbol1copy_1", 1236, 1, "renicio_btn", "jefe", "secre", false, true},
    {"L2P6", "Symbol1copy3_35", 1236, 1, "reinicio_btn", "jefe", "secre", false, false},
    {"L2P8", "Symbol1copy_1", 1557, 2, "renicio_btn", "hablante1", "hablante2", false, true},
};

INSTANTIATE_TEST_SUITE_P(LessonsOneAndTwo, DialogueClipCases, ::testing::ValuesIn(kClips),
                         [](const auto& info) { return std::string(info.param.page); });

TEST(DialogueClipCopies, PlayTheDialogueOfTheirPage) {
  for (auto [copy, original] : {std::pair{"L1P6", "L1P5"}, std::pair{"L2P6", "L2P5"}}) {
    SCOPED_TRACE(copy);
    const content::DialogueClipData *a = nullptr, *b = nullptr;
    for (const auto& clip : content::lessonDialogueClipsL12()) {
      if (clip.page == copy) a = &clip;
      if (clip.page == original) b = &clip;
    }
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->endFrame, b->endFrame);
    EXPECT_EQ(a->speakers, b->speakers);
    EXPECT_EQ(a->wiring, b->wiring);
    // The sizes must agree before the comparison below, which reads as many cues from the second
    // list as the first one holds.
    ASSERT_EQ(a->cues.size(), b->cues.size());
    EXPECT_TRUE(std::equal(a->cues.begin(), a->cues.end(), b->cues.begin(), [](const auto& x, const auto& y) {
      return x.frame == y.frame && x.speaker == y.speaker && x.pose == y.pose;
    }));
  }
}

}  // namespace
