/*
 * Supplies the lesson 3 and 4 data to the shared register functions of the dialogue pages.
 * registerDialoguePages calls registerDialoguePagesL34 as its last step, so a caller of the former
 * needs no second call.
 */
#include "lesson/dialogue/dialogue34_pages.h"

#include "content/dialogue_clip.h"
#include "content/tap_clips.h"

namespace lesson {
namespace {

// The narrated pages' model panel, under its class name in each file.
constexpr DialogueGlossary kGlossaries[] = {
    {"L3P5", "glosariocopy_110", kGlossaryHoldsDialogue},
    {"L3P8", "glosariocopy_110", kGlossaryHoldsDialogue},
    {"L4P5", "glosariocopy_110", kGlossaryHoldsDialogue},
    {"L4P8", "glosariocopy_110", kGlossaryHoldsDialogue},
};

}  // namespace

std::span<const DialogueGlossary> dialogueGlossariesL34() { return kGlossaries; }

void registerDialoguePagesL34(rt::BehaviourRegistry& registry) {
  registerDialogueClips(registry, content::lessonDialogueClipsL34());
  // With true, a click stops all sounds before the clip plays.
  registerTapClips(registry, content::silencingTapClips(), true);
  registerDialogueGlossaries(registry, kGlossaries);
}

}  // namespace lesson
