// The login screen and the main screen against the simulator: every row of
// the sign-in failure table, the retry counter, what goes out on the wire,
// and an accepted sign-in.

#include "tests/shell/shell_fixture.h"

#include "shell/main_screen.h"

namespace shelltest {
namespace {

using sim::Fault;
using sim::FaultRule;

// One sign-in attempt and the state it must leave. A null arrange keeps the simulator's demo
// behaviour. In popMensajes, 3 asks for the empty fields, 4 offers a retry, 5 gives up and 6 shows
// a message text.
struct FailureRow {
  const char* name;
  std::function<void(sim::PlatformSim&)> arrange;
  const char* user;
  const char* pass;
  int popup;      // frame of popMensajes after the attempt
  int busy;       // frame of login_datos_mc
  // The counter stands at 1 on a fresh login screen, so 1 means the failure was not counted and 2
  // that it was.
  unsigned reintentos;
  const char* lastSent;  // the last operation the platform received ("" for none)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FailureRow; it prints the row's name in place of the struct's raw bytes.
void PrintTo(const FailureRow& r, std::ostream* os) { *os << r.name; }

class SignInFailures : public ShellFixture, public ::testing::WithParamInterface<FailureRow> {};

// The arrangement comes before the press, because the attempt's first call may already meet the
// fault. The test presses the button itself rather than through signIn, whose wait would also
// accept the main screen.
TEST_P(SignInFailures, ShowTheirFrame) {
  const FailureRow& row = GetParam();
  if (row.arrange) row.arrange(*sim);
  typeLogin(row.user, row.pass);
  ASSERT_TRUE(click("login_btn"));
  if (row.busy == 2) {
    settle(20);
  } else {
    ASSERT_TRUE(until([&] { return frameOf("login_datos_mc") == 1; })) << row.name;
  }
  EXPECT_EQ(frame(), shell::kFrameLogin) << row.name;
  EXPECT_EQ(frameOf("popMensajes"), row.popup) << row.name;
  EXPECT_EQ(frameOf("login_datos_mc"), row.busy) << row.name;
  EXPECT_EQ(shell().reintentos, row.reintentos) << row.name;
  auto received = sim->requests();
  // An attempt that sends nothing leaves the list empty, where back() would be undefined; the
  // empty string then matches the row's "".
  EXPECT_EQ(received.empty() ? std::string() : received.back().operation, row.lastSent) << row.name;
}

// The rule hits one operation, so the calls before it in the sign-in go through and the attempt
// ends exactly at op.
FaultRule fault(Fault f, const char* op) { return {f, op, -1, {}}; }

// The discovery answer for ana is `address`, whatever it is.
std::function<void(sim::PlatformSim&)> serviceAt(const char* address) {
  // Both lambdas hold the pointer, not a copy of the text, and run later from the test body. The
  // address must therefore outlive the table, as a string literal does.
  return [address](sim::PlatformSim& s) {
    s.modify([address](sim::SimData& d) { d.userByName("ana")->serviceUrl = address; });
  };
}

// A sign-in calls obtieneWSUsuario, then login, then verificaConexion, and each row stops it at
// one of them, which lastSent records. Popup 4 alone does not mean a counted failure: a status 500
// at discovery shows 4 and raises the counter to 2, while the same status at verificaConexion
// shows 4 and leaves it at 1. A SOAP fault ends like a transfer failure at the same call. The row
// names become test names, so they keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, SignInFailures,
    ::testing::Values(
        FailureRow{"both_empty", nullptr, "", "", 3, 1, 1, ""},
        FailureRow{"discovery_unknown_user", nullptr, "nadie", "x", 6, 1, 1, "obtieneWSUsuario"},
        FailureRow{"discovery_unreadable", [](auto& s) { s.addFault(fault(Fault::Malformed, "obtieneWSUsuario")); },
                   "ana", "ana2024", 4, 1, 1, "obtieneWSUsuario"},
        FailureRow{"discovery_transfer_failure",
                   [](auto& s) { s.addFault(fault(Fault::Status500, "obtieneWSUsuario")); }, "ana", "ana2024", 4, 1, 2,
                   "obtieneWSUsuario"},
        FailureRow{"discovery_soap_fault_200",
                   [](auto& s) { s.addFault(fault(Fault::SoapFault, "obtieneWSUsuario")); }, "ana", "ana2024", 4, 1, 2,
                   "obtieneWSUsuario"},
        FailureRow{"login_refused", nullptr, "ana", "wrong", 6, 1, 1, "login"},
        FailureRow{"login_unreadable", [](auto& s) { s.addFault(fault(Fault::Empty, "login")); }, "ana", "ana2024", 5,
                   1, 1, "login"},
        FailureRow{"login_transfer_failure", [](auto& s) { s.addFault(fault(Fault::Drop, "login")); }, "ana",
                   "ana2024", 4, 1, 1, "login"},
        FailureRow{"login_soap_fault_200", [](auto& s) { s.addFault(fault(Fault::SoapFault, "login")); }, "ana",
                   "ana2024", 4, 1, 1, "login"},
        // A discovery answer that is no absolute http(s) URL is never
        // contacted: the login ends as its transfer failure.
        FailureRow{"login_refused_start", serviceAt("servicio"), "ana", "ana2024", 4, 1, 1, "obtieneWSUsuario"},
        FailureRow{"login_refused_start_fault_text", serviceAt("SOAP-ENV:Server"), "ana", "ana2024", 4, 1, 1,
                   "obtieneWSUsuario"},
        FailureRow{"login_refused_start_empty", serviceAt(""), "ana", "ana2024", 4, 1, 1, "obtieneWSUsuario"},
        FailureRow{"login_refused_start_file_url", serviceAt("file:///etc/passwd"), "ana", "ana2024", 4, 1, 1,
                   "obtieneWSUsuario"},
        FailureRow{"check_not_set", [](auto& s) { s.addFault(fault(Fault::ExpiredSession, "verificaConexion")); },
                   "ana", "ana2024", 5, 1, 1, "verificaConexion"},
        FailureRow{"check_unreadable", [](auto& s) { s.addFault(fault(Fault::Malformed, "verificaConexion")); },
                   "ana", "ana2024", 4, 1, 1, "verificaConexion"},
        FailureRow{"check_transfer_failure",
                   [](auto& s) { s.addFault(fault(Fault::Status500, "verificaConexion")); }, "ana", "ana2024", 4, 1,
                   1, "verificaConexion"},
        FailureRow{"check_soap_fault_200",
                   [](auto& s) { s.addFault(fault(Fault::SoapFault, "verificaConexion")); }, "ana", "ana2024", 4, 1,
                   1, "verificaConexion"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellFixture, DiscoveryZeroShowsTheFixedTwoLineMessage) {
  signIn("nadie", "x");
  EXPECT_EQ(textOf("popMensajes.mensajePopup"),
            "Atención:\nUsuario no registrado en Plataforma, contacta a tu docente.");
  // The refusal "0" is stored where the service address would go, and the attempt ends there: no
  // login call follows.
  EXPECT_EQ(shell().urlJoxSoap, "0");
  EXPECT_TRUE(requestsOf("login").empty());
}

// The stored password is changed so that the typed one is refused by login itself, after discovery
// has accepted the user.
TEST_F(ShellFixture, RefusalEmptiesBothFieldsAndShowsThePlatformTextAsPlainText) {
  sim->modify([](sim::SimData& d) { d.userByName("ana")->password = "<b>never</b>"; });
  signIn("ana", "ana2024");
  EXPECT_EQ(frameOf("popMensajes"), 6);
  EXPECT_EQ(textOf("popMensajes.mensajePopup"), "Usuario o clave incorrectos, intenta de nuevo.");
  // A refusal makes the user type both again, unlike a discovery failure, after which the next
  // press can reuse what is in the fields.
  EXPECT_EQ(textOf("user"), "");
  EXPECT_EQ(textOf("pass"), "");
}

TEST_F(ShellFixture, FourDiscoveryFailuresShow444Then5AndANewStayCountsFromOne) {
  sim->addFault({Fault::Status500, "obtieneWSUsuario", -1, {}});
  std::vector<int> shown;
  typeLogin("ana", "ana2024");
  // The fields are typed once and pressed five times; had a failure emptied them, the second press
  // would show frame 3. The fourth failure gives up with 5 and the fifth stays there.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(click("login_btn"));
    ASSERT_TRUE(until([&] { return frameOf("login_datos_mc") == 1 && frameOf("popMensajes") > 1; }));
    shown.push_back(frameOf("popMensajes"));
  }
  EXPECT_EQ(shown, (std::vector<int>{4, 4, 4, 5, 5}));
  // A new entry to the login screen starts the count again.
  shell().timeline().gotoAndStop(shell::kFrameLoad);
  // Going away to kFrameLoad first ends the old stay, so this is a real new entry with a fresh
  // counter.
  shell().timeline().gotoAndStop(shell::kFrameLogin);
  EXPECT_EQ(shell().v_clave, "");  // the password never outlives its stay
  EXPECT_EQ(textOf("pass"), "");
  typeLogin("ana", "ana2024");
  ASSERT_TRUE(click("login_btn"));
  ASSERT_TRUE(until([&] { return frameOf("login_datos_mc") == 1; }));
  EXPECT_EQ(frameOf("popMensajes"), 4);
  // The fault is still in force, so the new stay's first failure takes the counter from 1 to 2 and
  // shows 4; a count carried over would have shown 5.
  EXPECT_EQ(shell().reintentos, 2u);
}

// SetUp has already started a client on the simulator's own address, so each round tears both
// down, client before simulator as in TearDown, and starts again with the address under test. The
// failure counts as any discovery transfer failure does, though the simulator receives nothing.
TEST_F(ShellFixture, AnUnusableDiscoveryAddressIsACountedTransferFailure) {
  for (const char* discovery : {"0", "file:///etc/passwd"}) {
    SCOPED_TRACE(discovery);
    client.reset();
    sim.reset();
    start(discovery);
    signIn("ana", "ana2024");
    EXPECT_EQ(frameOf("login_datos_mc"), 1);
    EXPECT_EQ(frameOf("popMensajes"), shell::kPopupReintento);
    EXPECT_EQ(shell().reintentos, 2u);
    EXPECT_TRUE(sim->requests().empty());
  }
}

// The window sleeps between steps for as long as the loop asks. A login that
// cannot start, sent from inside the delivery of discovery's answer, leaves
// its failure waiting with no call in flight: the loop is due again at once,
// on a screen with nothing to tick, and that step shows the failure.
TEST_F(ShellFixture, ALoginRefusedInsideTheDiscoveryReplyIsDueAtOnce) {
  // The helper returns an arrangement for the table above; here it is applied on the spot.
  serviceAt("SOAP-ENV:Server")(*sim);
  typeLogin("ana", "ana2024");
  ASSERT_TRUE(click("login_btn"));
  // Waits with pumpUntil, not until: until also steps the client, which would show the failure
  // before the checks below can see it still waiting.
  ASSERT_TRUE(drive().pumpUntil([&] { return shell().urlJoxSoap == "SOAP-ENV:Server"; }, 8000ms));
  EXPECT_EQ(frameOf("popMensajes"), 1);
  // With no frame work there is no tick to wake the loop, so the zero wait checked next can come
  // only from the waiting failure.
  EXPECT_FALSE(client->stage().hasFrameWork());
  EXPECT_EQ(client->loop().msUntilWake(0), 0);
  // A single poll has to be enough; no frame is stepped between it and the checks.
  client->loop().poll();
  EXPECT_EQ(frameOf("popMensajes"), shell::kPopupReintento);
  EXPECT_EQ(frameOf("login_datos_mc"), 1);
  EXPECT_EQ(sim->requests().size(), 1u);  // only the discovery call went out
}

// The test for empty fields looks at the text as typed, and trimming comes later: three blanks
// pass it, then go out as an empty, self-closed element. Fields that are truly empty send nothing,
// as the both_empty row shows.
TEST_F(ShellFixture, BlankOnlyFieldsPassTheTestAndGoOutEmpty) {
  signIn("   ", " \t ");
  auto discovery = requestsOf("obtieneWSUsuario");
  ASSERT_EQ(discovery.size(), 1u);
  EXPECT_NE(discovery[0].body.find("<usuario xsi:type=\"xsd:string\"/>"), std::string::npos) << discovery[0].body;
  EXPECT_NE(frameOf("popMensajes"), 3);
}

TEST_F(ShellFixture, WhatGoesOutIsTrimmedAndEscapedButOtherwiseAsTyped) {
  sim->modify([](sim::SimData& d) {
    sim::SimUser* u = d.userByName("ana");
    u->name = "a&b <c>";
    u->password = "pa ss";
  });
  signIn(" a&b <c> ", "pa ss ");
  // Reaching the main screen shows that the platform read the escaped name back as the stored one.
  ASSERT_EQ(frame(), shell::kFrameMain);
  auto login = requestsOf("login");
  ASSERT_EQ(login.size(), 1u);
  // The outer blanks are gone and the ampersand and angle brackets are entities, while the blank
  // inside the name stays, as does the one inside the password below.
  EXPECT_NE(login[0].body.find("<usuario xsi:type=\"xsd:string\">a&amp;b &lt;c&gt;</usuario>"), std::string::npos);
  EXPECT_NE(login[0].body.find("<clave xsi:type=\"xsd:string\">pa ss</clave>"), std::string::npos);
  EXPECT_NE(login[0].body.find("<modulo xsi:type=\"xsd:string\">kestrin_u4_pretest4</modulo>"), std::string::npos);
  EXPECT_EQ(shell().v_usuario, " a&b <c> ");  // the member keeps what was typed
}

TEST_F(ShellFixture, APressInFlightIsSupersededByTheNextOne) {
  // The first attempt's login is slow; the second attempt's outcome decides.
  sim->addFault({Fault::Delay, "login", 1, 600ms});
  typeLogin("ana", "wrong");
  ASSERT_TRUE(click("login_btn"));
  // The second press must come while the first login is under way, so the test waits until the
  // platform has received that call.
  ASSERT_TRUE(drive().pumpUntil([&] { return requestsOf("login").size() == 1; }, 3000ms));
  ASSERT_TRUE(drive().type("shell.pass", "x"));  // pass now reads "wrongx"
  // Replace the password with the right one and press again.
  auto* pass = dynamic_cast<rt::TextField*>(drive().find("shell.pass"));
  // Sets the field directly because the driver's type adds to the text already there.
  pass->setText("ana2024");
  ASSERT_TRUE(click("login_btn"));
  ASSERT_TRUE(until([&] { return frame() == shell::kFrameMain; }));
  settle(10);  // the slow refusal of the first attempt arrives and is dropped
  EXPECT_EQ(frame(), shell::kFrameMain);
}

// A press with both fields empty while an attempt is in flight ends that
// attempt too: whichever call was on its way, its outcome acts no more and
// nothing further is sent.
class EmptyPressSupersedes : public ShellFixture, public ::testing::WithParamInterface<const char*> {};

// Each parameter holds up a different call of the sign-in. If the old outcome still acted, a late
// discovery answer would send login, a late login answer would send verificaConexion, and a late
// check would open the main screen; the request count and the frame checks at the end catch these.
TEST_P(EmptyPressSupersedes, TheAttemptInFlight) {
  const std::string slow = GetParam();
  sim->addFault({Fault::Delay, slow, 1, 500ms});
  typeLogin("ana", "ana2024");
  ASSERT_TRUE(click("login_btn"));
  ASSERT_TRUE(drive().pumpUntil([&] { return requestsOf(slow).size() == 1; }, 3000ms)) << slow;
  // Both fields must be empty: that is what makes the next press end in the pop-up instead of
  // starting a new attempt.
  for (const char* name : {"shell.user", "shell.pass"}) dynamic_cast<rt::TextField*>(drive().find(name))->setText("");
  ASSERT_TRUE(click("login_btn"));
  EXPECT_EQ(frameOf("popMensajes"), shell::kPopupFaltanDatos) << slow;
  // Includes the slow call, already received, so any growth after this is a call sent by the ended
  // attempt.
  size_t sent = sim->requests().size();
  // 800 ms outlasts the 500 ms delay set above; the frames after it give a delivered outcome the
  // chance to act.
  drive().pumpUntil([] { return false; }, 800ms);  // the slow reply arrives
  drive().frames(10);
  EXPECT_EQ(frame(), shell::kFrameLogin) << slow;
  EXPECT_EQ(frameOf("popMensajes"), shell::kPopupFaltanDatos) << slow;
  EXPECT_EQ(frameOf("login_datos_mc"), 1) << slow;
  EXPECT_EQ(sim->requests().size(), sent) << slow;
}

INSTANTIATE_TEST_SUITE_P(SlowCall, EmptyPressSupersedes,
                         ::testing::Values("obtieneWSUsuario", "login", "verificaConexion"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(ShellFixture, AcceptedSignInShowsTheMainScreen) {
  sim->modify([](sim::SimData& d) {
    sim::SimUser* u = d.userByName("ana");
    // Two CDATA sections with plain text between them and a bold tag inside the first: the box
    // must show the joined text with neither wrappers nor tags, "Hola y más".
    u->message = "<![CDATA[<b>Hola</b>]]> y <![CDATA[más]]>";
    u->showVoice = true;
    u->voiceUrl = "https://voz.example/practica?x=1";
  });
  signIn("ana", "ana2024");
  ASSERT_EQ(frame(), shell::kFrameMain);
  EXPECT_EQ(textOf("nombre_txt"), "Hi Ana Torres!");
  EXPECT_EQ(textOf("colegio_txt"), "Escuela Demo Norte");
  EXPECT_EQ(frameOf("popMensajePlataforma_mc"), 2);
  EXPECT_EQ(textOf("popMensajePlataforma_mc.cajaTexto"), "Hola y más");
  EXPECT_EQ(frameOf("url_voz_mc"), 2);
  EXPECT_EQ(shell().idUsuarioApp, "1001");
  EXPECT_EQ(shell().targetMenu, "main");
  ASSERT_TRUE(click("url_voz_mc.btn_url_voz"));
  ASSERT_EQ(client->opener().opened.size(), 1u);
  // The address already has a query, so the user's id is joined with an ampersand rather than a
  // second question mark.
  EXPECT_EQ(client->opener().opened[0], "https://voz.example/practica?x=1&id_usuario=1001");
  // Closing the box removes its field.
  ASSERT_TRUE(click("popMensajePlataforma_mc.cerrar_btn"));
  EXPECT_EQ(frameOf("popMensajePlataforma_mc"), 1);
  // The text field exists only while the box is on its open frame, so looking it up after the
  // close gives nullptr.
  EXPECT_EQ(drive().find("shell.popMensajePlataforma_mc.cajaTexto"), nullptr);
}

TEST_F(ShellFixture, FlagsOffHideTheBoxAndTheVoiceLinkAndABadVoiceAddressIsNotOpened) {
  sim->modify([](sim::SimData& d) {
    sim::SimUser* u = d.userByName("bruno");
    u->voiceUrl = "javascript:alert(1)";
  });
  signIn("bruno", "bruno2024");
  ASSERT_EQ(frame(), shell::kFrameMain);
  EXPECT_EQ(frameOf("popMensajePlataforma_mc"), 1);
  EXPECT_EQ(shell().respuesta_plataforma, "");
  // The link still shows with an address that cannot be opened; the address is turned down at the
  // click, which opens nothing and brings up the retry pop-up.
  EXPECT_EQ(frameOf("url_voz_mc"), 2);
  ASSERT_TRUE(click("url_voz_mc.btn_url_voz"));
  EXPECT_TRUE(client->opener().opened.empty());
  EXPECT_EQ(frameOf("popMensajes"), shell::kPopupReintento);
}

TEST_F(ShellFixture, LoginExitConfirmationQuitsAtOnceAndNoHidesIt) {
  ASSERT_TRUE(click("bt_exit"));
  EXPECT_EQ(frameOf("popupSalir"), 2);
  ASSERT_TRUE(click("popupSalir.bt_not"));
  EXPECT_EQ(frameOf("popupSalir"), 1);
  ASSERT_TRUE(click("bt_exit"));
  ASSERT_TRUE(click("popupSalir.bt_yes"));
  // No session is open on the login screen, so the quit comes inside the click, whereas on the
  // main screen it waits for cerrarSesion to end.
  EXPECT_EQ(client->quits(), 1);
  EXPECT_TRUE(sim->requests().empty());
}

TEST(ShellText, ReplaceEncodeAndVoiceAddress) {
  EXPECT_EQ(shell::strReplace("a<![CDATA[b<![CDATA[c", "<![CDATA[", ""), "abc");
  // Matches are taken from the left and do not overlap: the first two letters of "aaa" become "b"
  // and the third stays, giving "ba". An empty search text, in the next check, returns the input
  // unchanged.
  EXPECT_EQ(shell::strReplace("aaa", "aa", "b"), "ba");
  EXPECT_EQ(shell::strReplace("abc", "", "x"), "abc");
  // Encoding goes byte by byte over UTF-8, so ñ gives two escapes, C3 and B1. A blank becomes %20,
  // not a plus sign, and the tilde is left alone.
  EXPECT_EQ(shell::percentEncode("a b&c=ñ/~"), "a%20b%26c%3D%C3%B1%2F~");
  struct Row {
    const char* address;
    const char* expected;
  };
  // The id is joined with a question mark when there is no query, with an ampersand when there is
  // one, and with nothing when the address already ends in a question mark. It goes in before a
  // fragment, since text after the # is not sent to the server. An address that is not absolute
  // http or https gives an empty string.
  for (Row r : {Row{"https://v.example/voz", "https://v.example/voz?id_usuario=7%20x"},
                Row{"http://v.example/voz?a=1", "http://v.example/voz?a=1&id_usuario=7%20x"},
                Row{"https://v.example/voz?", "https://v.example/voz?id_usuario=7%20x"},
                Row{"https://v.example/voz#top", "https://v.example/voz?id_usuario=7%20x#top"},
                Row{"file:///etc/passwd", ""}, Row{"", ""}, Row{"v.example/voz", ""}}) {
    // The id "7 x" is percent-encoded on its way in, hence 7%20x in the expected addresses.
    EXPECT_EQ(shell::voiceAddress(r.address, "7 x"), r.expected) << r.address;
  }
}

}  // namespace
}  // namespace shelltest
