/*
 * Wires a glossary panel that flips between frame 1 (closed) and frame 2 (open). Each frame's
 * script stops the clip and hooks up that frame's button, whose click runs the steps and moves to
 * the other frame.
 */
#include "lesson/dialogue/dialogue_pages.h"

#include <functional>
#include <utility>

#include "lesson/presentation/dialogue_clip.h"
#include "lesson/presentation/presentation.h"

namespace lesson {
namespace {

// Does nothing if the button is absent. The frame scripts call this on every visit, always with
// the same key for the same button.
void onClick(rt::Clip& clip, std::string_view button, std::string_view key, std::function<void()> fn) {
  if (auto* obj = clip.childByName(button)) {
    obj->addListener(rt::Event::Click, key, [fn = std::move(fn)](const rt::PointerEvent&) { fn(); });
  }
}

}  // namespace

void bindDialogueGlossary(rt::Clip& clip, GlossarySteps steps) {
  // presionado: the open steps.
  auto open = [&clip, steps] {
    if (steps.stopsSounds) stopAllSounds(clip);
    clip.gotoAndStop(2);
    // A page without video1 still opens the panel.
    if (rt::Clip* video = steps.freezesVideo ? pageMember(clip, "video1") : nullptr) freezeVideo(*video);
  };
  // presionado2: the close steps.
  auto close = [&clip, steps] {
    if (steps.stopsSounds) stopAllSounds(clip);
    // Runs on from where it stands, whatever stopped it.
    if (rt::Clip* video = steps.freezesVideo ? pageMember(clip, "video1") : nullptr) resumeVideo(*video);
    clip.gotoAndStop(1);
  };
  clip.setFrameScript(1, [&clip, open] {
    clip.stop();
    onClick(clip, "btn", "presionado", open);
  });
  clip.setFrameScript(2, [&clip, close] {
    clip.stop();
    onClick(clip, "cerrar_btn", "presionado2", close);
  });
}

}  // namespace lesson
