// The page frame on the whole client against the platform simulator: the
// step report on the wire and the next page's marks, a failed report, play
// on a held page, the ways out of a page with and without a pause, what
// play resumes, and a report outcome that comes after its page was left.

#include <fstream>
#include <sstream>

#include "lesson/frame/page_frame.h"
#include "platform/soap_reply.h"
#include "runtime/display/stage.h"
#include "shell/unit_menu.h"
#include "tests/shell/shell_fixture.h"

namespace {

using sim::Fault;
using namespace std::chrono_literals;
using Param = std::pair<std::string, std::string>;

class PageFixture : public shelltest::ShellFixture {
 protected:
  lesson::MarcoPagina* marco(const std::string& id) {
    rt::Clip* p = page(id);
    return p ? p->behaviour<lesson::MarcoPagina>() : nullptr;
  }
  bool onMenu() { return dynamic_cast<shell::MenuStay*>(shell().stay()) && drive().label("shell") == "unidad2"; }
  double volume() { return client->stage().mixer()->volume(); }
  double fps() { return client->stage().frameRate(); }
  rt::ManualClock& clock() { return dynamic_cast<rt::ManualClock&>(client->stage().clock()); }
  // The frames of the marks ico_btn_p1 .. p8, as digits.
  std::string marks(const std::string& id) {
    std::string out;
    for (int k = 1; k <= 8; ++k) out += std::to_string(drive().frame("shell.loader." + id + ".ico_btn_p" + std::to_string(k)));
    return out;
  }
  bool clickOn(const std::string& id, const std::string& member) { return click("loader." + id + "." + member); }

  // Signs ana in and opens lesson 1 with its menu button; L1P1 waits on its
  // curtain's frame.
  void openLesson1() {
    signIn("ana", "ana2024");
    ASSERT_TRUE(click("btn_unidad.btn_press"));
    ASSERT_TRUE(until([&] { return frameOf("loading_lecciones_mc") == 2; }));
    ASSERT_TRUE(click("btn_leccion1.btn_press"));
    ASSERT_TRUE(waitsOn("L1P1", 23)) << "frame " << pageFrame("L1P1");
  }
  void setLesson1Steps(const char* steps) {
    sim->modify([steps](sim::SimData& d) { d.userByName("ana")->progress["kestrin_u4_l1"].steps = steps; });
  }

  // The operation's parameters as the envelope carries them, in order.
  static std::vector<Param> paramsOf(const sim::SimRequest& request) {
    std::vector<Param> out;
    auto envelope = platform::SoapReply::read(request.body);
    if (!envelope) return out;
    const platform::ReplyCursor operation = envelope->response();
    for (std::size_t i = 0; i < operation.childCount(); ++i) {
      out.emplace_back(operation.child(i).name(), operation.child(i).text());
    }
    return out;
  }
};

TEST_F(PageFixture, ReportReachesThePlatformInOrderAndTheNextPageShowsItsList) {
  setLesson1Steps("3, 8");
  openLesson1();
  EXPECT_EQ(marks("L1P1"), "11211112");
  EXPECT_DOUBLE_EQ(volume(), 1.0);
  const std::int64_t tini = marco("L1P1")->Tini;
  EXPECT_EQ(marco("L1P1")->origFR, 24);

  // The content's end comes later; play moves the waiting page on.
  ASSERT_TRUE(clickOn("L1P1", "play_btn"));
  ASSERT_TRUE(drive().framesUntil([&] { return pageFrame("L1P1") == 90; }, 200));
  EXPECT_TRUE(requestsOf("registraTiempo").empty());
  clock().set(static_cast<std::uint64_t>(tini) * 1000 + 30'600 - 41);  // the next frame's step makes it x.600 s
  drive().frames(1);
  ASSERT_EQ(pageFrame("L1P1"), 91);
  EXPECT_FALSE(page("L1P1")->isPlaying());

  ASSERT_TRUE(waitsOn("L1P2", 11));
  auto reports = requestsOf("registraTiempo");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(paramsOf(reports[0]), (std::vector<Param>{{"usuario_id", "1001"},
                                                      {"curso", "301"},
                                                      {"id_modulo", "4101"},
                                                      {"id_unidad", "4"},
                                                      {"paso", "1"},
                                                      {"nombre_paso", "1"},
                                                      {"Ttotal", "31"}}));
  EXPECT_EQ(reports[0].target.find("/jox/service.php"), 0u);
  EXPECT_EQ(shell().v_modulo_pasosLeccionesApp, "1,3,8");
  EXPECT_EQ(marks("L1P2"), "21211112");
  EXPECT_EQ(shell().paginasVistas.back(), "L1P1");
  EXPECT_DOUBLE_EQ(volume(), 1.0);
}

struct ReportFailure {
  const char* name;
  std::function<void(sim::PlatformSim&, shell::Shell&)> arrange;  // before page 8 loads
  std::size_t reports;  // step reports that reach the platform
};

void PrintTo(const ReportFailure& r, std::ostream* os) { *os << r.name; }

class ReportFailures : public PageFixture, public ::testing::WithParamInterface<ReportFailure> {};

TEST_P(ReportFailures, ShowTheirFrameHoldThePageAndPlayRunsOnUnreported) {
  const ReportFailure& row = GetParam();
  openLesson1();
  row.arrange(*sim, shell());
  ASSERT_TRUE(clickOn("L1P1", "btn_p8"));
  ASSERT_TRUE(waitsOn("L1P8", 12));
  ASSERT_TRUE(clickOn("L1P8", "play_btn"));
  ASSERT_TRUE(until([&] { return drive().frame("shell.loader.L1P8.popMensajes") == lesson::kPopupErrorAvance; }));
  settle(30);
  EXPECT_EQ(pageFrame("L1P8"), 196);
  EXPECT_FALSE(page("L1P8")->isPlaying());
  EXPECT_EQ(shell().v_modulo_pasosLeccionesApp, "0");

  // Closing the pop-up neither resumes the page nor sends again.
  ASSERT_TRUE(clickOn("L1P8", "popMensajes.cerrar_btn"));
  settle(30);
  EXPECT_EQ(drive().frame("shell.loader.L1P8.popMensajes"), lesson::kPopupResting);
  EXPECT_EQ(pageFrame("L1P8"), 196);
  EXPECT_EQ(requestsOf("registraTiempo").size(), row.reports);

  // Play runs the held page on, unreported: page 8 plays into its exit frame.
  ASSERT_TRUE(clickOn("L1P8", "play_btn"));
  ASSERT_TRUE(until([&] { return onMenu(); }));
  EXPECT_DOUBLE_EQ(volume(), 1.0);
  EXPECT_EQ(requestsOf("registraTiempo").size(), row.reports);
  EXPECT_TRUE(sim->data().userByName("ana")->times.empty());
}

void faultReports(sim::PlatformSim& s, Fault f) { s.addFault({f, "registraTiempo", -1, {}}); }

INSTANTIATE_TEST_SUITE_P(
    Table, ReportFailures,
    ::testing::Values(
        ReportFailure{"transfer_failure", [](auto& s, auto&) { faultReports(s, Fault::Status500); }, 1},
        // The platform refused the report: the done-steps list stays as it was.
        ReportFailure{"soap_fault_200", [](auto& s, auto&) { faultReports(s, Fault::SoapFault); }, 1},
        // The page copies the content address at its start: page 8's is unusable.
        ReportFailure{"refused_start", [](auto&, auto& sh) { sh.urlJoxSoapApp = "file:///etc/passwd"; }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct WayOut {
  const char* name;
  const char* start;   // page reached from L1P1 by its page button
  int startWait;       // its first cuadroEspera
  bool pauseFirst;
  const char* button;  // pressed on the start page
  const char* lands;   // page shown next, or "" for the unit menu
  double menuVolume;   // menu rows only
  const char* reported;  // nombre_paso of the one report sent, or "" for none
};

void PrintTo(const WayOut& r, std::ostream* os) { *os << r.name; }

class WaysOut : public PageFixture, public ::testing::WithParamInterface<WayOut> {};

TEST_P(WaysOut, RestoreTheFrameRateAndLandWhereTheyShould) {
  const WayOut& w = GetParam();
  openLesson1();
  ASSERT_TRUE(clickOn("L1P1", std::string("btn_p") + w.start[3]));
  ASSERT_TRUE(waitsOn(w.start, w.startWait));
  rt::Ref<rt::Clip> started(page(w.start));
  if (w.pauseFirst) {
    ASSERT_TRUE(clickOn(w.start, "pause_btn"));
    EXPECT_DOUBLE_EQ(fps(), 0.0);
    drive().frames(5);
    EXPECT_EQ(pageFrame(w.start), w.startWait);
  }
  ASSERT_TRUE(clickOn(w.start, w.button));
  EXPECT_DOUBLE_EQ(fps(), 24.0) << w.name;
  if (*w.lands) {
    ASSERT_TRUE(until([&] { return pageFrame(w.lands) >= 2 && page(w.lands) != started.get(); })) << w.name;
    EXPECT_DOUBLE_EQ(volume(), 1.0) << w.name;
  } else {
    ASSERT_TRUE(until([&] { return onMenu(); })) << w.name;
    EXPECT_DOUBLE_EQ(volume(), w.menuVolume) << w.name;
    EXPECT_EQ(drive().find("shell.loader"), nullptr) << w.name;
  }
  auto reports = requestsOf("registraTiempo");
  if (*w.reported) {
    ASSERT_EQ(reports.size(), 1u) << w.name;
    EXPECT_EQ(paramsOf(reports[0])[5], (Param{"nombre_paso", w.reported})) << w.name;
  } else {
    EXPECT_TRUE(reports.empty()) << w.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, WaysOut,
    ::testing::Values(WayOut{"page_button_paused", "L1P3", 142, true, "btn_p5", "L1P5", 0, ""},
                      WayOut{"own_page_button", "L1P3", 142, false, "btn_p3", "L1P3", 0, ""},
                      WayOut{"leave_paused", "L1P5", 19, true, "btnUnload", "", 0.0, ""},
                      WayOut{"leave", "L1P3", 142, false, "btnUnload", "", 0.0, ""},
                      WayOut{"page8_end_paused", "L1P8", 12, true, "play_btn", "", 1.0, "8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageFixture, PauseStopsThePageAndPlayResumesOnlyWhatWasPlaying) {
  setLesson1Steps("2");
  signIn("ana", "ana2024");
  ASSERT_TRUE(click("btn_unidad.btn_press"));
  ASSERT_TRUE(until([&] { return frameOf("loading_lecciones_mc") == 2; }));
  ASSERT_TRUE(click("btn_leccion1.btn_press"));
  ASSERT_TRUE(until([&] { return pageFrame("L1P1") == 10; }));

  ASSERT_TRUE(clickOn("L1P1", "pause_btn"));
  EXPECT_DOUBLE_EQ(fps(), 0.0);
  EXPECT_FALSE(page("L1P1")->isPlaying());
  const int shellFrame = frame();
  drive().frames(10);
  EXPECT_EQ(pageFrame("L1P1"), 10);
  EXPECT_EQ(frame(), shellFrame);
  ASSERT_TRUE(clickOn("L1P1", "pause_btn"));  // a second pause keeps what the first stopped

  ASSERT_TRUE(clickOn("L1P1", "play_btn"));
  EXPECT_DOUBLE_EQ(fps(), 24.0);
  EXPECT_TRUE(page("L1P1")->isPlaying());
  drive().frames(5);
  EXPECT_EQ(pageFrame("L1P1"), 15);
  // Marks and the pop-up were at rest: they stay where they stood.
  EXPECT_EQ(marks("L1P1"), "12111111");
  EXPECT_FALSE(drive().playing("shell.loader.L1P1.ico_btn_p1"));
  EXPECT_FALSE(drive().playing("shell.loader.L1P1.popMensajes"));
  EXPECT_EQ(drive().frame("shell.loader.L1P1.popMensajes"), lesson::kPopupResting);
  EXPECT_TRUE(waitsOn("L1P1", 23));
}

// Pause, a control on the dialogue clip (forward 100 frames: it plays from
// there), pause again, play: the clip resumes from where the second pause
// left it.
TEST_F(PageFixture, PlayResumesADialogueClipMovedBetweenTwoPauses) {
  openPage("L1P2");
  const std::string video = "shell.loader.L1P2.video1";
  ASSERT_TRUE(until([&] { return drive().frame(video) >= 10; }));
  ASSERT_TRUE(clickOn("L1P2", "pause_btn"));
  ASSERT_FALSE(drive().playing(video));
  const int paused = drive().frame(video);
  ASSERT_TRUE(clickOn("L1P2", "video1.adelantar_btn"));
  ASSERT_EQ(drive().frame(video), paused + 100);
  ASSERT_TRUE(clickOn("L1P2", "pause_btn"));
  ASSERT_TRUE(clickOn("L1P2", "play_btn"));
  EXPECT_TRUE(drive().playing(video));
  drive().frames(5);
  EXPECT_EQ(drive().frame(video), paused + 105);
}

TEST_F(PageFixture, ReportOutcomeAfterThePageWasLeftIsDropped) {
  for (Fault f : {Fault::Delay, Fault::Status500}) {
    SCOPED_TRACE(f == Fault::Delay ? "reply" : "transfer failure");
    client.reset();
    sim.reset();
    start();
    // A failure that comes late: the delay first, then the error status.
    sim->addFault({Fault::Delay, "registraTiempo", 1, 400ms});
    if (f == Fault::Status500) sim->addFault({Fault::Status500, "registraTiempo", 1, {}});
    openLesson1();
    ASSERT_TRUE(clickOn("L1P1", "play_btn"));
    ASSERT_TRUE(until([&] { return pageFrame("L1P1") == 91 && !requestsOf("registraTiempo").empty(); }));
    ASSERT_TRUE(clickOn("L1P1", "btn_p2"));
    ASSERT_TRUE(waitsOn("L1P2", 11));
    drive().pumpUntil([] { return false; }, 600ms);
    settle(5);
    EXPECT_EQ(shell().v_modulo_pasosLeccionesApp, "0");
    EXPECT_EQ(marks("L1P2"), "11111111");
    EXPECT_EQ(drive().frame("shell.loader.L1P2.popMensajes"), lesson::kPopupResting);
    EXPECT_EQ(pageFrame("L1P2"), 11);
  }
}

TEST_F(PageFixture, LessonWalkScriptReportsEachPageOnce) {
  std::ifstream in(std::string(LESSON_WALK_SCRIPT));
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  std::ostringstream out;
  ASSERT_TRUE(client->runScript(text.str(), out)) << out.str();
  std::vector<std::string> steps;
  for (const auto& r : requestsOf("registraTiempo")) steps.push_back(paramsOf(r)[5].second);
  EXPECT_EQ(steps, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
  EXPECT_EQ(shell().paginasVistas, (std::vector<std::string>{"L1P1", "L1P2", "L1P3", "L1P4", "L1P5", "L1P6", "L1P7",
                                                              "L1P8"}));
}

}  // namespace
