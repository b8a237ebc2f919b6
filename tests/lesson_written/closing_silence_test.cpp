// The committed L1P6 and L4P6 files with the client's bindings on a stage
// that records its sounds: answered to the end, each page reaches its
// closing sound stop while its dialogue clip still talks, and from then on
// nothing sounds, though the dialogue clip plays on.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/client_core.h"
#include "content/written_pages.h"
#include "lesson/written/written_pages.h"
#include "tests/lesson_dialogue/page_bench.h"

namespace {

struct Case {
  const char* page;
  rt::Frame stop;  // the page script that stops every sound
};

void PrintTo(const Case& r, std::ostream* os) { *os << r.page; }

class ClosingSilence : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    app::registerClientBehaviours(registry);
    const std::string id = GetParam().page;
    std::ifstream in(app::defaultAssetRoot() / ("U4/" + id + ".xml"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    bench.load(text.str(), "U4/" + id, registry);
  }
  bool runTo(rt::Frame f, int max = 2000) {
    return bench.drive.framesUntil([&] { return bench.page->currentFrame() == f; }, max);
  }
  void answer(const std::string& field, std::string_view text) {
    auto* f = dynamic_cast<rt::TextField*>(bench.page->childByName(field));
    ASSERT_NE(f, nullptr) << field;
    f->setText(std::string(text));
  }

  rt::BehaviourRegistry registry;
  dialoguetest::Bench bench;
};

TEST_P(ClosingSilence, TheClosingStopLeavesNoVoiceWhileTheDialogueClipPlaysOn) {
  const content::WrittenPage& data = *content::findWrittenPage(GetParam().page);
  if (data.flow == content::WrittenFlow::Reintento) {
    for (std::size_t i = 0; i < data.items.size(); ++i) {
      const int k = data.items[i].number;
      ASSERT_TRUE(runTo(data.stopFrames[i])) << "item " << k;
      answer(lesson::fieldName(data, k), data.items[i].answer);
      ASSERT_TRUE(bench.click(lesson::checkName(data, k))) << "item " << k;
    }
  } else {
    ASSERT_TRUE(runTo(data.checkFrame));
    for (const content::WrittenItem& item : data.items) answer(lesson::fieldName(data, item.number), item.answer);
    ASSERT_TRUE(bench.click("check_btn"));
  }
  ASSERT_TRUE(runTo(GetParam().stop - 1, 400));
  ASSERT_TRUE(bench.drive.playing("page.video1"));
  ASSERT_FALSE(bench.audio.soundingNow().empty()) << "the dialogue clip talks before the stop";
  bench.drive.frames(1);
  ASSERT_EQ(bench.page->currentFrame(), GetParam().stop);
  bench.drive.frames(5);
  EXPECT_TRUE(bench.drive.playing("page.video1"));
  EXPECT_TRUE(bench.audio.soundingNow().empty()) << bench.audio.soundingNow().front();
}

INSTANTIATE_TEST_SUITE_P(Pages, ClosingSilence, ::testing::Values(Case{"L1P6", 444}, Case{"L4P6", 200}),
                         [](const auto& info) { return std::string(info.param.page); });

}  // namespace
