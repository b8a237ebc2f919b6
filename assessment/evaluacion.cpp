/*
 * Runs a scored test from the frames of its root clip: the constructor ties frame numbers from the
 * row to methods, and the playhead decides which runs next. In the question-by-question flows, an
 * answer sends the playhead to the label in nextBien or nextMal, and frame scripts fill that
 * question's record. In the EscritoTodos flow, one button judges all the answers and a later frame
 * tallies them. Both ways fill the same records and counters, and the review pages read the
 * records back. The data frame must come before the questions, since it resets the counters and
 * builds the labels.
 */
#include "assessment/evaluacion.h"

#include "lesson/frame/step_report.h"
#include "runtime/base/log.h"
#include "runtime/display/stage.h"
#include "runtime/display/text_field.h"
#include "shell/app_services.h"
#include "shell/shell.h"

namespace assessment {

namespace {

using content::Flujo;
using content::kPreguntas;

// Exact for 0 to 99: 7 becomes 107 and then "07". A larger value loses digits, as 123 becomes 223
// and then "23".
std::string twoDigits(long v) {
  // 100 + v written out, its second and third characters: the whole part with a leading zero.
  return std::to_string(100 + v).substr(1, 2);
}

const char* const kCampoAlternativa[] = {"alternativaA", "alternativaB", "alternativaC"};

// Questions count from 1 and arrays from 0. n must be at least 1, because 0 would wrap to a huge
// index.
std::size_t at(int n) { return static_cast<std::size_t>(n - 1); }

}  // namespace

// Each unit is cut from its own remainder: 3,661,000 ms gives 1 hour, 61,000 ms left for 1 minute,
// and 1,000 ms for 1 second, "01:01:01". At 60 hours the text starts again from "00:00:00".
std::string cronometroText(std::uint32_t e) {
  const long horas = static_cast<long>((e % 216000000u) / 3600000u);
  const long minutos = static_cast<long>((e % 3600000u) / 60000u);
  const long segundos = static_cast<long>((e % 60000u) / 1000u);
  return twoDigits(horas) + ":" + twoDigits(minutos) + ":" + twoDigits(segundos);
}

std::string fechaText(const rt::DateTime& when) {
  return twoDigits(when.day) + "-" + twoDigits(when.month) + "-" + std::to_string(when.year);
}

std::string horaText(const rt::DateTime& when) {
  return twoDigits(when.hour) + ":" + twoDigits(when.minute) + ":" + twoDigits(when.second);
}

std::string dosDigitos(int n) { return twoDigits(n); }

// The walk begins with the object itself, so the root clip finds its own run, and objects that are
// not clips are stepped over. The result is null when no clip on the way up carries a run.
EvaluacionSesion* sesionOf(rt::DisplayObject& object) {
  for (rt::DisplayObject* p = &object; p; p = p->parent()) {
    if (auto* clip = dynamic_cast<rt::Clip*>(p)) {
      if (auto* run = clip->behaviour<EvaluacionSesion>()) return run;
    }
  }
  return nullptr;
}

// The row is kept by reference and must outlive the run. The scripts capture this, so the run must
// also live as long as they can fire.
EvaluacionSesion::EvaluacionSesion(rt::Clip& root, const content::AssessmentRow& row, const rt::BindContext& context)
    : root_(root),
      row_(row),
      clock_(context.services.clock),
      app_(context.app),
      scope_(context.scope ? context.scope->id() : 0) {
  root_.setFrameScript(2, [this] { cuadroInicio(); });
  root_.setFrameScript(row_.dataFrame, [this] { cuadroDatos(); });
  if (row_.flujo == Flujo::EscritoTodos) {
    root_.setFrameScript(row_.answerScreen, [this] {
      root_.stop();
      wire("check_btn", "presionado", [this] { respuestaEval(); });
    });
    root_.setFrameScript(row_.tally, [this] { cuadroRecuento(); });
  } else {
    // Each script captures n by value and so keeps its own question number after the loop ends.
    for (int n = 1; n <= kPreguntas; ++n) {
      const content::QuestionFrames& q = row_.preguntas[at(n)];
      // Question 1's entry is the data frame's.
      if (n > 1) root_.setFrameScript(q.entry, [this, n] { entradaPregunta(n); });
      root_.setFrameScript(q.show, [this, n] { muestraPregunta(n); });
      root_.setFrameScript(q.right, [this, n] { cuadroBien(n); });
      root_.setFrameScript(q.jump, [this, n] { cuadroSalto(n); });
      root_.setFrameScript(q.wrong, [this, n] { cuadroMal(n); });
    }
  }
  // From here on both flows share the same frames: save, summary, two review pages, resume and
  // exit.
  root_.setFrameScript(row_.saveFrame, [this] { cuadroGuardar(); });
  root_.setFrameScript(row_.summary, [this] { cuadroResumen(); });
  root_.setFrameScript(row_.review1, [this] { paginaRevision(1); });
  root_.setFrameScript(row_.review2, [this] { paginaRevision(2); });
  root_.setFrameScript(row_.resume, [this] { cuadroReanudar(); });
  root_.setFrameScript(row_.exitFrame, [this] { cuadroSalida(); });
}

EvaluacionSesion::~EvaluacionSesion() = default;

std::uint64_t EvaluacionSesion::clockMillis() const {
  // The clock given at binding wins over the stage's; with neither, time reads as 0.
  if (clock_) return clock_->millis();
  rt::Stage* stage = root_.stage();
  return stage ? stage->clock().millis() : 0;
}

void EvaluacionSesion::sonido() {
  if (auto* clip = shell::instance<rt::Clip>(root_, "sonidoboton")) clip->gotoAndPlay(2);
}

// A missing field is logged and skipped, so one absent name does not halt the run.
void EvaluacionSesion::setText(std::string_view path, const std::string& text) {
  if (auto* field = shell::instance<rt::TextField>(root_, path)) {
    field->setText(text);
  } else {
    rt::debugLine(path, "missing");
  }
}

void EvaluacionSesion::wire(std::string_view path, std::string key, std::function<void()> fn) {
  rt::DisplayObject* target = rt::findPath(root_, path);
  if (!target) {
    rt::debugLine(key, "no " + std::string(path));
    return;
  }
  target->addListener(rt::Event::Click, key, [fn = std::move(fn)](const rt::PointerEvent&) { fn(); });
}

// --- Start, stopwatch, leaving and the exit.

void EvaluacionSesion::cuadroInicio() {
  rt::Stage* stage = root_.stage();
  const rt::DateTime when = stage ? stage->calendar().now() : rt::DateTime{};
  v_fecha_iniApp = fechaText(when);
  v_hora_iniApp = horaText(when);
  // Set before onFrame is attached, since onFrame subtracts it to get the elapsed time.
  lastTime = clockMillis();
  root_.addListener(rt::Event::EnterFrame, "onFrame", [this](const rt::PointerEvent&) { onFrame(); });
  // These are copies, so the run keeps the values it started with. Without a shell they are all
  // empty.
  shell::Shell* s = shell::shellOf(root_);
  urlJoxSoap = s ? s->urlJoxSoapApp : std::string();
  // The two request headers are those of every platform call; each SoapCall sends them.
  idUsuarioAppEval = s ? s->idUsuarioApp : std::string();
  v_cursoAppEval = s ? s->v_cursoApp : std::string();
  v_id_unidadAppEval = s ? s->v_id_unidadApp : std::string();
  v_id_moduloAppEval = s ? s->v_id_moduloApp : std::string();
  v_id_unidad_moduloAppEval = s ? s->v_id_unidad_moduloApp : std::string();
  Tini = lesson::wholeSeconds(clockMillis());
  wire("btnUnload", "unloader", [this] { unloader(); });
}

// Worked out afresh from the clock instead of added up frame by frame, so slow or dropped frames
// cause no drift. The 32-bit cast holds about 49 days of milliseconds.
void EvaluacionSesion::onFrame() {
  v_cronometro = cronometroText(static_cast<std::uint32_t>(clockMillis() - lastTime));
}

void EvaluacionSesion::unloader() {
  if (rt::Stage* stage = root_.stage(); stage && stage->mixer()) stage->mixer()->stopAll();
  // A save still under way is abandoned: what was sent stays sent, and no
  // reply or failure reaches the road out. A retry countdown ends with its
  // pop-up, so that nothing goes out once the learner has left.
  dejada_ = true;
  // Both calls are null until a save has created them, so leaving early has nothing to cancel.
  if (loaderSaveEval_) loaderSaveEval_->cancel();
  if (loaderGrabarAvance_) loaderGrabarAvance_->cancel();
  if (auto* cuenta = shell::instance<rt::Clip>(root_, "popMensajes.animacionReintentos")) cuenta->gotoAndStop(1);
  closePopup();
  root_.gotoAndPlay("back");
}

void EvaluacionSesion::tituloPresionado() {
  if (auto* intru = shell::instance<rt::Clip>(root_, "intru")) intru->gotoAndPlay(2);
}

void EvaluacionSesion::cuadroSalida() {
  if (rt::Stage* stage = root_.stage(); stage && stage->mixer()) stage->mixer()->stopAll();
  // Without a shell to hand back to, the timeline simply rests on this frame.
  root_.stop();
  if (shell::Shell* s = shell::shellOf(root_)) s->exitMovie(std::string(row_.exitId));
}

// --- Data frame and the question step.

void EvaluacionSesion::cuadroDatos() {
  v_respuestas_correctas = 0;
  v_respuestas_incorrectas = 0;
  etiquetasBien.clear();
  etiquetasMal.clear();
  for (int n = 1; n <= kPreguntas; ++n) {
    etiquetasBien.push_back(content::AssessmentRow::etiquetaBien(n));
    etiquetasMal.push_back(content::AssessmentRow::etiquetaMal(n));
  }
  nextBien.clear();
  nextMal.clear();
  // Sized here so that idx can address it directly; an entry stays empty unless a wrong
  // alternative is chosen for its question.
  respuestaUsuario.assign(kPreguntas, std::string());
  respuestas = row_.respuestas;
  titulos = row_.titulos;
  if (row_.flujo == Flujo::EscritoTodos) {
    textos.fill(std::string());
    veredictos.fill(std::string());
    for (int n = 1; n <= kPreguntas; ++n) {
      // This flow has no entry frames, so all the records are opened here, each with the first
      // accepted answer as the platform's and with a blank answer and verdict.
      preguntas[at(n)] = {n, titulos[at(n)], respuestas[at(n)].front(), "", ""};
    }
    return;
  }
  entradaPregunta(1);
}

// Prepares both destinations before the learner answers, so the buttons need not know the
// question. Question 5 sets idx to 4, which the choice handlers use as an array index. Entering a
// question again also blanks its record.
void EvaluacionSesion::entradaPregunta(int n) {
  nextBien = etiquetasBien[at(n)];
  nextMal = etiquetasMal[at(n)];
  idx = n - 1;
  preguntas[at(n)] = {n, titulos[at(n)], row_.esperada(n), "", ""};
}

void EvaluacionSesion::muestraPregunta(int n) {
  root_.stop();
  if (row_.flujo == Flujo::Opciones) {
    // row_.alternativas may not exceed the three names in kCampoAlternativa, nor the number of
    // answers stored for the question.
    for (int k = 0; k < row_.alternativas; ++k) setText(kCampoAlternativa[k], respuestas[at(n)][static_cast<std::size_t>(k)]);
    if (row_.rootClass == "Polvane_Posttest2") setText("titulo_pregunta", titulos[at(n)]);
    return;
  }
  // The old text is dropped with the field's, so a new attempt starts blank. Names are built from
  // n: question 3 uses respuesta3a and check3_btn.
  textos[at(n)].clear();
  setText("respuesta" + std::to_string(n) + "a", "");
  wire("check" + std::to_string(n) + "_btn", "presionado" + std::to_string(n), [this, n] { respuestaEscrita(n); });
}

void EvaluacionSesion::cuadroBien(int n) {
  PreguntaResultado& r = preguntas[at(n)];
  // The expected form is stored, not what was typed, so an accepted variant appears in the review
  // in its standard wording.
  r.v_respuesta_usuario = row_.esperada(n);
  r.v_valor_respuesta = kCorrecta;
  ++v_respuestas_correctas;
}

void EvaluacionSesion::cuadroSalto(int n) {
  // Questions 1 to 13 lead to the next question's label, and 14 leads to "final".
  root_.gotoAndPlay(n < kPreguntas ? content::AssessmentRow::etiquetaPregunta(n + 1) : std::string("final"));
}

void EvaluacionSesion::cuadroMal(int n) {
  PreguntaResultado& r = preguntas[at(n)];
  // Choice flows read what presionadoIncorrecta stored under idx; typed flows read the copy
  // respuestaEscrita took before clearing the field.
  r.v_respuesta_usuario = row_.flujo == Flujo::Opciones ? respuestaUsuario[static_cast<std::size_t>(idx)] : textos[at(n)];
  r.v_valor_respuesta = kIncorrecta;
  ++v_respuestas_incorrectas;
}

// --- Choice answers.

void EvaluacionSesion::presionadoCorrecta() {
  sonido();
  root_.gotoAndPlay(nextBien);
}

void EvaluacionSesion::presionadoIncorrecta(int k) {
  sonido();
  const auto& alternativas = respuestas[static_cast<std::size_t>(idx)];
  // An index outside the list stores nothing, yet the answer still goes on to the wrong-answer
  // label.
  if (k >= 0 && static_cast<std::size_t>(k) < alternativas.size()) {
    respuestaUsuario[static_cast<std::size_t>(idx)] = alternativas[static_cast<std::size_t>(k)];
  }
  root_.gotoAndPlay(nextMal);
}

// --- Typed answers.

void EvaluacionSesion::respuestaEscrita(int n) {
  auto* field = shell::instance<rt::TextField>(root_, "respuesta" + std::to_string(n) + "a");
  textos[at(n)] = field ? field->text() : std::string();
  // An empty or missing field shows the notice and stays on the question, so nothing is scored.
  // Spaces are not empty and go on to be judged.
  if (textos[at(n)].empty()) {
    if (field) field->setText("");
    if (auto* vacio = shell::instance<rt::Clip>(root_, "mensajeVacio")) vacio->gotoAndPlay(2);
    return;
  }
  if (aceptaPregunta(row_, n, textos[at(n)])) {
    root_.gotoAndPlay(nextBien);
    return;
  }
  // Clearing the field loses nothing, because cuadroMal takes the answer from textos.
  if (field) field->setText("");
  root_.gotoAndPlay(nextMal);
}

// Reads all the fields before judging any: a single empty one shows the notice and leaves the
// verdicts untouched. Otherwise the timeline moves on towards the tally.
void EvaluacionSesion::respuestaEval() {
  bool vacio = false;
  for (int n = 1; n <= kPreguntas; ++n) {
    auto* field = shell::instance<rt::TextField>(root_, "respuesta" + std::to_string(n) + "a");
    textos[at(n)] = field ? field->text() : std::string();
    vacio = vacio || textos[at(n)].empty();
  }
  if (vacio) {
    if (auto* aviso = shell::instance<rt::Clip>(root_, "mensajeVacio")) aviso->gotoAndPlay(2);
    return;
  }
  for (int n = 1; n <= kPreguntas; ++n) {
    // The verdict is stored as a frame label, which cuadroRecuento compares with the same two
    // label functions.
    veredictos[at(n)] = aceptaPregunta(row_, n, textos[at(n)]) ? content::AssessmentRow::etiquetaBien(n)
                                                                : content::AssessmentRow::etiquetaMal(n);
  }
  root_.play();
}

// A verdict matching neither label, such as a blank one, changes neither the record nor the
// counters.
void EvaluacionSesion::cuadroRecuento() {
  for (int n = 1; n <= kPreguntas; ++n) {
    PreguntaResultado& r = preguntas[at(n)];
    if (veredictos[at(n)] == content::AssessmentRow::etiquetaBien(n)) {
      r.v_respuesta_usuario = respuestas[at(n)].front();
      r.v_valor_respuesta = kCorrecta;
      ++v_respuestas_correctas;
    } else if (veredictos[at(n)] == content::AssessmentRow::etiquetaMal(n)) {
      r.v_respuesta_usuario = textos[at(n)];
      r.v_valor_respuesta = kIncorrecta;
      ++v_respuestas_incorrectas;
    }
  }
}

// --- Summary, review and the road out.

void EvaluacionSesion::cuadroResumen() {
  root_.stop();
  // The figures come from the v_total_ fields, not from the running counters, so those must be set
  // before this frame.
  setText("respuestas_buenas_eval", std::to_string(v_total_respuestas_correctas));
  setText("respuestas_malas_eval", std::to_string(v_total_respuestas_incorrectas));
  setText("botontext", kBotonText);
  // Lets botonContinuar move the timeline on; with any other value that button only makes its
  // sound.
  accion = 2;
}

void EvaluacionSesion::paginaRevision(int pagina) {
  root_.stop();
  // Page 1 covers questions 1 to 7, and any other page number covers 8 to 14.
  const int first = pagina == 1 ? 1 : 8;
  for (int n = first; n < first + 7; ++n) {
    const PreguntaResultado& r = preguntas[at(n)];
    const std::string nn = dosDigitos(n);
    setText("container_pregunta_" + nn, std::to_string(n) + ".- " + r.v_titulo_pregunta);
    setText("respuesta_plataforma_" + nn, r.v_respuesta_plataforma);
    setText("respuesta_usuario_" + nn, r.v_respuesta_usuario);
  }
  for (int n = first; n < first + 7; ++n) {
    if (auto* icono = shell::instance<rt::Clip>(root_, "icono_" + dosDigitos(n))) {
      // Anything but kCorrecta gets the wrong-answer icon, including a record whose verdict is
      // still blank.
      icono->gotoAndStop(preguntas[at(n)].v_valor_respuesta == kCorrecta ? kIconoBien : kIconoMal);
    }
  }
}

// Undoes the stop left by the review pages, so the timeline runs on.
void EvaluacionSesion::cuadroReanudar() { root_.play(); }

void EvaluacionSesion::botonContinuar() {
  if (accion == 2) root_.play();
  sonido();
}

void EvaluacionSesion::botonSiguiente() {
  sonido();
  // Moves by a single frame, so the order of the frames in the content file decides which page
  // comes next; botonAnterior relies on the same order.
  root_.nextFrame();
}

void EvaluacionSesion::botonAnterior() {
  sonido();
  root_.prevFrame();
}

}  // namespace assessment
