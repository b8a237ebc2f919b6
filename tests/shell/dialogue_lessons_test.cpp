// Lessons 1 and 2 walked from the unit menu against the platform simulator
// (tests/shell/lesson_walk.h): the dialogue pages wait for their dialogue
// clip's end, report and hand over, page 5 to page 6 and page 8 back to the
// unit menu, whose board then shows the lesson done.

#include "tests/shell/lesson_walk.h"

namespace shelltest {
namespace {

using DialogueLessons = LessonWalkFixture;

TEST_P(DialogueLessons, WalkFromTheMenuToPageEightAndBack) { walk(GetParam()); }

INSTANTIATE_TEST_SUITE_P(LessonsOneAndTwo, DialogueLessons,
                         ::testing::Values(LessonWalk{"ana", "ana2024", 1}, LessonWalk{"bruno", "bruno2024", 2}),
                         [](const auto& info) { return "lesson" + std::to_string(info.param.lesson); });

}  // namespace
}  // namespace shelltest
