// The window draws again whenever what it shows has changed: a change made
// by a timer, a frame script, a click or a jump is on the window once the
// loop has stepped past it, pixel for pixel as a fresh drawing of the stage.

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/clip.h"
#include "runtime/display/main_loop.h"
#include "runtime/sdl/services.h"
#include "runtime/sdl/video.h"
#include "runtime/sdl/window_loop.h"
#include "runtime/display/text_field.h"
#include "runtime/content/timer.h"

namespace {

// A still screen: a text, two boxes, a button and a clip of two frames
// (frame 1 shows a green box, frame 2 a red one) standing on frame 1.
struct Screen {
  rt::TextField* text = nullptr;
  rt::Shape* box = nullptr;
  rt::Shape* other = nullptr;
  rt::Button* button = nullptr;
  rt::Clip* sign = nullptr;
  rt::Clip* player = nullptr;  // three frames, at rest on frame 1
  bool changed = false;        // set by the case's change when it is made

  explicit Screen(rt::Stage& stage) {
    auto shape = [](std::uint32_t fill) {
      return [fill] {
        auto s = std::make_unique<rt::Shape>();
        s->setBox({0, 0, 120, 80});
        s->fill = fill;
        return s;
      };
    };
    auto field = std::make_unique<rt::TextField>();
    field->setBox({0, 0, 400, 60});
    field->setPosition(40, 40);
    field->style.size = 32;
    field->setText("Before");
    text = stage.add(std::move(field));
    box = stage.add(shape(0x1F3A5F)());
    box->setPosition(40, 200);
    other = stage.add(shape(0xF2C14E)());
    other->setPosition(300, 200);
    auto b = std::make_unique<rt::Button>();
    b->setBox({0, 0, 160, 50});
    b->setPosition(600, 450);
    b->caption = "Go";
    button = stage.add(std::move(b));
    auto t = std::make_shared<rt::Timeline>();
    t->totalFrames = 2;
    for (rt::Frame f : {1, 2}) {
      rt::Placement p;
      p.name = f == 1 ? "green" : "red";
      p.first = f;
      p.last = f;
      p.make = shape(f == 1 ? 0x6BBF59 : 0xC8553D);
      t->placements.push_back(p);
    }
    sign = stage.add(std::make_unique<rt::Clip>(t));
    sign->setPosition(600, 200);
    sign->start();
    sign->stop();
    auto three = std::make_shared<rt::Timeline>();
    three->totalFrames = 3;
    player = stage.add(std::make_unique<rt::Clip>(three));
    player->start();
    player->stop();
  }
};

// The window surface's pixels as 0xRRGGBB, row by row.
std::vector<std::uint32_t> pixelsOf(const SDL_Surface* s) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) out.push_back(rt::sdl::surfacePixel(s, x, y));
  }
  return out;
}

std::vector<std::uint32_t> pixelsOf(const rt::sdl::OffscreenCanvas& c) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) out.push_back(c.pixel(x, y));
  }
  return out;
}

// Queues a press and a release at the centre of `obj` for the window's
// loop, which has the window at the stage's size.
void clickOn(const rt::DisplayObject& obj) {
  const rt::Rect r = obj.stageBounds();
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(r.x + r.w / 2);
    e.button.y = static_cast<int>(r.y + r.h / 2);
    SDL_PushEvent(&e);
  }
}

struct WindowRedraw : ::testing::Test {
  static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_Quit(); }
};

TEST_F(WindowRedraw, WhatChangedIsOnTheWindowAfterTheNextStep) {
  struct Case {
    const char* what;
    // Sets up the change on the screen (which says when it is made);
    // `later` runs its argument from a timer's first tick on the loop.
    std::function<void(Screen&, const std::function<void(std::function<void()>)>& later)> change;
  };
  const Case cases[] = {
      {"a timer sets a text",
       [](Screen& s, const auto& later) {
         later([&s] {
           s.text->setText("After");
           s.changed = true;
         });
       }},
      {"a timer hides a box",
       [](Screen& s, const auto& later) {
         later([&s] {
           s.box->setVisible(false);
           s.changed = true;
         });
       }},
      {"a timer moves a box",
       [](Screen& s, const auto& later) {
         later([&s] {
           s.other->setPosition(300, 320);
           s.changed = true;
         });
       }},
      {"a timer sends a clip to another frame",
       [](Screen& s, const auto& later) {
         later([&s] {
           s.sign->gotoAndStop(2);
           s.changed = true;
         });
       }},
      {"a frame script sets a text",
       [](Screen& s, const auto&) {
         s.player->setFrameScript(3, [&s] {
           s.text->setText("Played");
           s.player->stop();
           s.changed = true;
         });
         s.player->play();
       }},
      {"a click sends a clip to another frame",
       [](Screen& s, const auto& later) {
         s.button->addListener(rt::Event::Click, "go", [&s](const rt::PointerEvent&) {
           s.sign->gotoAndStop(2);
           s.changed = true;
         });
         later([&s] { clickOn(*s.button); });
       }},
  };
  for (const Case& c : cases) {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the quit of the case before
    std::string error;
    auto video = rt::sdl::SdlVideo::open("redraw", &error);
    ASSERT_TRUE(video) << error;
    rt::sdl::SdlClock clock;
    rt::sdl::SdlExit exit;
    rt::Stage stage({nullptr, &clock, nullptr, nullptr, &exit});
    rt::MainLoop loop(stage);
    rt::Scheduler scheduler(clock);
    scheduler.attach(loop);
    Screen screen(stage);
    int w = 0;
    int h = 0;
    video->windowSize(w, h);
    const rt::sdl::Letterbox fit = video->inputBox();
    ASSERT_EQ(fit.scale, 1.0) << "clicks are given in stage units";
    ASSERT_EQ(fit.offsetX, 0);
    ASSERT_EQ(fit.offsetY, 0);
    auto canvas = rt::sdl::OffscreenCanvas::make(w, h);
    ASSERT_TRUE(canvas);
    canvas->draw(stage);
    const std::vector<std::uint32_t> before = pixelsOf(*canvas);

    // The change comes on the timer's first tick or from the screen itself;
    // the loop ends two ticks after the tick that finds it made, ticks that
    // change nothing shown.
    std::function<void()> onFirst;
    int madeBy = 0;  // the tick that found the change made
    rt::Timer timer(scheduler, 60);
    timer.onTimer = [&](int count) {
      if (count == 1 && onFirst) onFirst();
      if (screen.changed && madeBy == 0) madeBy = count;
      if (madeBy > 0 && count == madeBy + 2) exit.quit();
    };
    c.change(screen, [&](std::function<void()> f) { onFirst = std::move(f); });
    timer.start();
    rt::sdl::runWindowLoop(*video, loop, clock, exit, {10'000});
    ASSERT_TRUE(exit.requested()) << c.what << ": the loop ran out of time";

    canvas->draw(stage);
    const std::vector<std::uint32_t> now = pixelsOf(*canvas);
    EXPECT_NE(now, before) << c.what << ": the change shows nothing";
    SDL_Surface* shown = SDL_GetWindowSurface(video->window());
    ASSERT_NE(shown, nullptr) << SDL_GetError();
    ASSERT_EQ(shown->w, w);
    EXPECT_TRUE(pixelsOf(shown) == now) << c.what << ": the window shows a stale picture";
  }
}

}  // namespace
