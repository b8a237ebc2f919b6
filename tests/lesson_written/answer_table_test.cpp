// The written pages' answer table keeps the shapes of the course's answers
// (word counts, case, the one hyphen), whatever words stand in it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/page_rows.h"
#include "content/written_pages.h"

namespace {

// Counts spaces and adds one: two spaces give 3. A hyphenated word counts as one, and an empty
// string also gives 1. The count is right only for single inner spaces, which the character loop
// below checks.
int words(std::string_view s) { return static_cast<int>(std::count(s.begin(), s.end(), ' ')) + 1; }

// The word counts stand in item order, and their number is also the number of items expected.
struct Shape {
  const char* page;
  std::vector<int> words;
  int firstNumber;
};

TEST(AnswerTable, EachPageHasItsItemsInTheirShapes) {
  const Shape shapes[] = {
      {"L1P6", {2, 3, 2, 2, 2, 2, 2, 2}, 1},
      {"L2P6", {2, 2, 3, 2, 1, 3, 2, 2}, 1},
      {"L3P6", {3, 2, 3, 4, 1, 2, 2, 2}, 1},
      {"L1P7", {1, 2, 1, 2, 1, 2, 2, 1, 1, 2, 1}, 1},
      {"L2P7", {1, 1, 2, 2, 1, 1, 3, 2, 2, 1, 1, 2}, 1},
      {"L3P3", {2, 3, 2, 1, 2, 2}, 2},
      {"L3P4", {1, 1, 1, 1, 1, 1}, 1},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.page);
    const content::WrittenPage* page = content::findWrittenPage(shape.page);
    ASSERT_NE(page, nullptr);
    // Fatal, because the loop indexes shape.words by the item's position.
    ASSERT_EQ(page->items.size(), shape.words.size());
    for (std::size_t i = 0; i < page->items.size(); ++i) {
      const content::WrittenItem& item = page->items[i];
      // Numbers run without gaps from the page's first: L3P3 starts at 2, so its six items are 2
      // to 7.
      EXPECT_EQ(item.number, shape.firstNumber + static_cast<int>(i));
      EXPECT_EQ(words(item.answer), shape.words[i]) << item.answer;
      // Allows a capital first letter but does not demand one.
      const bool capital = page->page == "L3P4" || (page->page == "L3P6" && item.number == 4);
      for (std::size_t c = 0; c < item.answer.size(); ++c) {
        const char ch = item.answer[c];
        // The test c > 0 rejects a leading space and also keeps c - 1 in range; a doubled space
        // fails at its second one.
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch == ' ' && c > 0 && item.answer[c - 1] != ' ') ||
                        (ch == '-' && page->page == "L1P7" && item.number == 11) ||
                        (c == 0 && capital && ch >= 'A' && ch <= 'Z');
        EXPECT_TRUE(ok) << item.answer << " at " << c;
      }
      // The loop above lets a single space stand at the end, so it is ruled out here.
      EXPECT_NE(item.answer.back(), ' ');
    }
  }
  // On these two pages the answer is the item's own number as text: item 3 expects "3".
  for (const char* id : {"L1P3", "L4P6"}) {
    const content::WrittenPage* page = content::findWrittenPage(id);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->items.size(), std::string(id) == "L1P3" ? 14u : 8u);
    for (const content::WrittenItem& item : page->items) EXPECT_EQ(item.answer, std::to_string(item.number));
  }
  // Index 10 is item 11, since L1P7 counts from 1. The loop above permits hyphens there in any
  // number; this pins it to one.
  const std::string hyphen(content::findWrittenPage("L1P7")->items[10].answer);
  EXPECT_EQ(std::count(hyphen.begin(), hyphen.end(), '-'), 1);
}

TEST(AnswerTable, StopAndCheckFramesAreThePageRowsWaitFrames) {
  const auto rows = content::pageRows();
  // The lookups below go from pages to rows. The equal counts cover the other direction, a Written
  // row that has no page.
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const content::PageRow& r) { return r.kind == content::PageKind::Written; }),
            static_cast<long>(content::writtenPages().size()));
  for (const content::WrittenPage& page : content::writtenPages()) {
    SCOPED_TRACE(std::string(page.page));
    const content::PageRow* row = content::findPageRow(page.page);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->kind, content::PageKind::Written);
    // Collected in the order stops, screens, check, and compared as a sequence, so the row's wait
    // frames must stand in that order too.
    std::vector<content::Frame> frames;
    for (content::Frame f : page.stopFrames) frames.push_back(f);
    for (const content::PairScreen& s : page.screens) frames.push_back(s.stopFrame);
    // A check frame of 0 means the page has none.
    if (page.checkFrame) frames.push_back(page.checkFrame);
    std::vector<content::Frame> waits;
    for (const content::WaitFrame& w : row->cuadroEspera) waits.push_back(w.frame);
    EXPECT_EQ(frames, waits);
  }
}

}  // namespace
