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

}  // namespace
}  // namespace shelltest
