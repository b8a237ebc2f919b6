/*
 * Holds the per-page tables of curtains, speaker buttons and glossary panels, and builds sound
 * names from page ids. Curtains and glossaries have one row per page, so both go through
 * findByPage and come back as one pointer or null. Speaker buttons have many rows per page, so
 * speakerButtonsOf hands out a slice of the table instead. The sound names are put together from
 * the arguments without looking at the tables.
 */
#include "content/presentation_tables.h"

#include <algorithm>

namespace content {
namespace {

// L3P1's length is ours to choose: its cover runs as long as the others'.
constexpr CurtainRow kCurtains[] = {
    {"L1P1", 486, 3},
    {"L2P1", 457, 3},
    {"L3P1", 480, 3},
    {"L4P1", 496, 3},
};

using V = SpeakerVariant;
// Keep each page's rows in one block: a stray row inside another page's block would cut that
// page's slice short in speakerButtonsOf. A lastFrame of 33 means a phrase on frames 2 to 33, 32
// frames long.
constexpr SpeakerButtonRow kSpeakerButtons[] = {
    {"L1P2", "parlante1_132", 33, V::StopFirst},  {"L1P2", "parlante2_126", 49, V::StopFirst},
    {"L1P2", "parlante4_138", 20, V::StopFirst},  {"L1P2", "parlante5_129", 47, V::StopFirst},
    {"L1P2", "parlante6_124", 28, V::StopFirst},  {"L1P2", "parlante10_130", 27, V::StopFirst},
    {"L1P2", "parlante11_128", 22, V::StopFirst}, {"L1P2", "parlante12_135", 26, V::StopFirst},
    {"L1P2", "parlante13_134", 24, V::StopFirst}, {"L1P2", "parlante14_120", 29, V::StopFirst},
    {"L1P2", "parlante15_123", 30, V::StopFirst}, {"L1P2", "parlante16_131", 32, V::StopFirst},
    {"L1P2", "parlante17_125", 33, V::StopFirst}, {"L1P2", "parlante18_153", 19, V::StopFirst},
    {"L1P2", "parlante22_145", 34, V::StopFirst}, {"L1P2", "parlante24_143", 35, V::StopFirst},
    {"L1P2", "parlante28_149", 23, V::StopFirst}, {"L1P2", "parlante30_154", 48, V::StopFirst},
    {"L1P2", "parlante26_147", 26, V::NoStop},

    {"L2P2", "parlante1_165", 43, V::StopFirst},  {"L2P2", "parlante7_166", 41, V::StopFirst},
    {"L2P2", "parlante11_161", 21, V::StopFirst}, {"L2P2", "parlante13_167", 40, V::StopFirst},
    {"L2P2", "parlante14_153", 25, V::StopFirst}, {"L2P2", "parlante15_156", 38, V::StopFirst},
    {"L2P2", "parlante19_178", 31, V::StopFirst}, {"L2P2", "parlante23_179", 37, V::StopFirst},
    {"L2P2", "parlante24_180", 18, V::StopFirst}, {"L2P2", "parlante28_183", 36, V::StopFirst},

    {"L3P2", "parlante1_190", 34, V::StopAfter},  {"L3P2", "parlante3_185", 21, V::StopAfter},
    {"L3P2", "parlante9_194", 28, V::StopAfter},  {"L3P2", "parlante10_188", 36, V::StopAfter},
    {"L3P2", "parlante11_186", 19, V::StopAfter}, {"L3P2", "parlante12_193", 25, V::StopAfter},
    {"L3P2", "parlante13_192", 27, V::StopAfter}, {"L3P2", "parlante14_179", 23, V::StopAfter},
    {"L3P2", "parlante15_182", 31, V::StopAfter}, {"L3P2", "parlante16_189", 26, V::StopAfter},
    {"L3P2", "parlante18_200", 18, V::StopAfter}, {"L3P2", "parlante19_210", 32, V::StopAfter},
    {"L3P2", "parlante20_209", 35, V::StopAfter}, {"L3P2", "parlante21_207", 43, V::StopAfter},
    {"L3P2", "parlante22_208", 42, V::StopAfter}, {"L3P2", "parlante23_202", 24, V::StopAfter},
    {"L3P2", "parlante25_215", 50, V::StopAfter}, {"L3P2", "parlante27_204", 22, V::StopAfter},
    {"L3P2", "parlante28_205", 29, V::StopAfter}, {"L3P2", "parlante29_206", 17, V::StopAfter},
    {"L3P2", "parlante31_212", 22, V::NoStop},    {"L3P2", "parlante35_217", 33, V::NoStop},
};

// Three glossary pages after the closed frame on every narrated page.
constexpr GlossaryRow kGlossaries[] = {
    {"L1P2", "glosariocopy_110", "botonfalso1_140", "botonfalso22_155", 4},
    {"L2P2", "glosariocopy_110", "botonfalso1_140", "botonfalso22_155", 4},
    {"L3P2", "glosariocopy_110", "botonfalso1_140", "botonfalso22_155", 4},
    {"L4P2", "glosariocopy_110", "botonfalso1_140", "botonfalso22_155", 4},
};

// Works for row types with a page member. Callers pass a span because Row could not be deduced
// from the bare array.
template <class Row>
const Row* findByPage(std::span<const Row> rows, std::string_view page) {
  auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.page == page; });
  // The span is a local copy, but the pointer leads into the table it views, so it outlives the
  // call.
  return it == rows.end() ? nullptr : &*it;
}

}  // namespace

std::span<const CurtainRow> curtainRows() { return kCurtains; }
const CurtainRow* findCurtain(std::string_view page) { return findByPage(curtainRows(), page); }

std::span<const SpeakerButtonRow> speakerButtonRows() { return kSpeakerButtons; }

std::span<const SpeakerButtonRow> speakerButtonsOf(std::string_view page) {
  std::span<const SpeakerButtonRow> all = kSpeakerButtons;
  // For L2P2 this skips the 19 rows of L1P2; for a page without rows, such as L4P2, it is
  // all.end().
  auto first = std::find_if(all.begin(), all.end(), [&](const auto& r) { return r.page == page; });
  // Searching from first, not from the beginning, finds the end of the page's block: index 29 for
  // L2P2, a slice of ten. When first is the end, last is too and the slice is empty.
  auto last = std::find_if(first, all.end(), [&](const auto& r) { return r.page != page; });
  return {first, last};
}

std::span<const GlossaryRow> glossaryRows() { return kGlossaries; }
const GlossaryRow* findGlossary(std::string_view page) { return findByPage(glossaryRows(), page); }

std::string dialogueSoundName(std::string_view page) { return "placeholder/" + std::string(page) + "_dialogo"; }
std::string curtainSoundName(std::string_view page) { return "placeholder/" + std::string(page) + "_cortina"; }
// Adds the button class because a page has many phrases but one dialogue: L2P2 with parlante7_166
// gives placeholder/L2P2_parlante7_166.
std::string phraseSoundName(std::string_view page, std::string_view buttonClass) {
  return "placeholder/" + std::string(page) + "_" + std::string(buttonClass);
}

}  // namespace content
