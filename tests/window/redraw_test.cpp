// The window draws again whenever what it shows has changed: a change made
// by a timer, a frame script, a click or a jump is on the window once the
// loop has stepped past it, pixel for pixel as a fresh drawing of the stage;
// a click is handled before the loop's next tick. On X11 each case runs with
// the renderer the client picks there and with SDL's OpenGL renderer (Mesa's
// software GL on a machine without a GPU), and a click may also come read
// ahead off the display connection by another reader of it, as a GL driver
// reads while it waits for its own replies.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <xcb/xcb.h>

#include <cstdlib>
#endif

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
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

#if defined(SDL_VIDEO_DRIVER_X11)
// The window's X display and window, or a null display on another driver.
std::pair<Display*, ::Window> x11Of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {nullptr, 0};
  return {info.info.x11.display, info.info.x11.window};
}

// The window's pixels as the X server holds them, row by row (a 24-bit
// true-colour screen, whose pixel values are 0xRRGGBB).
std::vector<std::uint32_t> serverPixelsOf(Display* display, ::Window window, int w, int h) {
  XSync(display, False);
  std::vector<std::uint32_t> out;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes,
                            ZPixmap);
  if (!image) return out;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) out.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
  }
  XDestroyImage(image);
  return out;
}

// A press and a release at the centre of `obj` as another reader of the
// window's display connection leaves them: sent to the window through XCB,
// then read off the connection by XCB while it waits for a reply of its own,
// so that they wait in XCB's queue, neither in Xlib's nor on the socket.
// False when the Xlib-XCB library is not there.
bool pressReadAhead(SDL_Window* sdlWindow, const rt::DisplayObject& obj) {
  using GetConnection = xcb_connection_t* (*)(Display*);
  static auto* getConnection = [] {
    void* lib = dlopen("libX11-xcb.so.1", RTLD_NOW);
    return lib ? reinterpret_cast<GetConnection>(dlsym(lib, "XGetXCBConnection")) : nullptr;
  }();
  auto [display, window] = x11Of(sdlWindow);
  if (!getConnection || !display) return false;
  xcb_connection_t* c = getConnection(display);
  const rt::Rect r = obj.stageBounds();
  const auto x = static_cast<std::int16_t>(r.x + r.w / 2);
  const auto y = static_cast<std::int16_t>(r.y + r.h / 2);
  auto send = [&](std::uint8_t type, std::uint8_t detail, std::uint16_t buttons, std::uint32_t mask) {
    xcb_button_press_event_t e{};  // a motion's layout too
    e.response_type = type;
    e.detail = detail;
    e.event = static_cast<xcb_window_t>(window);
    e.root = static_cast<xcb_window_t>(DefaultRootWindow(display));
    e.event_x = x;
    e.event_y = y;
    e.state = buttons;
    e.same_screen = 1;
    xcb_send_event(c, 0, e.event, mask, reinterpret_cast<const char*>(&e));
  };
  send(XCB_MOTION_NOTIFY, 0, 0, XCB_EVENT_MASK_POINTER_MOTION);
  send(XCB_BUTTON_PRESS, 1, 0, XCB_EVENT_MASK_BUTTON_PRESS);
  send(XCB_BUTTON_RELEASE, 1, XCB_BUTTON_MASK_1, XCB_EVENT_MASK_BUTTON_RELEASE);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  return true;
}
#endif

// The largest difference of one colour channel between two pictures of the
// same size.
int largestDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  int largest = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    for (int shift : {0, 8, 16}) {
      const int d = static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF);
      largest = std::max(largest, d < 0 ? -d : d);
    }
  }
  return largest;
}

bool onX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::string(driver) == "x11";
}

// What the window shows: the X server's picture of it on X11, else the
// window's surface.
std::vector<std::uint32_t> shownPixelsOf(rt::sdl::SdlVideo& video, int w, int h) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (auto [display, window] = x11Of(video.window()); display) return serverPixelsOf(display, window, w, h);
#endif
  SDL_Surface* shown = SDL_GetWindowSurface(video.window());
  if (!shown || shown->w != w || shown->h != h) return {};
  return pixelsOf(shown);
}

struct WindowRedraw : ::testing::Test {
  static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_Quit(); }
};

TEST_F(WindowRedraw, WhatChangedIsOnTheWindowAfterTheNextStep) {
  // `later` runs its argument from the timer's tick kAskedAt on the loop,
  // when the window has stood still for a few ticks.
  constexpr int kAskedAt = 3;
  using Later = std::function<void(std::function<void()>)>;
  struct Case {
    const char* what;
    // Sets up the change on the screen (which says when it is made) in the
    // window `w`.
    std::function<void(Screen&, SDL_Window* w, const Later& later)> change;
    // Input: handled before the tick after the one that gave it.
    bool input = false;
  };
  std::vector<Case> cases = {
      {"a timer sets a text",
       [](Screen& s, SDL_Window*, const Later& later) {
         later([&s] {
           s.text->setText("After");
           s.changed = true;
         });
       }},
      {"a timer hides a box",
       [](Screen& s, SDL_Window*, const Later& later) {
         later([&s] {
           s.box->setVisible(false);
           s.changed = true;
         });
       }},
      {"a timer moves a box",
       [](Screen& s, SDL_Window*, const Later& later) {
         later([&s] {
           s.other->setPosition(300, 320);
           s.changed = true;
         });
       }},
      {"a timer sends a clip to another frame",
       [](Screen& s, SDL_Window*, const Later& later) {
         later([&s] {
           s.sign->gotoAndStop(2);
           s.changed = true;
         });
       }},
      {"a frame script sets a text",
       [](Screen& s, SDL_Window*, const Later&) {
         s.player->setFrameScript(3, [&s] {
           s.text->setText("Played");
           s.player->stop();
           s.changed = true;
         });
         s.player->play();
       }},
      {"a click sends a clip to another frame",
       [](Screen& s, SDL_Window*, const Later& later) {
         s.button->addListener(rt::Event::Click, "go", [&s](const rt::PointerEvent&) {
           s.sign->gotoAndStop(2);
           s.changed = true;
         });
         later([&s] { clickOn(*s.button); });
       },
       true},
  };
  std::vector<rt::sdl::SdlVideo::Renderer> renderers = {rt::sdl::SdlVideo::Renderer::forTheMachine};
  if (onX11()) {
    // A renderer named to SDL (the sanitizer build names its software one)
    // is the only one used.
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (!named || !*named) renderers.push_back(rt::sdl::SdlVideo::Renderer::openGl);
#if defined(SDL_VIDEO_DRIVER_X11)
    cases.push_back({"a click read ahead off the display connection sends a clip to another frame",
                     [](Screen& s, SDL_Window* w, const Later& later) {
                       s.button->addListener(rt::Event::Click, "go", [&s](const rt::PointerEvent&) {
                         s.sign->gotoAndStop(2);
                         s.changed = true;
                       });
                       later([&s, w] { ASSERT_TRUE(pressReadAhead(w, *s.button)) << "no Xlib-XCB library"; });
                     },
                     true});
#endif
  }
  for (const auto renderer : renderers) {
    for (const Case& c : cases) {
      SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the quit of the case before
      std::string error;
      auto video = rt::sdl::SdlVideo::open("redraw", &error, renderer);
      ASSERT_TRUE(video) << error;
      const std::string what = video->rendererName() + ": " + c.what;
      if (renderer == rt::sdl::SdlVideo::Renderer::openGl) {
        ASSERT_EQ(video->rendererName(), "opengl");
      }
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

      // The change comes on the timer's tick kAskedAt or from the screen
      // itself; the loop ends two ticks after the tick that finds it made,
      // ticks that change nothing shown.
      std::function<void()> asked;
      int madeBy = 0;  // the tick that found the change made
      rt::Timer timer(scheduler, 60);
      timer.onTimer = [&](int count) {
        if (count == kAskedAt && asked) asked();
        if (screen.changed && madeBy == 0) madeBy = count;
        if (madeBy > 0 && count == madeBy + 2) exit.quit();
      };
      c.change(screen, video->window(), [&](std::function<void()> f) { asked = std::move(f); });
      timer.start();
      rt::sdl::runWindowLoop(*video, loop, clock, exit, {10'000});
      ASSERT_TRUE(exit.requested()) << what << ": the loop ran out of time";
      if (c.input) {
        EXPECT_EQ(madeBy, kAskedAt + 1) << what << ": the input waited past a tick";
      }

      canvas->draw(stage);
      const std::vector<std::uint32_t> now = pixelsOf(*canvas);
      EXPECT_NE(now, before) << what << ": the change shows nothing";
      const std::vector<std::uint32_t> shown = shownPixelsOf(*video, w, h);
      ASSERT_EQ(shown.size(), now.size()) << what << ": the window's picture cannot be read";
      // GL blends the text's edges with a rounding of its own.
      const int tolerance = renderer == rt::sdl::SdlVideo::Renderer::openGl ? 2 : 0;
      EXPECT_LE(largestDifference(shown, now), tolerance) << what << ": the window shows a stale picture";
    }
  }
}

}  // namespace
