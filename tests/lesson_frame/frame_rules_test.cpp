// The page frame's rules that need no platform: which pages a done-steps
// list marks, how the report's seconds are rounded, how the reply's list is
// read, and that every page file carries its row.

#include <gtest/gtest.h>

#include "app/client_core.h"
#include "lesson/frame/page_frame.h"
#include "lesson/frame/step_report.h"
#include "runtime/content/content_file.h"

namespace {

// Entries count by their numeric value, with blanks around them ignored: "3.0" marks page 3 and
// "+6" page 6, while "2.5", "0", "9" and "uno" mark nothing. One bad entry does not spoil the rest
// of the list.
TEST(DoneMarks, MarkThePagesTheListNames) {
  struct Case {
    const char* list;
    const char* marked;  // digits of the marked pages
  } cases[] = {
      {"1,3,8", "138"},
      {" 2 , 5\t", "25"},
      {"0", ""},
      {"", ""},
      {"4,4,9,uno", "4"},
      {"2.5,3.0,+6", "36"},
      {"-1,10,0x2,1e0", "1"},
      {"7,,", "7"},
      {"1,2,3,4,5,6,7,8", "12345678"},
  };
  for (const Case& c : cases) {
    auto marks = lesson::marcasHechas(c.list);
    std::string got;
    for (int k = 1; k <= 8; ++k) {
      // Page k sits at index k - 1. Digits are gathered in page order, so "4,4,9,uno" gives a
      // single "4".
      if (marks[static_cast<std::size_t>(k - 1)]) got += static_cast<char>('0' + k);
    }
    EXPECT_EQ(got, c.marked) << '"' << c.list << '"';
  }
}

// Each stamp is rounded to whole seconds before the subtraction, so the result can differ from the
// rounded elapsed time: 10'400 and 40'600 ms become 10 and 41, giving 31, though only 30.2 s
// passed.
TEST(StepReport, TtotalRoundsEachStampHalvesUpward) {
  struct Case {
    std::uint64_t startMs, reportMs;
    const char* ttotal;
  } cases[] = {
      {10'400, 40'600, "31"},  // 10 .. 41
      {10'500, 40'499, "29"},  // 11 .. 40
      {10'499, 10'500, "1"},   // a millisecond apart, across a half
      {0, 499, "0"},
      {999, 1'000, "0"},
      {1'500, 1'400, "0"},  // a clock that went back sends no sign
      {0, 3'600'000, "3600"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lesson::ttotalText(lesson::wholeSeconds(c.startMs), lesson::wholeSeconds(c.reportMs)), c.ttotal)
        << c.startMs << " .. " << c.reportMs;
  }
}

TEST(StepReport, ReplyGivesItsSecondValueOrNothing) {
  auto envelope = [](const std::string& ret) {
    return "<e:Envelope xmlns:e='s'><e:Body><r:registraTiempoResponse xmlns:r='u'>" + ret +
           "</r:registraTiempoResponse></e:Body></e:Envelope>";
  };
  struct Case {
    std::string ret;
    // An empty string means a return element without a second value; nullopt means the response
    // holds no return element at all.
    std::optional<std::string> pasos;
  } cases[] = {
      {"<return><res>1</res><modulo_pasos>1,2</modulo_pasos></return>", "1,2"},
      {"<return><res>0</res><modulo_pasos> 3 </modulo_pasos></return>", "3"},  // res is not looked at
      {"<return><res>1</res></return>", ""},
      {"<return>1</return>", ""},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    auto reply = platform::SoapReply::read(envelope(c.ret));
    // Even the empty response must parse, so its nullopt below comes from modulo_pasosOf and not
    // from a failed read.
    ASSERT_TRUE(reply) << c.ret;
    EXPECT_EQ(lesson::modulo_pasosOf(*reply), c.pasos) << c.ret;
  }
}

TEST(PageFiles, EachCarriesItsRowsTimelineAndLeaveLabel) {
  for (const content::PageRow& row : content::pageRows()) {
    rt::ContentRead read = rt::readContentFile(app::defaultAssetRoot() / (lesson::pageFile(row) + ".xml"));
    // A failed assertion ends the whole test, leaving the rows after it unchecked.
    ASSERT_TRUE(read) << row.id << ": " << read.error->message;
    EXPECT_EQ(read.doc.root, row.id);
    const rt::ContentSymbol* root = read.doc.symbol(row.id);
    ASSERT_NE(root, nullptr) << row.id;
    EXPECT_EQ(root->frames, row.totalFrames) << row.id;
    const std::string back = content::numberedName(content::NumberedName::Back, row.page);
    auto label = std::find_if(root->labels.begin(), root->labels.end(), [&](auto& l) { return l.name == back; });
    // Guards the dereference of label below.
    ASSERT_NE(label, root->labels.end()) << row.id;
    EXPECT_EQ(label->frame, row.cuadroSalida) << row.id;
  }
}

}  // namespace
