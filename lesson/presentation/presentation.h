#pragma once
// Behaviour of the cover and narrated pages' own clips, bound by (page file,
// class): the curtain cortina1_2 of L1P1..L4P1, and on L1P2..L4P2 the
// dialogue clip pelicula_1 on video1, the speaker buttons parlante*, the
// glossary panel on glosario and its page-turn buttons.

#include <string>
#include <string_view>

#include "runtime/display/clip.h"
#include "runtime/content/content_registry.h"

namespace lesson {

// Content path of a page id: "L1P2" -> "U4/L1P2".
std::string pageFile(std::string_view page);

// The page timeline a clip of the page belongs to (its content root), or null.
rt::Clip* pageOf(rt::DisplayObject& object);
// A clip on the page root by instance name ("video1", "glosario"), or null.
rt::Clip* pageMember(rt::DisplayObject& object, std::string_view name);
// Resumes the page: its timeline plays on from where it stands.
void resumePage(rt::DisplayObject& object);
// Stops every sound of the application (the mixer's stop-all).
void stopAllSounds(rt::DisplayObject& object);
// Stops every sound, and keeps the timeline sounds of `page` and of every
// clip on it from starting again as their timelines play on: what the page
// silences stays silent (a stop-all alone lets a playing timeline's sound
// start again on its next frame).
void silencePage(rt::Clip& page);

// Registers every class above, with what each addresses, into the registry.
void registerPresentation(rt::BehaviourRegistry& registry);

}  // namespace lesson
