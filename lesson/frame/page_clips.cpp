// Binding of the page frame into the registry: the root class of each page
// file, the page pop-up and the done marks.

#include "lesson/frame/page_frame.h"
#include "shell/shell.h"
#include "shell/shell_clips.h"

namespace lesson {

namespace {

using rt::needsInstanceAt;

// The page pop-up: every frame stops it; frames 4 and 5 wire closePopup.
void bindPopMensajesPaso(rt::Clip& clip, const rt::BindContext&) {
  // The two scripts set below call stop() themselves, so frames 4 and 5 rest without relying on
  // this call.
  shell::stopOnEveryFrame(clip);
  for (rt::Frame f : {kPopupErrorAvance, kPopupFrames}) {
    // The button is looked up when the frame runs, since it is addressed on these frames; if it is
    // absent, the frame just stops.
    clip.setFrameScript(f, [&clip] {
      clip.stop();
      if (auto* close = rt::findPath(clip, "cerrar_btn")) {
        close->addListener(rt::Event::Click, "closePopup",
                           [&clip](const rt::PointerEvent&) { clip.gotoAndStop(kPopupResting); });
      }
    });
  }
}

void bindMark(rt::Clip& clip, const rt::BindContext&) { shell::stopOnEveryFrame(clip); }

}  // namespace

// Lists what the page frame addresses on a page: members on the start frame, then the frames and
// the label that this row names. Pages with more of their own, such as the letter game, start from
// this list and add to it.
std::vector<rt::Addressed> marcoPaginaNeeds(const content::PageRow& row) {
  std::vector<rt::Addressed> needs;
  // Page numbers start at 1, so the first pair is btn_p1 and ico_btn_p1.
  for (int k = 1; k <= content::kPagesPerLesson; ++k) {
    needs.push_back(needsInstanceAt("btn_p" + std::to_string(k), content::kCuadroInicio));
    needs.push_back(needsInstanceAt("ico_btn_p" + std::to_string(k), content::kCuadroInicio));
  }
  for (const char* name : {"pause_btn", "play_btn", "btnUnload", "popMensajes"}) {
    needs.push_back(needsInstanceAt(name, content::kCuadroInicio));
  }
  for (const content::WaitFrame& wait : row.cuadroEspera) needs.push_back(rt::needsFrame(wait.frame));
  needs.push_back(rt::needsFrame(row.cuadroReporte));
  needs.push_back(rt::needsFrame(row.cuadroSiguiente));
  needs.push_back(rt::needsFrame(row.cuadroSalida));
  needs.push_back(rt::needsLabel(content::numberedName(content::NumberedName::Back, row.page)));
  return needs;
}

// Must run before registerDragPages, which replaces the root entries of its four pages with its
// own.
void registerPageFrames(rt::BehaviourRegistry& registry) {
  for (const content::PageRow& row : content::pageRows()) {
    const std::string file = pageFile(row);
    // The binder holds the row by reference, so the rows must outlive the registry.
    registry.add(
        file, std::string(row.id),
        [&row](rt::Clip& page, const rt::BindContext& context) { bindMarcoPagina(page, row, context); },
        marcoPaginaNeeds(row));
    // These two frames are the ones bindPopMensajesPaso wires; change both places together.
    registry.add(file, kPopupClass, bindPopMensajesPaso,
                 {needsInstanceAt("cerrar_btn", kPopupErrorAvance), needsInstanceAt("cerrar_btn", kPopupFrames)});
    registry.add(file, kMarkClass, bindMark, {rt::needsFrame(kMarkDone)});
  }
}

}  // namespace lesson
