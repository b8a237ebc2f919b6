// Written pages through the shell against the platform simulator: each waits
// for its answers, is answered by typing into its fields, reports its step
// and hands over to the next page of its lesson.

#include <gtest/gtest.h>

#include <string>

#include "content/written_pages.h"
#include "lesson/written/typed_answer.h"
#include "runtime/display/text_field.h"
#include "tests/shell/shell_fixture.h"

namespace {

// A loaded page hangs under shell.loader by its id. Paths given to drive() start with shell, while
// those given to click() leave it out.
class WrittenScreen : public shelltest::ShellFixture {
 protected:
  // Both conditions are needed, as the frame alone would also match while the page runs past it.
  // The page must already be loaded, because page(id) is used unchecked. A budget of 1 asks
  // whether it still stands there.
  bool waitsAt(const std::string& id, rt::Frame f, int frames = 600) {
    return drive().framesUntil([&] { return page(id)->currentFrame() == f && !page(id)->isPlaying(); }, frames);
  }
  void typeInto(const std::string& id, const std::string& field, const std::string& text) {
    ASSERT_TRUE(drive().type("shell.loader." + id + "." + field, text)) << field;
  }
  std::string field(const std::string& id, const std::string& name) { return drive().text("shell.loader." + id + "." + name); }
  int memberFrame(const std::string& id, const std::string& member) { return drive().frame("shell.loader." + id + "." + member); }
  // An ASSERT here ends only this helper, not the test that called it. The step is the one
  // character after the P, so L1P3 gives 3 and ids need a one-digit page number. Exactly one
  // report is accepted, so a test may finish just one page before the call.
  void expectHandedOver(const std::string& id, const std::string& next) {
    ASSERT_TRUE(until([&] { return page(next) != nullptr; })) << id << " at " << (page(id) ? page(id)->currentFrame() : 0);
    auto reports = requestsOf("registraTiempo");
    ASSERT_EQ(reports.size(), 1u);
    const std::string step = "<nombre_paso xsi:type=\"xsd:string\">" + id.substr(3, 1) + "</nombre_paso>";
    EXPECT_NE(reports[0].body.find(step), std::string::npos);
  }
  static const content::WrittenPage& table(const std::string& id) { return *content::findWrittenPage(id); }
};

TEST_F(WrittenScreen, NumberGapsOfL1P3WaitUntilEveryGapHasBeenRight) {
  openPage("L1P3");
  ASSERT_TRUE(waitsAt("L1P3", 142));
  for (int k = 1; k <= 13; ++k) typeInto("L1P3", "respuesta" + std::to_string(k), std::to_string(k));
  // Digits are compared as text, so 014 is wrong although its value is 14, while 14 with one
  // trailing blank passes below.
  typeInto("L1P3", "respuesta14", "014");
  ASSERT_TRUE(click("loader.L1P3.check_btn"));
  EXPECT_EQ(memberFrame("L1P3", "respuestaMal_mc"), 2);
  EXPECT_EQ(memberFrame("L1P3", "mal14"), 2);
  EXPECT_EQ(memberFrame("L1P3", "p13_mc"), 2);
  drive().frames(3);
  EXPECT_TRUE(waitsAt("L1P3", 142, 1));
  auto* last = dynamic_cast<rt::TextField*>(drive().find("shell.loader.L1P3.respuesta14"));
  ASSERT_NE(last, nullptr);
  // Emptied first, so that nothing of the wrong answer is left beside the new text.
  last->setText("");
  typeInto("L1P3", "respuesta14", "14 ");
  ASSERT_TRUE(click("loader.L1P3.check_btn"));
  expectHandedOver("L1P3", "L1P4");
}

TEST_F(WrittenScreen, OneItemPagesOfL1P6TakeEachAnswerOnItsOwnScreen) {
  openPage("L1P6");
  const content::WrittenPage& t = table("L1P6");
  for (std::size_t i = 0; i < t.items.size(); ++i) {
    const std::string k = std::to_string(t.items[i].number);
    ASSERT_TRUE(waitsAt("L1P6", t.stopFrames[i])) << "item " << k;
    // The wrong press comes at the same stop as the right answer, so it must not move the page on.
    // It takes malas from 1 to 2, where it stays to the end.
    if (i == 0) {
      ASSERT_TRUE(click("loader.L1P6.check1_btn"));
      EXPECT_EQ(memberFrame("L1P6", "malas"), 2) << "an empty field is a wrong answer";
    }
    typeInto("L1P6", "respuesta" + k + "a", std::string(t.items[i].answer));
    ASSERT_TRUE(click("loader.L1P6.check" + k + "_btn"));
    EXPECT_EQ(field("L1P6", "respuesta" + k + "a"), t.items[i].answer);
  }
  // The counters are read while L1P6 is still loaded, before L1P7 takes over. They rest on frame 1
  // and go up by one for a right answer, so eight right answers give 9.
  ASSERT_TRUE(drive().framesUntil([&] { return page("L1P6")->currentFrame() > 438; }, 200));
  EXPECT_EQ(memberFrame("L1P6", "buenas"), 9);
  EXPECT_EQ(memberFrame("L1P6", "estrellas"), 9);
  EXPECT_EQ(memberFrame("L1P6", "malas"), 2);
  expectHandedOver("L1P6", "L1P7");
}

TEST_F(WrittenScreen, OneItemPagesJudgeOnlyTheWaitingItemAndEachRightAnswerOnce) {
  openPage("L2P6");
  const content::WrittenPage& t = table("L2P6");
  ASSERT_TRUE(waitsAt("L2P6", t.stopFrames[0]));
  typeInto("L2P6", "respuesta1a", std::string(t.items[0].answer));
  ASSERT_TRUE(click("loader.L2P6.check1_btn"));
  // No frame passes between the two presses, so the second one finds the page where the first left
  // it.
  ASSERT_TRUE(click("loader.L2P6.check1_btn"));
  EXPECT_EQ(memberFrame("L2P6", "buenas"), 2) << "a double press on a right answer counts once";
  ASSERT_TRUE(waitsAt("L2P6", t.stopFrames[1]));
  const int bien = memberFrame("L2P6", "respuestaBien_mc");
  // Item 1's button while item 2 waits: nothing counts, no clip restarts, and
  // item 2 is not passed unanswered.
  ASSERT_TRUE(click("loader.L2P6.check1_btn"));
  // Gives the page time to run off its stop, had the press released it.
  drive().frames(80);
  EXPECT_TRUE(waitsAt("L2P6", t.stopFrames[1], 1));
  EXPECT_EQ(memberFrame("L2P6", "buenas"), 2);
  EXPECT_EQ(memberFrame("L2P6", "estrellas"), 2);
  EXPECT_EQ(memberFrame("L2P6", "respuestaBien_mc"), bien);
  EXPECT_EQ(field("L2P6", "respuesta1a"), t.items[0].answer);
}

TEST_F(WrittenScreen, PairedBlanksOfL3P4PassScreenByScreen) {
  openPage("L3P4");
  const content::WrittenPage& t = table("L3P4");
  for (std::size_t s = 0; s < t.screens.size(); ++s) {
    ASSERT_TRUE(waitsAt("L3P4", t.screens[s].stopFrame)) << "screen " << s + 1;
    for (int j = 0; j < 2; ++j) {
      // Two items to a screen, in table order: s = 2 takes items 4 and 5.
      const content::WrittenItem& item = t.items[2 * s + static_cast<std::size_t>(j)];
      // The six-form rule takes the word in capitals with one trailing blank.
      typeInto("L3P4", "respuesta" + std::to_string(item.number), lesson::upperCase(item.answer) + " ");
    }
    ASSERT_TRUE(click("loader.L3P4.check_btn"));
  }
  expectHandedOver("L3P4", "L3P5");
}

}  // namespace
