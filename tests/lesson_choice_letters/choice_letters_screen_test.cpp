// The choice pages and the letter game through the shell against the
// simulator: each waits on its questions or words, is answered by clicks,
// reports its step and hands over to the next page.

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "content/choice_pages.h"
#include "content/letter_game.h"
#include "runtime/sdl/video.h"
#include "tests/shell/shell_fixture.h"

namespace {

using shelltest::ShellFixture;

class ActivityPage : public ShellFixture {
 protected:
  bool waitsOn(const std::string& id, int frame) {
    return drive().framesUntil([&] { return page(id) && page(id)->currentFrame() == frame; }, 2000) &&
           !page(id)->isPlaying();
  }
  bool clickOn(const std::string& id, const std::string& path) { return click("loader." + id + "." + path); }
  // The page reports its step with its page number and the next page loads.
  void expectReportAndHandOver(const std::string& id, const std::string& next) {
    ASSERT_TRUE(until([&] { return page(next) != nullptr; }, 30000));
    auto reports = requestsOf("registraTiempo");
    ASSERT_EQ(reports.size(), 1u);
    const std::string step = "<nombre_paso xsi:type=\"xsd:string\">" + id.substr(3, 1) + "</nombre_paso>";
    EXPECT_NE(reports[0].body.find(step), std::string::npos);
  }
};

TEST_F(ActivityPage, OneTryChoicePageIsAnsweredQuestionByQuestion) {
  openPage("L1P4");
  for (const content::OneTryQuestion& q : content::oneTryQuestions()) {
    ASSERT_TRUE(waitsOn("L1P4", q.waitsAt)) << "question " << q.number;
    // Right answers on odd questions, wrong on even ones.
    ASSERT_TRUE(clickOn("L1P4", q.number % 2 ? "alternativaBuena.btn" : "alternativaMala"));
  }
  ASSERT_TRUE(drive().framesUntil([&] { return page("L1P4")->currentFrame() > content::kValidaFrame; }, 400));
  EXPECT_EQ(page("L1P4")->currentLabel(), "feedbackmal") << "four right answers";
  expectReportAndHandOver("L1P4", "L1P5");
}

// The clock runs only while a question waits: at rest (or not yet shown)
// through the opening frames, running from its frame 2 on each waiting
// frame, back at rest on frame 1 once the question is answered.
TEST_F(ActivityPage, OneTryChoicePageClockRunsOnlyWhileAQuestionWaits) {
  openPage("L1P4");
  const auto questions = content::oneTryQuestions();
  auto clock = [&] { return drive().clip("shell.loader.L1P4.reloj"); };
  // From the opening's first content frame the clock shows at rest, where the
  // question's clock then runs.
  const char* const restingFace = "shell.loader.L1P4.relojQuieto";
  int runningBefore = 0;
  std::vector<int> framesWithoutClock;
  std::optional<rt::Point> restingAt;
  ASSERT_TRUE(drive().framesUntil(
      [&] {
        const int f = pageFrame("L1P4");
        if (f >= questions[0].waitsAt) return true;
        if (clock() && clock()->isPlaying()) ++runningBefore;
        if (f >= 3 && !drive().visible(restingFace)) framesWithoutClock.push_back(f);
        if (f >= 3 && !restingAt) restingAt = drive().centre(restingFace);
        return false;
      },
      400));
  EXPECT_EQ(runningBefore, 0) << "the clock ran before the first question";
  EXPECT_TRUE(framesWithoutClock.empty()) << "no clock shown on " << framesWithoutClock.size()
                                          << " opening frames, the first " << framesWithoutClock.front();
  EXPECT_FALSE(drive().visible(restingFace)) << "the resting face stays over the running clock";
  ASSERT_TRUE(restingAt.has_value());
  const std::optional<rt::Point> runningAt = drive().centre("shell.loader.L1P4.reloj");
  ASSERT_TRUE(runningAt.has_value());
  EXPECT_EQ(runningAt->x, restingAt->x) << "the resting clock stands elsewhere";
  EXPECT_EQ(runningAt->y, restingAt->y) << "the resting clock stands elsewhere";
  for (const content::OneTryQuestion& q : questions.first(2)) {
    ASSERT_TRUE(waitsOn("L1P4", q.waitsAt)) << "question " << q.number;
    ASSERT_NE(clock(), nullptr);
    EXPECT_TRUE(clock()->isPlaying());
    EXPECT_GE(clock()->currentFrame(), 2);
    ASSERT_TRUE(clickOn("L1P4", "alternativaBuena.btn"));
    EXPECT_FALSE(clock()->isPlaying());
    EXPECT_EQ(clock()->currentFrame(), 1);
  }
}

TEST_F(ActivityPage, RetryChoicePageWaitsUntilEachRightAnswer) {
  openPage("L2P4");
  for (const content::RetryQuestion& q : content::retryQuestions()) {
    ASSERT_TRUE(waitsOn("L2P4", q.waitsAt)) << "question " << q.number;
    ASSERT_TRUE(clickOn("L2P4", "alternativaMala"));
    drive().frames(40);
    EXPECT_EQ(page("L2P4")->currentFrame(), q.waitsAt) << "a wrong answer keeps the question";
    ASSERT_TRUE(clickOn("L2P4", "alternativaBuena"));
  }
  expectReportAndHandOver("L2P4", "L2P5");
  EXPECT_TRUE(requestsOf("registraTiempo").size() == 1u);
}

TEST_F(ActivityPage, LetterGameIsSpelledWordByWord) {
  openPage("L4P3");
  for (const content::RondaPalabra& r : content::rondasPalabra()) {
    ASSERT_TRUE(waitsOn("L4P3", r.stopFrame)) << "word " << r.word;
    if (r.word == 1) {
      ASSERT_TRUE(clickOn("L4P3", "malo1_1"));
    }
    for (int k = r.letters; k >= 1; --k) {
      ASSERT_TRUE(clickOn("L4P3", "ficha" + std::to_string(r.word) + "_" + std::to_string(k)));
    }
    EXPECT_EQ(frameOf("loader.L4P3." + content::slotName(r.word, 1)), content::kSlotFilled);
    // Spelled, not timed out: 30 or 31 frames after the last letter the
    // counter steps the page onto the resume frame, far inside the timer's limit.
    int frames = -1;  // the first look comes before any frame
    ASSERT_TRUE(drive().framesUntil(
        [&] {
          ++frames;
          return page("L4P3")->currentFrame() != r.stopFrame;
        },
        60))
        << "word " << r.word << " still waits 60 frames after its last letter";
    EXPECT_EQ(page("L4P3")->currentFrame(), r.resumeFrame()) << "word " << r.word;
    EXPECT_GE(frames, 30) << "word " << r.word;
    EXPECT_LE(frames, 31) << "word " << r.word;
  }
  expectReportAndHandOver("L4P3", "L4P4");
}

int distance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift : {16, 8, 0}) d += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
  return d;
}

// The ink of a rect: the pixels far from its most common colour (the tile's
// face), with the most common of them (the letter's solid colour) and their
// extent.
struct Ink {
  std::uint32_t face = 0;
  std::uint32_t colour = 0;
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

template <class PixelAt>
Ink inkIn(SDL_Rect r, PixelAt at) {
  std::map<std::uint32_t, int> counts;
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x) ++counts[at(x, y)];
  }
  auto most = [](const std::map<std::uint32_t, int>& m) {
    return std::max_element(m.begin(), m.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  };
  const std::uint32_t face = most(counts);
  std::map<std::uint32_t, int> ink;
  int left = r.x + r.w, right = r.x - 1, top = r.y + r.h, bottom = r.y - 1;
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x) {
      const std::uint32_t p = at(x, y);
      if (distance(p, face) < 200) continue;
      ++ink[p];
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (ink.empty()) return {};
  return {face, most(ink), left, top, right - left + 1, bottom - top + 1};
}

// The text size (8 to 40) at which the painter draws `letter`, in the seen
// colours, closest pixel for pixel to what `seen` shows among the sizes that
// give it the same extent; 0 when none does.
template <class PixelAt>
int sizeOf(const std::string& letter, const Ink& seen, PixelAt seenAt) {
  auto canvas = rt::sdl::OffscreenCanvas::make();
  int best = 0;
  long bestOff = -1;
  for (int size = 8; size <= 40; ++size) {
    rt::Stage stage;
    auto shape = std::make_unique<rt::Shape>();
    shape->setBox({0, 0, 100, 100});
    shape->fill = seen.face;
    shape->captionColor = seen.colour;
    shape->caption = letter;
    shape->captionSize = size;
    stage.add(std::move(shape));
    canvas->draw(stage);
    auto at = [&](int x, int y) { return canvas->pixel(x, y); };
    const Ink drawn = inkIn({0, 0, 100, 100}, at);
    if (drawn.w != seen.w || drawn.h != seen.h) continue;
    long off = 0;
    for (int y = 0; y < seen.h; ++y) {
      for (int x = 0; x < seen.w; ++x) off += distance(at(drawn.x + x, drawn.y + y), seenAt(seen.x + x, seen.y + y));
    }
    if (bestOff < 0 || off < bestOff) {
      bestOff = off;
      best = size;
    }
  }
  return best;
}

// No tile gives itself away: the word's letter tiles and its distractors,
// as the screenshot step draws them, show their letters in one colour (that
// of the letters' solid pixels) and one size (the text size that draws each
// letter so).
TEST_F(ActivityPage, LetterGameShowsEveryTilesLetterAlike) {
  openPage("L4P3");
  const content::RondaPalabra& r = content::rondasPalabra().front();
  ASSERT_TRUE(waitsOn("L4P3", r.stopFrame));
  const std::string file =
      (std::filesystem::path(::testing::TempDir()) / "letter-game-word1.png").string();
  ASSERT_TRUE(client->screenshot(file).ok);
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> picture(IMG_Load(file.c_str()), SDL_FreeSurface);
  SDL_Surface* shot = picture.get();
  ASSERT_NE(shot, nullptr) << IMG_GetError();
  ASSERT_EQ(shot->w, static_cast<int>(rt::kStageWidth)) << "one screenshot pixel a stage unit";

  const content::LetterWords& words = content::letterWords().front();
  std::vector<std::pair<std::string, std::string>> tiles;  // path, letter
  for (int k = 1; k <= r.letters; ++k) {
    tiles.push_back({"ficha1_" + std::to_string(k), std::string(1, words.word[static_cast<std::size_t>(k - 1)])});
  }
  for (std::size_t j = 0; j < words.distractors.size(); ++j) {
    tiles.push_back({"malo1_" + std::to_string(j + 1), std::string(1, words.distractors[j])});
  }
  std::set<std::uint32_t> colours;
  std::set<int> sizes;
  std::string seen;
  for (const auto& [name, letter] : tiles) {
    rt::DisplayObject* tile = drive().find("shell.loader.L4P3." + name);
    ASSERT_NE(tile, nullptr) << name;
    const rt::Rect b = tile->stageBounds();
    const SDL_Rect at{static_cast<int>(b.x), static_cast<int>(b.y), static_cast<int>(b.w), static_cast<int>(b.h)};
    auto shotAt = [&](int x, int y) { return rt::sdl::surfacePixel(shot, x, y); };
    const Ink ink = inkIn(at, shotAt);
    ASSERT_GT(ink.h, 0) << name << " shows no letter";
    const int size = sizeOf(letter, ink, shotAt);
    colours.insert(ink.colour);
    sizes.insert(size);
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%06X", ink.colour);
    seen += " " + name + " " + letter + ": " + hex + " size " + std::to_string(size) + ";";
  }
  EXPECT_EQ(colours.size(), 1u) << seen;
  EXPECT_EQ(sizes.size(), 1u) << seen;
}

}  // namespace
