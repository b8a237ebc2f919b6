// The unit menu against the simulator: every demo student's board, what it
// draws, the failure paths of both queries with the retry counter, the retry
// countdown, the module clicks, frame 6's session close, and outcomes of an
// earlier stay on the menu being dropped.

#include "tests/shell/shell_fixture.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <set>

#include "runtime/sdl/video.h"
#include "shell/login_screen.h"
#include "shell/unit_menu.h"

namespace shelltest {
namespace {

using sim::Fault;

constexpr const char* kQuery = "obtieneDatosModulo";

// The nine module buttons that work: lessons, evaluations, the posttest.
const std::vector<std::string> kModuleButtons = {"btn_leccion1", "btn_leccion2", "btn_leccion3", "btn_leccion4",
                                                 "btn_quiz1",    "btn_quiz2",    "btn_quiz3",    "btn_quiz4",
                                                 "btn_posttest1"};
// The buttons of modules outside the app, which rest on frame 1.
const std::vector<std::string> kInertButtons = {"btn_leccion5", "btn_leccion6", "btn_leccion7", "btn_leccion8",
                                                "btn_quiz5",    "btn_quiz6",    "btn_quiz7",    "btn_quiz8",
                                                "btn_pretest1"};
// The hand's colour in the shell's content.
constexpr std::uint32_t kHandColour = 0xE8A33D;

// Sum over the three channels of the difference of two 0xRRGGBB colours.
int distance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift : {16, 8, 0}) d += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
  return d;
}

struct Box {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const Box&) const = default;
};

Box boxOf(const rt::Rect& r) {
  return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
}

using Canvas = rt::sdl::OffscreenCanvas;

// The extents of the 4-connected regions drawn in exactly `colour`.
std::vector<Box> regionsOf(const Canvas& c, std::uint32_t colour) {
  const int w = c.width();
  const int h = c.height();
  std::vector<char> seen(static_cast<size_t>(w * h), 0);
  std::vector<Box> out;
  for (int y0 = 0; y0 < h; ++y0) {
    for (int x0 = 0; x0 < w; ++x0) {
      if (seen[static_cast<size_t>(y0 * w + x0)] || c.pixel(x0, y0) != colour) continue;
      int left = x0, right = x0, top = y0, bottom = y0;
      std::vector<std::pair<int, int>> todo{{x0, y0}};
      seen[static_cast<size_t>(y0 * w + x0)] = 1;
      while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        for (auto [nx, ny] : {std::pair{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}}) {
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          char& mark = seen[static_cast<size_t>(ny * w + nx)];
          if (mark || c.pixel(nx, ny) != colour) continue;
          mark = 1;
          todo.push_back({nx, ny});
        }
      }
      out.push_back({left, top, right - left + 1, bottom - top + 1});
    }
  }
  return out;
}

// The extent of the pixels of `r` that stand out from `face` (anti-aliased
// edges included); zero size when there are none.
Box inkIn(const Canvas& c, Box r, std::uint32_t face) {
  int left = r.x + r.w, right = r.x - 1, top = r.y + r.h, bottom = r.y - 1;
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x) {
      if (distance(c.pixel(x, y), face) < 24) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (right < left) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

// Pixels of the stage rows `rows` (its whole width) close to `colour`.
int pixelsNear(const Canvas& c, Box rows, std::uint32_t colour) {
  int n = 0;
  for (int y = rows.y; y < rows.y + rows.h; ++y) {
    for (int x = 0; x < c.width(); ++x) n += distance(c.pixel(x, y), colour) < 60;
  }
  return n;
}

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
  // The stage as the screenshot step draws it.
  const Canvas& draw() {
    if (!canvas_) canvas_ = Canvas::make();
    canvas_->draw(client->stage());
    return *canvas_;
  }
  Box boundsOf(const std::string& path) {
    rt::DisplayObject* obj = drive().find("shell." + path);
    return obj ? boxOf(obj->stageBounds()) : Box{};
  }
  // Pixels of the hand's colour in the rows of the posttest button, where
  // the hand points at it.
  int handPixels() { return pixelsNear(draw(), boundsOf("btn_posttest1.btn_press"), kHandColour); }
  int headerCount(const sim::SimRequest& r, const char* name) {
    int n = 0;
    for (const auto& [key, value] : r.headers) n += strcasecmp(key.c_str(), name) == 0;
    return n;
  }

 private:
  std::unique_ptr<Canvas> canvas_;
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

// The board as a student sees it: the nine module buttons with their four
// rows of marks, nothing of the modules outside the app, and the hand only
// beside a posttest that waits for the student, on every frame of its loop.
TEST_P(DemoBoards, DrawTheNineButtonsTheirMarksAndTheHandOnlyWhereItPoints) {
  const BoardRow& row = GetParam();
  openMenu(row.user);
  ASSERT_TRUE(until([&] { return frame() == shell::kFrameMenu; }));
  ASSERT_EQ(frameOf("animaMano1"), 1);
  EXPECT_EQ(handPixels(), 0) << "the hand on frame 1";
  ASSERT_TRUE(until([&] { return built(); }));

  const bool plays = std::string(row.hand) == "plays";
  std::vector<int> wrong;  // frames of the hand that show it, or do not, wrongly
  for (int step = 0; step < 30; ++step) {
    if ((handPixels() >= 50) != plays) wrong.push_back(frameOf("animaMano1"));
    drive().frames(1);
  }
  EXPECT_TRUE(wrong.empty()) << (plays ? "no hand" : "a hand") << " on " << wrong.size() << " frames, the first "
                             << wrong.front();

  const Canvas& board = draw();
  const auto* face = dynamic_cast<rt::Button*>(drive().find("shell.btn_leccion1.btn_press"));
  ASSERT_NE(face, nullptr);
  const std::vector<Box> faces = regionsOf(board, face->fill);
  std::vector<std::string> drawn;
  std::vector<std::string> all = kModuleButtons;
  all.insert(all.end(), kInertButtons.begin(), kInertButtons.end());
  for (const std::string& name : all) {
    const Box b = boundsOf(name + ".btn_press");
    // Inside its one-pixel outline the button's face is one region.
    if (std::ranges::count(faces, Box{b.x + 1, b.y + 1, b.w - 2, b.h - 2})) drawn.push_back(name);
  }
  EXPECT_EQ(drawn, kModuleButtons);

  // A mark is drawn when a region of a mark's colour covers exactly its
  // place; the four lessons' groups show all eight, the others none.
  auto markOf = [](int n, int k) { return "avance_leccion" + std::to_string(n) + ".L" + std::to_string(k); };
  std::set<std::uint32_t> markColours;
  for (int n = 1; n <= 8; ++n) {
    for (int k = 1; k <= 8; ++k) {
      for (const char* part : {".vacia", ".hecha"}) {
        if (auto* s = dynamic_cast<rt::Shape*>(drive().find("shell." + markOf(n, k) + part))) {
          markColours.insert(s->fill);
        }
      }
    }
  }
  std::vector<Box> marks;
  for (std::uint32_t colour : markColours) std::ranges::copy(regionsOf(board, colour), std::back_inserter(marks));
  std::string marksDrawn;  // per group, its drawn marks
  for (int n = 1; n <= 8; ++n) {
    int count = 0;
    for (int k = 1; k <= 8; ++k) count += static_cast<int>(std::ranges::count(marks, boundsOf(markOf(n, k))));
    marksDrawn += std::to_string(count);
  }
  EXPECT_EQ(marksDrawn, "88880000");

  // The buttons outside the app keep their objects, rest on frame 1 and
  // take no click.
  for (const std::string& name : kInertButtons) {
    EXPECT_EQ(frameOf(name), 1) << name;
    EXPECT_FALSE(drive().visible("shell." + name)) << name;
    ASSERT_NE(drive().find("shell." + name + ".btn_press"), nullptr) << name;
    EXPECT_FALSE(drive().find("shell." + name + ".btn_press")->hasListener(rt::Event::Click)) << name;
    EXPECT_FALSE(click(name + ".btn_press")) << name;
    EXPECT_EQ(frame(), shell::kFrameMenuEnd) << name;
  }
  for (int n = 5; n <= 8; ++n) EXPECT_FALSE(drive().visible("shell.avance_leccion" + std::to_string(n))) << n;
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

// Every state of every module button shows its caption whole inside its
// label: no ink on the label's edge, and as much ink as the caption draws
// where nothing cuts it.
TEST_F(MenuFixture, EveryStateCaptionIsDrawnWholeInsideItsLabel) {
  enterMenu("ana");
  auto alone = Canvas::make();
  ASSERT_NE(alone, nullptr);
  for (rt::Frame state = 1; state <= 6; ++state) {
    for (const std::string& name : kModuleButtons) drive().clip("shell." + name)->gotoAndStop(state);
    const Canvas& board = draw();
    for (const std::string& name : kModuleButtons) {
      const auto* label = dynamic_cast<rt::Shape*>(drive().find("shell." + name + ".estado"));
      ASSERT_NE(label, nullptr) << name << " state " << state;
      const std::string seen = name + " state " + std::to_string(state) + " \"" + label->caption + "\"";
      const Box r = boundsOf(name + ".estado");
      const Box ink = inkIn(board, r, label->fill);
      ASSERT_GT(ink.w, 0) << seen << ": no caption";
      EXPECT_GT(ink.x, r.x) << seen << ": ink on the left edge";
      EXPECT_GT(ink.y, r.y) << seen << ": ink on the top edge";
      EXPECT_LT(ink.x + ink.w, r.x + r.w) << seen << ": ink on the right edge";
      EXPECT_LT(ink.y + ink.h, r.y + r.h) << seen << ": ink on the bottom edge";

      rt::Stage stage;
      auto shape = std::make_unique<rt::Shape>();
      shape->setBox({0, 0, static_cast<double>(r.w), 200});
      shape->fill = label->fill;
      shape->caption = label->caption;
      shape->captionColor = label->captionColor;
      shape->captionSize = label->captionSize;
      stage.add(std::move(shape));
      alone->draw(stage);
      const Box whole = inkIn(*alone, {0, 0, r.w, 200}, label->fill);
      EXPECT_EQ(ink.w, whole.w) << seen << ": cut";
      EXPECT_EQ(ink.h, whole.h) << seen << ": cut";
    }
  }
}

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
  // Inert: a waiting evaluation and closed modules; the buttons outside the
  // app are not drawn, so nothing of theirs is under the pointer.
  for (const char* inert : {"btn_quiz2", "btn_quiz3", "btn_leccion3", "btn_leccion4"}) {
    ASSERT_TRUE(click(std::string(inert) + ".btn_press")) << inert;
    EXPECT_EQ(frame(), shell::kFrameMenuEnd) << inert;
  }
  for (const char* hidden : {"btn_leccion5", "btn_pretest1"}) {
    EXPECT_FALSE(click(std::string(hidden) + ".btn_press")) << hidden;
    EXPECT_EQ(frame(), shell::kFrameMenuEnd) << hidden;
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
