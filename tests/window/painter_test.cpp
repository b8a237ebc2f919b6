// The painter off-screen: boxes, child order, text, the caret, images and the
// letterbox, read back pixel by pixel.

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "runtime/sdl/asset_path.h"
#include "runtime/sdl/video.h"

namespace {

using rt::sdl::OffscreenCanvas;

// The container takes ownership and the returned pointer only borrows, so it is good as long as
// the object stays in its parent. The position is relative to that parent, not to the stage.
template <class T>
T* placeAt(rt::Container& in, const char* name, rt::Rect box, double x, double y) {
  auto obj = std::make_unique<T>();
  obj->setName(name);
  obj->setBox(box);
  obj->setPosition(x, y);
  return in.add(std::move(obj));
}

// Pixels in the rect whose colour is close to `rgb`.
int countNear(const OffscreenCanvas& c, SDL_Rect r, std::uint32_t rgb, int tolerance = 60) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x) {
      std::uint32_t p = c.pixel(x, y);
      int d = 0;
      // Adds up the differences of the three channels. At the default tolerance of 60, 0x101010
      // counts as black (3 x 16 = 48) but 0x202020 does not (96), so only the darker part of a
      // glyph's soft edge is counted. A tolerance of 0 demands the exact colour.
      for (int s : {16, 8, 0}) d += std::abs(static_cast<int>((p >> s) & 0xFF) - static_cast<int>((rgb >> s) & 0xFF));
      if (d <= tolerance) ++n;
    }
  }
  return n;
}

struct PainterTest : ::testing::Test {
  rt::Stage stage;
  std::unique_ptr<OffscreenCanvas> canvas = OffscreenCanvas::make();
  // A fatal failure in SetUp keeps the test body from running, so the tests can use the canvas
  // without a null check. Checking the fonts here also gives a clear message instead of puzzling
  // pixel counts.
  void SetUp() override {
    ASSERT_TRUE(canvas);
    ASSERT_TRUE(canvas->painter().fontsReady()) << "DejaVu fonts missing (fonts-dejavu-core)";
  }
};

TEST_F(PainterTest, BoxesDrawInChildOrderAtAccumulatedPositionsAndHiddenOnesNot) {
  auto* clip = placeAt<rt::Clip>(stage, "clip", {0, 0, 500, 500}, 100, 50);
  // With the clip at (100, 50) this box starts at (110, 60) and spans x 110 to 209. The next one
  // starts at x 160, so they overlap from 160 to 209, and the probe at x 200 lies in both.
  auto* under = placeAt<rt::Shape>(*clip, "under", {0, 0, 100, 100}, 10, 10);
  under->fill = 0xFF0000;
  auto* over = placeAt<rt::Shape>(*clip, "over", {0, 0, 100, 100}, 60, 10);
  over->fill = 0x0000FF;
  over->outlined = true;
  over->outline = 0x00FF00;
  auto* hidden = placeAt<rt::Shape>(*clip, "hidden", {0, 0, 50, 50}, 300, 300);
  hidden->fill = 0x000000;
  hidden->setVisible(false);
  auto* hollow = placeAt<rt::Shape>(stage, "hollow", {0, 0, 40, 40}, 700, 400);
  hollow->filled = false;
  canvas->draw(stage);

  EXPECT_EQ(canvas->pixel(115, 65), 0xFF0000u);   // under alone
  EXPECT_EQ(canvas->pixel(200, 100), 0x0000FFu);  // overlap: the later child wins
  EXPECT_EQ(canvas->pixel(160, 100), 0x00FF00u);  // over's outline, left edge
  EXPECT_EQ(canvas->pixel(420, 370), 0xFFFFFFu);  // hidden: stage white
  EXPECT_EQ(canvas->pixel(720, 420), 0xFFFFFFu);  // not filled
  EXPECT_EQ(canvas->pixel(5, 5), 0xFFFFFFu);      // the clip's own box is not drawn
}

TEST_F(PainterTest, TextDrawsInsideItsFieldAndMaskedFieldsShowBulletsOnly) {
  auto* caption = placeAt<rt::Shape>(stage, "cap", {0, 0, 200, 60}, 20, 20);
  caption->fill = 0xFFFFFF;
  caption->caption = "Centred";
  caption->captionSize = 20;
  auto* field = placeAt<rt::TextField>(stage, "field", {0, 0, 120, 40}, 20, 200);
  field->style.size = 24;
  field->style.color = 0x000000;
  field->setText("WWWWWWWWWWWWWWWWWWWWWWWW");  // far wider than the field
  auto* html = placeAt<rt::TextField>(stage, "html", {0, 0, 300, 80}, 400, 200);
  html->style.size = 20;
  html->setHtmlText("<font color=\"#FF0000\">red</font><br><b>bold</b>");
  canvas->draw(stage);

  // The caption sits in the middle of its box, not at its edges.
  EXPECT_GT(countNear(*canvas, {70, 35, 100, 30}, 0x000000), 20);
  EXPECT_EQ(countNear(*canvas, {20, 20, 200, 8}, 0x000000), 0);
  // Text inside the field, clipped at its right edge.
  EXPECT_GT(countNear(*canvas, {20, 200, 120, 40}, 0x000000), 100);
  // The field ends at x 20 + 120 = 140, so any dark pixel from 141 on would be text that escaped
  // the clipping.
  EXPECT_EQ(countNear(*canvas, {141, 200, 100, 40}, 0x000000), 0);
  // Styled runs: red on the first line, black bold on the second.
  EXPECT_GT(countNear(*canvas, {400, 200, 300, 26}, 0xFF0000), 20);
  // Black text cannot upset this count: a grey edge pixel of level g differs from pure red by 255
  // + g, far above the tolerance. Nor can red text pass for black in the next check, being 255
  // away.
  EXPECT_EQ(countNear(*canvas, {400, 230, 300, 50}, 0xFF0000), 0);
  EXPECT_GT(countNear(*canvas, {400, 226, 300, 30}, 0x000000), 20);
}

TEST_F(PainterTest, WrappedTextBreaksIntoLinesWithinTheWidth) {
  auto* field = placeAt<rt::TextField>(stage, "wrap", {0, 0, 200, 200}, 20, 20);
  field->style.size = 16;
  field->wordWrap = true;
  field->multiline = true;
  field->setText("one two three four five six seven eight nine ten eleven twelve");
  canvas->draw(stage);
  EXPECT_GT(countNear(*canvas, {20, 20, 200, 20}, 0x000000), 20);
  // This band is the real proof of wrapping, since a single line at the top of the field would
  // leave it empty.
  EXPECT_GT(countNear(*canvas, {20, 40, 200, 20}, 0x000000), 20);  // a second line
  EXPECT_EQ(countNear(*canvas, {221, 20, 300, 200}, 0x000000), 0);
}

TEST_F(PainterTest, ACaptionWiderThanItsBoxBreaksIntoLinesInsideIt) {
  // The box spans y 100 to 189 with its middle at 145. The bands checked below, 118 to 129 and 160
  // to 169, both miss the rows a single centred line would cover. No wrap flag is set, as a
  // shape's caption breaks by itself.
  auto* box = placeAt<rt::Shape>(stage, "msg", {0, 0, 500, 90}, 100, 100);
  box->fill = 0xFFFFFF;
  box->caption = "No pudimos conectar con la plataforma. Vuelve a intentarlo.";
  box->captionSize = 20;
  canvas->draw(stage);
  // Two lines, one above and one below the box's middle (one line of this
  // size covers only 133 to 157), each clear of the box's sides (one line
  // would run past both).
  EXPECT_GT(countNear(*canvas, {100, 118, 500, 12}, 0x000000), 20);
  EXPECT_GT(countNear(*canvas, {100, 160, 500, 10}, 0x000000), 20);
  EXPECT_EQ(countNear(*canvas, {100, 100, 6, 90}, 0x000000), 0);
  EXPECT_EQ(countNear(*canvas, {594, 100, 6, 90}, 0x000000), 0);
}

TEST_F(PainterTest, FocusedInputFieldShowsACaretAndItsBackgroundAndBorder) {
  auto* field = placeAt<rt::TextField>(stage, "in", {0, 0, 200, 30}, 100, 100);
  field->input = true;
  field->drawBackground = true;
  field->background = 0xFFFF00;
  field->border = true;
  field->style.size = 18;
  canvas->draw(stage);
  EXPECT_EQ(canvas->pixel(150, 115), 0xFFFF00u);
  EXPECT_EQ(canvas->pixel(100, 115), 0x000000u);  // border
  // The area starts one pixel inside the field to leave out the black border. The field has no
  // text, so this zero is the baseline that makes any exact black found after focusing the caret.
  EXPECT_EQ(countNear(*canvas, {101, 101, 10, 28}, 0x000000, 0), 0);

  stage.setFocus(field);
  canvas->draw(stage);
  EXPECT_GT(countNear(*canvas, {101, 101, 10, 28}, 0x000000, 0), 10);  // caret at the start
}

TEST_F(PainterTest, NamedImageDrawsInItsBoxAndAMissingOneLeavesTheBox) {
  // The process id in the name keeps test runs at the same time from sharing, or deleting, each
  // other's directory.
  auto dir = std::filesystem::temp_directory_path() / ("painter_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "U4" / "img");
  SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  // One solid colour lets the check ask for an exact value even though the image is scaled up.
  SDL_FillRect(img, nullptr, SDL_MapRGB(img->format, 0x12, 0x34, 0x56));
  ASSERT_EQ(IMG_SavePNG(img, (dir / "U4" / "img" / "dot.png").c_str()), 0);
  SDL_FreeSurface(img);
  canvas->painter().setAssetRoot(dir);

  auto* page = placeAt<rt::Clip>(stage, "page", {}, 0, 0);
  // Image names resolve against the directory of the content file, here U4, so img/dot.png finds
  // the file saved above.
  page->setContentFile("U4/L1P1");
  auto* pic = placeAt<rt::Shape>(*page, "pic", {0, 0, 64, 64}, 10, 10);
  pic->image = "img/dot.png";
  auto* gone = placeAt<rt::Shape>(*page, "gone", {0, 0, 64, 64}, 100, 10);
  gone->image = "img/missing.png";
  gone->fill = 0x00FF00;
  auto* escape = placeAt<rt::Shape>(*page, "escape", {0, 0, 64, 64}, 200, 10);
  // From U4 this path leads back to the very file that exists, so the green fill seen below comes
  // from the name being refused, not from a file that is absent.
  escape->image = "../U4/img/dot.png";
  escape->fill = 0x00FF00;
  canvas->draw(stage);
  std::filesystem::remove_all(dir);

  // The box covers 10 to 73 both ways while the image is 8 pixels wide, so colour at (40, 40) also
  // shows that it is stretched to the box.
  EXPECT_EQ(canvas->pixel(40, 40), 0x123456u);
  EXPECT_EQ(canvas->pixel(130, 40), 0x00FF00u);
  EXPECT_EQ(canvas->pixel(230, 40), 0x00FF00u);
}

TEST(Letterbox, StageKeepsItsAspectInAnyTarget) {
  rt::Stage stage;
  auto* fill = placeAt<rt::Shape>(stage, "fill", {0, 0, 1024, 600}, 0, 0);
  fill->fill = 0x0000FF;
  // The width allows scale 1 and the height 800 / 600, and the smaller one wins. The 200 spare
  // rows split into bars at y 0 to 99 and 700 to 799, which the probes at 50 and 750 hit.
  auto canvas = OffscreenCanvas::make(1024, 800);  // taller: bars above and below
  ASSERT_TRUE(canvas);
  canvas->draw(stage);
  EXPECT_EQ(canvas->pixel(512, 50), 0x000000u);
  EXPECT_EQ(canvas->pixel(512, 110), 0x0000FFu);
  EXPECT_EQ(canvas->pixel(512, 750), 0x000000u);

  struct Case {
    double w, h, scale, offX, offY;
  } cases[] = {{1024, 600, 1, 0, 0}, {2048, 1200, 2, 0, 0}, {1224, 600, 1, 100, 0}, {512, 400, 0.5, 0, 50}};
  for (const auto& c : cases) {
    auto box = rt::sdl::Letterbox::fit(c.w, c.h);
    EXPECT_DOUBLE_EQ(box.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(box.offsetX, c.offX);
    EXPECT_DOUBLE_EQ(box.offsetY, c.offY);
    // Maps the stage's centre to the target by hand and expects toStage to undo it. In the 512 x
    // 400 row the scale is 0.5 and the bar 50, so (256, 200) must come back as (512, 300).
    rt::Point p = box.toStage(c.offX + 512 * c.scale, c.offY + 300 * c.scale);
    EXPECT_DOUBLE_EQ(p.x, 512);
    EXPECT_DOUBLE_EQ(p.y, 300);
  }
}

TEST(AssetPath, ResolvesOnlyInsideTheContentDirectory) {
  // The content's last part is dropped to get its directory: U4/L1P1 gives U4, and shell gives the
  // root. A content path that climbs out is refused just like such a name, and so are absolute,
  // backslashed and empty names.
  struct Case {
    const char* content;
    const char* name;
    const char* want;  // nullptr: refused
  } cases[] = {
      {"", "images/logo.png", "/a/images/logo.png"},  {"U4/L1P1", "img/x.png", "/a/U4/img/x.png"},
      {"shell", "x.png", "/a/x.png"},                 {"", "../x.png", nullptr},
      {"", "img/../../x.png", nullptr},               {"", "/etc/passwd", nullptr},
      {"", "img\\x.png", nullptr},                    {"", "", nullptr},
      {"../up", "x.png", nullptr},
  };
  for (const auto& c : cases) {
    auto got = rt::sdl::resolveAsset("/a", c.content, c.name);
    if (c.want) {
      ASSERT_TRUE(got) << c.name;
      EXPECT_EQ(got->string(), c.want);
    } else {
      EXPECT_FALSE(got) << c.content << " " << c.name;
    }
  }
}

TEST(AssetPath, NamesBothFormatsOfASoundWhenBothAreThere) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() / ("both-formats-" + std::to_string(getpid()));
  // A directory named like a sound file must not count as the second format, so s/dir is expected
  // to give no line. This call also creates s, which the files written next need.
  std::filesystem::create_directories(root / "s" / "dir.wav");
  for (const char* f : {"s/both.ogg", "s/both.wav", "s/ogg.ogg", "s/wav.wav", "s/dir.ogg"}) std::ofstream(root / f) << "x";
  const std::string both = (root / "s/both").string();
  struct Case {
    const char* name;
    const char* played;  // under root; "" for none
    std::string want;    // "" for no line
  } cases[] = {
      {"s/both", "s/both.ogg", "the sound s/both is both " + both + ".ogg and " + both + ".wav; playing " + both + ".ogg"},
      {"s/both", "", "the sound s/both is both " + both + ".ogg and " + both + ".wav; neither plays"},
      {"s/both.ogg", "s/both.ogg", ""},
      {"s/ogg", "s/ogg.ogg", ""},
      {"s/wav", "s/wav.wav", ""},
      {"s/dir", "s/dir.ogg", ""},
  };
  for (const auto& c : cases) {
    // An empty entry has to become an empty path, meaning nothing plays; joining it to root would
    // give a path that is not empty.
    auto line = rt::sdl::bothSoundFormats(root, c.name, *c.played ? root / c.played : std::filesystem::path());
    EXPECT_EQ(line.value_or(""), c.want) << c.name;
  }
  std::filesystem::remove_all(root);
}

}  // namespace
