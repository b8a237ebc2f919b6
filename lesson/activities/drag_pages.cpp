/*
 * Turns the drag page tables into registry entries and, when a page is bound, into one
 * RondaArrastre per round. A script on each round's stop frame halts the page and starts that
 * round. The round then reports through three hooks for a right drop, a wrong drop and completion,
 * which drive sounds, counters and marks found by instance name. Rounds are matched with their
 * data by index, so both lists must keep the same order. The requirement list repeats the names
 * the hooks use and has to change with them.
 */
#include "lesson/activities/drag_pages.h"

#include <string>

#include "lesson/frame/page_frame.h"
#include "lesson/presentation/presentation.h"
#include "lesson/written/feedback_clips.h"
#include "shell/shell.h"
#include "shell/shell_clips.h"

namespace lesson {

namespace {

using content::DragDone;
using content::DragForm;
using rt::needsInstanceAt;

constexpr rt::Frame kPiezaColocada = 2;
constexpr rt::Frame kMarcaPuesta = 2;

rt::Clip* member(rt::Clip& page, const std::string& name) { return shell::instance<rt::Clip>(page, name); }

// Copies the names into strings, keeping the order of the pieces in the round.
std::vector<std::string> pieceNames(const content::DragRound& round) {
  std::vector<std::string> names;
  for (const content::DragPiece& p : round.pieces) names.emplace_back(p.name);
  return names;
}

// Used for both the requirements and the counter registration, so the two cannot drift apart. The
// hooks spell the same names out themselves.
const char* const kCounters[] = {"estrellas", "buenas", "malas"};

}  // namespace

// Classes take a prefix while instances take a suffix: a piece named "p1" has the class "ok_p1"
// for the instance "p1ok", and "marca_p1" for "p1_2".
std::string piezaClass(std::string_view piece) { return "pieza_" + std::string(piece); }
std::string destinoClass(std::string_view piece) { return "destino_" + std::string(piece); }
std::string okClass(std::string_view piece) { return "ok_" + std::string(piece); }
std::string marcaClass(std::string_view piece) { return "marca_" + std::string(piece); }
std::string contadorClass(std::string_view member) { return "contador_" + std::string(member); }

// Returns the first match, or an empty view when the page has no "respuestaBien_mc" clip in the
// resuming feedback table.
std::string_view respuestaBienClass(std::string_view page) {
  for (const ResumingFeedback& f : resumingFeedbackClips()) {
    if (f.member != "respuestaBien_mc") continue;
    for (std::string_view p : f.pages) {
      if (p == page) return f.className;
    }
  }
  return {};
}

// The list of raw pointers owns nothing; the rounds belong to rondas_. Each sits behind a
// unique_ptr, so its address holds while the vector grows. The drop handling is set up last
// because it needs the complete list.
PaginaArrastre::PaginaArrastre(rt::Clip& page, const content::DragPage& data) : page_(page), data_(data) {
  std::vector<const RondaArrastre*> all;
  for (const content::DragRound& round : data_.rounds) {
    rondas_.push_back(std::make_unique<RondaArrastre>(page_, data_.form, round.number, round.letter,
                                                      pieceNames(round), round.slots, ganchos(round)));
    all.push_back(rondas_.back().get());
  }
  soltarFueraDePiezas(page_, all);
}

GanchosArrastre PaginaArrastre::ganchos(const content::DragRound& round) {
  GanchosArrastre g;
  // Capturing this local reference binds the closures to the clip itself, so they stay valid after
  // the function returns.
  rt::Clip& page = page_;
  // In the Act form a placed piece plays on from frame 2; in the other form it is held there, and
  // counters, an ok clip and a mark are driven as well.
  if (data_.form == DragForm::Act) {
    g.bien = [&page](rt::Clip& piece) {
      piece.gotoAndPlay(kPiezaColocada);
      iniciarRespuesta(member(page, "sonido_btn"));
    };
    g.mal = [&page](rt::Clip&) { iniciarRespuesta(member(page, "audioMal_mc")); };
  } else {
    g.bien = [&page](rt::Clip& piece) {
      iniciarRespuesta(member(page, "btn"));
      piece.gotoAndStop(kPiezaColocada);
      avanzarContador(member(page, "estrellas"));
      avanzarContador(member(page, "buenas"));
      iniciarRespuesta(member(page, piece.name() + "ok"));
      // The mark is moved directly, so a missing one must be skipped here.
      if (rt::Clip* mark = member(page, piece.name() + "_2")) mark->gotoAndStop(kMarcaPuesta);
    };
    g.mal = [&page](rt::Clip&) {
      iniciarRespuesta(member(page, "sonido_mal"));
      avanzarContador(member(page, "malas"));
    };
  }
  // Picks what completing the round does to the page: play on at once, start the right-answer
  // clip, or jump to a label.
  switch (round.done) {
    case DragDone::ResumePage:
      g.hecho = [&page] { page.play(); };
      break;
    case DragDone::RespuestaBien:
      g.hecho = [&page] { iniciarRespuesta(member(page, "respuestaBien_mc")); };
      break;
    case DragDone::JumpToLabel:
      // The label is copied into the closure, which then owns its text.
      g.hecho = [&page, label = std::string(round.label)] { page.gotoAndPlay(std::string_view(label)); };
      break;
  }
  // The page's last round does its work once: a piece dropped on its target
  // again would run the done action again and replay the page's closing
  // passage into its report frame.
  if (&round == &data_.rounds.back()) {
    // Wraps the action chosen above, moved into the new closure before the hook is overwritten.
    // This runs before the round is stored, so the size is its own index: the last of three rounds
    // sees 2. Closing comes first, so the round is already shut when the action moves the page.
    g.hecho = [this, hecho = std::move(g.hecho), k = rondas_.size()] {
      rondas_[k]->cerrar();
      hecho();
    };
  }
  return g;
}

// Everything is required on the round's stop frame, where the page stands while pieces are
// dropped. In the Plain form a piece "p1" needs "p1", "p1Target", "p1ok" and "p1_2"; the Act form
// needs just the first two, plus its shared sounds.
std::vector<rt::Addressed> dragPageNeeds(const content::DragPage& data) {
  std::vector<rt::Addressed> needs;
  for (const content::DragRound& round : data.rounds) {
    const rt::Frame at = round.stopFrame;
    needs.push_back(rt::needsFrame(at));
    for (const content::DragPiece& p : round.pieces) {
      const std::string name(p.name);
      needs.push_back(needsInstanceAt(name, at));
      needs.push_back(needsInstanceAt(name + "Target", at));
      if (data.form == DragForm::Plain) {
        needs.push_back(needsInstanceAt(name + "ok", at));
        needs.push_back(needsInstanceAt(name + "_2", at));
      }
    }
    if (data.form == DragForm::Act) {
      needs.push_back(needsInstanceAt("sonido_btn", at));
      needs.push_back(needsInstanceAt("audioMal_mc", at));
    } else {
      for (const char* m : {"btn", "sonido_mal"}) needs.push_back(needsInstanceAt(m, at));
      for (const char* m : kCounters) needs.push_back(needsInstanceAt(m, at));
    }
    if (round.done == DragDone::RespuestaBien) needs.push_back(needsInstanceAt("respuestaBien_mc", at));
    if (round.done == DragDone::JumpToLabel) needs.push_back(rt::needsLabel(std::string(round.label)));
  }
  return needs;
}

// A page without a row is skipped whole, clips included. The binder keeps the row pointer and a
// reference to the table entry, so both must outlive the registry.
void registerDragPages(rt::BehaviourRegistry& registry) {
  for (const content::DragPage& data : content::dragPages()) {
    const content::PageRow* row = content::findPageRow(data.id);
    if (!row) continue;
    const std::string file = pageFile(*row);
    std::vector<rt::Addressed> needs = marcoPaginaNeeds(*row);
    for (rt::Addressed& a : dragPageNeeds(data)) needs.push_back(std::move(a));
    registry.add(
        file, std::string(data.id),
        [row, &data](rt::Clip& page, const rt::BindContext& context) {
          MarcoPagina& marco = bindMarcoPagina(page, *row, context);
          PaginaArrastre& drag = page.attach<PaginaArrastre>(page, data);
          // The constructor adds rounds in table order, so index k names the same round in both
          // lists.
          for (int k = 0; k < drag.rondas(); ++k) {
            const rt::Frame at = data.rounds[static_cast<std::size_t>(k)].stopFrame;
            // The first round starts on the page frame's wait; later rounds
            // on stop frames of the page's own.
            const bool wait = at == row->firstWait();
            // The index and the choice of wait are copied because they belong to the loop. The
            // page is halted before the round starts, so it does not play past the pieces.
            page.setFrameScript(at, [&marco, &page, &drag, k, wait] {
              if (wait) {
                marco.cuadroEspera();
              } else {
                page.stop();
              }
              drag.ronda(k).iniciar();
            });
          }
        },
        std::move(needs));

    for (const content::DragRound& round : data.rounds) {
      for (const content::DragPiece& p : round.pieces) {
        registry.add(file, piezaClass(p.name), [](rt::Clip& clip, const rt::BindContext&) { bindRespuestaSimple(clip); },
                     {rt::needsFrame(kPiezaColocada)});
        // Ok clips and marks belong to the Plain form, so an Act page registers only its pieces
        // here.
        if (data.form != DragForm::Plain) continue;
        registerPlainFeedback(registry, data.id, okClass(p.name));
        // The mark stops on every frame, so it stays where the right-drop hook puts it.
        registry.add(file, marcaClass(p.name),
                     [](rt::Clip& clip, const rt::BindContext&) { shell::stopOnEveryFrame(clip); },
                     {rt::needsFrame(kMarcaPuesta)});
      }
    }
    // The Act form also needs the resuming clips, since a round may end by starting
    // "respuestaBien_mc". The other form registers its three counters instead.
    if (data.form == DragForm::Act) {
      registerPlainFeedback(registry, data.id, kSonidoBienClass);
      registerPlainFeedback(registry, data.id, kSonidoMalClass);
      registerResumingFeedback(registry, data.id);
    } else {
      registerPlainFeedback(registry, data.id, kBienComunClass);
      registerPlainFeedback(registry, data.id, kSonidoMalClass);
      for (const char* m : kCounters) registerCounter(registry, data.id, contadorClass(m));
    }
  }
}

}  // namespace lesson
