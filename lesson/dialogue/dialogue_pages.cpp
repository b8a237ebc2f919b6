#include "lesson/dialogue/dialogue_pages.h"

#include "lesson/frame/page_frame.h"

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

// The content path of a lesson page ("U4/L1P5").
std::string fileOf(std::string_view pageId) { return pageFile(*content::findPageRow(pageId)); }

}  // namespace

std::span<const DialogueGlossary> dialogueGlossaries() { return kGlossaries; }

void registerDialoguePages(rt::BehaviourRegistry& registry) {
  for (const content::TapClip& tap : content::tapClips()) {
    registry.add(
        fileOf(tap.page), std::string(tap.className),
        [&tap](rt::Clip& clip, const rt::BindContext&) { bindClipToque(clip, tap); },
        {rt::needsFrame(tap.lastFrame)});
  }
  for (const DialogueGlossary& g : kGlossaries) {
    registry.add(
        fileOf(g.page), std::string(g.className),
        [steps = g.steps](rt::Clip& clip, const rt::BindContext&) { bindDialogueGlossary(clip, steps); },
        {rt::needsInstanceAt("btn", 1), rt::needsInstanceAt("cerrar_btn", 2), rt::needsInstance("parche")});
  }
}

}  // namespace lesson
