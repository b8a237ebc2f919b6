/*
 * Holds the fixed data of a fourteen-word spelling game and answers lookups into it. A page frame
 * leads through wordAtStop to a word record, and a word number leads through findWord to the same
 * record. The record names a counter class, which findCounterClass turns into that class's frames,
 * and lists the tiles in slot order. The tables are constants, so nothing has to be set up first,
 * and the pointers and spans handed out stay good for the whole run.
 */
#include "content/letter_game.h"

#include <algorithm>

namespace content {
namespace {

// The counter classes of the game. Words 3 and 6 take the first class of
// their letter count (palabra1_60, palabra4_114); the others that have no
// class of their own take the class of their letter count.
constexpr CounterClass kCounters[] = {
    {"palabra1_60", 7, 39},   {"palabra2_78", 7, 38},   {"palabra4_114", 8, 39},  {"palabra5_133", 8, 40},
    {"palabra10_237", 9, 41}, {"palabra11_259", 10, 42}, {"palabra12_283", 11, 43},
};

// Tile classes in slot order (word 12's classes are not in number order).
constexpr std::string_view kTiles1[] = {"letra1_1_51", "letra1_2_52", "letra1_3_53", "letra1_4_54", "letra1_5_55", "letra1_6_56", "letra1_7_57"};
constexpr std::string_view kTiles2[] = {"letra2_1_69", "letra2_2_70", "letra2_3_71", "letra2_4_72", "letra2_5_73", "letra2_6_74", "letra2_7_75"};
// The trailing numbers do not follow the slots here: slot 1 is 89 and slot 2 is 87, so sorting by
// them would move tiles to other slots.
constexpr std::string_view kTiles3[] = {"letra3_1_89", "letra3_2_87", "letra3_3_88", "letra3_4_90", "letra3_5_91", "letra3_6_92", "letra3_7_93"};
constexpr std::string_view kTiles4[] = {"letra4_1_105", "letra4_2_106", "letra4_3_107", "letra4_4_108", "letra4_5_109", "letra4_6_110", "letra4_7_111", "letra4_8_112"};
constexpr std::string_view kTiles5[] = {"letra5_1_124", "letra5_2_125", "letra5_3_126", "letra5_4_127", "letra5_5_128", "letra5_6_129", "letra5_7_130", "letra5_8_131"};
constexpr std::string_view kTiles6[] = {"letra6_1_146", "letra6_2_145", "letra6_3_144", "letra6_4_143", "letra6_5_147", "letra6_6_148", "letra6_7_149", "letra6_8_150"};
constexpr std::string_view kTiles7[] = {"letra7_1_164", "letra7_2_165", "letra7_3_166", "letra7_4_167", "letra7_5_168", "letra7_6_169", "letra7_7_170", "letra7_8_171", "letra7_9_172", "letra7_10_173"};
constexpr std::string_view kTiles8[] = {"letra8_1_191", "letra8_2_187", "letra8_3_189", "letra8_4_190", "letra8_5_192", "letra8_6_193", "letra8_7_194", "letra8_8_195", "letra8_9_196"};
constexpr std::string_view kTiles9[] = {"letra9_1_208", "letra9_2_209", "letra9_3_210", "letra9_4_211", "letra9_5_212", "letra9_6_213", "letra9_7_214", "letra9_8_215", "letra9_9_216"};
constexpr std::string_view kTiles10[] = {"letra10_1_228", "letra10_2_229", "letra10_3_230", "letra10_4_231", "letra10_5_232", "letra10_6_233", "letra10_7_234", "letra10_8_235", "letra10_9_236"};
constexpr std::string_view kTiles11[] = {"letra11_1_249", "letra11_2_250", "letra11_3_251", "letra11_4_252", "letra11_5_253", "letra11_6_254", "letra11_7_255", "letra11_8_256", "letra11_9_257", "letra11_10_258"};
// These names carry no slot number, so position alone ties a class to its slot: letra12_280 stands
// seventh and is slot 7.
constexpr std::string_view kTiles12[] = {"letra12_272", "letra12_273", "letra12_274", "letra12_275", "letra12_276", "letra12_277", "letra12_280", "letra12_278", "letra12_279", "letra12_281", "letra12_282"};
constexpr std::string_view kTiles13[] = {"letra13_296", "letra13_297", "letra13_298", "letra13_299", "letra13_300", "letra13_301", "letra13_302", "letra13_303", "letra13_304", "letra13_305", "letra13_306"};
constexpr std::string_view kTiles14[] = {"letra14_318", "letra14_319", "letra14_320", "letra14_321", "letra14_322", "letra14_323", "letra14_324", "letra14_325", "letra14_326"};

// Row order matters: findWord reads word W at index W - 1. Stop frames must stay distinct for
// wordAtStop, and they repeat the L4P3 wait frames in page_rows.cpp, so a change belongs in both.
// Timer classes are spelled out because their numbering skips: word 12 has copy11, word 13 has
// copy13.
constexpr RondaPalabra kRondas[] = {
    // word, letters, stop frame, timer class, counter class, tiles
    {1, 7, 140, "cronos1_47", "palabra1_60", kTiles1},
    {2, 7, 156, "cronos1copy_68", "palabra2_78", kTiles2},
    {3, 7, 175, "cronos1copy2_86", "palabra1_60", kTiles3},
    {4, 8, 190, "cronos1copy3_104", "palabra4_114", kTiles4},
    {5, 8, 205, "cronos1copy4_123", "palabra5_133", kTiles5},
    {6, 8, 220, "cronos1copy5_142", "palabra4_114", kTiles6},
    {7, 10, 235, "cronos1copy6_163", "palabra11_259", kTiles7},
    {8, 9, 250, "cronos1copy7_185", "palabra10_237", kTiles8},
    {9, 9, 265, "cronos1copy8_207", "palabra10_237", kTiles9},
    {10, 9, 280, "cronos1copy9_227", "palabra10_237", kTiles10},
    {11, 10, 295, "cronos1copy10_248", "palabra11_259", kTiles11},
    {12, 11, 310, "cronos1copy11_271", "palabra12_283", kTiles12},
    {13, 11, 325, "cronos1copy13_295", "palabra12_283", kTiles13},
    {14, 9, 340, "cronos1copy14_317", "palabra10_237", kTiles14},
};

// PLACEHOLDER words and distractor letters: the course owner replaces them
// with the unit's own; each word keeps its record's letter count.
constexpr LetterWords kWordsShown[] = {
    {"MEETING", "XQ"},    {"MANAGER", "ZU"},     {"COMPANY", "KE"},     {"CUSTOMER", "AW"},
    {"BUSINESS", "OK"},   {"EMPLOYEE", "RV"},    {"SUPERVISOR", "AT"},  {"SECRETARY", "OB"},
    {"TELEPHONE", "IK"},  {"SCHEDULES", "AM"},   {"DEPARTMENT", "OL"},  {"APPOINTMENT", "RS"},
    {"INFORMATION", "EU"}, {"INTERVIEW", "OP"},
};

}  // namespace

std::span<const CounterClass> counterClasses() { return kCounters; }

// Expects a class name, not a counter's member name: palabra1_60 is found, but palabra1 from
// counterName gives null.
const CounterClass* findCounterClass(std::string_view className) {
  auto it = std::find_if(std::begin(kCounters), std::end(kCounters),
                         [&](const CounterClass& c) { return c.className == className; });
  return it == std::end(kCounters) ? nullptr : &*it;
}

std::span<const RondaPalabra> rondasPalabra() { return kRondas; }

// The match is exact: 156 gives word 2, while 157, its resumeFrame, gives null.
const RondaPalabra* wordAtStop(Frame frame) {
  auto it = std::find_if(std::begin(kRondas), std::end(kRondas),
                         [&](const RondaPalabra& r) { return r.stopFrame == frame; });
  return it == std::end(kRondas) ? nullptr : &*it;
}

// The range test keeps the index inside the table: 14 reads index 13, and 0 or 15 gives null.
// kWords is a separate constant, so it must change together with the number of rows.
const RondaPalabra* findWord(int word) {
  return word >= 1 && word <= kWords ? &kRondas[word - 1] : nullptr;
}

std::string timeOutLabel(int word) { return "p" + std::to_string(word); }
// Names the counter itself, not its class: word 3's counter is palabra3, while its frames come
// from class palabra1_60.
std::string counterName(int word) { return "palabra" + std::to_string(word); }
std::string slotName(int word, int slot) { return counterName(word) + "_" + std::to_string(slot); }

// Rows follow kRondas by position, with no word number of their own, so index 6 is word 7:
// SUPERVISOR, ten letters for ten slots.
std::span<const LetterWords> letterWords() { return kWordsShown; }

}  // namespace content
