#include "lesson/dialogue/dialogue_pages.h"

#include <functional>
#include <utility>

#include "runtime/stage.h"

namespace lesson {
namespace {

void stopAllSounds(rt::DisplayObject& from) {
  if (rt::Stage* stage = from.stage(); stage && stage->mixer()) stage->mixer()->stopAll();
}

// The page's dialogue clip: the content root's member video1.
rt::Clip* video1(rt::DisplayObject& from) {
  auto* root = from.root() ? from.root()->asContainer() : nullptr;
  return root ? dynamic_cast<rt::Clip*>(root->childByName("video1")) : nullptr;
}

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
    if (steps.freezesVideo) {
      // Frozen where it stands: a jump to the frame shown only stops it.
      if (rt::Clip* video = video1(clip)) video->gotoAndStop(video->currentFrame());
    }
  };
  // presionado2: the close steps.
  auto close = [&clip, steps] {
    if (steps.stopsSounds) stopAllSounds(clip);
    if (steps.freezesVideo) {
      // Runs on from where it stands, whatever stopped it.
      if (rt::Clip* video = video1(clip)) video->gotoAndPlay(video->currentFrame());
    }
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
