// The cover and narrated pages' tables: curtains, speaker buttons by page and
// variant, and the glossary panels.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/presentation_tables.h"

namespace {

using content::SpeakerVariant;

// Compares the presentation tables with figures written out here, looking rows up by page as a
// caller would. Curtains and glossary panels are single rows found by page, while speaker buttons
// come as a list that is tallied by variant. The sound names are built from the page and, for
// phrases, the clip's class.
TEST(CurtainRows, OneCurtainPerCoverShownBeforeItsWaitFrame) {
  const std::pair<std::string_view, content::Frame> expected[] = {{"L1P1", 486}, {"L2P1", 457}, {"L4P1", 496}};
  for (auto [page, n] : expected) {
    const auto* row = content::findCurtain(page);
    ASSERT_NE(row, nullptr) << page;
    EXPECT_EQ(row->lastFrame, n) << page;
  }
  ASSERT_NE(content::findCurtain("L3P1"), nullptr);
  for (const auto& row : content::curtainRows()) EXPECT_LE(row.shownAt, 23) << row.page;
  EXPECT_EQ(content::findCurtain("L1P2"), nullptr);
}

TEST(SpeakerButtonRows, KindsPerPageAndVariantWithinBounds) {
  struct Expected {
    std::string_view page;
    int stopFirst, noStop, stopAfter;
  };
  const Expected expected[] = {{"L1P2", 18, 1, 0}, {"L2P2", 10, 0, 0}, {"L3P2", 0, 2, 20}, {"L4P2", 0, 0, 0}};
  for (const auto& e : expected) {
    int counts[3] = {};
    std::set<std::string_view> classes;
    for (const auto& row : content::speakerButtonsOf(e.page)) {
      EXPECT_EQ(row.page, e.page);
      EXPECT_EQ(row.className.substr(0, 8), "parlante") << row.className;
      EXPECT_TRUE(row.lastFrame >= 17 && row.lastFrame <= 50) << row.className;
      // The set starts afresh for each page, so a class name may return on another page but not
      // twice on one.
      EXPECT_TRUE(classes.insert(row.className).second) << row.className;
      // The variant's numeric value picks the counter, so the order of the enumerators must match
      // stop first, no stop, stop after.
      ++counts[static_cast<int>(row.variant)];
    }
    EXPECT_EQ(counts[0], e.stopFirst) << e.page;
    EXPECT_EQ(counts[1], e.noStop) << e.page;
    EXPECT_EQ(counts[2], e.stopAfter) << e.page;
  }
  // The sums repeat the per-page counts (18 + 1, 10, 2 + 20), so a row filed under some other page
  // shows up here.
  EXPECT_EQ(content::speakerButtonRows().size(), 19u + 10u + 22u);
}

TEST(GlossaryRows, EveryNarratedPageCarriesThePanelWithPages) {
  for (std::string_view page : {"L1P2", "L2P2", "L3P2", "L4P2"}) {
    const auto* row = content::findGlossary(page);
    ASSERT_NE(row, nullptr) << page;
    EXPECT_EQ(row->panelClass, "glosariocopy_110");
    EXPECT_GE(row->frames, 2);
  }
}

TEST(PlaceholderSounds, NamedPerPageAndClip) {
  EXPECT_EQ(content::dialogueSoundName("L1P2"), "placeholder/L1P2_dialogo");
  EXPECT_EQ(content::phraseSoundName("L3P2", "parlante1_190"), "placeholder/L3P2_parlante1_190");
}

}  // namespace
