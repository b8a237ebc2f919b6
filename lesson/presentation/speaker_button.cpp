/*
 * A click-to-play clip: the script on frame 1 stops it and wires the press, the press jumps past
 * that stop, and the script on the row's last frame ends the run.
 */
#include "lesson/presentation/speaker_button.h"

#include <string>

#include "lesson/presentation/presentation.h"

namespace lesson {

using content::SpeakerVariant;

void bindSpeakerButton(rt::Clip& clip, const content::SpeakerButtonRow& row) {
  const SpeakerVariant variant = row.variant;
  clip.setFrameScript(1, [&clip, variant] {
    clip.stop();
    rt::Ref<rt::Clip> self(&clip);
    clip.addListener(rt::Event::Click, "presionado", [self, variant](const rt::PointerEvent&) {
      rt::Clip* button = self.get();
      if (!button) return;
      // The variant decides whether the stop-all comes before the jump or after it; a row with
      // neither value leaves other sounds playing.
      if (variant == SpeakerVariant::StopFirst) stopAllSounds(*button);
      button->gotoAndPlay(2);
      if (variant == SpeakerVariant::StopAfter) stopAllSounds(*button);
    });
  });
  clip.setFrameScript(row.lastFrame, [&clip] { clip.stop(); });
}

void registerSpeakerButton(rt::BehaviourRegistry& registry, const content::SpeakerButtonRow& row) {
  // The binder keeps a reference to the row, so the row must outlive the registry.
  registry.add(
      pageFile(row.page), std::string(row.className),
      [&row](rt::Clip& clip, const rt::BindContext&) { bindSpeakerButton(clip, row); }, {rt::needsFrame(row.lastFrame)});
}

}  // namespace lesson
