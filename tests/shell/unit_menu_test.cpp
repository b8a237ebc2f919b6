// The unit menu against the simulator: every demo student's board, the
// failure paths of both queries with the retry counter, the retry countdown,
// the module clicks, frame 6's session close, and outcomes of an earlier
// stay on the menu being dropped.

#include "tests/shell/shell_fixture.h"

#include <strings.h>

#include "shell/login_screen.h"
#include "shell/unit_menu.h"

namespace shelltest {
namespace {

using sim::Fault;

constexpr const char* kQuery = "obtieneDatosModulo";

class MenuFixture : public ShellFixture {
 protected:
  // Signs in and presses the unit button.
  void openMenu(const std::string& user) {
    signIn(user, user + "2024");
    ASSERT_EQ(frame(), shell::kFrameMain) << user;
    ASSERT_TRUE(click("btn_unidad.btn_press"));
  }
  // The board is complete and the posttest reply has set the hand.
  bool built() { return frame() == shell::kFrameMenuEnd && frameOf("animaMano1") != 1; }
  void enterMenu(const std::string& user) {
    openMenu(user);
    ASSERT_TRUE(until([&] { return built(); })) << user;
  }
  // Enters the menu anew, as a content hand-back does.
  void reenterMenu() {
    shell().timeline().gotoAndPlay(1, "unidad2");
    ASSERT_TRUE(until([&] { return built(); }));
  }
  // The next posttest query (the one after the lessons query already sent)
  // meets `fault`.
  void faultNextPosttest(Fault fault, std::chrono::milliseconds delay = {}) {
    size_t sent = requestsOf(kQuery).size();
    ASSERT_TRUE(drive().pumpUntil([&] { return requestsOf(kQuery).size() > sent; }, 3000ms));
    sim->addFault({fault, kQuery, 1, delay});
  }
  // Frames of the nine buttons: lessons, then evaluations, then the posttest.
  std::string buttons() {
    std::string out;
    for (const char* kind : {"btn_leccion", "btn_quiz"}) {
      for (int n = 1; n <= 4; ++n) out += std::to_string(frameOf(kind + std::to_string(n)));
      out += ' ';
    }
    return out + std::to_string(frameOf("btn_posttest1"));
  }
  // Done marks of the four lessons, 'x' for a mark on frame 4.
  std::string marks() {
    std::string out;
    for (int n = 1; n <= 4; ++n) {
      if (n > 1) out += ' ';
      for (int k = 1; k <= 8; ++k) {
        out += frameOf("avance_leccion" + std::to_string(n) + ".L" + std::to_string(k)) == 4 ? 'x' : '.';
      }
    }
    return out;
  }
  int headerCount(const sim::SimRequest& r, const char* name) {
    int n = 0;
    for (const auto& [key, value] : r.headers) n += strcasecmp(key.c_str(), name) == 0;
    return n;
  }
};

struct BoardRow {
  const char* user;
  const char* buttons;  // lessons, evaluations, posttest
  const char* marks;
  const char* hand;  // "fin", "plays"
};

void PrintTo(const BoardRow& r, std::ostream* os) { *os << r.user; }

class DemoBoards : public MenuFixture, public ::testing::WithParamInterface<BoardRow> {};

TEST_P(DemoBoards, ShowTheirStates) {
  const BoardRow& row = GetParam();
  enterMenu(row.user);
  EXPECT_EQ(buttons(), row.buttons);
  EXPECT_EQ(marks(), row.marks);
  if (std::string(row.hand) == "plays") {
    EXPECT_TRUE(drive().playing("shell.animaMano1"));
    EXPECT_NE(frameOf("animaMano1"), 30);
  } else {
    EXPECT_EQ(frameOf("animaMano1"), 30);
    EXPECT_FALSE(drive().playing("shell.animaMano1"));
  }
  EXPECT_EQ(frameOf("loading_lecciones_mc"), 2);
  EXPECT_EQ(frameOf("popMensajes"), shell::kPopupHidden);
  EXPECT_TRUE(drive().visible("shell.avance_leccion1"));
  // Lessons 5 to 8, their evaluations and the pretest stay inert.
  EXPECT_EQ(frameOf("btn_leccion5") + frameOf("btn_quiz8") + frameOf("btn_pretest1"), 3);
  EXPECT_EQ(textOf("nombre_txt"), "Hi " + sim->data().userByName(row.user)->fullName + "!");
  EXPECT_EQ(shell().reintentos, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Students, DemoBoards,
    ::testing::Values(
        BoardRow{"ana", "3111 1111 1", "........ ........ ........ ........", "fin"},
        BoardRow{"bruno", "4311 4111 1", "xxxxxxxx xxx..... ........ ........", "fin"},
        BoardRow{"carla", "4444 4444 4", "xxxxxxxx xxxxxxxx xxxxxxxx xxxxxxxx", "fin"},
        BoardRow{"elena", "4256 3256 3", "xxxxxxxx ........ xxxx.... xxxxxxxx", "plays"},
        BoardRow{"felipe", "3211 1111 2", "........ x....... ........ ........", "fin"},
        BoardRow{"gabriel", "3111 1111 5", ".xx..... ........ ........ ........", "fin"},
        BoardRow{"hugo", "6666 6666 6", "xxxxxxxx xxxxxxxx xxxxxxxx xxxxxxxx", "fin"}),
    [](const auto& info) { return std::string(info.param.user); });

TEST_F(MenuFixture, AUnitNotAvailableOrNotOpenShowsFrame6WithoutABuild) {
  for (const char* user : {"diego", "ines"}) {
    if (frame() != shell::kFrameLogin) shell().timeline().gotoAndStop(1, "login");
    sim->clearRequests();
    openMenu(user);
    ASSERT_TRUE(until([&] { return frameOf("popMensajes") == shell::kPopupRespuestaPlataforma; })) << user;
    settle();
    EXPECT_EQ(frame(), shell::kFrameMenu) << user;
    EXPECT_EQ(frameOf("loading_lecciones_mc"), 2) << user;
    EXPECT_EQ(buttons(), "1111 1111 1") << user;
    EXPECT_FALSE(drive().visible("shell.avance_leccion1")) << user;
    EXPECT_EQ(requestsOf(kQuery).size(), 1u) << user;  // no posttest query
  }
  EXPECT_EQ(shell().v_cursoAPK, std::optional<std::string>("301"));  // ines: present, but not open
}

struct FailureRow {
  const char* name;
  bool posttest;  // the failure meets the posttest query, else the lessons query
  std::optional<Fault> fault;  // none: the query's address is unusable, so it never goes out
  int frame;  // where the shell stands
  unsigned reintentos;
};

void PrintTo(const FailureRow& r, std::ostream* os) { *os << r.name; }

class MenuFailures : public MenuFixture, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(MenuFailures, ShowRetryAndCountOnlyTransferFailures) {
  const FailureRow& row = GetParam();
  if (!row.posttest && row.fault) sim->addFault({*row.fault, kQuery, 1, {}});
  signIn("bruno", "bruno2024");
  ASSERT_EQ(frame(), shell::kFrameMain);
  if (!row.posttest && !row.fault) shell().urlJoxSoap = "0";
  ASSERT_TRUE(click("btn_unidad.btn_press"));
  if (row.posttest && row.fault) faultNextPosttest(*row.fault);
  if (row.posttest && !row.fault) {
    ASSERT_TRUE(drive().pumpUntil([&] { return !requestsOf(kQuery).empty(); }, 3000ms));
    shell().urlJoxSoap = "0";
  }
  ASSERT_TRUE(until([&] {
    return frame() == row.frame && frameOf("popMensajes") == shell::kPopupReintento &&
           frameOf("loading_lecciones_mc") == 2;
  })) << row.name;
  settle(60);
  EXPECT_EQ(frame(), row.frame) << row.name;
  EXPECT_EQ(shell().reintentos, row.reintentos) << row.name;
  // A failed lessons query builds nothing; a failed posttest query leaves
  // its button while the rest of the board is built.
  EXPECT_EQ(buttons(), row.posttest ? "4311 4111 1" : "1111 1111 1") << row.name;
  EXPECT_EQ(frameOf("animaMano1"), 1) << row.name;
  EXPECT_EQ(requestsOf(kQuery).size(), (row.posttest ? 2u : 1u) - (row.fault ? 0u : 1u)) << row.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MenuFailures,
    ::testing::Values(FailureRow{"lessons_unreadable", false, Fault::Malformed, 465, 1},
                      FailureRow{"lessons_transfer_failure", false, Fault::Status500, 465, 2},
                      FailureRow{"lessons_soap_fault_200", false, Fault::SoapFault, 465, 2},
                      FailureRow{"lessons_refused_start", false, std::nullopt, 465, 2},
                      FailureRow{"posttest_unreadable", true, Fault::Empty, 564, 1},
                      FailureRow{"posttest_transfer_failure", true, Fault::Drop, 564, 2},
                      FailureRow{"posttest_soap_fault_200", true, Fault::SoapFault, 564, 2},
                      FailureRow{"posttest_refused_start", true, std::nullopt, 564, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuFixture, RetryCountdownResendsTheLessonsQueryUntilTheFourthFailureGivesUp) {
  sim->addFault({Fault::Status500, kQuery, -1, {}});
  openMenu("ana");
  std::vector<int> shown;
  for (int attempt = 1; attempt <= 4; ++attempt) {
    ASSERT_TRUE(until([&] { return frameOf("popMensajes") > 1 && requestsOf(kQuery).size() == size_t(attempt); }));
    ASSERT_TRUE(until([&] { return frameOf("loading_lecciones_mc") == 2; }));
    shown.push_back(frameOf("popMensajes"));
    if (attempt == 4) break;
    ASSERT_TRUE(click("popMensajes.mc_btn_reintento.cerrar_btn"));
    drive().frames(2);
    EXPECT_EQ(frameOf("popMensajes.mc_btn_reintento"), 2);  // a second click cannot start it again
    EXPECT_FALSE(click("popMensajes.mc_btn_reintento.cerrar_btn"));
    ASSERT_TRUE(until([&] { return requestsOf(kQuery).size() == size_t(attempt + 1); }));
  }
  EXPECT_EQ(shown, (std::vector<int>{4, 4, 4, 5}));
  EXPECT_EQ(shell().reintentos, 5u);
  auto queries = requestsOf(kQuery);
  const sim::SimRequest& resent = queries.back();
  EXPECT_EQ(headerCount(resent, "SOAPAction"), 1);
  EXPECT_EQ(headerCount(resent, "content-type"), 1);
  EXPECT_NE(resent.body.find("<modulo xsi:type=\"xsd:string\">kestrin_u4_l1</modulo>"), std::string::npos);
  EXPECT_EQ(resent.body, queries.front().body);
  // Frame 5's close quits without closing the session.
  ASSERT_TRUE(click("popMensajes.cerrar_btn"));
  EXPECT_EQ(client->quits(), 1);
  EXPECT_TRUE(requestsOf("cerrarSesion").empty());
}

TEST_F(MenuFixture, APosttestFailureThenARetryBuildsTheBoardAgainAndStopsOn564) {
  openMenu("elena");
  faultNextPosttest(Fault::Status500);
  ASSERT_TRUE(until([&] { return frame() == 564 && frameOf("popMensajes") == shell::kPopupReintento; }));
  EXPECT_EQ(frameOf("btn_posttest1"), 1);
  ASSERT_TRUE(click("popMensajes.mc_btn_reintento.cerrar_btn"));
  ASSERT_TRUE(until([&] { return requestsOf(kQuery).size() == 3; }));
  ASSERT_TRUE(until([&] { return built(); }));
  settle(120);
  EXPECT_EQ(frame(), shell::kFrameMenuEnd);
  EXPECT_EQ(requestsOf(kQuery).size(), 4u);
  EXPECT_EQ(buttons(), "4256 3256 3");
  EXPECT_EQ(frameOf("popMensajes"), shell::kPopupHidden);
  EXPECT_EQ(shell().reintentos, 2u);
}

TEST_F(MenuFixture, ModuleClicksFillTheContextAndGoToTheLoadingScreen) {
  enterMenu("elena");
  // Inert: a waiting evaluation, closed modules and the buttons outside the app.
  for (const char* inert : {"btn_quiz2", "btn_quiz3", "btn_leccion3", "btn_leccion4", "btn_leccion5", "btn_pretest1"}) {
    ASSERT_TRUE(click(std::string(inert) + ".btn_press")) << inert;
    EXPECT_EQ(frame(), shell::kFrameMenuEnd) << inert;
  }
  // A waiting lesson opens.
  ASSERT_TRUE(click("btn_leccion2.btn_press"));
  EXPECT_EQ(frame(), shell::kFrameLoad);
  EXPECT_EQ(shell().rutaContenido, "U4/L2P1");
  EXPECT_EQ(shell().idUsuarioApp, "1005");
  EXPECT_EQ(shell().v_cursoApp, "301");
  EXPECT_EQ(shell().v_id_unidadApp, "4");
  EXPECT_EQ(shell().v_id_moduloApp, "4102");
  EXPECT_EQ(shell().v_id_unidad_moduloApp, "402");
  EXPECT_EQ(shell().v_modulo_pasosLeccionesApp, "0");

  reenterMenu();
  ASSERT_TRUE(click("btn_leccion1.btn_press"));
  EXPECT_EQ(shell().v_modulo_pasosLeccionesApp, "1,2,3,4,5,6,7,8");
  reenterMenu();
  ASSERT_TRUE(click("btn_quiz1.btn_press"));
  EXPECT_EQ(frame(), shell::kFrameLoad);
  EXPECT_EQ(shell().rutaContenido, "U4/evaluacion1");
  EXPECT_EQ(shell().v_id_moduloApp, "4201");
  EXPECT_EQ(shell().v_id_unidad_moduloApp, "411");
  EXPECT_EQ(shell().v_modulo_pasosLeccionesApp, "1,2,3,4,5,6,7,8");  // kept from the lesson click

  // The posttest hands over the ids of its own reply, not the last click's.
  reenterMenu();
  ASSERT_TRUE(click("btn_posttest1.btn_press"));
  EXPECT_EQ(frame(), shell::kFrameLoad);
  EXPECT_EQ(shell().rutaContenido, "POSTTEST/Polvane_Posttest2");
  EXPECT_EQ(shell().v_id_moduloApp, "4300");
  EXPECT_EQ(shell().v_id_unidad_moduloApp, "420");
  EXPECT_EQ(shell().v_cursoApp, "301");
}

TEST_F(MenuFixture, ALatePosttestReplyOfAnEarlierStayNeverOverwritesTheIds) {
  openMenu("bruno");
  faultNextPosttest(Fault::Delay, 700ms);
  ASSERT_TRUE(until([&] { return frame() == shell::kFrameMenuEnd; }));
  EXPECT_EQ(frameOf("animaMano1"), 1);  // its reply is still on its way
  ASSERT_TRUE(click("btn_leccion1.btn_press"));
  reenterMenu();
  ASSERT_TRUE(click("btn_leccion2.btn_press"));
  EXPECT_EQ(shell().v_id_moduloApp, "4102");
  // The delayed reply comes; had it been taken, the posttest's ids would stand.
  drive().pumpUntil([] { return false; }, 900ms);
  drive().frames(5);
  EXPECT_EQ(frame(), shell::kFrameLoad);
  EXPECT_EQ(shell().v_id_moduloApp, "4102");
  EXPECT_EQ(shell().v_id_unidad_moduloApp, "402");
}

TEST_F(MenuFixture, ALateLessonsReplyNeverPullsTheStudentBackIntoTheMenu) {
  sim->addFault({Fault::Delay, kQuery, 1, 500ms});
  openMenu("bruno");
  drive().frames(2);
  ASSERT_TRUE(click("btn_back"));
  EXPECT_EQ(frame(), shell::kFrameMain);
  drive().pumpUntil([] { return false; }, 800ms);
  drive().frames(30);
  EXPECT_EQ(frame(), shell::kFrameMain);
  EXPECT_EQ(requestsOf(kQuery).size(), 1u);  // no build, so no posttest query
}

struct CloseRow {
  const char* name;
  std::function<void(sim::PlatformSim&)> arrange;
  int popup;  // 0: back on the login screen
  unsigned reintentos;
};

void PrintTo(const CloseRow& r, std::ostream* os) { *os << r.name; }

class MenuClose : public MenuFixture, public ::testing::WithParamInterface<CloseRow> {};

TEST_P(MenuClose, Frame6ClosesTheSession) {
  const CloseRow& row = GetParam();
  openMenu("diego");
  ASSERT_TRUE(until([&] { return frameOf("popMensajes") == shell::kPopupRespuestaPlataforma; }));
  if (row.arrange) row.arrange(*sim);
  ASSERT_TRUE(click("popMensajes.cerrar_btn"));
  ASSERT_TRUE(until([&] { return frame() != shell::kFrameMenu || frameOf("popMensajes") != 6; })) << row.name;
  ASSERT_EQ(requestsOf("cerrarSesion").size(), 1u) << row.name;
  EXPECT_NE(requestsOf("cerrarSesion")[0].body.find(">1004</usuario_id>"), std::string::npos);
  if (row.popup == 0) {
    EXPECT_EQ(frame(), shell::kFrameLogin) << row.name;
    EXPECT_NE(dynamic_cast<shell::LoginStay*>(shell().stay()), nullptr);
    EXPECT_EQ(shell().idUsuarioApp, "");
    EXPECT_EQ(shell().reintentos, 1u);
    signIn("ana", "ana2024");  // the fresh stay signs in again
    EXPECT_EQ(frame(), shell::kFrameMain);
    return;
  }
  EXPECT_EQ(frame(), shell::kFrameMenu) << row.name;
  EXPECT_EQ(frameOf("popMensajes"), row.popup) << row.name;
  EXPECT_EQ(frameOf("loading_lecciones_mc"), 2) << row.name;
  EXPECT_EQ(shell().reintentos, row.reintentos) << row.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MenuClose,
    ::testing::Values(
        CloseRow{"flag_set", nullptr, 0, 1},
        CloseRow{"flag_not_set",
                 [](auto& s) { s.modify([](sim::SimData& d) { d.userByName("diego")->sessionOpen = false; }); }, 5,
                 1},
        CloseRow{"transfer_failure", [](auto& s) { s.addFault({Fault::Drop, "cerrarSesion", 1, {}}); }, 4, 2},
        CloseRow{"soap_fault_200", [](auto& s) { s.addFault({Fault::SoapFault, "cerrarSesion", 1, {}}); }, 4, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shelltest
