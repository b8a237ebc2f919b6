// The script reader and the headless runner on the demo client core.

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <sstream>

#include "tests/window/demo_timeline.h"
#include "tools/drive/runner.h"

namespace {

TEST(DriveScript, ReadsStepsAndRefusesBadLinesWithTheirNumber) {
  auto ok = drive::parseScript(
      "# comment\n\n  type a.b \"two words \\\"q\\\"\"\nwait-frame clip 12 30\nwait-text t \"\"\nframes 0\r\n"
      "expect-visible x 1\nscreenshot out.png");
  ASSERT_TRUE(ok.ok()) << ok.error;
  ASSERT_EQ(ok.steps.size(), 6u);
  EXPECT_EQ(ok.steps[0].op, drive::Step::Op::Type);
  EXPECT_EQ(ok.steps[0].text, "two words \"q\"");
  EXPECT_EQ(ok.steps[0].line, 3);
  EXPECT_EQ(ok.steps[1].number, 12);
  EXPECT_EQ(ok.steps[1].maxFrames, 30);
  EXPECT_EQ(ok.steps[2].text, "");
  // The wait-text line gives no limit, so the parser fills in the default; the wait-frame step
  // keeps its own 30.
  EXPECT_EQ(ok.steps[2].maxFrames, drive::kDefaultWaitFrames);
  EXPECT_EQ(ok.steps[4].number, 1);

  // Rows with several lines put the mistake after good ones, so the number must be the failing
  // line's. In the row that expects 3, the empty second line is counted too.
  struct Case {
    const char* script;
    int line;
  } bad[] = {
      {"jump a 3", 1},          {"click", 1},           {"frames 1\ntype a two words", 2},
      {"frames -1", 1},         {"frames x", 1},        {"expect-visible a 2", 1},
      {"type a \"open", 1},     {"screenshot out.jpg", 1}, {"wait-frame c 3 0", 1},
      {"click a\n\nclick a b", 3}, {"frames 1\ntype a \"x\\qy\"", 2},
  };
  for (const auto& c : bad) {
    auto r = drive::parseScript(c.script);
    EXPECT_FALSE(r.ok()) << c.script;
    EXPECT_EQ(r.errorLine, c.line) << c.script;
    // Parsing is all or nothing: a valid frames 1 ahead of the bad line is dropped as well.
    EXPECT_TRUE(r.steps.empty());
  }
}

struct DriveDemo : ::testing::Test {
  drive::HeadlessClient client{app::CoreConfig{}, app::buildDemoCore};
  std::ostringstream out;
};

TEST_F(DriveDemo, ScriptClicksTypesWaitsAndTakesAScreenshot) {
  auto shot = std::filesystem::temp_directory_path() / ("drive_test_" + std::to_string(::getpid()) + ".png");
  // The literals break off after \xAD because a hex escape takes in every hex digit that follows
  // it, and the letter a is one.
  std::string script =
      "click demo.move_btn\n"
      "wait-label demo.mover arrived 60\n"
      "expect-frame demo.mover 24\n"
      "type demo.name_in \"Ana Mar\xC3\xAD" "a\"\n"
      "expect-text demo.echo \"Hello, Ana Mar\xC3\xAD" "a\"\n"
      "type demo.secret_in hunter2\n"
      "expect-visible demo.box_red 1\n"
      "screenshot " + shot.string() + "\n";
  EXPECT_TRUE(client.runScript(script, out)) << out.str();
  EXPECT_EQ(out.str().find("hunter2"), std::string::npos);  // a masked field's text is not echoed

  SDL_Surface* png = IMG_Load(shot.c_str());
  ASSERT_NE(png, nullptr) << IMG_GetError();
  EXPECT_EQ(png->w, 1024);
  EXPECT_EQ(png->h, 600);
  // Converting fixes the layout at one 32-bit value per pixel, whatever format the loader chose.
  // Pitch is in bytes, so the row offset is added before the cast and x then counts pixels; the
  // mask drops alpha.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
  auto at = [&](int x, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(rgb->pixels) + y * rgb->pitch)[x] & 0xFFFFFF;
  };
  EXPECT_EQ(at(60, 100), 0xCC3333u);  // demo.box_red
  SDL_FreeSurface(rgb);
  SDL_FreeSurface(png);
  std::filesystem::remove(shot);
}

TEST_F(DriveDemo, FirstFailureStopsTheRunAndSaysWhatWasSeen) {
  EXPECT_FALSE(client.runScript(
      "expect-frame demo.mover 5\nclick demo.move_btn\n", out));
  EXPECT_NE(out.str().find("1: expect-frame demo.mover 5 ... FAIL: frame is 1"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("2:"), std::string::npos);

  // The rows share one client and none of them sets the mover going, so the wait still finds frame
  // 1 when its 3 frames are up.
  struct Case {
    const char* script;
    const char* seen;
  } cases[] = {
      {"click demo.nothing", "no object at demo.nothing"},
      {"click demo.title", "not under the pointer"},  // pointer-disabled text
      {"type demo.echo hi", "not an input field"},
      {"wait-frame demo.mover 9 3", "after 3 frames: frame 1"},
      {"expect-visible demo.title 0", "it is visible"},
      {"screenshot /nonexistent-dir/x.png", "cannot write"},
  };
  for (const auto& c : cases) {
    std::ostringstream o;
    EXPECT_FALSE(client.runScript(c.script, o));
    EXPECT_NE(o.str().find(c.seen), std::string::npos) << o.str();
  }
}

}  // namespace
