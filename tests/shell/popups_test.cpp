// The main screen's message pop-up and session-closing exit confirmation
// against the simulator: the retry countdown, the give-up frame and the
// close that quits whatever ends it.

#include "tests/shell/shell_fixture.h"

namespace shelltest {
namespace {

using sim::Fault;

// Starts from the login screen that the base fixture's SetUp reaches; tests then call toMain,
// since the pop-ups here are tried on the main screen.
class MainPopups : public ShellFixture {
 protected:
  // Any change to the user's platform data has to be made before this call. A failed ASSERT in
  // here returns from the helper, not from the calling test.
  void toMain(const char* user = "ana", const char* pass = "ana2024") {
    signIn(user, pass);
    ASSERT_EQ(frame(), shell::kFrameMain);
  }
};

// The retry button and the countdown stand on the pop-up's frame 4. The press puts both on their
// frame 2; 327 steps bring the countdown to 2 + 327 = 329 with the pop-up still up, and one step
// more hides it and takes the countdown off the display.
TEST_F(MainPopups, RefusedVoiceLinkRetryRunsTheCountdownThenOnlyHidesThePopup) {
  sim->modify([](sim::SimData& d) { d.userByName("bruno")->voiceUrl = "ftp://voz.example"; });
  toMain("bruno", "bruno2024");
  ASSERT_TRUE(click("url_voz_mc.btn_url_voz"));
  ASSERT_EQ(frameOf("popMensajes"), shell::kPopupReintento);
  EXPECT_EQ(frameOf("popMensajes.mc_btn_reintento"), 1);
  EXPECT_EQ(frameOf("popMensajes.animacionReintentos"), 1);
  // Counted after the sign-in's own calls, so the later comparison sees just what the retry sends.
  size_t sent = sim->requests().size();

  ASSERT_TRUE(click("popMensajes.mc_btn_reintento.cerrar_btn"));
  EXPECT_EQ(frameOf("popMensajes.animacionReintentos"), 2);
  EXPECT_EQ(frameOf("popMensajes.mc_btn_reintento"), 2);
  EXPECT_FALSE(click("popMensajes.mc_btn_reintento.cerrar_btn"));  // inert while it counts
  drive().frames(327);
  EXPECT_EQ(frameOf("popMensajes.animacionReintentos"), 329);
  EXPECT_EQ(frameOf("popMensajes"), shell::kPopupReintento);
  drive().frames(1);
  EXPECT_EQ(frameOf("popMensajes"), shell::kPopupHidden);
  EXPECT_EQ(drive().find("shell.popMensajes.animacionReintentos"), nullptr);
  // Gives a late request 150 ms and 5 frames to show up; without the wait an equal count would
  // prove little.
  settle();
  EXPECT_EQ(sim->requests().size(), sent);  // nothing re-sent off the unit menu
  EXPECT_EQ(frame(), shell::kFrameMain);

  // The next showing of frame 4 brings both back ready.
  ASSERT_TRUE(click("url_voz_mc.btn_url_voz"));
  EXPECT_EQ(frameOf("popMensajes.mc_btn_reintento"), 1);
  EXPECT_EQ(frameOf("popMensajes.animacionReintentos"), 1);
}

TEST_F(MainPopups, FourthCountedFailureGivesUpAndItsCloseQuitsWithoutClosingTheSession) {
  toMain();
  std::vector<int> shown;
  // countFailure returns the frame to show, 4 for the first three failures and 5 for the fourth,
  // so the count can be driven without failing calls.
  for (int i = 0; i < 4; ++i) {
    shell().stay()->showPopup(shell().countFailure());
    shown.push_back(frameOf("popMensajes"));
  }
  EXPECT_EQ(shown, (std::vector<int>{4, 4, 4, 5}));
  ASSERT_TRUE(click("popMensajes.cerrar_btn"));
  // Read before any further step: this quit happens inside the click.
  EXPECT_EQ(client->quits(), 1);
  settle();
  EXPECT_TRUE(requestsOf("cerrarSesion").empty());
}

struct CloseRow {
  const char* name;
  std::optional<Fault> fault;  // of cerrarSesion; none: the platform's reply
};

void PrintTo(const CloseRow& r, std::ostream* os) { *os << r.name; }

class ExitConfirmation : public MainPopups, public ::testing::WithParamInterface<CloseRow> {};

TEST_P(ExitConfirmation, ClosesTheSessionAndQuitsWhateverEndsTheClose) {
  const CloseRow& row = GetParam();
  // The rule names cerrarSesion alone, so the sign-in in toMain still succeeds and the fault is
  // met at the exit.
  if (row.fault) sim->addFault({*row.fault, "cerrarSesion", -1, {}});
  toMain();
  ASSERT_TRUE(click("bt_exit"));
  ASSERT_EQ(frameOf("popupSalir"), 2);
  ASSERT_TRUE(click("popupSalir.bt_yes"));
  EXPECT_EQ(client->quits(), 0);  // it waits for the outcome
  ASSERT_TRUE(until([&] { return client->quits() > 0; })) << row.name;
  auto close = requestsOf("cerrarSesion");
  // One request whatever the outcome: a failed close is not tried again before the quit. 1001 is
  // ana's id.
  ASSERT_EQ(close.size(), 1u) << row.name;
  EXPECT_NE(close[0].body.find("<usuario_id xsi:type=\"xsd:string\">1001</usuario_id>"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ExitConfirmation,
                         ::testing::Values(CloseRow{"reply", std::nullopt}, CloseRow{"soap_fault", Fault::SoapFault},
                                           CloseRow{"unreadable", Fault::Malformed},
                                           CloseRow{"status_500", Fault::Status500}, CloseRow{"drop", Fault::Drop}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainPopups, ExitConfirmationWhoseCloseCannotStartQuitsAsOnAFailedClose) {
  toMain();
  // Changed after the sign-in, which needs a working address; from here the close has no usable
  // one.
  shell().urlJoxSoap = "0";
  ASSERT_TRUE(click("bt_exit"));
  ASSERT_TRUE(click("popupSalir.bt_yes"));
  EXPECT_EQ(client->quits(), 0);  // the refused start ends at the next poll, not inside the click
  ASSERT_TRUE(until([&] { return client->quits() > 0; }));
  EXPECT_EQ(client->quits(), 1);
  EXPECT_TRUE(requestsOf("cerrarSesion").empty());
}

}  // namespace
}  // namespace shelltest
