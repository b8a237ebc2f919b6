// Lessons 3 and 4 walked from the unit menu against the platform simulator
// (tests/shell/lesson_walk.h), by a student for whom both are open: L3P5 and
// L4P5 stand on their wait frame until their dialogue's end, report and hand
// over to page 6; L3P8 and L4P8 report and return to the unit menu.

#include "tests/shell/lesson_walk.h"

namespace shelltest {
namespace {

using DialogueLessonsThreeAndFour = LessonWalkFixture;

TEST_P(DialogueLessonsThreeAndFour, WalkFromTheMenuToPageEightAndBack) { walk(GetParam()); }

INSTANTIATE_TEST_SUITE_P(LessonsThreeAndFour, DialogueLessonsThreeAndFour,
                         ::testing::Values(LessonWalk{"carla", "carla2024", 3}, LessonWalk{"carla", "carla2024", 4}),
                         [](const auto& info) { return "lesson" + std::to_string(info.param.lesson); });

// The page frame's pause and play on the wait frame move the page on without
// the dialogue's end: L3P5 reports while its dialogue still runs and goes on
// to L3P6.
class DialoguePagePlayButton : public LessonWalkFixture {};

TEST_F(DialoguePagePlayButton, PauseAndPlayOnTheWaitFramePassTheDialogue) {
  signIn("ana", "ana2024");
  ASSERT_TRUE(click("btn_unidad.btn_press"));
  ASSERT_TRUE(until([&] { return frameOf("loading_lecciones_mc") == 2; }));
  openContent("U4/L3P5");
  ASSERT_TRUE(waitsOn("L3P5", 18));
  ASSERT_TRUE(click("loader.L3P5.pause_btn"));
  ASSERT_TRUE(click("loader.L3P5.play_btn"));
  // Frames 19 to 81 play at once; the dialogue would need some 1850 frames more.
  ASSERT_TRUE(until([&] { return reportsNamed("5") == 1; }, 300));
  ASSERT_TRUE(until([&] { return page("L3P6") != nullptr; }));
  EXPECT_EQ(shell().paginasVistas.back(), "L3P5");
}

}  // namespace
}  // namespace shelltest
