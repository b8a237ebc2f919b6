/*
 * Runs the lesson menu, from the platform's module data to the click that opens a lesson, an
 * evaluation or the posttest. The MenuStay constructor resets the Shell's tables and sends the
 * lessons query; a good reply fills the Shell's raw lists and lets the timeline play. As it plays,
 * onFrame sorts those lists into one table for lessons and one for evaluations, sends the posttest
 * query, and then sets the buttons one frame at a time, so the tables must be filled before the
 * button frames. Clicks travel from a button clip through pulsado to the current MenuStay, which
 * copies the chosen row into the Shell's App fields and jumps to the LOAD scene. Failures end in a
 * pop-up, and a retry repeats the lessons query and with it the whole build.
 */
#include "shell/unit_menu.h"

#include <string>

#include "runtime/display/text_field.h"
#include "shell/board.h"
#include "shell/shell_clips.h"

namespace shell {

namespace {

using platform::ReplyCursor;
using platform::SoapOutcome;
using Kind = platform::SoapOutcome::Kind;

// The position in the array is the table row, so lesson n has its code at n - 1. The codes are
// compared whole with those in the reply, and one that differs in a single character leaves its
// row absent.
constexpr const char* kCodigosLecciones[kLecciones] = {"kestrin_u4_l1", "kestrin_u4_l2", "kestrin_u4_l3",
                                                       "kestrin_u4_l4"};
constexpr const char* kCodigosEvaluaciones[kLecciones] = {"kestrin_u4_test1", "kestrin_u4_test2",
                                                          "kestrin_u4_test3", "kestrin_u4_test4"};
constexpr const char* kRutaPosttest = "POSTTEST/Polvane_Posttest2";
constexpr const char* kEtiquetaFinMano = "fin";
constexpr rt::Frame kMarcaHecha = 4;

std::string numbered(const char* name, int n) { return name + std::to_string(n); }

rt::Clip* clipAt(rt::Clip& tl, const std::string& path) { return instance<rt::Clip>(tl, path); }

// A path that leads to no clip is skipped silently, so the callers need no check of their own.
void sendTo(rt::Clip& tl, const std::string& path, rt::Frame frame) {
  if (rt::Clip* c = clipAt(tl, path)) c->gotoAndStop(frame);
}

// The value at child `i`, or nullopt when the parent has no child there.
Valor valueAt(const ReplyCursor& parent, size_t i) {
  ReplyCursor c = parent.child(i);
  // A child that is there but empty gives an empty string, not nullopt. emptyText relies on that
  // difference.
  return c.present() ? Valor(c.text()) : std::nullopt;
}

// Drops the difference between absent and empty, for the Shell fields that are plain strings.
std::string textOf(const Valor& v) { return v.value_or(std::string()); }

// The return element of a readable reply, or nullopt. `readsChildren`: the
// caller reads R's children, so a reply without R is unreadable.
std::optional<ReplyCursor> returnOf(const SoapOutcome& o, bool readsChildren = false) {
  // Covers each outcome that is not a reply. The completion handlers deal with TransferFailure
  // before they call this, because that case is counted and the others are not.
  if (o.kind != Kind::Reply || !o.reply) return std::nullopt;
  ReplyCursor r = o.reply->ret();
  if (readsChildren ? !r.walkThrough() : !r.present()) return std::nullopt;
  return r;
}

// An absent value does not count as empty, so a reply without the course goes on to the flag check
// instead of stopping here.
bool emptyText(const Valor& v) { return v && v->empty(); }

}  // namespace

MenuStay::MenuStay(Shell& shell) : Stay(shell) {
  rt::Clip& tl = shell_.timeline();
  // Tells the retry countdown that this menu is the one whose query it should repeat.
  shell_.targetMenu = "unidad2";
  for (int n = 1; n <= kLecciones; ++n) {
    // All buttons start unavailable and the progress marks hidden, so nothing can be opened before
    // the reply has set the states.
    sendTo(tl, numbered("btn_leccion", n), kEstadoNoDisponible);
    sendTo(tl, numbered("btn_quiz", n), kEstadoNoDisponible);
    if (auto* marks = rt::findPath(tl, numbered("avance_leccion", n))) marks->setVisible(false);
  }
  closeCall_ = std::make_unique<platform::SoapCall>(shell_.http());
  onClick("bt_exit", "showPopup", [&tl] {
    if (auto* salir = instance<rt::Clip>(tl, "popupSalir")) salir->gotoAndStop(2);
  });
  // The first click leaves: the stay's handlers end with the change of screen.
  onClick("btn_back", "goMenu", [&tl] { tl.gotoAndPlay(1, "main"); });
  lessonsCall_ = std::make_unique<platform::SoapCall>(shell_.http());
  // These codes have to be in place before the query at the end of the constructor, which sends
  // the one at idx1.
  shell_.v_array_modulosLecciones.assign(std::begin(kCodigosLecciones), std::end(kCodigosLecciones));
  shell_.v_array_modulosEvaluaciones.assign(std::begin(kCodigosEvaluaciones), std::end(kCodigosEvaluaciones));
  // Rows count from 0 while lessons count from 1: slotOf turns lesson 3 into idx3, which is row 2.
  shell_.idx1 = 0, shell_.idx2 = 1, shell_.idx3 = 2, shell_.idx4 = 3;
  shell_.idx5 = 4, shell_.idx6 = 5, shell_.idx7 = 6, shell_.idx8 = 7;
  // The Shell keeps these columns, so values from an earlier visit would still be there. Giving
  // each column kLecciones absent rows clears them and makes indexing by slotOf valid even before
  // a reply.
  for (auto* column : {&shell_.v_array_cursoLecciones, &shell_.v_array_id_unidadLecciones,
                       &shell_.v_array_id_moduloLecciones, &shell_.v_array_id_unidad_moduloLecciones,
                       &shell_.v_array_cursar_moduloLecciones, &shell_.v_array_modulo_cursadoLecciones,
                       &shell_.v_array_modulo_aprobadoLecciones, &shell_.v_array_modulo_pasosLecciones,
                       &shell_.v_array_cursoEvaluaciones, &shell_.v_array_id_unidadEvaluaciones,
                       &shell_.v_array_id_moduloEvaluaciones, &shell_.v_array_id_unidad_moduloEvaluaciones,
                       &shell_.v_array_cursar_moduloEvaluaciones, &shell_.v_array_modulo_cursadoEvaluaciones,
                       &shell_.v_array_modulo_aprobadoEvaluaciones}) {
    column->assign(kLecciones, std::nullopt);
  }
  shell_.v_array_totalPasosModuloLecciones.assign(kLecciones, std::nullopt);
  for (auto* list : {&shell_.v_array_cod_moduloAPK, &shell_.v_array_id_moduloAPK, &shell_.v_array_id_unidad_moduloAPK,
                     &shell_.v_array_cursar_moduloAPK, &shell_.v_array_modulo_cursadoAPK,
                     &shell_.v_array_modulo_aprobadoAPK}) {
    list->clear();
  }
  shell_.v_array_modulo_pasosAPK.clear();
  shell_.v_array_totalPasosAPK.clear();
  shell_.reintentos = 1;
  obtieneDatosModuloLecciones();
  // The timeline waits on its entry frame until completeHandlerDatosModuloLecciones sets it
  // playing.
  tl.stop();
  sendTo(tl, "btn_posttest1", kEstadoNoDisponible);
  sendTo(tl, "animaMano1", 1);
  if (auto* nombre = instance<rt::TextField>(tl, "nombre_txt")) nombre->setText("Hi " + shell_.nombreApellidoAPK + "!");
  if (auto* colegio = instance<rt::TextField>(tl, "colegio_txt")) colegio->setText(shell_.colegioAPK);
}

MenuStay::~MenuStay() = default;

// Frame 1 of the loading clip shows it at work, frame 2 ends it.
void MenuStay::busy(bool loading) { sendTo(shell_.timeline(), "loading_lecciones_mc", loading ? 1 : 2); }

// Shared ending of the failed queries: the loading clip is put to rest before the pop-up opens, so
// the menu does not look busy behind it.
void MenuStay::fail(rt::Frame frame) {
  busy(false);
  showPopup(frame);
}

// Only the code of the first lesson is sent. The module list in the reply serves all rows, since
// fillTable looks up the other lesson codes and the evaluation codes in that same list.
void MenuStay::obtieneDatosModuloLecciones() {
  busy(true);
  lessonsCall_->send(shell_.urlJoxSoap, "obtieneDatosModulo",
                     {platform::xmlValue("usuario_id", shell_.v_id_usuario),
                      platform::xmlValue("modulo", shell_.v_array_modulosLecciones[static_cast<size_t>(shell_.idx1)])},
                     [this](const SoapOutcome& o) { completeHandlerDatosModuloLecciones(o); });
}

void MenuStay::obtieneDatosModuloPosttestAPP() {
  // Needs posttestCall_ and v_moduloPosttest, which onFrame sets just before it calls this.
  posttestCall_->send(
      shell_.urlJoxSoap, "obtieneDatosModulo",
      {platform::xmlValue("usuario_id", shell_.v_id_usuario), platform::xmlValue("modulo", shell_.v_moduloPosttest)},
      [this](const SoapOutcome& o) { completeHandlerDatosModuloPosttest(o); });
}

// The checks run from the outside in: transfer, readable reply, course, permission, module list.
// Each failure returns before the raw lists are touched, so the lists hold either the last good
// reply or nothing.
void MenuStay::completeHandlerDatosModuloLecciones(const SoapOutcome& outcome) {
  if (outcome.kind == Kind::TransferFailure) {
    // Only transfer failures are counted, and the count picks the frame of the pop-up. An
    // unreadable reply goes straight to the retry pop-up.
    fail(shell_.countFailure());
    return;
  }
  std::optional<ReplyCursor> r = returnOf(outcome, true);
  if (!r) {
    fail(kPopupReintento);
    return;
  }
  // Children are read by position: 0 to 3 describe the course and unit, 5 holds the modules. Child
  // 4 is read only by the posttest handler.
  shell_.v_cursoAPK = valueAt(*r, 0);
  shell_.v_id_unidadAPK = valueAt(*r, 1);
  shell_.v_unidad_libreAPK = valueAt(*r, 2);
  shell_.v_cursar_unidadAPK = valueAt(*r, 3);
  rt::Clip& tl = shell_.timeline();
  if (emptyText(shell_.v_cursoAPK)) {
    fail(kPopupRespuestaPlataforma);
    return;
  }
  // Anything other than a clear one, an absent flag included, refuses the unit. The buttons are
  // set again because after a retry they may still show the states of an earlier build.
  if (readFlag(shell_.v_cursar_unidadAPK) != Flag::One) {
    for (int n = 1; n <= kLecciones; ++n) {
      sendTo(tl, numbered("btn_leccion", n), kEstadoNoDisponible);
      sendTo(tl, numbered("btn_quiz", n), kEstadoNoDisponible);
    }
    sendTo(tl, "btn_posttest1", kEstadoNoDisponible);
    fail(kPopupRespuestaPlataforma);
    return;
  }
  ReplyCursor modules = r->child(5);
  if (!modules.walkThrough()) {
    fail(kPopupReintento);
    return;
  }
  Shell& s = shell_;
  // A retry comes through here again. Without the clearing, its records would be added behind
  // those of the earlier reply.
  for (auto* list : {&s.v_array_cod_moduloAPK, &s.v_array_id_moduloAPK, &s.v_array_id_unidad_moduloAPK,
                     &s.v_array_cursar_moduloAPK, &s.v_array_modulo_cursadoAPK, &s.v_array_modulo_aprobadoAPK}) {
    list->clear();
  }
  s.v_array_modulo_pasosAPK.clear();
  s.v_array_totalPasosAPK.clear();
  // Each module adds one entry to each list, nullopt where a child is missing, so index i means
  // the same module in all eight lists. fillTable depends on that.
  for (size_t i = 0; i < modules.childCount(); ++i) {
    ReplyCursor m = modules.child(i);
    s.v_array_cod_moduloAPK.push_back(valueAt(m, 0));
    s.v_array_id_moduloAPK.push_back(valueAt(m, 1));
    s.v_array_id_unidad_moduloAPK.push_back(valueAt(m, 2));
    s.v_array_cursar_moduloAPK.push_back(valueAt(m, 4));
    s.v_array_modulo_cursadoAPK.push_back(valueAt(m, 5));
    s.v_array_modulo_aprobadoAPK.push_back(valueAt(m, 8));
    // One text gives two values: the checked step string that the page marks and the lesson use,
    // and the step total that decides the lesson button's state.
    Valor pasos = valueAt(m, 9);
    s.v_array_modulo_pasosAPK.push_back(validaPasosModulos(pasos));
    s.v_array_totalPasosAPK.push_back(sacaTotalPasos(pasos));
  }
  // The build: from the entry frame it plays on; after an earlier build
  // (a retry) it starts again from its first frame.
  if (tl.currentFrame() == kFrameMenu) {
    tl.play();
  } else {
    tl.gotoAndPlay(kFrameMenu + 1);
  }
}

namespace {

// The columns of one table (lessons or evaluations), filled row by row from
// the held lessons reply. The evaluation table has no done-steps columns.
struct TableColumns {
  // Points at vectors the Shell owns. The first seven must be set, since fillTable writes through
  // them unchecked; only pasos and totalPasos may be null. The table is filled by position in
  // asignaDatosModulos, so a change of order here has to be made there too.
  std::vector<Valor>* curso;
  std::vector<Valor>* idUnidad;
  std::vector<Valor>* idModulo;
  std::vector<Valor>* idUnidadModulo;
  std::vector<Valor>* cursar;
  std::vector<Valor>* cursado;
  std::vector<Valor>* aprobado;
  std::vector<Valor>* pasos = nullptr;
  std::vector<std::optional<int>>* totalPasos = nullptr;
};

// Row p takes the record whose code matches codes[p]; a later record with the
// same code overwrites an earlier one; a row without a record stays absent.
void fillTable(Shell& s, const std::vector<std::string>& codes, const TableColumns& t) {
  // All rows are emptied first, so a module missing from a new reply does not keep its data from
  // the last one.
  for (auto* column : {t.curso, t.idUnidad, t.idModulo, t.idUnidadModulo, t.cursar, t.cursado, t.aprobado, t.pasos}) {
    if (column) column->assign(kLecciones, std::nullopt);
  }
  if (t.totalPasos) t.totalPasos->assign(kLecciones, std::nullopt);
  for (size_t p = 0; p < codes.size() && p < kLecciones; ++p) {
    // For example, with the records test1, l2, l1 in that order, the lesson table takes record 2
    // into row 0 and record 1 into row 1, and leaves rows 2 and 3 absent. The evaluation table
    // takes record 0 into its row 0. The order of the reply therefore does not matter.
    for (size_t i = 0; i < s.v_array_cod_moduloAPK.size(); ++i) {
      // A record without a code is nullopt, which equals no string, so it never fills a row.
      if (s.v_array_cod_moduloAPK[i] != codes[p]) continue;
      (*t.curso)[p] = s.v_cursoAPK;
      (*t.idUnidad)[p] = s.v_id_unidadAPK;
      (*t.idModulo)[p] = s.v_array_id_moduloAPK[i];
      (*t.idUnidadModulo)[p] = s.v_array_id_unidad_moduloAPK[i];
      (*t.cursar)[p] = s.v_array_cursar_moduloAPK[i];
      (*t.cursado)[p] = s.v_array_modulo_cursadoAPK[i];
      (*t.aprobado)[p] = s.v_array_modulo_aprobadoAPK[i];
      if (t.pasos) (*t.pasos)[p] = s.v_array_modulo_pasosAPK[i];
      if (t.totalPasos) (*t.totalPasos)[p] = s.v_array_totalPasosAPK[i];
    }
  }
}

}  // namespace

// Reads only the raw lists and the unit values of the last good lessons reply, so it can run again
// after a retry.
void MenuStay::asignaDatosModulos() {
  Shell& s = shell_;
  fillTable(s, s.v_array_modulosLecciones,
            {&s.v_array_cursoLecciones, &s.v_array_id_unidadLecciones, &s.v_array_id_moduloLecciones,
             &s.v_array_id_unidad_moduloLecciones, &s.v_array_cursar_moduloLecciones,
             &s.v_array_modulo_cursadoLecciones, &s.v_array_modulo_aprobadoLecciones,
             &s.v_array_modulo_pasosLecciones, &s.v_array_totalPasosModuloLecciones});
  fillTable(s, s.v_array_modulosEvaluaciones,
            {&s.v_array_cursoEvaluaciones, &s.v_array_id_unidadEvaluaciones, &s.v_array_id_moduloEvaluaciones,
             &s.v_array_id_unidad_moduloEvaluaciones, &s.v_array_cursar_moduloEvaluaciones,
             &s.v_array_modulo_cursadoEvaluaciones, &s.v_array_modulo_aprobadoEvaluaciones});
}

void MenuStay::onFrame(rt::Frame frame) {
  rt::Clip& tl = shell_.timeline();
  // Everything the button frames read is prepared here: both tables and the step total that
  // estadoBotonLeccion compares with. The posttest query is only started; its reply sets the
  // posttest button whenever it comes.
  if (frame == kFramePosttest) {
    posttestCall_ = std::make_unique<platform::SoapCall>(shell_.http());
    shell_.v_moduloPosttest = kCodigoCurso;
    obtieneDatosModuloPosttestAPP();
    shell_.total_aprueba_pasos_lecciones = kTotalApruebaPasosLecciones;
    asignaDatosModulos();
    return;
  }
  for (int n = 1; n <= kLecciones; ++n) {
    // Lessons and evaluations each have their own series of frames, kFrameBoardStep apart: lesson
    // 3 is set at kFrameFirstLesson + 2 * kFrameBoardStep. A frame outside both series does
    // nothing here.
    if (frame == kFrameFirstLesson + (n - 1) * kFrameBoardStep) {
      marcaLeccion(n);
      estadoBotonLeccion(n);
      return;
    }
    if (frame == kFrameFirstEvaluation + (n - 1) * kFrameBoardStep) {
      estadoBotonEvaluacion(n);
      return;
    }
  }
  // The marks appear and the loading clip rests only once all buttons have their state, so the
  // half-built board does not look ready.
  if (frame == kFrameMenuEnd) {
    for (int n = 1; n <= kLecciones; ++n) {
      if (auto* marks = rt::findPath(tl, numbered("avance_leccion", n))) marks->setVisible(true);
    }
    busy(false);
    tl.stop();
  }
}

namespace {

// Row of lesson or evaluation N in the tables.
size_t slotOf(const Shell& s, int n) {
  // n has to lie between 1 and kLecciones, as it is used unchecked. The posttest button is
  // registered with 0, but pulsado sends it to pulsadoPosttest, which does not come here.
  const int idx[kLecciones] = {s.idx1, s.idx2, s.idx3, s.idx4};
  return static_cast<size_t>(idx[n - 1]);
}

}  // namespace

void MenuStay::marcaLeccion(int n) {
  std::array<bool, kPaginasLeccion> done = paginasHechas(shell_.v_array_modulo_pasosLecciones[slotOf(shell_, n)]);
  for (int k = 1; k <= kPaginasLeccion; ++k) {
    // Pages count from 1 and the array from 0. If done[2] is set for lesson 2, the clip
    // avance_leccion2.L3 goes to frame 4.
    if (done[static_cast<size_t>(k - 1)]) {
      sendTo(shell_.timeline(), numbered("avance_leccion", n) + "." + numbered("L", k), kMarcaHecha);
    }
  }
}

void MenuStay::estadoBotonLeccion(int n) {
  size_t p = slotOf(shell_, n);
  const Shell& s = shell_;
  EstadoFila fila{s.v_array_cursar_moduloLecciones[p], s.v_array_modulo_cursadoLecciones[p],
                  s.v_array_modulo_aprobadoLecciones[p]};
  // The rule's result is itself the frame the button is sent to. An absent step total counts as 0
  // steps done.
  rt::Frame estado = estadoLeccion(fila, s.v_array_totalPasosModuloLecciones[p].value_or(0), s.v_unidad_libreAPK,
                                   s.total_aprueba_pasos_lecciones);
  sendTo(shell_.timeline(), numbered("btn_leccion", n), estado);
}

void MenuStay::estadoBotonEvaluacion(int n) {
  size_t p = slotOf(shell_, n);
  const Shell& s = shell_;
  EstadoFila fila{s.v_array_cursar_moduloEvaluaciones[p], s.v_array_modulo_cursadoEvaluaciones[p],
                  s.v_array_modulo_aprobadoEvaluaciones[p]};
  // The same row p is read in both tables, because lesson n and evaluation n share a slot:
  // evaluation 2 looks at whether lesson 2, in row 1, is passed.
  rt::Frame estado = estadoEvaluacion(fila, s.v_array_modulo_aprobadoLecciones[p], s.v_unidad_libreAPK);
  sendTo(shell_.timeline(), numbered("btn_quiz", n), estado);
}

void MenuStay::finMano() {
  if (rt::Clip* mano = clipAt(shell_.timeline(), "animaMano1")) mano->gotoAndStop(kEtiquetaFinMano);
}

void MenuStay::aplicaPosttest() {
  const Shell& s = shell_;
  std::optional<EstadoPosttest> estado =
      reglaPosttest(s.v_aprueba_post_testAPKPosttest, s.v_unidad_libreAPKPosttest,
                    {s.v_cursar_moduloApp, s.v_modulo_cursadoApp, s.v_modulo_aprobadoApp});
  // No result from the rule means that the button and the hand stay as they are.
  if (!estado) return;
  sendTo(shell_.timeline(), "btn_posttest1", estado->boton);
  if (estado->mano == Mano::Fin) {
    finMano();
  } else if (rt::Clip* mano = clipAt(shell_.timeline(), "animaMano1")) {
    // Starts the hand's loop, which bindAnimaMano sends back to frame 2 each time until something
    // moves it to its end label.
    mano->gotoAndPlay(2);
  }
}

void MenuStay::completeHandlerDatosModuloPosttest(const SoapOutcome& outcome) {
  if (outcome.kind == Kind::TransferFailure) {
    fail(shell_.countFailure());
    return;
  }
  std::optional<ReplyCursor> r = returnOf(outcome, true);
  if (!r) {
    fail(kPopupReintento);
    return;
  }
  Shell& s = shell_;
  s.v_cursoAPKPosttest = valueAt(*r, 0);
  s.v_id_unidadAPKPosttest = valueAt(*r, 1);
  s.v_unidad_libreAPKPosttest = valueAt(*r, 2);
  s.v_cursar_unidadAPKPosttest = valueAt(*r, 3);
  s.v_aprueba_post_testAPKPosttest = valueAt(*r, 4);
  // Unlike the lessons query, a refusal here opens no pop-up: only the posttest is closed off, and
  // the lessons stay usable.
  if (emptyText(s.v_cursoAPKPosttest) || readFlag(s.v_cursar_unidadAPKPosttest) != Flag::One) {
    sendTo(s.timeline(), "btn_posttest1", kEstadoNoDisponible);
    finMano();
    return;
  }
  ReplyCursor modules = r->child(5);
  if (!modules.walkThrough()) {
    fail(kPopupReintento);
    return;
  }
  // pulsadoPosttest copies no row of its own, so the course and unit it opens with are the ones
  // stored here, and the module ids those stored in the loop below.
  s.v_cursoApp = textOf(s.v_cursoAPKPosttest);
  s.v_id_unidadApp = textOf(s.v_id_unidadAPKPosttest);
  // Every module with the posttest's code applies the rule; the last decides.
  for (size_t i = 0; i < modules.childCount(); ++i) {
    ReplyCursor m = modules.child(i);
    if (valueAt(m, 0) != s.v_moduloPosttest) continue;
    s.v_id_moduloApp = textOf(valueAt(m, 1));
    s.v_id_unidad_moduloApp = textOf(valueAt(m, 2));
    // aplicaPosttest takes these three from the Shell, not as arguments, so they have to be stored
    // before it is called.
    s.v_cursar_moduloApp = valueAt(m, 4);
    s.v_modulo_cursadoApp = valueAt(m, 5);
    s.v_modulo_aprobadoApp = valueAt(m, 8);
    aplicaPosttest();
  }
}

// Called when the retry countdown ends. Repeating the lessons query is enough, because its reply
// replays the build, and the build sends the posttest query again.
void MenuStay::retryQuery() { obtieneDatosModuloLecciones(); }

void MenuStay::closeSession() {
  // A refused start ends as a transfer failure, as any failed close does.
  closeCall_->send(shell_.urlJoxSoap, "cerrarSesion", {platform::xmlValue("usuario_id", shell_.idUsuarioApp)},
                   [this](const SoapOutcome& o) { completeHandlerCierreSesion(o); });
}

void MenuStay::completeHandlerCierreSesion(const SoapOutcome& outcome) {
  if (outcome.kind == Kind::TransferFailure) {
    fail(shell_.countFailure());
    return;
  }
  // Only the value of the return element matters here, so it need not have children.
  std::optional<ReplyCursor> r = returnOf(outcome);
  if (r && r->isOne()) {
    shell_.timeline().gotoAndPlay(1, "login");
  } else {
    // A refusal and an unreadable reply both end in the final error, whose button quits the
    // application.
    fail(kPopupErrorFinal);
  }
}

void MenuStay::abreContenido(const std::string& ruta) {
  shell_.rutaContenido = ruta;
  // The path is stored first so that it is there when the LOAD scene is entered. The jump stays
  // last because the change of screen ends this stay's handlers.
  shell_.timeline().gotoAndStop(1, "LOAD");
}

// Copies the row into the App fields before the content opens. Absent ids become empty strings and
// absent steps "0". Lesson 3 opens at its first page, U4/L3P1.
void MenuStay::pulsadoLeccion(int n) {
  Shell& s = shell_;
  size_t p = slotOf(s, n);
  s.idUsuarioApp = s.v_id_usuario;
  s.v_cursoApp = textOf(s.v_array_cursoLecciones[p]);
  s.v_id_unidadApp = textOf(s.v_array_id_unidadLecciones[p]);
  s.v_id_moduloApp = textOf(s.v_array_id_moduloLecciones[p]);
  s.v_id_unidad_moduloApp = textOf(s.v_array_id_unidad_moduloLecciones[p]);
  s.v_modulo_pasosLeccionesApp = s.v_array_modulo_pasosLecciones[p].value_or("0");
  abreContenido("U4/L" + std::to_string(n) + "P1");
}

// Same path as a lesson but from the evaluation table, which has no steps to hand over. Evaluation
// 2 opens U4/evaluacion2.
void MenuStay::pulsadoEvaluacion(int n) {
  Shell& s = shell_;
  size_t p = slotOf(s, n);
  s.idUsuarioApp = s.v_id_usuario;
  s.v_cursoApp = textOf(s.v_array_cursoEvaluaciones[p]);
  s.v_id_unidadApp = textOf(s.v_array_id_unidadEvaluaciones[p]);
  s.v_id_moduloApp = textOf(s.v_array_id_moduloEvaluaciones[p]);
  s.v_id_unidad_moduloApp = textOf(s.v_array_id_unidad_moduloEvaluaciones[p]);
  abreContenido("U4/evaluacion" + std::to_string(n));
}

void MenuStay::pulsadoPosttest() {
  // Brings the hand to its end before the jump, while the menu's timeline still shows it.
  finMano();
  abreContenido(kRutaPosttest);
}

// --- Behaviours of the menu's clips.

namespace {

using rt::Clip;

enum class Modulo { Leccion, Evaluacion, Posttest };

// Lesson buttons take clicks while open (frames 2 to 4), the others only
// while available (frame 3).
bool takesClicks(Modulo tipo, rt::Frame frame) {
  if (tipo == Modulo::Leccion) return frame >= kEstadoEnEspera && frame <= kEstadoAprobado;
  return frame == kEstadoDisponible;
}

void pulsado(Clip& clip, Modulo tipo, int n) {
  Shell* s = shellOf(clip);
  // The button looks up the stay at each click and does nothing when the current one is not this
  // menu.
  auto* menu = s ? dynamic_cast<MenuStay*>(s->stay()) : nullptr;
  if (!menu) return;
  switch (tipo) {
    case Modulo::Leccion: menu->pulsadoLeccion(n); break;
    case Modulo::Evaluacion: menu->pulsadoEvaluacion(n); break;
    case Modulo::Posttest: menu->pulsadoPosttest(); break;
  }
}

// Every frame stops the button; the frames of its clickable states attach
// its handler to `btn_press`, the others detach it.
rt::Binder moduleButton(Modulo tipo, int n, std::string handler) {
  // The frame number is the state, so each frame's script is told its own f and decides for
  // itself. Sending the button to another frame is enough to open or close it; no other call is
  // needed.
  return [tipo, n, handler](Clip& clip, const rt::BindContext&) {
    for (rt::Frame f = 1; f <= clip.totalFrames(); ++f) {
      clip.setFrameScript(f, [&clip, f, tipo, n, handler] {
        clip.stop();
        rt::DisplayObject* press = rt::findPath(clip, "btn_press");
        if (!press) return;
        if (!takesClicks(tipo, f)) {
          // Listeners are removed by key, so this has to be the same string the handler was added
          // with.
          press->removeListener(rt::Event::Click, handler);
          return;
        }
        press->addListener(rt::Event::Click, handler,
                           [&clip, tipo, n](const rt::PointerEvent&) { pulsado(clip, tipo, n); });
      });
    }
  };
}

// The hand rests on frame 1 and loops from frame 2 up to the frame before
// `fin`, so only the rule or a posttest click lands it on `fin`.
void bindAnimaMano(Clip& clip, const rt::BindContext&) {
  // With fin on frame 20, for example, frame 19 jumps back to 2 and frame 20 is reached only by a
  // direct jump. If the label is missing or leaves no room for a loop, only the rest on frame 1 is
  // set.
  clip.setFrameScript(1, [&clip] { clip.stop(); });
  std::optional<rt::Frame> fin = clip.timeline().frameOfLabel(kEtiquetaFinMano);
  if (!fin || *fin <= 2) return;
  clip.setFrameScript(*fin - 1, [&clip] { clip.gotoAndPlay(2); });
  clip.setFrameScript(*fin, [&clip] { clip.stop(); });
}

// Gives stopOnEveryFrame the signature the registry expects of a binder.
void stopsOnEveryFrame(Clip& clip, const rt::BindContext&) { stopOnEveryFrame(clip); }

}  // namespace

void registerMenuBehaviours(rt::BehaviourRegistry& registry) {
  const std::string file = kShellFile;
  const std::vector<rt::Addressed> buttonNeeds = {rt::needsInstance("btn_press"), rt::needsFrame(6)};
  const char* lessonClasses[kLecciones] = {"btn_lession1_mc_66", "btn_lession2_mc_68", "btn_lession3_mc_69",
                                           "btn_lession4_mc_70"};
  // These names are only listener keys on each button's own btn_press, so they may repeat. The
  // number n chooses the lesson: lesson 3 has the key pulsadoL1 and still opens lesson 3.
  const char* lessonHandlers[kLecciones] = {"pulsadoL1", "pulsadoL2", "pulsadoL1", "pulsadoL2"};
  for (int n = 1; n <= kLecciones; ++n) {
    registry.add(file, lessonClasses[n - 1], moduleButton(Modulo::Leccion, n, lessonHandlers[n - 1]), buttonNeeds);
    // The class names end in 72 + n, from btn_quiz1_mc_73 to btn_quiz4_mc_76.
    registry.add(file, "btn_quiz" + std::to_string(n) + "_mc_" + std::to_string(72 + n),
                 moduleButton(Modulo::Evaluacion, n, numbered("pulsadoQ", n)), buttonNeeds);
  }
  // The posttest has no number, so n is 0 and pulsado ignores it.
  registry.add(file, "btn_pretest2_mc_37", moduleButton(Modulo::Posttest, 0, "pulsado1"), buttonNeeds);
  // Buttons of modules outside the app: they rest on frame 1 and take no click.
  for (int n = 5; n <= 8; ++n) {
    registry.add(file, numbered("btn_lession", n) + "_mc", stopsOnEveryFrame, {rt::needsFrame(6)});
    registry.add(file, numbered("btn_quiz", n) + "_mc", stopsOnEveryFrame, {rt::needsFrame(6)});
  }
  registry.add(file, "btn_pretest1_mc", stopsOnEveryFrame, {rt::needsFrame(6)});
  std::vector<rt::Addressed> markNeeds;
  for (int k = 1; k <= kPaginasLeccion; ++k) markNeeds.push_back(rt::needsInstance(numbered("L", k)));
  registry.add(file, "AvanceLeccion", stopsOnEveryFrame, markNeeds);
  registry.add(file, "MarcaPagina", stopsOnEveryFrame, {rt::needsFrame(kMarcaHecha)});
  registry.add(file, "AnimaMano", bindAnimaMano, {rt::needsLabel(kEtiquetaFinMano), rt::needsFrame(2)});
  registry.add(file, "LoadingLecciones", stopsOnEveryFrame, {rt::needsFrame(2)});

  // The menu's instances on the shell's timeline join the shell's entry.
  if (const rt::BehaviourEntry* shellEntry = registry.find(file, kShellClass)) {
    // Works on a copy, so no pointer into the registry is in use while add changes it. If the
    // shell's entry has not been registered yet, the whole block is skipped without a message.
    rt::BehaviourEntry entry = *shellEntry;
    // The names are required on both the first and the last frame of the menu, since the
    // constructor uses them at the start and onFrame at the end. With four lessons that makes 21
    // addresses for each frame.
    for (rt::Frame f : {kFrameMenu, kFrameMenuEnd}) {
      for (int n = 1; n <= kLecciones; ++n) {
        entry.addresses.push_back(rt::needsInstanceAt(numbered("btn_leccion", n), f));
        entry.addresses.push_back(rt::needsInstanceAt(numbered("btn_quiz", n), f));
        entry.addresses.push_back(rt::needsInstanceAt(numbered("avance_leccion", n), f));
      }
      for (const char* name : {"btn_posttest1", "animaMano1", "loading_lecciones_mc", "nombre_txt", "colegio_txt",
                               "btn_back", "bt_exit", "popMensajes", "popupSalir"}) {
        entry.addresses.push_back(rt::needsInstanceAt(name, f));
      }
    }
    registry.add(entry.file, entry.className, entry.binder, entry.addresses);
  }
}

}  // namespace shell
