// L1P4 (one try per question) and L2P4 (retry until the right alternative).

#include <string>
#include <vector>

#include "content/choice_pages.h"
#include "content/page_rows.h"
#include "lesson/activities/choice_letter_pages.h"
#include "lesson/frame/page_frame.h"
#include "lesson/presentation/presentation.h"
#include "lesson/written/feedback_clips.h"

namespace lesson {
namespace {

using content::Frame;

rt::Clip* member(rt::DisplayObject& from, std::string_view name) { return pageMember(from, name); }

// Accepts null, so a missing clip skips only its own step and the rest of the calling script still
// runs.
void toRest(rt::Clip* clip, Frame frame) {
  if (clip) clip->gotoAndStop(frame);
}

// --- L1P4

EleccionUnIntento* eleccionOf(rt::DisplayObject& from) {
  // Answer clips reach the count through this, since it lives on the page and not on the clip. The
  // result is null when there is no page or the page has no such behaviour, so callers test it.
  rt::Clip* page = pageOf(from);
  return page ? page->behaviour<EleccionUnIntento>() : nullptr;
}

// Binds the page frame first, because the waiting scripts call into the MarcoPagina it returns.
// The scripts hold references to the page, the frame and the count, so all three must outlive
// them.
void bindOneTryPage(rt::Clip& page, const content::PageRow& row, const rt::BindContext& context) {
  MarcoPagina& marco = bindMarcoPagina(page, row, context);
  auto& eleccion = page.attach<EleccionUnIntento>(page);
  // The first question marks the start of a run, so the table's order matters here.
  const Frame first = content::oneTryQuestions().front().waitsAt;
  for (const content::OneTryQuestion& q : content::oneTryQuestions()) {
    // Runs on arrival at each question. The frame number is copied into the closure because it is
    // compared later, long after the loop has ended.
    page.setFrameScript(q.waitsAt, [&page, &marco, &eleccion, first, at = q.waitsAt] {
      // Clearing only at the first question lets a replay start from zero while later questions
      // keep the count: a right answer to the first question still stands as 1 at the second.
      if (at == first) eleccion.sumaBuenas = 0;
      marco.cuadroEspera();
      // Both alternatives close the blocker when clicked, so it has to be opened again for every
      // question.
      toRest(member(page, "bloqueo"), content::kBlockerOpen);
      if (rt::Clip* reloj = member(page, "reloj")) reloj->gotoAndPlay(content::kClockRunning);
    });
    page.setFrameScript(q.clockRest, [&page] { toRest(member(page, "reloj"), content::kClockRest); });
    page.setFrameScript(q.preguntasStep, [&page] { avanzarContador(member(page, "preguntas")); });
  }
  page.setFrameScript(content::kValidaFrame, [&eleccion] { eleccion.valida(); });
  // Both verdict passages leave through "fin". Without the jump the page would play on into the
  // frames that follow the passage.
  for (Frame end : {content::kFeedbackBienEnd, content::kFeedbackMalEnd}) {
    page.setFrameScript(end, [&page] { page.gotoAndPlay("fin"); });
  }
}

// Lists what the L1P4 scripts address by name, including members used only by the alternatives'
// clips, such as "malas" and "bien". Those are looked up from the page while a question waits,
// hence the waiting frame. Keep the list in step with the binders.
std::vector<rt::Addressed> oneTryPageNeeds(const content::PageRow& row) {
  std::vector<rt::Addressed> needs = marcoPaginaNeeds(row);
  for (const content::OneTryQuestion& q : content::oneTryQuestions()) {
    for (const char* m : {"bloqueo", "reloj", "buenas", "malas", "puntaje", "bien", "sonido_estrellas", "mal"}) {
      needs.push_back(rt::needsInstanceAt(m, q.waitsAt));
    }
    needs.push_back(rt::needsInstanceAt("preguntas", q.preguntasStep));
  }
  for (const char* label : {"feedbackbien", "feedbackmal", "fin"}) needs.push_back(rt::needsLabel(label));
  return needs;
}

// The answer passage starts from "in" on a click; the clip stops itself on frame 1.
void wirePresionado(rt::Clip& clip, rt::DisplayObject* target) {
  // Stops before testing the target, so a clip without one still rests instead of playing its
  // answer passage unasked.
  clip.stop();
  if (!target) return;
  target->addListener(rt::Event::Click, "presionado", [&clip](const rt::PointerEvent&) { clip.gotoAndPlay("in"); });
}

// alternativabien_86: `btn` takes the click; frame 2 counts the right
// answer, frame 51 resumes the page and the clip plays on to wrap to rest.
void bindRightAlternative(rt::Clip& clip) {
  // The button is looked up when frame 1 runs, not at binding, because it is required to exist on
  // that frame.
  clip.setFrameScript(1, [&clip] { wirePresionado(clip, clip.childByName("btn")); });
  // The clock and the blocker are dealt with first, so the question is closed before anything is
  // counted. The next waiting frame undoes both.
  clip.setFrameScript(content::kAlternativeIn, [&clip] {
    toRest(member(clip, "reloj"), content::kClockRest);
    toRest(member(clip, "bloqueo"), content::kBlockerClosed);
    iniciarRespuesta(member(clip, "bien"));
    avanzarContador(member(clip, "buenas"));
    avanzarContador(member(clip, "puntaje"));
    iniciarRespuesta(member(clip, "sonido_estrellas"));
    // This number is separate from the "buenas" counter clip, and the verdict reads only this one.
    if (EleccionUnIntento* e = eleccionOf(clip)) ++e->sumaBuenas;
  });
  // Resuming here and not on the click keeps the page on its question while the answer passage
  // plays.
  clip.setFrameScript(content::kRightAlternativeResume, [&clip] { resumePage(clip); });
}

// alternativamal_84: the clip takes the click; frame 2 counts the wrong
// answer and starts `mal`, whose end moves the page on; frame 44 rests.
void bindWrongAlternative(rt::Clip& clip) {
  clip.setFrameScript(1, [&clip] { wirePresionado(clip, &clip); });
  // Leaves sumaBuenas alone, so a wrong answer lowers the "puntaje" display but not the count used
  // for the verdict.
  clip.setFrameScript(content::kAlternativeIn, [&clip] {
    toRest(member(clip, "reloj"), content::kClockRest);
    toRest(member(clip, "bloqueo"), content::kBlockerClosed);
    avanzarContador(member(clip, "malas"));
    iniciarRespuesta(member(clip, "mal"));
    retrocederContador(member(clip, "puntaje"));
  });
  clip.setFrameScript(content::kWrongAlternativeRest, [&clip] { clip.stop(); });
}

// --- L2P4

void bindRetryPage(rt::Clip& page, const content::PageRow& row, const rt::BindContext& context) {
  // No count is kept, since there is no verdict: the page moves on only after the right
  // alternative. The question counter advances on the waiting frame itself, where L1P4 has a
  // separate step for it.
  MarcoPagina& marco = bindMarcoPagina(page, row, context);
  for (const content::RetryQuestion& q : content::retryQuestions()) {
    page.setFrameScript(q.waitsAt, [&page, &marco] {
      marco.cuadroEspera();
      avanzarContador(member(page, "preguntas"));
    });
  }
}

std::vector<rt::Addressed> retryPageNeeds(const content::PageRow& row) {
  std::vector<rt::Addressed> needs = marcoPaginaNeeds(row);
  for (const content::RetryQuestion& q : content::retryQuestions()) {
    for (const char* m : {"preguntas", "alternativaBuena", "alternativaMala", "buenas", "malas", "sonido_estrellas",
                          "mal_mc"}) {
      needs.push_back(rt::needsInstanceAt(m, q.waitsAt));
    }
  }
  return needs;
}

// alternativaBuena_mc_124: frame 2 takes the page's wrong alternative out of
// play; frame 40 counts, sounds the stars and resumes the page.
void bindRetryRight(rt::Clip& clip) {
  clip.setFrameScript(1, [&clip] { wirePresionado(clip, &clip); });
  clip.setFrameScript(content::kAlternativeIn, [&clip] {
    // Done at the start of the passage, so the wrong alternative cannot be clicked and counted
    // while the right one plays to its end.
    if (rt::Clip* mala = member(clip, "alternativaMala")) {
      mala->setPointerEnabled(false);
      mala->setVisible(false);
      mala->setHandCursor(false);
    }
  });
  // Stops first so that the clip does not wrap round, and resumes last so that the count and the
  // star sound are started while the page is still on the question.
  clip.setFrameScript(content::kRetryRightEnd, [&clip] {
    clip.stop();
    avanzarContador(member(clip, "buenas"));
    iniciarRespuesta(member(clip, "sonido_estrellas"));
    resumePage(clip);
  });
}

// respuestaMala_mc_128: every click counts and starts `mal_mc` again; the
// question stays.
void bindRetryWrong(rt::Clip& clip) {
  // The clip stays clickable, so "malas" counts clicks and not questions: two wrong clicks and
  // then the right alternative advance it twice and "buenas" once.
  clip.setFrameScript(1, [&clip] { wirePresionado(clip, &clip); });
  clip.setFrameScript(content::kAlternativeIn, [&clip] {
    iniciarRespuesta(member(clip, "mal_mc"));
    avanzarContador(member(clip, "malas"));
  });
  clip.setFrameScript(content::kRetryWrongEnd, [&clip] { clip.stop(); });
}

using ClipBinder = void (*)(rt::Clip&);

// Adapts a plain binder to the registry's signature by dropping the context, which these clips do
// not use.
void addClip(rt::BehaviourRegistry& registry, std::string_view page, std::string_view className, ClipBinder bind,
             std::vector<rt::Addressed> needs) {
  registry.add(
      pageFile(page), std::string(className), [bind](rt::Clip& clip, const rt::BindContext&) { bind(clip); },
      std::move(needs));
}

// Does nothing when the id has no page row. Requirements are computed now, but the binder runs
// later and keeps the row pointer, so the row must outlive the registry entry.
void addPage(rt::BehaviourRegistry& registry, std::string_view id,
             void (*bind)(rt::Clip&, const content::PageRow&, const rt::BindContext&),
             std::vector<rt::Addressed> (*needs)(const content::PageRow&)) {
  const content::PageRow* row = content::findPageRow(id);
  if (!row) return;
  registry.add(
      pageFile(*row), std::string(id),
      [row, bind](rt::Clip& page, const rt::BindContext& context) { bind(page, *row, context); }, needs(*row));
}

}  // namespace

// The threshold is inclusive: with six needed, 6 goes to "feedbackbien" and 5 to "feedbackmal".
// The count is left as it is; the first question clears it.
void EleccionUnIntento::valida() {
  page_.gotoAndPlay(sumaBuenas >= content::kVerdictRightAtLeast ? "feedbackbien" : "feedbackmal");
}

void registerChoicePages(rt::BehaviourRegistry& registry) {
  using content::kOneTryPage;
  using content::kRetryPage;
  addPage(registry, kOneTryPage, bindOneTryPage, oneTryPageNeeds);
  addClip(registry, kOneTryPage, content::kRightAlternativeClass, bindRightAlternative,
          {rt::needsLabel("in"), rt::needsInstanceAt("btn", 1), rt::needsFrame(content::kRightAlternativeResume)});
  addClip(registry, kOneTryPage, content::kWrongAlternativeClass, bindWrongAlternative,
          {rt::needsLabel("in"), rt::needsFrame(content::kWrongAlternativeRest)});
  // L1P4 needs this because the end of its wrong-answer clip moves the page on. On L2P4 the right
  // alternative resumes the page itself.
  registerResumingFeedback(registry, kOneTryPage);

  addPage(registry, kRetryPage, bindRetryPage, retryPageNeeds);
  addClip(registry, kRetryPage, content::kRetryRightClass, bindRetryRight,
          {rt::needsLabel("in"), rt::needsFrame(content::kRetryRightEnd)});
  addClip(registry, kRetryPage, content::kRetryWrongClass, bindRetryWrong,
          {rt::needsLabel("in"), rt::needsFrame(content::kRetryWrongEnd)});

  for (std::string_view c : {content::kPreguntasClass, content::kBuenasClass, content::kMalasClass}) {
    registerCounter(registry, kOneTryPage, c);
    registerCounter(registry, kRetryPage, c);
  }
  // Only L1P4's alternatives move this counter, so L2P4 gets no entry for it.
  registerCounter(registry, kOneTryPage, content::kPuntajeClass);
  registerPlainFeedback(registry, kOneTryPage, content::kEstrellasClass);
  registerPlainFeedback(registry, kRetryPage, content::kEstrellasClass);
  registerPlainFeedback(registry, kOneTryPage, content::kBienClass);
  registerPlainFeedback(registry, kRetryPage, content::kMalMcClass);
}

void registerChoiceLetterPages(rt::BehaviourRegistry& registry) {
  registerChoicePages(registry);
  registerLetterGame(registry);
}

}  // namespace lesson
