// The HTTP client and the SOAP call over real loopback HTTP(S), against the
// platform simulator started in-process on ephemeral ports.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <strings.h>

#include "platform/soap_call.h"
#include "runtime/curl/curl_http.h"
#include "tools/platform-sim/platform_sim.h"

using platform::SoapCall;
using platform::SoapOutcome;
using platform::xmlValue;
using Kind = platform::SoapOutcome::Kind;
using namespace std::chrono_literals;

namespace {

// The tests take ca.pem, other-ca.pem, server.pem and server.key from this one directory, so the
// client's trust and the simulator's identity come from the same set.
const std::string kCerts = SIM_CERT_DIR;

// Just the total time varies between tests; the connect limit stays at 2000ms even when the total
// is shorter. Without caFile the client would not know the authority that the HTTPS tests rely on.
rt::HttpOptions testOptions(std::chrono::milliseconds total = 5000ms) {
  rt::HttpOptions o;
  o.connectTimeout = 2000ms;
  o.totalTimeout = total;
  o.caFile = kCerts + "/ca.pem";
  return o;
}

// A loopback port a simulator listened on and gave up (0 if none started).
std::uint16_t portClosedAgain() {
  std::string error;
  auto other = sim::PlatformSim::start({{}, kCerts + "/server.pem", kCerts + "/server.key", 0, 0}, &error);
  return other ? other->httpPort() : 0;
}

// Google Test builds a new fixture for each test, so the request log, the faults and the changed
// user data of one test never reach the next. Clients are locals of the test bodies and therefore
// go away before the simulator does.
class Net : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, which is why the tests use sim_ without
  // checking it.
  void SetUp() override {
    std::string error;
    sim_ = sim::PlatformSim::startOn(SIM_DEMO_DATA, kCerts, &error);
    ASSERT_TRUE(sim_) << error;
  }

  // Polls until `done` or a bounded time has passed.
  template <class Done>
  bool runUntil(rt::HttpClient& http, Done done, std::chrono::milliseconds limit = 5000ms) {
    // The steady clock keeps the limit right when the system time is changed during a run.
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      // Callbacks are delivered from poll(), so `done` is asked after it. Asking first would cost
      // one more wait before an outcome that is already there is noticed.
      http.poll();
      if (done()) return true;
      http.wait(10ms);
    }
    // Running out of time is not a failure by itself. Some tests pass a `done` that is never true,
    // to keep the client polling for a fixed quiet period, and ignore this result.
    return false;
  }

  // One call and its outcome.
  SoapOutcome call(rt::HttpClient& http, const std::string& url, const std::string& op,
                   const platform::SoapParams& params) {
    // A new SoapCall for each call, so nothing carries over from one to the next but the client.
    // The test of repeated headers keeps its own SoapCall for that reason.
    SoapCall soap(http);
    std::optional<SoapOutcome> got;
    // EXPECT and not ASSERT, since ASSERT returns without a value and this function has one to
    // return.
    EXPECT_EQ(soap.send(url, op, params, [&](const SoapOutcome& o) { got = o; }),
              rt::SendStart::Started);
    EXPECT_TRUE(runUntil(http, [&] { return got.has_value(); })) << op;
    // After a timeout the caller gets a default outcome; the expectation above has already marked
    // the test as failed.
    return got.value_or(SoapOutcome{});
  }

  std::unique_ptr<sim::PlatformSim> sim_;
};

}  // namespace

TEST_F(Net, TheWholeRoadOfOneStudent) {
  rt::CurlHttp http(testOptions());
  SoapOutcome where = call(http, sim_->discoveryUrl(), "obtieneWSUsuario", {xmlValue("usuario", " bruno ")});
  ASSERT_EQ(where.kind, Kind::Reply) << where.detail;
  std::string service = where.reply->ret().child(0).text();
  EXPECT_EQ(service, sim_->serviceUrl(true));

  SoapOutcome login = call(http, service, "login",
                           {xmlValue("usuario", "bruno"), xmlValue("clave", "bruno2024"),
                            xmlValue("modulo", "kestrin_u4_pretest4")});
  ASSERT_EQ(login.kind, Kind::Reply);
  auto r = login.reply->ret();
  EXPECT_TRUE(r.child(0).isOne());
  std::string id = r.child(1).text();
  EXPECT_EQ(id, "1002");
  EXPECT_EQ(r.child(2).childCount(), 6u);
  EXPECT_EQ(r.child(2).child(0).text(), "Bruno Vidal");
  EXPECT_TRUE(r.child(2).child(4).isOne());
  EXPECT_EQ(r.child(2).child(5).text(), "https://example.invalid/voz");

  EXPECT_TRUE(call(http, service, "verificaConexion", {xmlValue("usuario_id", id)}).reply->ret().isOne());

  SoapOutcome status = call(http, service, "obtieneDatosModulo",
                            {xmlValue("usuario_id", id), xmlValue("modulo", "kestrin_u4_l1")});
  ASSERT_EQ(status.kind, Kind::Reply);
  auto unit = status.reply->ret();
  EXPECT_EQ(unit.child(0).text(), "301");
  EXPECT_TRUE(unit.child(3).isOne());
  ASSERT_EQ(unit.child(5).childCount(), 9u);
  auto lesson2 = unit.child(5).child(1);
  EXPECT_EQ(lesson2.child(0).text(), "kestrin_u4_l2");
  EXPECT_EQ(lesson2.child(9).text(), "1,2,3");

  SoapOutcome time = call(http, service, "registraTiempo",
                          {xmlValue("usuario_id", id), xmlValue("curso", "301"),
                           xmlValue("id_modulo", lesson2.child(1).text()), xmlValue("id_unidad", "4"),
                           xmlValue("paso", "1"), xmlValue("nombre_paso", "5"), xmlValue("Ttotal", "31")});
  ASSERT_EQ(time.kind, Kind::Reply);
  EXPECT_EQ(time.reply->ret().child(1).text(), "1,2,3,5");

  platform::XmlElement who{"datos_usuario", {}, {}, {}};
  who.children = {xmlValue("usuario_id", id), xmlValue("curso", "301"), xmlValue("id_unidad", "4"),
                  xmlValue("id_modulo", "4202"), xmlValue("id_unidad_modulo", "412"),
                  xmlValue("fecha_ini", "07-03-2025"), xmlValue("hora_ini", "09:05:00")};
  platform::XmlElement questions{"preguntas",
                                 {{"total_preguntas", "14"},
                                  {"total_respuestas_correctas", "9"},
                                  {"total_respuestas_incorrectas", "5"},
                                  {"tiempo_total", "00:04:10"}},
                                 {},
                                 {}};
  platform::XmlElement q{"pregunta", {}, {}, {}};
  q.children = {xmlValue("id_pregunta", "1"), xmlValue("titulo_pregunta", "Choose"),
                xmlValue("respuesta_plataforma", "was"), xmlValue("respuesta_usuario", "R&D <x>"),
                xmlValue("valor_respuesta", "Incorrecta")};
  questions.children.push_back(q);
  SoapOutcome saved = call(http, service, "registraEvaluacion",
                           {platform::XmlElement{"datos", {}, {}, {who, questions}}});
  ASSERT_EQ(saved.kind, Kind::Reply);

  EXPECT_TRUE(call(http, service, "cerrarSesion", {xmlValue("usuario_id", id)}).reply->ret().isOne());
  EXPECT_FALSE(call(http, service, "verificaConexion", {xmlValue("usuario_id", id)}).reply->ret().isOne());

  sim::SimData data = sim_->data();
  const sim::SimUser& bruno = *data.userById("1002");
  ASSERT_EQ(bruno.evaluations.size(), 1u);
  EXPECT_EQ(bruno.evaluations[0].right, 9);
  EXPECT_EQ(bruno.evaluations[0].answers[0][3], "R&D <x>");  // the characters as typed
  EXPECT_TRUE(bruno.progress.at("kestrin_u4_l3").open);
  ASSERT_EQ(bruno.times.size(), 1u);
  EXPECT_EQ(bruno.times[0].seconds, "31");

  std::vector<std::string> ops;
  for (const auto& req : sim_->requests()) ops.push_back(req.operation);
  EXPECT_EQ(ops, (std::vector<std::string>{"obtieneWSUsuario", "login", "verificaConexion",
                                           "obtieneDatosModulo", "registraTiempo",
                                           "registraEvaluacion", "cerrarSesion", "verificaConexion"}));
  // The operations the simulator names (its --fault OPERATION) are those this road was answered.
  EXPECT_EQ(std::set<std::string>(ops.begin(), ops.end()),
            std::set<std::string>(std::begin(sim::kOperations), std::end(sim::kOperations)));
}

TEST_F(Net, EachFaultGivesItsOutcome) {
  struct Case {
    sim::Fault fault;
    Kind kind;
    const char* flag = nullptr;  // the text of R, for a reply
  };
  // Two kinds of trouble are kept apart: no usable answer from the transfer, and an answer that
  // arrived but cannot be read. A SOAP fault belongs to the first although its HTTP status is 200.
  const Case cases[] = {
      {sim::Fault::Status500, Kind::TransferFailure},
      {sim::Fault::Drop, Kind::TransferFailure},
      {sim::Fault::Delay, Kind::TransferFailure},
      {sim::Fault::SoapFault, Kind::TransferFailure},  // status 200
      {sim::Fault::Malformed, Kind::Unreadable},
      {sim::Fault::Empty, Kind::Unreadable},
      {sim::Fault::Header, Kind::Reply, "1"},
  };
  // The Delay row depends on this limit: the fault holds the answer back for 2000ms, well past
  // 300ms. The other rows have to finish within the same 300ms.
  rt::CurlHttp http(testOptions(300ms));
  // Opens the session directly in the data instead of logging in, so that the Header row can
  // expect the flag "1".
  sim_->modify([](sim::SimData& d) { d.userById("1001")->sessionOpen = true; });
  for (const Case& c : cases) {
    // Drops whatever is left of the previous row's fault, so each row meets its own fault alone.
    sim_->clearFaults();
    sim_->addFault({c.fault, "verificaConexion", 1, 2000ms});
    SoapOutcome got = call(http, sim_->serviceUrl(false), "verificaConexion", {xmlValue("usuario_id", "1001")});
    EXPECT_EQ(got.kind, c.kind) << static_cast<int>(c.fault) << " " << got.detail;
    EXPECT_EQ(got.reply.has_value(), c.kind == Kind::Reply);
    // Both tests are needed: rows without a reply have no flag, and a row that went wrong may have
    // a flag but no reply to dereference.
    if (c.flag && got.reply) {
      EXPECT_EQ(got.reply->ret().text(), c.flag);
    }
  }
}

TEST_F(Net, AFailedCallLogsOneLineThatSaysWhyAndNoSecret) {
  const std::uint16_t closedPort = portClosedAgain();
  ASSERT_NE(closedPort, 0);
  const std::string sim = "127.0.0.1:" + std::to_string(sim_->httpsPort());
  const std::string service = sim_->serviceUrl(true);
  enum class Trust { Build, Other };
  struct Case {
    const char* name;
    std::string url;
    std::optional<sim::Fault> fault;
    Trust trust;
    std::string line;  // what the one line holds; empty: no line
    bool walkPastR = false;  // the reader goes through R's eighth child
  };
  const Case cases[] = {
      {"success", service, {}, Trust::Build, ""},
      {"closed port", "http://tecnico:url-secret@127.0.0.1:" + std::to_string(closedPort) + "/jox/service.php",
       {}, Trust::Build,
       "login to 127.0.0.1:" + std::to_string(closedPort) + " failed: Couldn't connect to server"},
      {"unknown host", "https://unknown-host.invalid/jox/service.php", {}, Trust::Build,
       "login to unknown-host.invalid:443 failed: Couldn't resolve host name"},
      {"untrusted certificate", service, {}, Trust::Other,
       "login to " + sim + " failed: SSL peer certificate or SSH remote key was not OK: SSL certificate problem"},
      {"time-out", service, sim::Fault::Delay, Trust::Build,
       "login to " + sim + " failed: Timeout was reached"},
      {"status 500", service, sim::Fault::Status500, Trust::Build, "login to " + sim + " failed: HTTP status 500"},
      {"SOAP fault with status 200", service, sim::Fault::SoapFault, Trust::Build,
       "login to " + sim + " failed: SOAP fault (HTTP status 200)"},
      {"unreadable reply", service, sim::Fault::Malformed, Trust::Build,
       "login to " + sim + " failed: unreadable reply: Start-end tags mismatch at "},
      {"a reading through a missing node", service, {}, Trust::Build,
       "login to " + sim + " failed: unreadable reply: a node the reading goes through is missing", true},
      {"refused start", "0", {}, Trust::Build,
       "login to an unusable address failed: refused start: not an absolute http(s) address"},
  };
  // The request's secrets, and words of the bodies the faults send.
  const char* const secrets[] = {"usuario-secreto", "clave-secreta", "tecnico", "url-secret", "/jox",
                                 "Envelope", "Operation failed", "Internal error", "Fatal error", "<"};
  rt::CurlHttp trusting(testOptions(300ms));
  rt::HttpOptions untrusted = testOptions(300ms);
  untrusted.caFile = kCerts + "/other-ca.pem";
  rt::CurlHttp distrusting(untrusted);
  for (const Case& c : cases) {
    sim_->clearFaults();
    if (c.fault) sim_->addFault({*c.fault, "login", 1, 2000ms});
    rt::CurlHttp& http = c.trust == Trust::Build ? trusting : distrusting;
    SoapCall soap(http);
    bool done = false;
    testing::internal::CaptureStderr();
    soap.send(c.url, "login",
              {xmlValue("usuario", "usuario-secreto"), xmlValue("clave", "clave-secreta"), xmlValue("modulo", "m")},
              [&](const SoapOutcome& o) {
                if (c.walkPastR && o.reply) o.reply->ret().child(7).child(0).text();
                done = true;
              });
    bool ended = runUntil(http, [&] { return done; });
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended) << c.name;
    if (c.line.empty()) {
      EXPECT_EQ(err, "") << c.name;
      continue;
    }
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err;
    EXPECT_EQ(err.rfind("error [platform]: " + c.line, 0), 0u) << c.name << ": " << err;
    for (const char* secret : secrets) EXPECT_EQ(err.find(secret), std::string::npos) << c.name << ": " << err;
  }
}

// Refusals by the platform itself still arrive as Kind::Reply. The kind says only that an answer
// could be read; whether it is a yes stands in the first child or in the flag.
TEST_F(Net, PlatformAnswersOnDemand) {
  rt::CurlHttp http(testOptions());
  sim_->addFault({sim::Fault::DiscoveryZero, "", -1, {}});
  SoapOutcome where = call(http, sim_->discoveryUrl(), "obtieneWSUsuario", {xmlValue("usuario", "ana")});
  ASSERT_EQ(where.kind, Kind::Reply);
  // An address of "0" is a normal reply. Sent to as a URL it would be refused at the start, as a
  // later test shows.
  EXPECT_EQ(where.reply->ret().child(0).text(), "0");
  sim_->clearFaults();

  // carla's service address is handed out over plain HTTP.
  where = call(http, sim_->discoveryUrl(), "obtieneWSUsuario", {xmlValue("usuario", "carla")});
  std::string service = where.reply->ret().child(0).text();
  // With a start position of 0, rfind can match at index 0 only, so this is a test for the prefix.
  EXPECT_EQ(service.rfind("http://", 0), 0u);
  SoapOutcome login = call(http, service, "login",
                           {xmlValue("usuario", "carla"), xmlValue("clave", "carla2024"), xmlValue("modulo", "m")});
  std::string id = login.reply->ret().child(1).text();
  EXPECT_TRUE(call(http, service, "verificaConexion", {xmlValue("usuario_id", id)}).reply->ret().isOne());
  // Added after a successful check with the same id, so the change of answer can come from the
  // fault alone.
  sim_->addFault({sim::Fault::ExpiredSession, "verificaConexion", 1, {}});
  SoapOutcome expired = call(http, service, "verificaConexion", {xmlValue("usuario_id", id)});
  ASSERT_EQ(expired.kind, Kind::Reply);
  EXPECT_FALSE(expired.reply->ret().isOne());

  SoapOutcome refused = call(http, service, "login",
                             {xmlValue("usuario", "carla"), xmlValue("clave", " "), xmlValue("modulo", "m")});
  EXPECT_FALSE(refused.reply->ret().child(0).isOne());
  // In a refusal child(1) carries a message where an accepted login carries the id, so the flag in
  // child(0) has to be read before it.
  EXPECT_FALSE(refused.reply->ret().child(1).text().empty());
}

TEST_F(Net, TransferFailuresOfTheConnection) {
  const std::uint16_t closedPort = portClosedAgain();
  ASSERT_NE(closedPort, 0);
  rt::CurlHttp http(testOptions());
  SoapOutcome refused = call(http, "http://127.0.0.1:" + std::to_string(closedPort) + "/jox/service.php",
                             "verificaConexion", {xmlValue("usuario_id", "1")});
  EXPECT_EQ(refused.kind, Kind::TransferFailure);

  rt::HttpOptions small = testOptions();
  small.maxReplyBytes = 200;
  rt::CurlHttp capped(small);
  SoapOutcome big = call(capped, sim_->serviceUrl(true), "obtieneDatosModulo",
                         {xmlValue("usuario_id", "1001"), xmlValue("modulo", "kestrin_u4_l1")});
  EXPECT_EQ(big.kind, Kind::TransferFailure);
  EXPECT_EQ(big.detail, "reply over the size limit");

  // The simulator parses as a SOAP peer would: an envelope in the wrong
  // namespace fails there, with an error status.
  auto pair = http.makePair();
  std::optional<rt::HttpOutcome> raw;
  pair->send(sim_->serviceUrl(true), platform::soapHeaders(),
             "<Envelope><Body><verificaConexion><usuario_id>1</usuario_id></verificaConexion></Body></Envelope>",
             [&](const rt::HttpOutcome& o) { raw = o; });
  ASSERT_TRUE(runUntil(http, [&] { return raw.has_value(); }));
  EXPECT_TRUE(std::holds_alternative<rt::HttpTransferFailure>(*raw));
  EXPECT_EQ(sim_->requests().back().operation, "");
}

// A refused send does not call back from inside send(). The failure is held until the next poll(),
// so a caller receives it the same way as any other outcome.
TEST_F(Net, ARefusedStartSendsNothingAndEndsAsATransferFailure) {
  rt::CurlHttp http(testOptions());
  // The curl library can speak ftp and read file URLs, so those two show that the client accepts
  // fewer schemes than the library. The last one has a colon but is no address.
  for (const char* url : {"0", "", "ftp://127.0.0.1/x", "file:///etc/hosts", "SOAP-ENV:Server"}) {
    SoapCall soap(http);
    std::optional<SoapOutcome> got;
    EXPECT_EQ(soap.send(url, "verificaConexion", {xmlValue("usuario_id", "1")}, [&](const SoapOutcome& o) { got = o; }),
              rt::SendStart::Refused);
    EXPECT_FALSE(got) << url;
    EXPECT_TRUE(http.outcomeReady());
    http.wait(std::chrono::hours(1));  // its failure is ready: this returns at once
    http.poll();
    ASSERT_TRUE(got) << url;
    EXPECT_EQ(got->kind, Kind::TransferFailure) << url;
  }
  EXPECT_TRUE(sim_->requests().empty());
}

TEST_F(Net, ASecondSendOnOnePairCarriesEachHeaderOnce) {
  rt::CurlHttp http(testOptions());
  SoapCall soap(http);
  // The same SoapCall serves both rounds, so headers left from the first send would appear twice
  // in the second request. `done` is new in each round; otherwise the second wait would end at
  // once.
  for (int i = 0; i < 2; ++i) {
    bool done = false;
    ASSERT_EQ(soap.send(sim_->discoveryUrl(), "obtieneWSUsuario", {xmlValue("usuario", "ana")},
                        [&](const SoapOutcome& o) {
                          EXPECT_EQ(o.kind, Kind::Reply);
                          done = true;
                        }),
              rt::SendStart::Started);
    ASSERT_TRUE(runUntil(http, [&] { return done; }));
  }
  auto requests = sim_->requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& req : requests) {
    // Header names are case-insensitive in HTTP, so copies that differ only in case count as the
    // same header.
    auto count = [&](const std::string& name) {
      return std::count_if(req.headers.begin(), req.headers.end(), [&](const auto& h) {
        return strcasecmp(h.first.c_str(), name.c_str()) == 0;
      });
    };
    EXPECT_EQ(count("content-type"), 1);
    EXPECT_EQ(count("SOAPAction"), 1);
    // curl may add "Expect: 100-continue" to a POST by itself; none may reach the platform.
    EXPECT_EQ(count("Expect"), 0);
    for (const auto& [name, value] : req.headers) {
      if (strcasecmp(name.c_str(), "content-type") == 0) {
        EXPECT_EQ(value, "text/xml");
      }
      if (name == "SOAPAction") {
        EXPECT_EQ(value, "/soap/action/query");
      }
    }
    EXPECT_EQ(req.target, "/wss.php?wsdl");
    EXPECT_EQ(req.operation, "obtieneWSUsuario");
  }
}

TEST_F(Net, AnUntrustedCertificateFailsVerification) {
  rt::HttpOptions options = testOptions();
  options.caFile = kCerts + "/other-ca.pem";
  rt::CurlHttp http(options);
  auto pair = http.makePair();
  std::optional<rt::HttpOutcome> got;
  bool security = false;
  // The first of the two trailing callbacks reports a security failure. It is what tells a
  // rejected certificate from a plain connection failure, as both end as HttpTransferFailure. The
  // body never leaves, because verification fails during the handshake.
  pair->send(sim_->discoveryUrl(), platform::soapHeaders(), "<x/>",
             [&](const rt::HttpOutcome& o) { got = o; }, {[&] { security = true; }, {}});
  ASSERT_TRUE(runUntil(http, [&] { return got.has_value(); }));
  EXPECT_TRUE(std::holds_alternative<rt::HttpTransferFailure>(*got));
  EXPECT_TRUE(security);
  EXPECT_TRUE(sim_->requests().empty());
}

TEST_F(Net, AbandonedAndCancelledTransfersDeliverNothing) {
  rt::CurlHttp http(testOptions());
  // The delay applies to one request, so it holds back the first send and leaves the second to be
  // answered promptly.
  sim_->addFault({sim::Fault::Delay, "", 1, 400ms});
  auto pair = http.makePair();
  std::vector<std::string> bodies;
  auto keep = [&](const rt::HttpOutcome& o) {
    bodies.push_back(std::holds_alternative<rt::HttpReply>(o) ? "reply" : "failure");
  };
  std::string body = platform::writeEnvelope("verificaConexion", {xmlValue("usuario_id", "1")});
  pair->send(sim_->serviceUrl(true), platform::soapHeaders(), body, keep);
  // Waits until the simulator has logged the first request. Sending again earlier could leave the
  // delay to the second one.
  runUntil(http, [&] { return !sim_->requests().empty(); }, 2000ms);
  pair->send(sim_->serviceUrl(true), platform::soapHeaders(), body, keep);  // abandons the delayed one
  ASSERT_TRUE(runUntil(http, [&] { return !bodies.empty(); }));
  // Keeps polling for 600ms, longer than the 400ms delay, so that a late answer to the abandoned
  // send would show up as a second entry.
  runUntil(http, [] { return false; }, 600ms);
  EXPECT_EQ(bodies, std::vector<std::string>{"reply"});

  sim_->addFault({sim::Fault::Delay, "", 1, 300ms});
  pair->send(sim_->serviceUrl(true), platform::soapHeaders(), body, keep);
  // One poll gets the transfer under way before its pair is destroyed; 500ms of polling then
  // outlasts the 300ms delay.
  http.poll();
  pair.reset();
  EXPECT_EQ(http.inFlight(), 0u);
  runUntil(http, [] { return false; }, 500ms);
  EXPECT_EQ(bodies.size(), 1u);
}
