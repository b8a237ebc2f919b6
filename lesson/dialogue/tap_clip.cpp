#include "lesson/dialogue/dialogue_pages.h"

#include "lesson/presentation/presentation.h"

namespace lesson {

void bindClipToque(rt::Clip& clip, const content::TapClip& tap, bool silencesFirst) {
  clip.setFrameScript(1, [&clip, silencesFirst] {
    clip.stop();
    // presionado: on the clip itself, anywhere on its pictures.
    clip.addListener(rt::Event::Click, "presionado", [&clip, silencesFirst](const rt::PointerEvent&) {
      if (silencesFirst) stopAllSounds(clip);
      clip.gotoAndPlay(2);
    });
  });
  clip.setFrameScript(tap.lastFrame, [&clip] { clip.stop(); });
}

}  // namespace lesson
