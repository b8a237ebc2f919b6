#include "lesson/dialogue/dialogue_pages.h"

namespace lesson {

void bindClipToque(rt::Clip& clip, const content::TapClip& tap) {
  clip.setFrameScript(1, [&clip] {
    clip.stop();
    // presionado: on the clip itself, anywhere on its pictures.
    clip.addListener(rt::Event::Click, "presionado", [&clip](const rt::PointerEvent&) { clip.gotoAndPlay(2); });
  });
  clip.setFrameScript(tap.lastFrame, [&clip] { clip.stop(); });
}

}  // namespace lesson
