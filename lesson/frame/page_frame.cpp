/*
 * Runs a lesson page from its own timeline: the constructor hangs a step on each role frame the
 * row names, and playback reaches them. cuadroInicio must run before the report and the leaving
 * steps, which read the shell values, start time and page names it stores. From cuadroReporte on,
 * report_ decides the flow: Held keeps the page there, a readable reply or the play button makes
 * it Released, and cuadroSiguiente turns a held page back. Without a shell, stage or HTTP client,
 * the step that needs it does less.
 */
#include "lesson/frame/page_frame.h"


#include "platform/soap_reply.h"

#include "lesson/frame/step_report.h"
#include "runtime/base/log.h"
#include "runtime/display/stage.h"
#include "shell/app_services.h"
#include "shell/shell.h"

namespace lesson {

namespace {

using content::NumberedName;

std::string_view trimmed(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// A done-steps item read as a decimal number (digits, optional fraction and
// exponent): an empty item reads 0; text that is no number (hex, "inf",
// words) reads nothing.
std::optional<double> itemValue(std::string_view item) {
  // An empty item is settled before readDecimal sees it, so "1,,3" yields 1, 0 and 3, and the 0
  // matches no page.
  if (trimmed(item).empty()) return 0.0;
  return platform::readDecimal(item);
}

// Gives one item more than there are commas, empty ones included: "" gives one empty item, and
// "1,3," gives "1", "3" and "".
std::vector<std::string> splitAtCommas(std::string_view text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = text.find(',', start);
    items.emplace_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) return items;
    start = comma + 1;
  }
}

constexpr const char* kEscenas = "ABCDEFGH";

}  // namespace

std::string pageFile(const content::PageRow& row) { return "U4/" + std::string(row.id); }

std::array<bool, content::kPagesPerLesson> marcasHechas(std::string_view datosString) {
  std::array<bool, content::kPagesPerLesson> marks{};
  for (const std::string& item : splitAtCommas(datosString)) {
    std::optional<double> v = itemValue(item);
    for (int k = 1; v && k <= content::kPagesPerLesson; ++k) {
      if (*v == k) marks[static_cast<std::size_t>(k - 1)] = true;
    }
  }
  return marks;
}

// Page and row are kept by reference and the scripts capture this, so all three must last as long
// as those scripts can run.
MarcoPagina::MarcoPagina(rt::Clip& page, const content::PageRow& row, const rt::BindContext& context)
    : page_(page),
      row_(row),
      mixer_(context.services.mixer),
      clock_(context.services.clock),
      app_(context.app),
      scope_(context.scope ? context.scope->id() : 0) {
  page_.setFrameScript(content::kCuadroSilencio, [this] { cuadroSilencio(); });
  page_.setFrameScript(content::kCuadroInicio, [this] { cuadroInicio(); });
  for (const content::WaitFrame& wait : row_.cuadroEspera) {
    page_.setFrameScript(wait.frame, [this] { cuadroEspera(); });
  }
  page_.setFrameScript(row_.cuadroReporte, [this] { cuadroReporte(); });
  // Page 8's cuadroSiguiente carries no step: the page plays on into
  // cuadroSalida, unless its report still holds it.
  if (row_.hasNextStep()) {
    page_.setFrameScript(row_.cuadroSiguiente, [this] { cuadroSiguiente(); });
  } else {
    page_.setFrameScript(row_.cuadroSiguiente, [this] { holdBack(); });
  }
  page_.setFrameScript(row_.cuadroSalida, [this] { cuadroSalida(); });
}

MarcoPagina::~MarcoPagina() = default;

std::string MarcoPagina::numbered(NumberedName name) const { return content::numberedName(name, row_.page); }

shell::Shell* MarcoPagina::shell() { return shell::shellOf(page_); }

rt::Mixer* MarcoPagina::mixer() {
  if (mixer_) return mixer_;
  rt::Stage* stage = page_.stage();
  return stage ? stage->mixer() : nullptr;
}

std::uint64_t MarcoPagina::clockMillis() {
  if (clock_) return clock_->millis();
  rt::Stage* stage = page_.stage();
  return stage ? stage->clock().millis() : 0;
}

void MarcoPagina::setFrameRate(double fps) {
  if (rt::Stage* stage = page_.stage()) stage->setFrameRate(fps);
}

void MarcoPagina::silenceAll() {
  if (rt::Mixer* m = mixer()) m->stopAll();
}

void MarcoPagina::setVolume(double volume) {
  if (rt::Mixer* m = mixer()) m->setVolume(volume);
}

// The handler goes under its key on the button found at path; a page without that button logs the
// lack and runs on without it.
void MarcoPagina::wire(std::string_view path, std::string key, std::function<void()> fn) {
  rt::DisplayObject* target = rt::findPath(page_, path);
  if (!target) {
    rt::debugLine(key, "no " + std::string(path));
    return;
  }
  target->addListener(rt::Event::Click, key, [fn = std::move(fn)](const rt::PointerEvent&) { fn(); });
}

void MarcoPagina::cuadroSilencio() {
  silenceAll();
  setVolume(0);
}

void MarcoPagina::cuadroInicio() {
  shell::Shell* s = shell();
  urlJoxSoap = s ? s->urlJoxSoapApp : std::string();
  // The two request headers are those of every platform call; the report's
  // SoapCall sends them.
  idUsuarioAppGrabarAvance = s ? s->idUsuarioApp : std::string();
  v_cursoAppGrabarAvance = s ? s->v_cursoApp : std::string();
  v_id_unidadAppGrabarAvance = s ? s->v_id_unidadApp : std::string();
  v_id_moduloAppGrabarAvance = s ? s->v_id_moduloApp : std::string();
  Tini = wholeSeconds(clockMillis());
  setVolume(1);
  wire("btnUnload", numbered(NumberedName::Unloader), [this] { unloader(); });
  showDoneMarks();
  rt::Stage* stage = page_.stage();
  // Read before pausa is wired, because pausa sets the stage rate to 0 and tocar and the leaving
  // steps put origFR back.
  origFR = stage ? static_cast<int>(stage->frameRate()) : static_cast<int>(rt::kDefaultFrameRate);
  rt::debugLine(numbered(NumberedName::OrigFR), std::to_string(origFR));
  wire("pause_btn", numbered(NumberedName::Pausa), [this] { pausa(); });
  wire("play_btn", numbered(NumberedName::Tocar), [this] { tocar(); });
  for (int k = 1; k <= content::kPagesPerLesson; ++k) {
    std::string escena = std::string("escena") + kEscenas[k - 1];
    // LEX is filled in only below, but the handler joins the id at click time: with LEX "L1" and k
    // 3 it opens "L1P3".
    wire("btn_p" + std::to_string(k), escena, [this, k] { goPagina(LEX + "P" + std::to_string(k)); });
  }
  LEX = std::string(row_.LEX());
  PACTUAL = std::string(row_.PACTUAL());
  PNEXT = std::string(row_.PNEXT());
}

void MarcoPagina::showDoneMarks() {
  shell::Shell* s = shell();
  datosString = s ? s->v_modulo_pasosLeccionesApp : std::string();
  tempArray = splitAtCommas(datosString);
  auto marks = marcasHechas(datosString);
  for (int k = 1; k <= content::kPagesPerLesson; ++k) {
    if (!marks[static_cast<std::size_t>(k - 1)]) continue;
    if (auto* mark = shell::instance<rt::Clip>(page_, "ico_btn_p" + std::to_string(k))) mark->gotoAndStop(kMarkDone);
  }
}

void MarcoPagina::cuadroEspera() { page_.stop(); }

void MarcoPagina::cuadroReporte() {
  // One report per stay: arriving here again sends nothing. A page whose
  // report still holds it stops here again (its reply, if one is to come,
  // plays it on); a page already let on plays on.
  if (report_ != Report::NotSent) {
    if (report_ == Report::Held) page_.stop();
    return;
  }
  // Set before sending, so a second arrival here finds the report taken even when the send was
  // refused or there is no client.
  report_ = Report::Held;
  Tfin = wholeSeconds(clockMillis());
  // Both ends are rounded before subtracting: from 10499 ms to 75500 ms is 76 - 10, so "66".
  Ttotal = ttotalText(Tini, Tfin);
  paso = kPaso;
  nombrepaso = std::string(row_.nombrepaso());
  loaderGrabarAvance_ = app_ && app_->http ? std::make_unique<platform::SoapCall>(*app_->http) : nullptr;
  guardarAvance();
  page_.stop();
}

void MarcoPagina::guardarAvance() {
  // Without an HTTP client the start is refused: dropped without a message.
  if (!loaderGrabarAvance_) return;
  StepReport report{idUsuarioAppGrabarAvance, v_cursoAppGrabarAvance, v_id_moduloAppGrabarAvance,
                    v_id_unidadAppGrabarAvance, paso, nombrepaso, Ttotal};
  // A copy of the scope id lets the callback test it before it touches any member of this.
  rt::ScopeId scope = scope_;
  rt::SendStart start = loaderGrabarAvance_->send(
      urlJoxSoap, kRegistraTiempo, registraTiempoParams(report), [this, scope](const platform::SoapOutcome& outcome) {
        // The call dies with the page; a page whose load has ended takes nothing either.
        if (!rt::scopeAlive(scope)) return;
        if (outcome.kind == platform::SoapOutcome::Kind::TransferFailure) {
          ioErrorHandlerGrabarAvance();
        } else {
          completeHandlerGrabarAvance(outcome);
        }
      });
  if (start == rt::SendStart::Refused) rt::debugLine("guardarAvance", "refused: " + urlJoxSoap);
}

void MarcoPagina::completeHandlerGrabarAvance(const platform::SoapOutcome& outcome) {
  // An unreadable reply holds the page on cuadroReporte without a message.
  if (outcome.kind != platform::SoapOutcome::Kind::Reply || !outcome.reply) return;
  std::optional<std::string> pasos = modulo_pasosOf(*outcome.reply);
  if (!pasos) return;
  // The shell gets the new list before the page moves on, so the next page's showDoneMarks can
  // read it.
  if (shell::Shell* s = shell()) s->v_modulo_pasosLeccionesApp = *pasos;
  rt::debugLine("v_modulo_pasosLeccionesApp", *pasos);
  // Released has to come before play, or cuadroSiguiente would find the report held and send the
  // page back.
  report_ = Report::Released;
  page_.play();
}

// Leaves report_ at Held: the page stays under the pop-up until tocar releases it or a button
// leaves the page.
void MarcoPagina::ioErrorHandlerGrabarAvance() {
  if (auto* pop = shell::instance<rt::Clip>(page_, "popMensajes")) pop->gotoAndStop(kPopupErrorAvance);
}

bool MarcoPagina::holdBack() {
  if (report_ != Report::Held) return false;
  // The landing runs cuadroReporte again, which sends nothing and stops.
  page_.gotoAndStop(row_.cuadroReporte);
  return true;
}

// A held page goes back before anything is silenced or the shell hears of it. Otherwise
// avancePaginas gets this page's id first, then goMovie the next one's: LEX "L1" and PNEXT "P4"
// open "L1P4".
void MarcoPagina::cuadroSiguiente() {
  if (holdBack()) return;
  restoreFrameRate();
  page_.stop();
  silenceAll();
  setVolume(0);
  stopAll(page_);
  shell::Shell* s = shell();
  if (!s) return;
  s->avancePaginas(pageId());
  s->goMovie(LEX + PNEXT);
}

// Unlike cuadroSiguiente this does not ask holdBack, so unloader, which jumps to the label on this
// frame, gets out even while the report is held.
void MarcoPagina::cuadroSalida() {
  restoreFrameRate();
  silenceAll();
  page_.stop();
  if (shell::Shell* s = shell()) s->exitMovie(pageId());
}

void MarcoPagina::goPagina(const std::string& id) {
  restoreFrameRate();
  silenceAll();
  setVolume(0);
  stopAll(page_);
  if (shell::Shell* s = shell()) s->goMovie(id);
}

// Stops the clips first, then plays the page from its back label, where cuadroSalida makes the
// actual exit.
void MarcoPagina::unloader() {
  restoreFrameRate();
  silenceAll();
  setVolume(0);
  stopAll(page_);
  page_.gotoAndPlay(numbered(NumberedName::Back));
}

void MarcoPagina::pausa() {
  setFrameRate(0);
  // A second pause finds nothing playing: keep what the first one stopped.
  rt::PauseRecord stopped = stopAll(page_);
  // Appending matters when pause is pressed twice: if the first press stopped two clips and the
  // second none, tocar still finds both.
  pauseRecord_.insert(pauseRecord_.end(), stopped.begin(), stopped.end());
  page_.stop();
}

void MarcoPagina::tocar() {
  // Play lets a page on from its report frame, reported or not.
  if (report_ == Report::Held) report_ = Report::Released;
  restoreFrameRate();
  playAll(page_, pauseRecord_);
  pauseRecord_.clear();
  page_.play();
}

rt::PauseRecord MarcoPagina::stopAll(rt::Container& top) { return rt::stopWalk(top); }

void MarcoPagina::playAll(rt::Container& top, const rt::PauseRecord& record) { rt::resumeWalk(top, record); }

MarcoPagina& bindMarcoPagina(rt::Clip& page, const content::PageRow& row, const rt::BindContext& context) {
  return page.attach<MarcoPagina>(page, row, context);
}

}  // namespace lesson
