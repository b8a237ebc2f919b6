// The cover and narrated pages through the shell against the simulator: each
// loads, shows its content (curtain or dialogue clip), waits for it, reports
// its step and hands over to the next page of its lesson. On a narrated page
// the glossary freezes the dialogue and lets it run on.

#include <gtest/gtest.h>

#include <string>

#include "content/dialogue_clip.h"
#include "content/presentation_tables.h"
#include "runtime/display/dispatch.h"
#include "shell_fixture.h"

namespace {

using shelltest::ShellFixture;

class PageRun : public ShellFixture {
 protected:
  rt::Clip* video(const std::string& id) { return drive().clip("shell.loader." + id + ".video1"); }
  // Steps frames without waiting on the network (the content's own run).
  bool framesUntil(const std::function<bool()>& pred, int frames) { return drive().framesUntil(pred, frames); }
  std::string next(const std::string& id) { return id.substr(0, 3) + std::to_string(id[3] - '0' + 1); }
};

class PresentationPage : public PageRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(PresentationPage, WaitsForItsContentReportsAndHandsOver) {
  const std::string id = GetParam();
  openPage(id);
  const bool cover = id[3] == '1';
  const rt::Frame wait = cover ? 23 : 11;
  ASSERT_TRUE(framesUntil([&] { return page(id)->currentFrame() == wait; }, 100));
  ASSERT_FALSE(page(id)->isPlaying());
  if (cover) {
    const auto* curtain = content::findCurtain(id);
    ASSERT_NE(curtain, nullptr);
    // The page waits until the curtain's last frame resumes it.
    framesUntil([&] { return page(id)->isPlaying(); }, curtain->lastFrame + 10);
    EXPECT_EQ(page(id)->currentFrame(), wait);
    EXPECT_TRUE(page(id)->isPlaying());
  } else {
    const auto* clip = content::findDialogueClip(id, "pelicula_1");
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(video(id), nullptr);
    ASSERT_TRUE(framesUntil([&] { return video(id)->currentFrame() == clip->endFrame - 1; }, clip->endFrame + 20));
    EXPECT_FALSE(page(id)->isPlaying());
    drive().frames(1);
    EXPECT_EQ(video(id)->currentFrame(), clip->endFrame);
    EXPECT_FALSE(video(id)->isPlaying());
    EXPECT_TRUE(page(id)->isPlaying());
  }
  ASSERT_TRUE(until([&] { return page(next(id)) != nullptr; })) << "page frame " << (page(id) ? page(id)->currentFrame() : 0);
  auto reports = requestsOf("registraTiempo");
  ASSERT_EQ(reports.size(), 1u);
  std::string step = "<nombre_paso xsi:type=\"xsd:string\">" + std::string(1, id[3]) + "</nombre_paso>";
  EXPECT_NE(reports[0].body.find(step), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(CoverAndNarrated, PresentationPage,
                         ::testing::Values("L1P1", "L2P1", "L3P1", "L4P1", "L1P2", "L2P2", "L3P2", "L4P2"),
                         [](const auto& info) { return std::string(info.param); });

class NarratedPage : public PageRun {};

TEST_F(NarratedPage, GlossaryFreezesTheDialogueAndTheCloseLetsItRunOn) {
  openPage("L1P2");
  ASSERT_TRUE(framesUntil([&] { return video("L1P2") && video("L1P2")->currentFrame() == 200; }, 300));
  ASSERT_TRUE(click("loader.L1P2.glosario.btn"));
  EXPECT_EQ(frameOf("loader.L1P2.glosario"), 2);
  drive().frames(50);
  EXPECT_EQ(video("L1P2")->currentFrame(), 200);
  EXPECT_EQ(page("L1P2")->currentFrame(), 11);
  ASSERT_TRUE(click("loader.L1P2.glosario.cerrar_btn"));
  drive().frames(10);
  EXPECT_EQ(video("L1P2")->currentFrame(), 210);
  EXPECT_EQ(frameOf("loader.L1P2.glosario"), 1);
  // The clip's own forward control reaches the end and ends the wait.
  for (int i = 0; i < 70 && video("L1P2")->isPlaying(); ++i) ASSERT_TRUE(click("loader.L1P2.video1.adelantar_btn"));
  EXPECT_EQ(video("L1P2")->currentFrame(), 7029);
  EXPECT_TRUE(page("L1P2")->isPlaying());
}

}  // namespace
