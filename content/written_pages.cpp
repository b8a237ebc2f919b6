/*
 * Keeps the fixed data of the written-answer pages and hands out read-only views of it. Each page
 * row gathers, through spans, the answers, stop frames, screens and scripts declared above it, so
 * those arrays need static storage and have to come before the rows. Listening clips sit in a flat
 * table of their own and are tied to a page only by its id text. The functions at the end allocate
 * and change nothing, so they can be called in any order and their results stay valid for the
 * whole run.
 */
#include "content/written_pages.h"

#include <algorithm>

namespace content {
namespace {

using F = WrittenFlow;

// ---------------------------------------------------------------------------
// PLACEHOLDERS: the course's expected answers. Each entry has the shape that
// the course's answer has (words in small letters separated by one blank;
// L3P6 item 4 starts with a capital; L1P7 gap 11 holds one hyphen; L3P4's
// words start with a capital). Replace the words, keep the shapes. The
// number gaps of L1P3 and L4P6 are the course's own (gap K expects K).
// ---------------------------------------------------------------------------
constexpr WrittenItem kL1P6[] = {{1, "first answer"},  {2, "second answer here"}, {3, "third answer"},
                                 {4, "fourth answer"}, {5, "fifth answer"},       {6, "sixth answer"},
                                 {7, "seventh answer"}, {8, "eighth answer"}};
constexpr WrittenItem kL2P6[] = {{1, "first answer"},  {2, "second answer"}, {3, "third answer here"},
                                 {4, "fourth answer"}, {5, "fifth"},         {6, "sixth answer here"},
                                 {7, "seventh answer"}, {8, "eighth answer"}};
constexpr WrittenItem kL3P6[] = {{1, "first answer here"}, {2, "second answer"},
                                 {3, "third answer here"}, {4, "Fourth answer goes here"},
                                 {5, "fifth"},             {6, "sixth answer"},
                                 {7, "seventh answer"},    {8, "eighth answer"}};
constexpr WrittenItem kL1P7[] = {{1, "first"},        {2, "second term"}, {3, "third"},  {4, "fourth term"},
                                 {5, "fifth"},        {6, "sixth term"},  {7, "seventh term"},
                                 {8, "eighth"},       {9, "ninth"},       {10, "tenth term"},
                                 {11, "eleventh-term"}};
constexpr WrittenItem kL2P7[] = {{1, "first"},      {2, "second"},       {3, "third term"},
                                 {4, "fourth term"}, {5, "fifth"},       {6, "sixth"},
                                 {7, "seventh term here"}, {8, "eighth term"}, {9, "ninth term"},
                                 {10, "tenth"},     {11, "eleventh"},    {12, "twelfth term"}};
// Numbering starts at 2, so an item's number is not its position: item 2 is at index 0 and pairs
// with the first entry of kL3P3Stops, 157.
constexpr WrittenItem kL3P3[] = {{2, "second phrase"}, {3, "third phrase here"}, {4, "fourth phrase"},
                                 {5, "fifth"},         {6, "sixth phrase"},      {7, "seventh phrase"}};
// Six answers serve three screens of two blanks each, so this table must keep twice as many
// entries as kL3P4Screens.
constexpr WrittenItem kL3P4[] = {{1, "First"}, {2, "Second"}, {3, "Third"},
                                 {4, "Fourth"}, {5, "Fifth"}, {6, "Sixth"}};
// ---------------------------------------------------------------------------

// Gap K expects the number K.
constexpr WrittenItem kL1P3[] = {{1, "1"}, {2, "2"},   {3, "3"},   {4, "4"},   {5, "5"},   {6, "6"},   {7, "7"},
                                 {8, "8"}, {9, "9"}, {10, "10"}, {11, "11"}, {12, "12"}, {13, "13"}, {14, "14"}};
constexpr WrittenItem kL4P6[] = {{1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}, {5, "5"}, {6, "6"}, {7, "7"}, {8, "8"}};

// Shared by L1P6, L2P6 and L3P6, one stop for each of their eight items. The steps are 43 frames
// up to 311 and 42 after it, so the stops cannot be computed from the first one. Item 1 stops at
// 139 and has its star frame at 140.
constexpr Frame kP6Stops[] = {139, 182, 225, 268, 311, 353, 395, 437};
constexpr Frame kL3P3Stops[] = {157, 190, 221, 252, 284, 316};

// The second screen stops at 179, is returned to through "juego2" after a failed check, and has
// its listening pair stopped at 192. The 0 in the last row means that no such stop exists.
constexpr PairScreen kL3P4Screens[] = {{154, "juego", 166}, {179, "juego2", 192}, {204, "juego3", 0}};

// The narrator talks from 31 to 81 (P6 pages) or 148 (L4P6).
constexpr PageScript kP6Scripts[] = {{31, "hablante2", 2}, {81, "hablante2", 1}, {444, {}, 1}};
// The empty speaker in the last row turns it into a stop of all sounds, at 200, after the page's
// check frame 183. Its pose has no part in that.
constexpr PageScript kL4P6Scripts[] = {{31, "hablante2", 2}, {148, "hablante2", 1}, {200, {}, 1}};

// The flow decides which fields count, and a field left out keeps its default: L1P3 names no done
// action, so it plays on, and has no scripts. Designators must follow the order in which
// WrittenPage declares its members. A Reintento row needs as many stop frames as items, because
// the two are matched by position.
constexpr WrittenPage kPages[] = {
    {.page = "L1P3", .flow = F::Marcas, .items = kL1P3, .checkFrame = 142, .failureClip = "respuestaMal_mc"},
    {.page = "L1P6", .flow = F::Reintento, .items = kL1P6, .stopFrames = kP6Stops,
     .rightClass = "respuestaBien_mc_113", .rightFrames = 54, .scripts = kP6Scripts},
    {.page = "L1P7", .flow = F::Marcas, .items = kL1P7, .checkFrame = 293, .failureClip = "sonidoMal",
     .done = DoneAction::GotoFin},
    {.page = "L2P6", .flow = F::Reintento, .items = kL2P6, .stopFrames = kP6Stops,
     .rightClass = "respuestaBien_mc_113", .rightFrames = 54, .scripts = kP6Scripts},
    {.page = "L2P7", .flow = F::Marcas, .items = kL2P7, .checkFrame = 300, .failureClip = "sonidoMal"},
    {.page = "L3P3", .flow = F::Reintento, .seisFormas = true, .items = kL3P3, .stopFrames = kL3P3Stops,
     .rightClass = "respuestaBien_mccopy_53", .rightFrames = 50, .starSound = "sonido_estrellas"},
    {.page = "L3P4", .flow = F::Pares, .seisFormas = true, .items = kL3P4, .screens = kL3P4Screens,
     .failureClip = "sonidoMal"},
    {.page = "L3P6", .flow = F::Reintento, .items = kL3P6, .stopFrames = kP6Stops,
     .rightClass = "respuestaBien_mc_113", .rightFrames = 54, .scripts = kP6Scripts},
    {.page = "L4P6", .flow = F::Marcas, .items = kL4P6, .checkFrame = 183, .failureClip = "respuestaMal_mc",
     .scripts = kL4P6Scripts},
};

using V = ListenVariant;
// A class name alone does not identify a row: "parlante1_31" lasts 560 frames on L1P7 but 513 on
// L3P4, so look clips up by page and class together. On L3P4 the groups 1, 2 and 3 split six clips
// into pairs that exclude one another within a pair only.
constexpr ListeningClip kListening[] = {
    {"L1P7", "audio1", "parlante1_31", 560, 1, V::Restart},
    {"L1P7", "audio2", "parlante2_28", 208, 1, V::Restart},
    {"L1P7", "audio3", "parlante3_32", 189, 1, V::Restart},
    {"L2P7", "audio1", "parlante1_29", 261, 1, V::Resume},
    {"L2P7", "audio2", "parlante2_30", 244, 1, V::Resume},
    {"L2P7", "audio3", "parlante4_31", 375, 1, V::Resume},
    {"L2P7", "audio4", "parlante5_25", 276, 1, V::Resume},
    {"L2P7", "audio5", "parlante6_28", 250, 1, V::Resume},
    {"L2P7", "audio6", "parlante7_32", 649, 1, V::Resume},
    {"L3P4", "audio1", "parlante1_31", 513, 1, V::Restart},
    {"L3P4", "audio2", "parlante2_37", 457, 1, V::Restart},
    {"L3P4", "audio3", "parlante3_48", 174, 2, V::Restart},
    {"L3P4", "audio4", "parlante4_49", 128, 2, V::Restart},
    {"L3P4", "audio5", "parlante5_50", 338, 3, V::Restart},
    {"L3P4", "audio6", "parlante6_51", 505, 3, V::Restart},
    {"L3P3", {}, "parlante1_54", 71, 0, V::Speaker},
    {"L3P3", {}, "parlante2_61", 90, 0, V::Speaker},
    {"L3P3", {}, "parlante3_62", 75, 0, V::Speaker},
    {"L3P3", {}, "parlante4_63", 62, 0, V::Speaker},
    {"L3P3", {}, "parlante5_64", 113, 0, V::Speaker},
    {"L3P3", {}, "parlante6_65", 80, 0, V::Speaker},
};

// Index 0 holds the word for 1. The capital matters because the word is appended to "respuesta",
// giving "respuestaTres" for item 3.
constexpr std::string_view kNumberWords[] = {"Uno",  "Dos",   "Tres", "Cuatro", "Cinco", "Seis",  "Siete",
                                             "Ocho", "Nueve", "Diez", "Once",   "Doce",  "Trece", "Catorce"};

}  // namespace

std::span<const WrittenPage> writtenPages() { return kPages; }

// Compares the whole id, case included, in a linear scan. The pointer leads into the static table,
// so the caller must not free it.
const WrittenPage* findWrittenPage(std::string_view page) {
  auto it = std::find_if(std::begin(kPages), std::end(kPages), [&](const WrittenPage& p) { return p.page == page; });
  return it == std::end(kPages) ? nullptr : &*it;
}

std::span<const ListeningClip> listeningClips() { return kListening; }

// The range test comes before the subtraction and the indexing: 14 reads index 13, while 0 or 15
// gives an empty view. A longer word table needs the bound raised with it.
std::string_view numberWord(int k) {
  return k >= 1 && k <= 14 ? kNumberWords[k - 1] : std::string_view{};
}

}  // namespace content
