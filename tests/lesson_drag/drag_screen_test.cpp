// The drag-and-drop pages through the shell against the simulator: each
// loads, waits on its round's stop frame, is solved by dragging every piece
// onto its target (a wrong drop first), reports its step and hands over to
// the next page of its lesson.

#include <gtest/gtest.h>

#include <string>

#include "content/drag_pages.h"
#include "content/page_rows.h"
#include "tests/shell/shell_fixture.h"

namespace {

using shelltest::ShellFixture;

class DragPageRun : public ShellFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string path(const std::string& id, std::string_view member = {}) {
    std::string p = "shell.loader." + id;
    if (!member.empty()) p += "." + std::string(member);
    return p;
  }
  bool dragOnto(const std::string& id, std::string_view piece, std::string_view target) {
    auto to = drive().centre(path(id, target));
    return to && drive().drag(path(id, piece), *to);
  }
};

TEST_P(DragPageRun, WaitsIsSolvedByDraggingReportsAndHandsOver) {
  const std::string id = GetParam();
  const content::PageRow& row = *content::findPageRow(id);
  const content::DragPage& data = *content::findDragPage(id);
  openPage(id);

  for (const content::DragRound& round : data.rounds) {
    SCOPED_TRACE(round.number);
    ASSERT_TRUE(drive().framesUntil([&] { return page(id)->currentFrame() == round.stopFrame; }, 700));
    drive().frames(5);
    ASSERT_EQ(page(id)->currentFrame(), round.stopFrame) << "waits for its round";
    const std::string first(round.pieces[0].name);
    const std::string second(round.pieces[1].name);
    ASSERT_TRUE(dragOnto(id, first, second + "Target"));
    EXPECT_FALSE(page(id)->isPlaying());
    for (const content::DragPiece& p : round.pieces) {
      ASSERT_TRUE(dragOnto(id, p.name, std::string(p.name) + "Target"));
    }
  }
  const std::string next(content::nextPageId(row));
  ASSERT_TRUE(until([&] { return drive().clip("shell.loader." + next) != nullptr; }))
      << "page frame " << (page(id) ? page(id)->currentFrame() : 0);
  auto reports = requestsOf("registraTiempo");
  ASSERT_EQ(reports.size(), 1u);
  const std::string step = "<nombre_paso xsi:type=\"xsd:string\">" + std::string(row.nombrepaso()) + "</nombre_paso>";
  EXPECT_NE(reports[0].body.find(step), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(DragPages, DragPageRun, ::testing::Values("L2P3", "L3P7", "L4P4", "L4P7"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
