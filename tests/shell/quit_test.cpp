// Once the client has been asked to quit nothing more is handled: from each
// screen, a quit and then a click on every visible button, straight into the
// stage, or into the button itself where the confirmation covers it (past
// the driver, so that every handler still registered runs; under the
// sanitizer build a handler pointing at an ended stay is caught there);
// the driver and the window loop handle no input after the quit.

#include "tests/shell/shell_fixture.h"

#include "shell/unit_menu.h"

#include <SDL.h>

#include "runtime/sdl/input.h"
#include "runtime/sdl/services.h"
#include "runtime/sdl/video.h"
#include "runtime/sdl/window_loop.h"

namespace shelltest {
namespace {

// Every object on the display, parents before children.
void everyObject(rt::DisplayObject& from, std::vector<rt::DisplayObject*>& out) {
  out.push_back(&from);
  if (rt::Container* c = from.asContainer()) {
    for (int i = 0; i < c->numChildren(); ++i) everyObject(*c->childAt(i), out);
  }
}

// What a click could change: which objects stand, and each clip's frame and play state.
std::vector<std::string> displayState(rt::Stage& stage) {
  std::vector<rt::DisplayObject*> all;
  everyObject(stage, all);
  std::vector<std::string> out;
  for (rt::DisplayObject* o : all) {
    std::string line = std::to_string(o->id().index) + "." + std::to_string(o->id().generation) + " " + o->name() + (o->visible() ? "" : " hidden");
    if (auto* clip = dynamic_cast<rt::Clip*>(o)) {
      line += " " + std::to_string(clip->currentFrame()) + (clip->isPlaying() ? " playing" : "");
    }
    out.push_back(line);
  }
  return out;
}

enum class Screen { Login, Main, UnitMenu, HostWithAPage };

struct QuitRow {
  const char* name;
  Screen screen;
};

void PrintTo(const QuitRow& r, std::ostream* os) { *os << r.name; }

class QuitFromScreen : public ShellFixture, public ::testing::WithParamInterface<QuitRow> {
 protected:
  // Brings the client to the screen and quits there: at once on the login
  // screen and the host, after the session close elsewhere.
  void quitFrom(Screen screen) {
    switch (screen) {
      case Screen::Login:
        break;
      case Screen::Main:
        signIn("ana", "ana2024");
        ASSERT_EQ(frame(), shell::kFrameMain);
        break;
      case Screen::UnitMenu:
        signIn("elena", "elena2024");
        ASSERT_TRUE(click("btn_unidad.btn_press"));
        ASSERT_TRUE(until([&] { return frame() == shell::kFrameMenuEnd; }));
        break;
      case Screen::HostWithAPage:
        openPage("L1P1");
        ASSERT_TRUE(click("bt_exit"));
        return;
    }
    ASSERT_TRUE(click("bt_exit"));
    ASSERT_TRUE(click("popupSalir.bt_yes"));
    ASSERT_TRUE(until([&] { return client->quits() > 0; }));
  }
};

TEST_P(QuitFromScreen, ThenNoButtonDoesAnything) {
  const QuitRow& row = GetParam();
  quitFrom(row.screen);
  ASSERT_EQ(client->quits(), 1) << row.name;
  settle(1);
  rt::Stage& stage = client->stage();
  size_t sent = sim->requests().size();
  int at = frame();
  std::vector<std::string> before = displayState(stage);

  std::vector<rt::DisplayObject*> all;
  everyObject(stage, all);
  std::vector<rt::Ref<rt::DisplayObject>> buttons;
  for (rt::DisplayObject* o : all) {
    bool button = o->kind() == rt::DisplayObject::Kind::Button || o->hasListener(rt::Event::Click);
    if (button && o->visibleOnStage() && o != &stage) buttons.emplace_back(o);
  }
  ASSERT_FALSE(buttons.empty()) << row.name;
  for (auto& ref : buttons) {
    rt::DisplayObject* target = ref.get();
    if (!target) continue;
    rt::Rect r = target->stageBounds();
    rt::Point p{r.x + r.w / 2, r.y + r.h / 2};
    bool hits = false;
    for (rt::DisplayObject* o = stage.hitTest(p); o && !hits; o = o->parent()) hits = o == target;
    if (hits) {
      stage.pointerDown(p);
      stage.pointerUp(p);
    } else {
      // Covered (by the confirmation left up): its handlers run all the same.
      rt::PointerEvent click{rt::Event::Click, rt::Ref<rt::DisplayObject>(target), p};
      rt::dispatch("click", [&] { target->notify(click); });
    }
  }
  drive().pumpUntil([] { return false; }, 300ms);  // anything sent would reach the platform
  EXPECT_EQ(displayState(stage), before) << row.name;
  EXPECT_EQ(frame(), at) << row.name;
  EXPECT_EQ(shell().stay(), nullptr) << row.name;
  EXPECT_EQ(sim->requests().size(), sent) << row.name;
  EXPECT_EQ(client->quits(), 1) << row.name;

  // The driver takes no input after the quit.
  EXPECT_TRUE(drive().quitAsked());
  EXPECT_FALSE(click("bt_exit")) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Screens, QuitFromScreen,
                         ::testing::Values(QuitRow{"login", Screen::Login}, QuitRow{"main", Screen::Main},
                                           QuitRow{"unit_menu", Screen::UnitMenu},
                                           QuitRow{"host_with_a_page", Screen::HostWithAPage}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window's loop drains SDL's queue in one go: the events queued behind
// the click that quits are not handled.
TEST(WindowAfterQuit, EventsQueuedBehindTheQuitAreNotHandled) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
  {
    std::string error;
    auto video = rt::sdl::SdlVideo::open("test", &error);
    ASSERT_TRUE(video) << error;
    rt::sdl::SdlClock clock;
    rt::sdl::SdlExit exit;
    rt::Stage stage({nullptr, &clock, nullptr, nullptr, &exit});
    rt::MainLoop loop(stage);
    app::CoreConfig config;
    config.discoveryUrl = "https://127.0.0.1:9/wss.php?wsdl";  // never contacted
    auto core = app::buildClientCore(stage, loop, config);
    rt::Clip* shellClip = dynamic_cast<rt::Clip*>(rt::findPath(stage, "shell"));
    ASSERT_NE(shellClip, nullptr);
    rt::dispatch("to the login screen", [&] { shellClip->gotoAndStop(shell::kFrameLogin); });
    rt::sdl::Letterbox box = video->inputBox();
    auto clickAt = [&](const char* path) {
      rt::DisplayObject* o = rt::findPath(stage, path);
      ASSERT_NE(o, nullptr) << path;
      rt::Rect r = o->stageBounds();
      for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(box.offsetX + (r.x + r.w / 2) * box.scale);
        e.button.y = static_cast<int>(box.offsetY + (r.y + r.h / 2) * box.scale);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
      }
    };
    clickAt("shell.bt_exit");
    // The confirmation's buttons exist once it shows: open it now to place
    // the later clicks, then close it again so that the queued click opens it.
    auto* salir = dynamic_cast<rt::Clip*>(rt::findPath(stage, "shell.popupSalir"));
    ASSERT_NE(salir, nullptr);
    rt::dispatch("place", [&] { salir->gotoAndStop(2); });
    clickAt("shell.popupSalir.bt_yes");
    clickAt("shell.popupSalir.bt_not");
    rt::dispatch("place", [&] { salir->gotoAndStop(1); });

    rt::sdl::runWindowLoop(*video, loop, clock, exit, {5000});
    EXPECT_TRUE(exit.requested());
    EXPECT_LT(clock.millis(), 5000u);
    // bt_not, queued behind bt_yes, would have hidden the confirmation.
    EXPECT_EQ(salir->currentFrame(), 2);
    core.reset();
  }
  SDL_Quit();
}

}  // namespace
}  // namespace shelltest
