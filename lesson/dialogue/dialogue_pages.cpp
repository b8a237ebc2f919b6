#include "lesson/dialogue/dialogue_pages.h"

#include "content/dialogue_clip.h"
#include "lesson/presentation/dialogue_clip.h"
#include "lesson/presentation/presentation.h"

namespace lesson {
namespace {

// Lesson 2's dialogue pages carry the panel of lesson 1's page of the same
// number, under the same class name in their own files.
constexpr DialogueGlossary kGlossaries[] = {
    {"L1P5", "glosariocopy2_9", kGlossaryFreezesDialogue},
    {"L2P5", "glosariocopy2_9", kGlossaryFreezesDialogue},
    {"L1P8", "glosariocopy3_131", kGlossaryCutsSound},
    {"L2P8", "glosariocopy3_131", kGlossaryCutsSound},
};

}  // namespace

std::span<const DialogueGlossary> dialogueGlossaries() { return kGlossaries; }

std::string speakerClassOf(std::string_view speaker) { return "pose_" + std::string(speaker); }

void registerDialoguePages(rt::BehaviourRegistry& registry) {
  for (const content::DialogueClipData& clip : content::lessonDialogueClipsL12()) {
    registerDialogueClip(registry, clip);
    for (std::string_view speaker : clip.speakers) {
      if (!speaker.empty()) registerSpeakerClass(registry, clip.page, speakerClassOf(speaker));
    }
  }
  for (const content::TapClip& tap : content::tapClips()) {
    registry.add(
        pageFile(tap.page), std::string(tap.className),
        [&tap](rt::Clip& clip, const rt::BindContext&) { bindClipToque(clip, tap); },
        {rt::needsFrame(tap.lastFrame)});
  }
  for (const DialogueGlossary& g : kGlossaries) {
    registry.add(
        pageFile(g.page), std::string(g.className),
        [steps = g.steps](rt::Clip& clip, const rt::BindContext&) { bindDialogueGlossary(clip, steps); },
        {rt::needsInstanceAt("btn", 1), rt::needsInstanceAt("cerrar_btn", 2), rt::needsInstance("parche")});
  }
}

}  // namespace lesson
