#pragma once
// The dialogue pages of lessons 3 and 4 (L3P5, L3P8, L4P5, L4P8): like those
// of lessons 1 and 2, the page frame with each page's row runs them and the
// dialogue clip on `video1` (clipDialogo, driven by its data) ends their
// wait. What they add: the copies of the page-5 dialogues on the written
// pages L3P6 and L4P6, the tap-to-play clip of L4P5, which silences every
// sound before it plays, and the glossary panels, which hold the dialogue
// while they are open.

#include <span>

#include "lesson/dialogue/dialogue_pages.h"
#include "runtime/content/content_registry.h"

namespace lesson {

// The panel of these pages: open and close each stop all sounds; open
// freezes video1 where it stands and close lets it play on, so the dialogue,
// whose sound rides on the clip, is neither lost nor run on unheard.
inline constexpr GlossarySteps kGlossaryHoldsDialogue{true, true};

// The glossary classes of the lesson 3 and 4 dialogue pages, per page id.
std::span<const DialogueGlossary> dialogueGlossariesL34();

// Registers the dialogue clips of lessons 3 and 4 (the dialogue pages' and
// the written pages' copies) with their speakers, L4P5's tap-to-play clip and
// the glossary panels, with what each addresses in its clip.
void registerDialoguePagesL34(rt::BehaviourRegistry& registry);

}  // namespace lesson
