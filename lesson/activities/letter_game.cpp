// L4P3, the letter game: 14 words, each ended once by its counter, its timer
// or the page frame's play button.

#include <charconv>
#include <string>
#include <vector>

#include "content/choice_pages.h"
#include "content/letter_game.h"
#include "content/page_rows.h"
#include "lesson/activities/choice_letter_pages.h"
#include "lesson/frame/page_frame.h"
#include "lesson/presentation/presentation.h"
#include "lesson/written/feedback_clips.h"

namespace lesson {
namespace {

using content::Frame;
using content::RondaPalabra;

// True while the page stands on the word's stop frame: the only moment at
// which the word's counter or timer may move the page.
bool waitsOnWord(rt::Clip* page, const RondaPalabra& ronda) {
  return page && page->currentFrame() == ronda.stopFrame;
}

// The word a counter serves, read from its member name "palabraW" (one class
// may serve several words).
const RondaPalabra* wordOfCounter(const rt::Clip& counter) {
  constexpr std::string_view kPrefix = "palabra";
  std::string_view name = counter.name();
  if (name.substr(0, kPrefix.size()) != kPrefix) return nullptr;
  name.remove_prefix(kPrefix.size());
  int word = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), word);
  if (ec != std::errc{} || end != name.data() + name.size()) return nullptr;
  return content::findWord(word);
}

void bindLetterPage(rt::Clip& page, const content::PageRow& row, const rt::BindContext& context) {
  MarcoPagina& marco = bindMarcoPagina(page, row, context);
  for (const RondaPalabra& ronda : content::rondasPalabra()) {
    page.setFrameScript(ronda.stopFrame, [&marco] { marco.cuadroEspera(); });
    page.setFrameScript(ronda.resumeFrame(), [&page] {
      if (rt::Clip* reloj = pageMember(page, "reloj")) reloj->gotoAndStop(1);
      page.play();
    });
  }
}

std::vector<rt::Addressed> letterPageNeeds(const content::PageRow& row) {
  std::vector<rt::Addressed> needs = marcoPaginaNeeds(row);
  for (const RondaPalabra& ronda : content::rondasPalabra()) {
    needs.push_back(rt::needsLabel(content::timeOutLabel(ronda.word)));
    needs.push_back(rt::needsInstanceAt("reloj", ronda.stopFrame));
    needs.push_back(rt::needsInstanceAt("reloj", ronda.resumeFrame()));
    needs.push_back(rt::needsInstanceAt("mal_mc", ronda.stopFrame));
    needs.push_back(rt::needsInstanceAt(content::counterName(ronda.word), ronda.stopFrame));
    for (int k = 1; k <= ronda.letters; ++k) {
      needs.push_back(rt::needsInstanceAt(content::slotName(ronda.word, k), ronda.stopFrame));
    }
  }
  return needs;
}

// Word timer: runs from frame 1 as soon as it shows; on its last frame it
// stops and, while the page still waits on its word, sends the page to the
// word's time-out label (words 8 to 14 then stop all sounds).
void bindWordTimer(rt::Clip& clip, const RondaPalabra& ronda) {
  clip.setFrameScript(content::kTimerFrames, [&clip, &ronda] {
    clip.stop();
    rt::Clip* page = pageOf(clip);
    if (!waitsOnWord(page, ronda)) return;
    page->gotoAndPlay(content::timeOutLabel(ronda.word));
    // Note: the jump takes the timer off the display; the page stays on it.
    if (ronda.timeOutStopsSounds()) silencePage(*page);
  });
}

// Word counter: stops on frames 1..N; frame N + 1 plays the completion run;
// its step frame moves the page from the word's stop frame onto the resume
// frame, and only from there.
void bindWordCounter(rt::Clip& clip, const content::CounterClass& counter) {
  for (Frame f = 1; f <= counter.letters; ++f) clip.setFrameScript(f, [&clip] { clip.stop(); });
  clip.setFrameScript(counter.completeFrame(), [&clip] { clip.play(); });
  clip.setFrameScript(counter.stepFrame, [&clip] {
    const RondaPalabra* ronda = wordOfCounter(clip);
    rt::Clip* page = pageOf(clip);
    if (ronda && waitsOnWord(page, *ronda)) page->nextFrame();
  });
}

// fichaLetra: the first click plays the tile from frame 2 and ends its
// clicks; frame 2 fills its slot and steps its word's counter once.
struct FichaLetra : rt::Behaviour {
  bool pulsada = false;
};

void bindLetterTile(rt::Clip& clip, int word, int slot) {
  auto& ficha = clip.attach<FichaLetra>();
  clip.setFrameScript(1, [&clip, &ficha] {
    clip.stop();
    clip.addListener(rt::Event::Click, "presionado", [&clip, &ficha](const rt::PointerEvent&) {
      if (ficha.pulsada) return;
      ficha.pulsada = true;
      clip.gotoAndPlay(content::kTilePlacing);
    });
  });
  clip.setFrameScript(content::kTilePlacing, [&clip, word, slot] {
    if (rt::Clip* casilla = pageMember(clip, content::slotName(word, slot))) casilla->gotoAndStop(content::kSlotFilled);
    avanzarContador(pageMember(clip, content::counterName(word)));
  });
  clip.setFrameScript(content::kTileLastFrame, [&clip] { clip.stop(); });
}

// btn_malo_mc: every click starts the page's `mal_mc` again; nothing counts.
void bindDistractor(rt::Clip& clip) {
  clip.setFrameScript(1, [&clip] {
    clip.stop();
    clip.addListener(rt::Event::Click, "presionado",
                     [&clip](const rt::PointerEvent&) { iniciarRespuesta(pageMember(clip, "mal_mc")); });
  });
}

}  // namespace

std::string slotClassOf(int word, int slot) { return "casilla" + std::to_string(word) + "_" + std::to_string(slot); }

void registerLetterGame(rt::BehaviourRegistry& registry) {
  const content::PageRow* row = content::findPageRow(content::kLetterGamePage);
  if (!row) return;
  const std::string file = pageFile(*row);
  registry.add(
      file, std::string(row->id),
      [row](rt::Clip& page, const rt::BindContext& context) { bindLetterPage(page, *row, context); },
      letterPageNeeds(*row));
  for (const content::CounterClass& counter : content::counterClasses()) {
    registry.add(
        file, std::string(counter.className),
        [&counter](rt::Clip& clip, const rt::BindContext&) { bindWordCounter(clip, counter); },
        {rt::needsFrame(counter.stepFrame)});
  }
  for (const RondaPalabra& ronda : content::rondasPalabra()) {
    registry.add(
        file, std::string(ronda.timerClass),
        [&ronda](rt::Clip& clip, const rt::BindContext&) { bindWordTimer(clip, ronda); },
        {rt::needsFrame(content::kTimerFrames)});
    for (int k = 1; k <= ronda.letters; ++k) {
      const int word = ronda.word;
      registry.add(
          file, std::string(ronda.tileClasses[static_cast<std::size_t>(k - 1)]),
          [word, k](rt::Clip& clip, const rt::BindContext&) { bindLetterTile(clip, word, k); },
          {rt::needsFrame(content::kTileLastFrame)});
      registry.add(
          file, slotClassOf(word, k), [](rt::Clip& clip, const rt::BindContext&) { bindContador(clip); },
          {rt::needsFrame(content::kSlotFilled)});
    }
  }
  registry.add(
      file, std::string(content::kDistractorClass), [](rt::Clip& clip, const rt::BindContext&) { bindDistractor(clip); });
  registerPlainFeedback(registry, content::kLetterGamePage, content::kMalMcClass);
}

}  // namespace lesson
