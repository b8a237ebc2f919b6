#pragma once
// The page frame `marcoPagina` that every lesson page carries on its own
// timeline, one piece of code driven by the page's row: it silences the page
// on frame 1, takes the student's context from the shell and wires its
// buttons on frame 2, waits on each cuadroEspera for the page's content,
// reports the step on cuadroReporte, hands over to the next page on
// cuadroSiguiente and back to the unit menu on cuadroSalida (label backN).
// The page-numbered names (unloaderN, stopAllN, playAllN, pausaN, tocarN,
// origFRN, backN) are the keys of its listeners and the label it jumps to.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/page_rows.h"
#include "platform/soap_call.h"
#include "runtime/content/content_registry.h"
#include "runtime/display/walks.h"

namespace shell {
class Shell;
}

namespace lesson {

// Class of the page pop-up `popMensajes` and of the done marks `ico_btn_pN`
// in every page file.
inline constexpr const char* kPopupClass = "popMensajesPaso_mc_35";
inline constexpr const char* kMarkClass = "icoPaso_mc";

// Page pop-up frames: 1 at rest, 4 popupErrorAvance; 5 frames in all.
inline constexpr rt::Frame kPopupResting = 1;
inline constexpr rt::Frame kPopupErrorAvance = 4;
inline constexpr rt::Frame kPopupFrames = 5;
// Done-mark frames.
inline constexpr rt::Frame kMarkNotDone = 1;
inline constexpr rt::Frame kMarkDone = 2;

// The content path of a page: "U4/" + its id.
std::string pageFile(const content::PageRow& row);

// Which pages 1..8 a done-steps list marks (index k-1 for page k): each item
// between commas, white space around it ignored and an empty item reading 0,
// marks the page whose number it equals; fractions, other numbers and words
// mark nothing.
std::array<bool, content::kPagesPerLesson> marcasHechas(std::string_view datosString);

class MarcoPagina : public rt::Behaviour {
 public:
  MarcoPagina(rt::Clip& page, const content::PageRow& row, const rt::BindContext& context);
  ~MarcoPagina() override;

  const content::PageRow& row() const { return row_; }
  rt::Clip& page() { return page_; }

  // Frame roles.
  void cuadroSilencio();
  void cuadroInicio();
  void cuadroEspera();
  void cuadroReporte();
  void cuadroSiguiente();
  void cuadroSalida();

  // Handlers: page buttons (escenaA .. escenaH call goPagina), leave, pause, play.
  void goPagina(const std::string& id);
  void unloader();
  void pausa();
  void tocar();
  // The stop walk (its record is what a later play may resume) and the resume walk.
  rt::PauseRecord stopAll(rt::Container& top);
  void playAll(rt::Container& top, const rt::PauseRecord& record);

  // The step report and its outcomes.
  void guardarAvance();
  void completeHandlerGrabarAvance(const platform::SoapOutcome& outcome);
  void ioErrorHandlerGrabarAvance();
  // A report is under way.
  bool reportPending() const { return loaderGrabarAvance_ && loaderGrabarAvance_->busy(); }
  // The page has reached cuadroReporte in this stay: its one report has gone
  // out and its activity is over.
  bool reportSent() const { return report_ != Report::NotSent; }
  // The page stands held on cuadroReporte: its report waits on its reply or
  // has failed, and neither a readable reply nor the play button has let it on.
  bool holdsReport() const { return report_ == Report::Held; }

  // The page-numbered name of this page ("pausa3").
  std::string numbered(content::NumberedName name) const;

  // --- Fields of the frame, set at cuadroInicio and cuadroReporte.
  std::string urlJoxSoap;
  std::string idUsuarioAppGrabarAvance;
  std::string v_cursoAppGrabarAvance;
  std::string v_id_unidadAppGrabarAvance;
  std::string v_id_moduloAppGrabarAvance;
  std::int64_t Tini = 0;
  std::int64_t Tfin = 0;
  std::string Ttotal;
  std::string paso;
  std::string nombrepaso;
  std::string datosString;
  std::vector<std::string> tempArray;
  int origFR = 0;  // origFRN: the frame rate as the page started, fraction dropped
  std::string LEX;
  std::string PACTUAL;
  std::string PNEXT;

 private:
  shell::Shell* shell();
  rt::Mixer* mixer();
  std::uint64_t clockMillis();
  void setFrameRate(double fps);
  void restoreFrameRate() { setFrameRate(origFR); }
  void silenceAll();
  void setVolume(double volume);
  void wire(std::string_view path, std::string key, std::function<void()> fn);
  void showDoneMarks();
  std::string pageId() const { return LEX + PACTUAL; }

  // Page 8's cuadroSiguiente, which carries no step, and every other page's
  // before its step: a page still held on its report goes back to
  // cuadroReporte, whatever played it on. True when it did.
  bool holdBack();

  // The stay's one step report: not sent yet; sent and holding the page on
  // cuadroReporte; let on by a readable reply or by the play button.
  enum class Report { NotSent, Held, Released };

  rt::Clip& page_;
  const content::PageRow& row_;
  Report report_ = Report::NotSent;
  rt::Mixer* mixer_;
  rt::Clock* clock_;
  rt::AppServices* app_;
  rt::ScopeId scope_;
  // Clips that the pause buttons stopped while they played; play resumes them.
  rt::PauseRecord pauseRecord_;
  // loaderGrabarAvance: made anew at each report; dies with the page, so an
  // outcome after the page has gone is never delivered.
  std::unique_ptr<platform::SoapCall> loaderGrabarAvance_;
};

// Gives a page root its frame; page classes that add content of their own
// call it first and then add their steps.
MarcoPagina& bindMarcoPagina(rt::Clip& page, const content::PageRow& row, const rt::BindContext& context);

// What the frame addresses in the page's file: its members on cuadroInicio,
// its role frames and the label backN.
std::vector<rt::Addressed> marcoPaginaNeeds(const content::PageRow& row);

// Binds the page frame to the root class of each of the 32 page files
// ("U4/L1P1" class "L1P1", ...), with the page pop-up and the done marks.
void registerPageFrames(rt::BehaviourRegistry& registry);

}  // namespace lesson
