#pragma once
// What the cover and narrated pages place besides the page frame: the cover
// pages' curtains, the narrated pages' speaker buttons and glossary panels,
// and the sound names the content gives them. Frames count from 1 on the
// clip's own timeline.

#include <span>
#include <string>
#include <string_view>

#include "runtime/display/clip.h"

namespace content {

using rt::Frame;

// The curtain clip cortina1_2 of a cover page: it plays from its frame 1 once
// shown and, on its last frame, stops and resumes the page.
struct CurtainRow {
  std::string_view page;  // "L1P1" .. "L4P1"
  Frame lastFrame = 0;    // N: the curtain's length and its only scripted frame
  Frame shownAt = 0;      // the page frame on which the curtain comes onto the page
};

inline constexpr std::string_view kCurtainClass = "cortina1_2";

std::span<const CurtainRow> curtainRows();
// Null for a page without a curtain.
const CurtainRow* findCurtain(std::string_view page);

// What a click on a speaker button does to the sounds playing around it.
enum class SpeakerVariant {
  StopFirst,  // stop all sounds, then play the phrase from frame 2
  NoStop,     // play the phrase from frame 2; other sounds go on
  StopAfter,  // play the phrase from frame 2, then stop all sounds
};

// A speaker button class (parlanteA_B): its phrase is frames 2..lastFrame.
struct SpeakerButtonRow {
  std::string_view page;       // "L1P2", "L2P2", "L3P2"
  std::string_view className;  // "parlante10_130"
  Frame lastFrame = 0;         // N, 17..50: the button stops here after its phrase
  SpeakerVariant variant = SpeakerVariant::StopFirst;
};

// Every speaker button class, page by page.
std::span<const SpeakerButtonRow> speakerButtonRows();
// The classes of one page (empty for a page without speaker buttons).
std::span<const SpeakerButtonRow> speakerButtonsOf(std::string_view page);

// The glossary panel on a narrated page's root member `glosario` and its two
// page-turn buttons. Every narrated page carries the panel of L1P2 as its model.
struct GlossaryRow {
  std::string_view page;
  std::string_view panelClass = "glosariocopy_110";
  std::string_view pageOnClass = "botonfalso1_140";     // one glossary page on
  std::string_view pageBackClass = "botonfalso22_155";  // one glossary page back
  Frame frames = 0;  // 1 closed, 2 open on the first glossary page, then further pages
};

std::span<const GlossaryRow> glossaryRows();
const GlossaryRow* findGlossary(std::string_view page);

// Frame on which each narrated page's dialogue clip video1 comes onto the page.
inline constexpr Frame kVideoShownAt = 3;
// Class of the narrated clips' speaker figures (hablante1, hablante2): one
// frame per pose.
inline constexpr std::string_view kSpeakerClass = "poseHablante";

// Placeholder sound names, one per clip, until the course's own sounds are
// dropped in under these names (a missing sound plays as silence).
std::string dialogueSoundName(std::string_view page);                              // "placeholder/L1P2_dialogo"
std::string curtainSoundName(std::string_view page);                               // "placeholder/L1P1_cortina"
std::string phraseSoundName(std::string_view page, std::string_view buttonClass);  // "placeholder/L1P2_parlante1_132"

}  // namespace content
