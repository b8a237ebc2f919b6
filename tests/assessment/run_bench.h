/*
 * Builds an assessment in memory from the generator's XML, binds its behaviours and lets a test
 * drive it by clip name while its requests collect in a fake HTTP client. load must come first,
 * because it sets row and root, which run, frame, waitsOn, boton and q dereference. Time passes
 * when the driver steps frames, and the poller that load installs delivers HTTP outcomes from the
 * loop. A test therefore queues a reply and then steps a frame before it looks at the effect.
 */
#pragma once
// One assessment file, as the generator writes it, on a bare stage with the
// client's bindings, a fake HTTP client and a fixed calendar.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "assessment/evaluacion.h"
#include "runtime/content/content_library.h"
#include "runtime/display/driver.h"
#include "runtime/display/main_loop.h"
#include "shell/app_services.h"
#include "tools/gen-assessments/assessment_xml.h"

namespace assesstest {

inline constexpr const char* kUrl = "https://127.0.0.1:9/jox/service.php";

// Member order matters: the stage takes pointers to the mixer, clock and calendar, the loop refers
// to the stage, and the driver to the loop and the clock. Each must be declared after what it
// uses.
struct RunBench {
  rt::RecordingAudio audio;
  rt::Mixer mixer{audio};
  rt::ManualClock clock;
  rt::FixedCalendar calendar;
  rt::Stage stage{rt::Services{&mixer, &clock, &calendar}};
  rt::MainLoop loop{stage};
  rt::Driver drive{loop, clock};
  rt::FakeHttp http;
  rt::AppServices app;
  rt::BehaviourRegistry registry;
  std::shared_ptr<rt::ContentLibrary> library;
  rt::Clip* root = nullptr;
  const content::AssessmentRow* row = nullptr;

  // Places the file of `r` on the stage as "run" and plays its start frame;
  // the context the shell would hand over is then filled in.
  void load(const content::AssessmentRow& r) {
    row = &r;
    calendar.when = {2026, 3, 5, 21, 5, 3};
    // The poller captures this, so the bench has to stay at one address while its loop runs.
    loop.addPoller([this] { http.poll(); });
    app.http = &http;
    assessment::registerAssessments(registry);
    auto read = rt::parseContent(genassess::assessmentXml(r));
    // A fatal assertion leaves load, not the calling test, so root is still null after a failed
    // parse.
    ASSERT_TRUE(read) << read.error->message;
    rt::BindContext context{r.ruta, nullptr, rt::Services{&mixer, &clock, &calendar}, nullptr, &app};
    library = rt::ContentLibrary::build(std::move(read.doc), std::string(r.ruta), &registry, context);
    auto made = library->makeRoot();
    ASSERT_NE(made, nullptr);
    made->setName("run");
    root = stage.add(std::move(made));
    root->start();
    drive.frames(1);
    ASSERT_EQ(root->currentFrame(), 2);
    assessment::EvaluacionSesion& s = run();
    s.urlJoxSoap = kUrl;
    s.idUsuarioAppEval = "1005";
    s.v_cursoAppEval = "301";
    s.v_id_unidadAppEval = "4";
    s.v_id_moduloAppEval = "4201";
    s.v_id_unidad_moduloAppEval = "411";
  }
  assessment::EvaluacionSesion& run() { return *root->behaviour<assessment::EvaluacionSesion>(); }
  int frame() const { return root->currentFrame(); }
  int frameOf(const std::string& path) { return drive.frame("run." + path); }
  bool click(const std::string& path) { return drive.click("run." + path); }
  std::string text(const std::string& path) { return drive.text("run." + path); }
  // Steps until the root stands stopped on `f`.
  bool waitsOn(rt::Frame f, int maxFrames = 3000) {
    // Passing through f while playing does not count; the root must have stopped there.
    return drive.framesUntil([&] { return frame() == f && !root->isPlaying(); }, maxFrames);
  }
  // The button over alternative k of the current question.
  std::string boton(int n, int k) const {
    // With posicionCorrecta 1, k = 1 gives botonOpcionCorrecta, while k = 0 and k = 2 give
    // botonOpcionIncorrecta1 and botonOpcionIncorrecta3.
    return row->posicionCorrecta[static_cast<std::size_t>(n - 1)] == k ? "botonOpcionCorrecta"
                                                                       : "botonOpcionIncorrecta" + std::to_string(k + 1);
  }
  const content::QuestionFrames& q(int n) const { return row->preguntas[static_cast<std::size_t>(n - 1)]; }
  std::string lastOperation() const {
    if (http.sent().empty()) return {};
    const std::string& body = http.sent().back().body;
    for (const char* op : {"registraEvaluacion", "registraTiempo"}) {
      if (body.find(std::string("<urn:") + op) != std::string::npos) return op;
    }
    return "?";
  }
};

// The ruta must name an existing row, since the lookup result is dereferenced at once.
inline const content::AssessmentRow& rowOf(std::string_view ruta) { return *content::assessmentByRuta(ruta); }

inline std::string okReply(const char* op) {
  return std::string("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body><ns:") +
         op + "Response xmlns:ns=\"urn:wssJox\"><return><res>1</res><modulo_pasos>0</modulo_pasos></return></ns:" + op +
         "Response></soapenv:Body></soapenv:Envelope>";
}

}  // namespace assesstest
