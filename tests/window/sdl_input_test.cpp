// SDL events into the runtime: clicks, touches and typed text pushed into
// SDL's queue (dummy video driver), translated by the front end's event code.

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "app/client_core.h"
#include "tests/window/demo_timeline.h"
#include "runtime/sdl/input.h"
#include "runtime/sdl/services.h"
#include "runtime/sdl/window_loop.h"

namespace {

using rt::sdl::Letterbox;

// SDL and its event queue are shared by the whole suite, while the stage and the input translator
// are new for each test. A test queues events with the push helpers, then calls pump to deliver
// them; nothing reaches the stage before that.
struct SdlEvents : ::testing::Test {
  static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_Quit(); }

  rt::Stage stage;
  rt::sdl::SdlInput input;
  // A 1224 x 600 window: the stage sits 100 px from its left edge.
  int windowW = 1224;
  int windowH = 600;
  // Members are initialised in the order they are declared, so the box must stay below the two
  // sizes it is computed from.
  Letterbox box = Letterbox::fit(windowW, windowH);

  // SDL_PushEvent returns 1 only when the event was queued; 0 means that a filter dropped it. A
  // failed assertion here leaves this helper, not the test that called it.
  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // The last argument names the mouse the event comes from; SDL_TOUCH_MOUSEID marks one that SDL
  // made from a touch.
  void pushButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    push(e);
  }
  // Finger positions are fractions of the window from 0 to 1, not pixels, which is why the event
  // code is also given the window's size.
  void pushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    push(e);
  }
  void pushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event holds its text in a fixed array, so a longer string is cut to fit and still ends
    // in a null.
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    push(e);
  }
  void pushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    push(e);
  }
  // Drains the queue through the event code, as the window loop does.
  void pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) input.handle(e, stage, box, windowW, windowH);
    // Text input is synced after the queue is empty, so it follows the focus left by the last
    // event and not each change on the way.
    input.syncTextInput(stage, box);
  }
};

TEST_F(SdlEvents, ClickAndTypedTextReachTheStageThroughTheLetterbox) {
  auto* button = stage.add(std::make_unique<rt::Button>());
  button->setBox({0, 0, 100, 50});
  button->setPosition(10, 10);
  int clicks = 0;
  button->addListener(rt::Event::Click, "count", [&](const rt::PointerEvent&) { ++clicks; });
  auto* field = stage.add(std::make_unique<rt::TextField>());
  field->input = true;
  field->setBox({0, 0, 200, 30});
  field->setPosition(10, 100);

  // Window x 130 is stage x 30: on the button. Window x 50 is left of the stage.
  pushButton(SDL_MOUSEBUTTONDOWN, 130, 30);
  pushButton(SDL_MOUSEBUTTONUP, 130, 30);
  pushButton(SDL_MOUSEBUTTONDOWN, 50, 30);
  pushButton(SDL_MOUSEBUTTONUP, 50, 30);
  pump();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(SDL_IsTextInputActive());

  // Window 150,110 is stage 50,110, inside the field that spans x 10 to 210 and y 100 to 130.
  pushButton(SDL_MOUSEBUTTONDOWN, 150, 110);
  pushButton(SDL_MOUSEBUTTONUP, 150, 110);
  pump();
  ASSERT_EQ(stage.focus(), field);
  EXPECT_TRUE(SDL_IsTextInputActive());  // an on-screen keyboard may show now

  pushText("Jos\xC3\xA9 ");
  pushText("x");
  pushKey(SDLK_BACKSPACE);
  pushKey(SDLK_RETURN);  // single-line: no line break
  pump();
  // Backspace took only the "x": the two-byte letter and the space after it are whole, and Return
  // added nothing.
  EXPECT_EQ(field->text(), "Jos\xC3\xA9 ");

  // Stage 600,500 holds no object, so the press takes the focus away from the field and text input
  // ends with it.
  pushButton(SDL_MOUSEBUTTONDOWN, 700, 500);
  pushButton(SDL_MOUSEBUTTONUP, 700, 500);
  pump();
  EXPECT_EQ(stage.focus(), nullptr);
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(SdlEvents, OneFingerDrivesThePointerAndTouchMadeMouseEventsAreDropped) {
  auto* button = stage.add(std::make_unique<rt::Button>());
  button->setBox({0, 0, 100, 100});
  int clicks = 0;
  button->addListener(rt::Event::Click, "count", [&](const rt::PointerEvent&) { ++clicks; });

  // Finger at 0.1 of 1224 px = 122.4 -> stage 22.4: on the button.
  pushFinger(SDL_FINGERDOWN, 7, 0.1f, 0.05f);
  pushButton(SDL_MOUSEBUTTONDOWN, 122, 30, SDL_TOUCH_MOUSEID);
  // If this finger were followed, its release near stage 1001,540 would be off the button and the
  // first finger's click would be lost.
  pushFinger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger is ignored
  pushFinger(SDL_FINGERUP, 8, 0.9f, 0.9f);
  pushFinger(SDL_FINGERUP, 7, 0.1f, 0.05f);
  pushButton(SDL_MOUSEBUTTONUP, 122, 30, SDL_TOUCH_MOUSEID);
  pump();
  EXPECT_EQ(clicks, 1);

  // A finger that slides off before lifting is a release outside, no click.
  pushFinger(SDL_FINGERDOWN, 9, 0.1f, 0.05f);
  // The finger moves to about stage 879,480, far outside the 100 x 100 button, while the press
  // still belongs to it.
  pushFinger(SDL_FINGERMOTION, 9, 0.8f, 0.8f);
  pushFinger(SDL_FINGERUP, 9, 0.8f, 0.8f);
  pump();
  EXPECT_EQ(clicks, 1);
}

TEST_F(SdlEvents, WindowLoopRunsTheDemoAndEndsOnItsQuitButton) {
  std::string error;
  auto video = rt::sdl::SdlVideo::open("test", &error);
  ASSERT_TRUE(video) << error;
  rt::sdl::SdlClock clock;
  rt::sdl::SdlExit exit;
  // Only the clock and the exit service are supplied; the demo has to run with the other three
  // null.
  rt::Stage client({nullptr, &clock, nullptr, nullptr, &exit});
  rt::MainLoop loop(client);
  auto core = app::buildDemoCore(client, loop, {});
  auto* quit = rt::findPath(client, "demo.quit_btn");
  ASSERT_NE(quit, nullptr);
  rt::Rect r = quit->stageBounds();
  int w = 0;
  int h = 0;
  video->windowSize(w, h);
  Letterbox shown = video->inputBox();
  // Turns a stage coordinate into a window one, the reverse of Letterbox::toStage, so the click
  // lands on the button at whatever scale the window has.
  auto at = [&](double v, double off) { return static_cast<int>(off + v * shown.scale); };
  // The click is queued before the loop starts, since runWindowLoop does not return until the run
  // is over.
  pushButton(SDL_MOUSEBUTTONDOWN, at(r.x + 5, shown.offsetX), at(r.y + 5, shown.offsetY));
  pushButton(SDL_MOUSEBUTTONUP, at(r.x + 5, shown.offsetX), at(r.y + 5, shown.offsetY));

  auto stats = rt::sdl::runWindowLoop(*video, loop, clock, exit, {5000});
  EXPECT_TRUE(exit.requested());
  // Ending below the 5000 limit given to the loop shows that the button stopped it, not the time
  // running out.
  EXPECT_LT(clock.millis(), 5000u);
  EXPECT_GE(stats.draws, 1u);
  core.reset();
}

TEST(WebUrl, OnlyAbsoluteHttpAndHttpsAddressesOpen) {
  // The scheme matches in either case, a host must follow it, and white space is refused anywhere,
  // even as a leading space or a final line break.
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"http://voice.example/room?u=42", true}, {"HTTPS://voice.example", true},
      {"https://", false},                      {"ftp://voice.example", false},
      {"file:///etc/passwd", false},            {"javascript:alert(1)", false},
      {"0", false},                             {"", false},
      {"https://a b", false},                   {"https://host\n", false},
      {"http:///path", false},                  {" https://x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::sdl::isWebUrl(c.url), c.ok) << c.url;
  rt::sdl::SdlUrlOpener opener;
  // The opener refuses such an address itself, without the caller having to ask isWebUrl first.
  EXPECT_FALSE(opener.open("file:///etc/passwd"));
}

}  // namespace
