// The page rows: the 32 ids in order, the order of each row's role frames,
// the hand-over and exit frames as the page frame relates them, and the
// names derived from the page's lesson and digit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/page_rows.h"

namespace {

using content::Frame;
using content::NumberedName;
using content::PageKind;
using content::PageRow;

// Checks the table of lesson pages, first against a list written out here and then against rules
// that tie a row's frames together. Rows are taken by position, eight to a lesson, and must also
// be found by id. The frame rules run from the first wait through the report and hand-over to the
// exit, and the last tests pin a few pages and derived names to exact values.
struct Expected {
  std::string_view id;
  PageKind kind;
  std::size_t waits;
};

// Lesson by lesson, page by page: the kind of each page and how many times
// its content holds the page frame.
constexpr Expected kExpected[] = {
    {"L1P1", PageKind::Cover, 1},      {"L1P2", PageKind::Narrated, 1},
    {"L1P3", PageKind::Written, 1},    {"L1P4", PageKind::Choice, 8},
    {"L1P5", PageKind::Dialogue, 1},   {"L1P6", PageKind::Written, 8},
    {"L1P7", PageKind::Written, 1},    {"L1P8", PageKind::Dialogue, 1},
    {"L2P1", PageKind::Cover, 1},      {"L2P2", PageKind::Narrated, 1},
    {"L2P3", PageKind::DragDrop, 1},   {"L2P4", PageKind::Choice, 10},
    {"L2P5", PageKind::Dialogue, 1},   {"L2P6", PageKind::Written, 8},
    {"L2P7", PageKind::Written, 1},    {"L2P8", PageKind::Dialogue, 1},
    {"L3P1", PageKind::Cover, 1},      {"L3P2", PageKind::Narrated, 1},
    {"L3P3", PageKind::Written, 6},    {"L3P4", PageKind::Written, 3},
    {"L3P5", PageKind::Dialogue, 1},   {"L3P6", PageKind::Written, 8},
    {"L3P7", PageKind::DragDrop, 1},   {"L3P8", PageKind::Dialogue, 1},
    {"L4P1", PageKind::Cover, 1},      {"L4P2", PageKind::Narrated, 1},
    {"L4P3", PageKind::LetterGame, 14}, {"L4P4", PageKind::DragDrop, 1},
    {"L4P5", PageKind::Dialogue, 1},   {"L4P6", PageKind::Written, 1},
    {"L4P7", PageKind::DragDrop, 1},   {"L4P8", PageKind::Dialogue, 1},
};

TEST(PageRows, IdsAreTheLessonPagesInOrderAndFindTheirRow) {
  const auto rows = content::pageRows();
  // Asserted, not just expected, because the loop indexes the list above with the table's size.
  ASSERT_EQ(rows.size(), std::size(kExpected));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const PageRow& row = rows[i];
    SCOPED_TRACE(std::string(kExpected[i].id));
    EXPECT_EQ(row.id, kExpected[i].id);
    // Eight pages make a lesson, so place 10 gives lesson 10 / 8 + 1 = 2 and, below, page 10 % 8 +
    // 1 = 3, which is L2P3.
    EXPECT_EQ(row.lesson, static_cast<int>(i / 8) + 1);
    EXPECT_EQ(row.page, static_cast<int>(i % 8) + 1);
    EXPECT_EQ(row.kind, kExpected[i].kind);
    EXPECT_EQ(row.cuadroEspera.size(), kExpected[i].waits);
    // Compares addresses: the lookup has to return the row inside the table, not a copy with the
    // same contents.
    EXPECT_EQ(content::findPageRow(row.id), &row);
  }
}

TEST(PageRows, AnythingButAPageIdFindsNoRow) {
  // Near misses of a real id: digits just out of range, wrong case, parts missing or swapped, and
  // an extra character before or after.
  for (std::string_view id : {"", "L1", "L1P", "L0P1", "L5P1", "L1P0", "L1P9", "l1p1", "L1P10",
                              "L1p1", "P1L1", "eval1", "pre2", " L1P1"}) {
    EXPECT_EQ(content::findPageRow(id), nullptr) << '"' << id << '"';
  }
}

TEST(PageRows, EveryRowKeepsThePageFrameOrder) {
  for (const PageRow& row : content::pageRows()) {
    SCOPED_TRACE(std::string(row.id));
    ASSERT_FALSE(row.cuadroEspera.empty());
    // Starting from this frame makes the first wait obey the same strict order as the later ones.
    Frame previous = content::kCuadroInicio;
    for (const auto& wait : row.cuadroEspera) {
      EXPECT_GT(wait.frame, previous) << wait.waitsFor;
      EXPECT_FALSE(wait.waitsFor.empty());
      previous = wait.frame;
    }
    // After the loop this is the last wait, so all the waits come before the report.
    EXPECT_LT(previous, row.cuadroReporte);
    // A page's own stops lie after its first wait, before its report, on no wait frame.
    Frame ownPrevious = row.firstWait();
    for (const auto& stop : row.ownStops) {
      EXPECT_GT(stop.frame, ownPrevious);
      EXPECT_LT(stop.frame, row.cuadroReporte);
      // Needed as well as the order check, since on a page with several waits an own stop could
      // rise correctly and still land on one of them.
      for (const auto& wait : row.cuadroEspera) EXPECT_NE(stop.frame, wait.frame);
      ownPrevious = stop.frame;
    }
    // L1P2 is the one page that takes 5 frames from report to hand-over instead of 2.
    const Frame runOut = row.id == "L1P2" ? 5 : 2;
    EXPECT_EQ(row.cuadroSiguiente, row.cuadroReporte + runOut);
    // For L1P1 this chain gives report 91, hand-over 93 and exit 94.
    EXPECT_EQ(row.cuadroSalida, row.cuadroSiguiente + 1);
    EXPECT_GE(row.totalFrames, row.cuadroSalida);
  }
}

TEST(PageRows, PageEightHasNoNextPageTheOthersHandOverToTheNext) {
  const auto rows = content::pageRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const PageRow& row = rows[i];
    SCOPED_TRACE(std::string(row.id));
    EXPECT_EQ(row.LEX(), "L" + std::to_string(row.lesson));
    EXPECT_EQ(row.PACTUAL(), "P" + std::to_string(row.page));
    EXPECT_EQ(row.nombrepaso(), std::to_string(row.page));
    if (row.page == 8) {
      EXPECT_FALSE(row.hasNextStep());
      EXPECT_TRUE(row.PNEXT().empty());
      EXPECT_TRUE(content::nextPageId(row).empty());
      EXPECT_EQ(row.kind, PageKind::Dialogue);
    } else {
      EXPECT_TRUE(row.hasNextStep());
      EXPECT_EQ(row.PNEXT(), "P" + std::to_string(row.page + 1));
      EXPECT_EQ(content::nextPageId(row), std::string(row.LEX()) + std::string(row.PNEXT()));
      // Safe at the end of the table because the last row is a page 8 and takes the other branch.
      // It ties the id built from names to the row that really follows.
      EXPECT_EQ(content::nextPageId(row), rows[i + 1].id);
    }
  }
}

TEST(PageRows, TemplateAndTellingFrames) {
  const PageRow* l1p1 = content::findPageRow("L1P1");
  ASSERT_NE(l1p1, nullptr);
  EXPECT_EQ(l1p1->firstWait(), 23);
  EXPECT_EQ(l1p1->cuadroReporte, 91);
  EXPECT_EQ(l1p1->cuadroSiguiente, 93);
  EXPECT_EQ(l1p1->cuadroSalida, 94);

  // Page 8: the next-page frame stays on the timeline without steps.
  const PageRow* l1p8 = content::findPageRow("L1P8");
  ASSERT_NE(l1p8, nullptr);
  EXPECT_EQ(l1p8->cuadroReporte, 196);
  EXPECT_EQ(l1p8->cuadroSiguiente, 198);
  EXPECT_EQ(l1p8->cuadroSalida, 199);

  // The letter game's word stops lie 16, 19 and then 15 frames apart.
  const PageRow* l4p3 = content::findPageRow("L4P3");
  ASSERT_NE(l4p3, nullptr);
  std::vector<Frame> gaps;
  // Starts at 1 because a gap needs a wait before it, so 14 waits give 13 gaps.
  for (std::size_t i = 1; i < l4p3->cuadroEspera.size(); ++i)
    gaps.push_back(l4p3->cuadroEspera[i].frame - l4p3->cuadroEspera[i - 1].frame);
  std::vector<Frame> expected{16, 19};
  // Keeps the first two gaps and fills up to 13 with 15s. From 140 the stops then run 156, 175,
  // 190 and so on up to 140 + 16 + 19 + 11 * 15 = 340.
  expected.resize(13, 15);
  EXPECT_EQ(l4p3->firstWait(), 140);
  EXPECT_EQ(gaps, expected);

  const PageRow* l4p4 = content::findPageRow("L4P4");
  ASSERT_NE(l4p4, nullptr);
  // Both entries are read by index below, so a shorter list must end the test here.
  ASSERT_EQ(l4p4->ownStops.size(), 2u);
  EXPECT_EQ(l4p4->ownStops[0].frame, 334);
  EXPECT_EQ(l4p4->ownStops[1].frame, 454);
}

TEST(PageRows, NamesAndKindsSpellAsThePageCodeUsesThem) {
  struct Case {
    NumberedName name;
    int digit;
    std::string_view expected;
  };
  // Each entry names its type because a range-for over a braced list has to deduce it from the
  // elements.
  for (const Case& c : {Case{NumberedName::Unloader, 1, "unloader1"},
                        Case{NumberedName::StopAll, 3, "stopAll3"},
                        Case{NumberedName::PlayAll, 8, "playAll8"},
                        Case{NumberedName::Pausa, 5, "pausa5"},
                        Case{NumberedName::Tocar, 2, "tocar2"},
                        Case{NumberedName::OrigFR, 7, "origFR7"},
                        Case{NumberedName::Back, 4, "back4"}}) {
    EXPECT_EQ(content::numberedName(c.name, c.digit), c.expected);
  }
  EXPECT_EQ(content::pageKindName(PageKind::Cover), "cover");
  EXPECT_EQ(content::pageKindName(PageKind::DragDrop), "dragdrop");
  EXPECT_EQ(content::pageKindName(PageKind::LetterGame), "lettergame");
}

}  // namespace
