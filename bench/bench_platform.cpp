// Envelope writing and reply reading per call, in microseconds.

#include <benchmark/benchmark.h>

#include "platform/soap_envelope.h"
#include "platform/soap_reply.h"

namespace {

using platform::XmlElement;
using platform::xmlValue;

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
    q.children = {xmlValue("id_pregunta", std::to_string(i)),
                  xmlValue("titulo_pregunta", "Complete the sentence: She ___ to work by bus."),
                  xmlValue("respuesta_plataforma", "goes"), xmlValue("respuesta_usuario", " go & <went> "),
                  xmlValue("valor_respuesta", "Incorrecta")};
    questions.children.push_back(q);
  }
  return {XmlElement{"datos", {}, {}, {who, questions}}};
}

std::string moduleStatusReply() {
  std::string modules;
  for (int i = 0; i < 9; ++i) {
    modules += "<item><cod_modulo>kestrin_u4_l" + std::to_string(i) +
               "</cod_modulo><id_modulo>41</id_modulo><id_unidad_modulo>401</id_unidad_modulo>"
               "<tipo_modulo>leccion</tipo_modulo><cursar_modulo>1</cursar_modulo>"
               "<modulo_cursado>0</modulo_cursado><modulo_puntaje_usuario>0</modulo_puntaje_usuario>"
               "<modulo_puntaje_total>0</modulo_puntaje_total><modulo_aprobado>0</modulo_aprobado>"
               "<modulo_pasos>1,2,3</modulo_pasos></item>\n";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:ns1=\"urn:wssJox\"><SOAP-ENV:Body><ns1:obtieneDatosModuloResponse><return>"
         "<curso>301</curso><id_unidad>4</id_unidad><unidad_libre>1</unidad_libre>"
         "<cursar_unidad>1</cursar_unidad><aprueba_post_test>0</aprueba_post_test><item>" +
         modules + "</item></return></ns1:obtieneDatosModuloResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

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
  platform::SoapParams params = evaluationRecord();
  for (auto _ : state) {
    std::string body = platform::writeEnvelope("registraEvaluacion", params);
    benchmark::DoNotOptimize(body);
  }
}
BENCHMARK(BM_WriteEvaluationRecord)->Unit(benchmark::kMicrosecond);

void BM_ReadModuleStatus(benchmark::State& state) {
  std::string text = moduleStatusReply();
  for (auto _ : state) {
    auto reply = platform::SoapReply::read(text);
    auto list = reply->ret().child(5);
    std::size_t steps = 0;
    for (std::size_t i = 0; i < list.childCount(); ++i) steps += list.child(i).child(9).text().size();
    benchmark::DoNotOptimize(steps);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadModuleStatus)->Unit(benchmark::kMicrosecond);

}  // namespace
