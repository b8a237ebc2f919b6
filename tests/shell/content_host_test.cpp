// The loading screen against the simulator: the session check before every
// load, the loader's place on the shell, the content contract read by a
// stand-in page, goMovie and exitMovie, every failure back to the unit menu,
// the exit button, and the lesson road as a drive script.


#include "lesson/frame/page_frame.h"
#include "runtime/content/content_check.h"
#include "runtime/display/dispatch.h"
#include "shell/content_host.h"
#include "shell/unit_menu.h"
#include "tests/shell/shell_fixture.h"

namespace shelltest {
namespace {

using sim::Fault;

// --- The stand-in page test/lesson_page; the lesson pages U4/L1P1 .. carry the page frame.

struct PaginaPrueba : rt::Behaviour {
  std::string id;    // the page id the file stands for
  std::string read;  // the shell's content fields as frame 2 copied them
};

// "U4/L1P2" stands for L1P2; any other file for the lesson's first page.
std::string pageIdOf(std::string_view file) {
  std::string_view last = file.substr(file.rfind('/') + 1);
  bool pageId = last.size() == 4 && last[0] == 'L' && last[2] == 'P';
  return pageId ? std::string(last) : "L1P1";
}

std::string nextPageOf(const std::string& id) { return id.substr(0, 3) + std::to_string(id[3] - '0' + 1); }

void bindPaginaPrueba(rt::Clip& clip, const rt::BindContext& context) {
  auto& page = clip.attach<PaginaPrueba>();
  page.id = pageIdOf(context.file);
  clip.setFrameScript(2, [&clip, &page] {
    clip.stop();
    shell::Shell* s = shell::shellOf(clip);
    if (!s) return;
    page.read = s->urlJoxSoapApp + "|" + s->idUsuarioApp + "|" + s->v_cursoApp + "|" + s->v_id_unidadApp + "|" +
                s->v_id_moduloApp + "|" + s->v_modulo_pasosLeccionesApp;
    if (auto* t = shell::instance<rt::TextField>(clip, "contexto_txt")) t->setText(page.read);
    rt::findPath(clip, "siguiente_btn")->addListener(rt::Event::Click, "next", [&clip, &page](const auto&) {
      shell::Shell* shell = shell::shellOf(clip);
      shell->avancePaginas(page.id);
      shell->goMovie(nextPageOf(page.id));
    });
    rt::findPath(clip, "salir_btn")->addListener(rt::Event::Click, "leave", [&clip, &page](const auto&) {
      shell::shellOf(clip)->exitMovie(page.id);
    });
  });
}

void registerTestPages(rt::BehaviourRegistry& registry) {
  registry.add("test/lesson_page", "PaginaPrueba", bindPaginaPrueba,
               {rt::needsInstanceAt("contexto_txt", 2), rt::needsInstanceAt("siguiente_btn", 2),
                rt::needsInstanceAt("salir_btn", 2)});
}

TEST(TestPages, CarryWhatTheirBehaviourAddresses) {
  rt::BehaviourRegistry registry;
  shell::registerShellBehaviours(registry);
  lesson::registerPageFrames(registry);
  registerTestPages(registry);
  auto issues = rt::checkContentTree(app::defaultAssetRoot(), registry);
  EXPECT_TRUE(issues.empty()) << rt::formatIssues(issues);
}

// --- The host on the whole client.

constexpr const char* kRead = "|1001|301|4|11|1,2";

class HostFixture : public ShellFixture {
 protected:
  void SetUp() override {
    registerTestPages(rt::behaviourRegistry());
    ShellFixture::SetUp();
  }

  shell::HostStay* host() { return dynamic_cast<shell::HostStay*>(shell().stay()); }
  bool onMenu() { return dynamic_cast<shell::MenuStay*>(shell().stay()) && drive().label("shell") == "unidad2"; }
  rt::Clip* page(const std::string& name) { return drive().clip("shell.loader." + name); }
  PaginaPrueba* shown(const std::string& name) {
    rt::Clip* p = page(name);
    return p && p->currentFrame() == 2 ? p->behaviour<PaginaPrueba>() : nullptr;
  }
  // A lesson page past its start frame.
  bool started(const std::string& name) {
    rt::Clip* p = page(name);
    return p && p->currentFrame() >= 2;
  }

  // Signs in and opens the unit menu.
  void toMenu() {
    signIn("ana", "ana2024");
    ASSERT_EQ(frame(), shell::kFrameMain);
    ASSERT_TRUE(click("btn_unidad.btn_press"));
    ASSERT_TRUE(onMenu());
  }
  void open(const std::string& ruta) { openContent(ruta, "1,2"); }
  void toPage(const std::string& ruta, const std::string& name) {
    toMenu();
    open(ruta);
    ASSERT_TRUE(until([&] { return started(name); })) << "frame " << frame();
  }
};

TEST_F(HostFixture, LessonRoadChecksLoadsMovesOnHandsBackAndExits) {
  toMenu();
  client->stage().mixer()->setVolume(0);  // a page left muted
  size_t checks = requestsOf("verificaConexion").size();
  open("test/lesson_page");
  EXPECT_EQ(frame(), shell::kFrameLoad);
  EXPECT_FALSE(drive().playing("shell"));
  ASSERT_TRUE(until([&] { return shown("lesson_page") != nullptr; }));
  auto verifies = requestsOf("verificaConexion");
  ASSERT_EQ(verifies.size(), checks + 1);
  EXPECT_NE(verifies.back().body.find("<usuario_id xsi:type=\"xsd:string\">1001</usuario_id>"), std::string::npos);
  EXPECT_EQ(shell().v_id_usuario, "1001");
  EXPECT_DOUBLE_EQ(client->stage().mixer()->volume(), 1.0);
  // The loader stands at index 1: over the screen's background, under its exit button.
  rt::Clip& tl = shell().timeline();
  rt::DisplayObject* loader = drive().find("shell.loader");
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(tl.indexOf(loader), 1);
  EXPECT_GT(tl.indexOf(tl.childByName("bt_exit")), 1);
  EXPECT_EQ(shown("lesson_page")->read, shell().urlJoxSoap + kRead);
  EXPECT_EQ(textOf("loader.lesson_page.contexto_txt"), shell().urlJoxSoap + kRead);

  // goMovie: the page goes at once, the next one comes after a new check.
  ASSERT_TRUE(click("loader.lesson_page.siguiente_btn"));
  EXPECT_EQ(page("lesson_page"), nullptr);
  EXPECT_EQ(shell().rutaContenido, "U4/L1P2");
  ASSERT_TRUE(until([&] { return started("L1P2"); }));
  EXPECT_EQ(requestsOf("verificaConexion").size(), checks + 2);
  EXPECT_EQ(tl.indexOf(drive().find("shell.loader")), 1);
  EXPECT_EQ(frame(), shell::kFrameLoad);

  // exitMovie: back to the unit menu, the loader off the display.
  ASSERT_TRUE(click("loader.L1P2.btnUnload"));
  EXPECT_TRUE(onMenu());
  EXPECT_EQ(frame(), shell::kFrameMenu);
  EXPECT_EQ(shell().paginasVistas, (std::vector<std::string>{"L1P1", "L1P2"}));
  settle(1);
  EXPECT_EQ(drive().find("shell.loader"), nullptr);

  // Exit with confirmation closes the session and quits.
  shell().timeline().stop();  // the test's pace must not run the menu scene out
  ASSERT_TRUE(click("bt_exit"));
  ASSERT_EQ(frameOf("popupSalir"), 2);  // the menu's own confirmation, opened by its bt_exit
  ASSERT_TRUE(click("popupSalir.bt_yes"));
  ASSERT_TRUE(until([&] { return client->quits() > 0; }));
  auto close = requestsOf("cerrarSesion");
  ASSERT_EQ(close.size(), 1u);
  EXPECT_NE(close[0].body.find("<usuario_id xsi:type=\"xsd:string\">1001</usuario_id>"), std::string::npos);
}

struct FailureRow {
  const char* name;
  const char* ruta;
  std::function<void(sim::PlatformSim&, shell::Shell&)> arrange;
  bool betweenPages;  // the failure meets goMovie from a shown page
  // The host shows nothing; the menu it lands on may report its own query.
  int menuPopup = shell::kPopupHidden;
};

void PrintTo(const FailureRow& r, std::ostream* os) { *os << r.name; }

class HostFailures : public HostFixture, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(HostFailures, LandOnTheUnitMenuWithoutAMessage) {
  const FailureRow& row = GetParam();
  if (row.betweenPages) {
    toPage("U4/L1P1", "L1P1");
    row.arrange(*sim, shell());
    ASSERT_TRUE(click("loader.L1P1.btn_p2"));
  } else {
    toMenu();
    if (row.arrange) row.arrange(*sim, shell());
    open(row.ruta);
  }
  ASSERT_TRUE(until([&] { return onMenu(); })) << row.name;
  settle();
  EXPECT_EQ(frameOf("popMensajes"), row.menuPopup) << row.name;
  EXPECT_EQ(drive().find("shell.loader"), nullptr) << row.name;
  EXPECT_TRUE(requestsOf("cerrarSesion").empty()) << row.name;
}

void fault(sim::PlatformSim& s, Fault f) { s.addFault({f, "verificaConexion", -1, {}}); }

INSTANTIATE_TEST_SUITE_P(
    Table, HostFailures,
    ::testing::Values(
        FailureRow{"session_expires_between_pages", nullptr,
                   [](auto& s, auto&) { s.modify([](sim::SimData& d) { d.userByName("ana")->sessionOpen = false; }); },
                   true},
        FailureRow{"missing_file", "U4/L9P9", nullptr, false},
        FailureRow{"path_refused", "U4/../shell", nullptr, false},
        FailureRow{"check_unreadable", "U4/L1P1", [](auto& s, auto&) { fault(s, Fault::Malformed); }, false},
        FailureRow{"check_transfer_failure", "U4/L1P1", [](auto& s, auto&) { fault(s, Fault::Status500); }, false},
        FailureRow{"check_soap_fault_200", "U4/L1P1", [](auto& s, auto&) { fault(s, Fault::SoapFault); }, false},
        // The address is unusable for the menu's own lessons query as well,
        // whose refused start the menu shows as its transfer failure, frame 4.
        FailureRow{"check_refused_start", "U4/L1P1", [](auto&, auto& sh) { sh.urlJoxSoap = "0"; }, false,
                   shell::kPopupReintento}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostFixture, MissingNextPageIsLoadedOnlyAfterTheCheck) {
  // A page asks for a page that has no file: the check still goes first.
  toPage("U4/L1P2", "L1P2");
  size_t checks = requestsOf("verificaConexion").size();
  rt::dispatch("page", [&] { shell().goMovie("L1P9"); });
  ASSERT_TRUE(until([&] { return onMenu(); }));
  EXPECT_EQ(requestsOf("verificaConexion").size(), checks + 1);
  EXPECT_EQ(shell().rutaContenido, "U4/L1P9");
}

TEST_F(HostFixture, ExitButtonQuitsAtOnceWithoutClosingTheSession) {
  for (bool midCheck : {false, true}) {
    SCOPED_TRACE(midCheck ? "mid-check" : "page shown");
    if (midCheck) {
      client.reset();
      sim.reset();
      start();
      sim->addFault({Fault::Delay, "verificaConexion", -1, 400ms});
      toMenu();
      open("U4/L1P1");
      ASSERT_TRUE(drive().pumpUntil([&] { return requestsOf("verificaConexion").size() >= 2; }, 3000ms));
    } else {
      toPage("U4/L1P1", "L1P1");
    }
    ASSERT_TRUE(click("bt_exit"));
    EXPECT_EQ(client->quits(), 1);
    settle(10);  // the delayed check's reply, if any, is dropped
    EXPECT_EQ(shell().stay(), nullptr);
    EXPECT_EQ(drive().find("shell.loader"), nullptr);
    EXPECT_TRUE(requestsOf("cerrarSesion").empty());
  }
}

}  // namespace
}  // namespace shelltest
