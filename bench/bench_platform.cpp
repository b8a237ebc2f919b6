// Envelope writing and reply reading per call, in microseconds.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/soap_call.h"
#include "platform/soap_envelope.h"
#include "platform/soap_reply.h"
#include "runtime/curl/curl_http.h"
#include "tools/platform-sim/platform_sim.h"

namespace {

using platform::XmlElement;
using platform::xmlValue;

// Builds the parameters once as a single `datos` element with two children: seven user fields that
// share one dummy value, and a question list whose totals are attributes (9 right + 5 wrong = 14)
// matching the 14 questions added in the loop.
platform::SoapParams evaluationRecord() {
  XmlElement who{"datos_usuario", {}, {}, {}};
  for (const char* name : {"usuario_id", "curso", "id_unidad", "id_modulo", "id_unidad_modulo",
                           "fecha_ini", "hora_ini"}) {
    who.children.push_back(xmlValue(name, "1234"));
  }
  XmlElement questions{"preguntas",
                       {{"total_preguntas", "14"},
                        {"total_respuestas_correctas", "9"},
                        {"total_respuestas_incorrectas", "5"},
                        {"tiempo_total", "00:12:31"}},
                       {},
                       {}};
  for (int i = 1; i <= 14; ++i) {
    XmlElement q{"pregunta", {}, {}, {}};
    // The user's answer carries outer spaces, an ampersand and angle brackets, so every question
    // gives the writer characters that XML text cannot hold as they are.
    q.children = {xmlValue("id_pregunta", std::to_string(i)),
                  xmlValue("titulo_pregunta", "Complete the sentence: She ___ to work by bus."),
                  xmlValue("respuesta_plataforma", "goes"), xmlValue("respuesta_usuario", " go & <went> "),
                  xmlValue("valor_respuesta", "Incorrecta")};
    questions.children.push_back(q);
  }
  return {XmlElement{"datos", {}, {}, {who, questions}}};
}

// The module-status reply (obtieneDatosModulo of lesson 1) that the
// platform simulator sends the demo student ana, fetched once over loopback
// HTTP: 5.3 KB, nine modules of ten fields.
const std::string& moduleStatusReply() {
  // The lambda runs only on the first call, so the simulator is started and asked once however
  // often the benchmark function is entered. Simulator and HTTP client end with the lambda; only
  // the copied body lives on.
  static const std::string text = [] {
    std::string error;
    auto simulator = sim::PlatformSim::startOn(SIM_DEMO_DATA, SIM_CERT_DIR, &error);
    if (!simulator) {
      std::fprintf(stderr, "bench_platform: no simulator: %s\n", error.c_str());
      std::exit(1);
    }
    rt::CurlHttp http;
    auto pair = http.makePair();
    std::optional<rt::HttpOutcome> got;
    pair->send(simulator->serviceUrl(false), platform::soapHeaders(),
               platform::writeEnvelope("obtieneDatosModulo",
                                       {xmlValue("usuario_id", "1001"), xmlValue("modulo", "kestrin_u4_l1")}),
               [&](const rt::HttpOutcome& o) { got = o; });
    // Waits for the callback to fill `got`: at most 500 rounds of 10 ms, about five seconds. The
    // second check skips the wait when the poll has just delivered the outcome.
    for (int i = 0; i < 500 && !got; ++i) {
      http.poll();
      if (!got) http.wait(std::chrono::milliseconds(10));
    }
    // No outcome in time and an outcome that is not a reply both give a null pointer here, so one
    // check covers the two.
    const auto* reply = got ? std::get_if<rt::HttpReply>(&*got) : nullptr;
    if (!reply) {
      std::fprintf(stderr, "bench_platform: the simulator did not answer obtieneDatosModulo\n");
      std::exit(1);
    }
    return reply->body;
  }();
  return text;
}

// The three parameters are built inside the timed loop, so their cost is part of the figure,
// unlike in the evaluation benchmark.
void BM_WriteLogin(benchmark::State& state) {
  for (auto _ : state) {
    std::string body = platform::writeEnvelope(
        "login", {xmlValue("usuario", " ana "), xmlValue("clave", "a&b<c>"),
                  xmlValue("modulo", "kestrin_u4_pretest4")});
    benchmark::DoNotOptimize(body);
  }
}
BENCHMARK(BM_WriteLogin)->Unit(benchmark::kMicrosecond);

void BM_WriteEvaluationRecord(benchmark::State& state) {
  // Built before the loop, so the time covers writing the envelope and freeing its string, not
  // assembling the record.
  platform::SoapParams params = evaluationRecord();
  for (auto _ : state) {
    std::string body = platform::writeEnvelope("registraEvaluacion", params);
    benchmark::DoNotOptimize(body);
  }
}
BENCHMARK(BM_WriteEvaluationRecord)->Unit(benchmark::kMicrosecond);

void BM_ReadModuleStatus(benchmark::State& state) {
  // Fetched before the timed loop, which keeps the simulator's start and the HTTP exchange out of
  // the measurement.
  const std::string& text = moduleStatusReply();
  const rt::HttpOutcome arrived = rt::HttpReply{200, text, {}};
  for (auto _ : state) {
    // What the unit menu does with it: the outcome, the unit's values, then
    // every module's fields.
    platform::SoapOutcome outcome = platform::readOutcome(arrived);
    platform::ReplyCursor r = outcome.reply->ret();
    // Summing the text lengths gives every field read a result that is used; with nine modules
    // that is 5 + 9 × 10 = 95 reads an iteration.
    std::size_t read = 0;
    for (std::size_t i = 0; i < 5; ++i) read += r.child(i).text().size();
    // The module list is the sixth child, straight after the five unit values read above.
    platform::ReplyCursor list = r.child(5);
    for (std::size_t i = 0; i < list.childCount(); ++i) {
      platform::ReplyCursor m = list.child(i);
      for (std::size_t k = 0; k < 10; ++k) read += m.child(k).text().size();
    }
    benchmark::DoNotOptimize(read);
  }
  state.counters["reply_bytes"] = static_cast<double>(text.size());
  state.counters["goal_us"] = 10;
  // The total over all iterations, from which the library derives bytes per second.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadModuleStatus)->Unit(benchmark::kMicrosecond);

}  // namespace
