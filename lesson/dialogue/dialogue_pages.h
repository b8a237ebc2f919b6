#pragma once
// The dialogue pages of lessons 1 and 2 (L1P5, L2P5, L1P8, L2P8): the page
// frame with each page's row runs them, the dialogue clip on `video1` ends
// their wait; what this library adds is the clips that look after
// themselves on those pages: the tap-to-play clips of L1P5 and the
// dialogue-page glossary panels. The dialogue clips themselves are
// clipDialogo (lesson/presentation) driven by their data.

#include <span>
#include <string>
#include <string_view>

#include "content/dialogue_clip.h"
#include "content/tap_clips.h"
#include "runtime/display/clip.h"
#include "runtime/content/content_registry.h"

namespace lesson {

// clipToque: rests on frame 1, a click on the clip plays frames 2 to N once,
// frame N stops it; a click at any time starts it again from frame 2. Touches
// nothing outside the clip; with silencesFirst a click stops all sounds before
// it plays, else it touches no sound.
void bindClipToque(rt::Clip& clip, const content::TapClip& tap, bool silencesFirst = false);

// The open and close steps of a dialogue-page glossary panel (`glosario`).
// Both open with the panel on frame 2 and close with it on frame 1; these
// say what else the steps do.
struct GlossarySteps {
  bool stopsSounds = false;   // open and close each stop all sounds first
  bool freezesVideo = false;  // open freezes the page root's video1; close resumes it
};

// Lesson 1's page 5 panel: freezes the dialogue, stops no sound.
inline constexpr GlossarySteps kGlossaryFreezesDialogue{false, true};
// Lesson 1's page 8 panel: cuts the sound playing now, leaves the dialogue running.
inline constexpr GlossarySteps kGlossaryCutsSound{true, false};

// Frame 1: stop, `btn` opens (presionado); frame 2: stop, `cerrar_btn`
// closes (presionado2). Later frames are the glossary's further pages.
void bindDialogueGlossary(rt::Clip& clip, GlossarySteps steps);

// The glossary classes of the dialogue pages, per page id.
struct DialogueGlossary {
  std::string_view page;
  std::string_view className;
  GlossarySteps steps;
};
std::span<const DialogueGlossary> dialogueGlossaries();

// The class of a speaker clip of these dialogue clips ("pose_jefe"): one
// frame per pose, standing on pose 1 until a cue or a control moves it.
std::string speakerClassOf(std::string_view speaker);

// Each clip of `clips` (clipDialogo) with the classes of its speakers.
void registerDialogueClips(rt::BehaviourRegistry& registry, std::span<const content::DialogueClipData> clips);
// Each tap-to-play class of `taps`, silencing first or not (bindClipToque).
void registerTapClips(rt::BehaviourRegistry& registry, std::span<const content::TapClip> taps, bool silencesFirst);
// Each panel of `glossaries` with its steps.
void registerDialogueGlossaries(rt::BehaviourRegistry& registry, std::span<const DialogueGlossary> glossaries);

// Registers the dialogue clips of lessons 1 and 2 (the dialogue pages' and
// the written pages' copies) with their speakers, the tap-to-play clips and
// the glossary panels of the dialogue pages, with what each addresses in its
// clip; then those of lessons 3 and 4 (registerDialoguePagesL34).
void registerDialoguePages(rt::BehaviourRegistry& registry);

}  // namespace lesson
