/*
 * Maps each lesson page to the timeline frames where it waits, reports, hands over and ends, and
 * builds names from the page digit. The wait frames sit in small arrays that the row table points
 * to. A page id is parsed into a table index by rowIndex, which both findPageRow and nextPageId
 * use, so the table must stay in lesson and page order. All data is constant, so calls may come in
 * any order.
 */
#include "content/page_rows.h"

#include <array>

namespace content {
namespace {

using K = PageKind;

// Wait frames of each page, in frame order.
constexpr WaitFrame kCurtain[] = {{23, "curtain"}};
// The four narrated rows share this array, so moving frame 11 moves the stop on all of them. The
// clip is on the page by then, as kVideoShownAt is 3.
constexpr WaitFrame kNarration[] = {{11, "video1"}};

constexpr WaitFrame kL1P3[] = {{142, "gaps"}};
// Entries climb because firstWait takes the first one as the earliest stop, here 219; the last,
// 965, still lies before cuadroReporte at 1233.
constexpr WaitFrame kL1P4[] = {{219, "question 1"}, {309, "question 2"}, {443, "question 3"},
                               {560, "question 4"}, {685, "question 5"}, {784, "question 6"},
                               {875, "question 7"}, {965, "question 8"}};
constexpr WaitFrame kL1P5[] = {{19, "video1"}};
// The three page 6 written pages share their frames.
constexpr WaitFrame kP6Items[] = {{139, "item 1"}, {182, "item 2"}, {225, "item 3"},
                                  {268, "item 4"}, {311, "item 5"}, {353, "item 6"},
                                  {395, "item 7"}, {437, "item 8"}};
constexpr WaitFrame kL1P7[] = {{293, "gaps"}};
constexpr WaitFrame kL1P8[] = {{12, "video1"}};

constexpr WaitFrame kL2P3[] = {{212, "drag round"}};
constexpr WaitFrame kL2P4[] = {{178, "question 1"}, {217, "question 2"}, {252, "question 3"},
                               {287, "question 4"}, {327, "question 5"}, {365, "question 6"},
                               {399, "question 7"}, {437, "question 8"}, {473, "question 9"},
                               {506, "question 10"}};
constexpr WaitFrame kL2P5[] = {{22, "video1"}};
constexpr WaitFrame kL2P7[] = {{300, "gaps"}};
constexpr WaitFrame kL2P8[] = {{12, "video1"}};

// L3P3's items are numbered 2 to 7.
constexpr WaitFrame kL3P3[] = {{157, "item 2"}, {190, "item 3"}, {221, "item 4"},
                               {252, "item 5"}, {284, "item 6"}, {316, "item 7"}};
constexpr WaitFrame kL3P4[] = {{154, "screen 1"}, {179, "screen 2"}, {204, "screen 3"}};
constexpr WaitFrame kL3P5[] = {{18, "video1"}};
constexpr WaitFrame kL3P7[] = {{275, "drag round"}};
constexpr WaitFrame kL3P8[] = {{12, "video1"}};

// One stop per word; words 1 to 14.
constexpr WaitFrame kL4P3[] = {{140, "word 1"},  {156, "word 2"},  {175, "word 3"},
                               {190, "word 4"},  {205, "word 5"},  {220, "word 6"},
                               {235, "word 7"},  {250, "word 8"},  {265, "word 9"},
                               {280, "word 10"}, {295, "word 11"}, {310, "word 12"},
                               {325, "word 13"}, {340, "word 14"}};
constexpr WaitFrame kL4P4[] = {{190, "round 1"}};
// Rounds 2 and 3 start on stop frames of the page's own, not of the page frame.
constexpr WaitFrame kL4P4Rounds[] = {{334, "round 2"}, {454, "round 3"}};
constexpr WaitFrame kL4P5[] = {{25, "video1"}};
constexpr WaitFrame kL4P6[] = {{183, "gaps"}};
constexpr WaitFrame kL4P7[] = {{275, "drag round"}};
constexpr WaitFrame kL4P8[] = {{12, "video1"}};

// Fits ownStops only: as cuadroEspera it would break firstWait, which calls front() and needs at
// least one entry.
constexpr std::span<const WaitFrame> kNone{};

// Every page timeline ends on its cuadroSalida: no page gives its timeline a
// length of its own, and nothing runs after the hand-back, so totalFrames is
// cuadroSalida on every row.
// Page 8's cuadroSiguiente is a frame without steps; its cuadroSalida follows it.
constexpr std::array<PageRow, kLessons * kPagesPerLesson> kRows = {{
    // id, lesson, page, kind, cuadroEspera, ownStops,
    // cuadroReporte, cuadroSiguiente, cuadroSalida, totalFrames
    {"L1P1", 1, 1, K::Cover, kCurtain, kNone, 91, 93, 94, 94},
    {"L1P2", 1, 2, K::Narrated, kNarration, kNone, 72, 77, 78, 78},  // artwork 73..76 before the hand-over
    {"L1P3", 1, 3, K::Written, kL1P3, kNone, 243, 245, 246, 246},
    {"L1P4", 1, 4, K::Choice, kL1P4, kNone, 1233, 1235, 1236, 1236},
    {"L1P5", 1, 5, K::Dialogue, kL1P5, kNone, 85, 87, 88, 88},
    {"L1P6", 1, 6, K::Written, kP6Items, kNone, 559, 561, 562, 562},
    {"L1P7", 1, 7, K::Written, kL1P7, kNone, 447, 449, 450, 450},
    {"L1P8", 1, 8, K::Dialogue, kL1P8, kNone, 196, 198, 199, 199},

    {"L2P1", 2, 1, K::Cover, kCurtain, kNone, 89, 91, 92, 92},
    {"L2P2", 2, 2, K::Narrated, kNarration, kNone, 69, 71, 72, 72},
    {"L2P3", 2, 3, K::DragDrop, kL2P3, kNone, 342, 344, 345, 345},
    {"L2P4", 2, 4, K::Choice, kL2P4, kNone, 647, 649, 650, 650},
    {"L2P5", 2, 5, K::Dialogue, kL2P5, kNone, 85, 87, 88, 88},
    {"L2P6", 2, 6, K::Written, kP6Items, kNone, 559, 561, 562, 562},
    {"L2P7", 2, 7, K::Written, kL2P7, kNone, 452, 454, 455, 455},
    {"L2P8", 2, 8, K::Dialogue, kL2P8, kNone, 192, 194, 195, 195},

    {"L3P1", 3, 1, K::Cover, kCurtain, kNone, 87, 89, 90, 90},
    {"L3P2", 3, 2, K::Narrated, kNarration, kNone, 70, 72, 73, 73},
    {"L3P3", 3, 3, K::Written, kL3P3, kNone, 464, 466, 467, 467},
    {"L3P4", 3, 4, K::Written, kL3P4, kNone, 369, 371, 372, 372},
    {"L3P5", 3, 5, K::Dialogue, kL3P5, kNone, 81, 83, 84, 84},
    {"L3P6", 3, 6, K::Written, kP6Items, kNone, 559, 561, 562, 562},
    {"L3P7", 3, 7, K::DragDrop, kL3P7, kNone, 380, 382, 383, 383},
    {"L3P8", 3, 8, K::Dialogue, kL3P8, kNone, 188, 190, 191, 191},

    {"L4P1", 4, 1, K::Cover, kCurtain, kNone, 87, 89, 90, 90},
    {"L4P2", 4, 2, K::Narrated, kNarration, kNone, 72, 74, 75, 75},
    {"L4P3", 4, 3, K::LetterGame, kL4P3, kNone, 499, 501, 502, 502},
    {"L4P4", 4, 4, K::DragDrop, kL4P4, kL4P4Rounds, 618, 620, 621, 621},
    {"L4P5", 4, 5, K::Dialogue, kL4P5, kNone, 94, 96, 97, 97},
    {"L4P6", 4, 6, K::Written, kL4P6, kNone, 346, 348, 349, 349},
    {"L4P7", 4, 7, K::DragDrop, kL4P7, kNone, 379, 381, 382, 382},
    {"L4P8", 4, 8, K::Dialogue, kL4P8, kNone, 179, 181, 182, 182},
}};

// Order follows PageKind, whose value is the unchecked index: DragDrop is 5 and gives dragdrop. A
// new kind needs its name at the same position.
constexpr std::string_view kKindNames[] = {"cover",  "narrated", "dialogue",  "written",
                                           "choice", "dragdrop", "lettergame"};

// Order follows NumberedName in the same way, from Unloader at 0 to Back at 6.
constexpr std::string_view kNumberedBases[] = {"unloader", "stopAll", "playAll", "pausa",
                                               "tocar",    "origFR",  "back"};

// Index of a page id in kRows, or -1. Reads "L<1..4>P<1..8>" and nothing else.
constexpr int rowIndex(std::string_view id) {
  // The length test comes first so that the reads of id[0] to id[3] stay inside the view; an empty
  // id stops here.
  if (id.size() != 4 || id[0] != 'L' || id[2] != 'P') return -1;
  // A character that is no digit lands outside the range tested below: 'A' gives 17 and a space
  // gives -16.
  const int lesson = id[1] - '0';
  const int page = id[3] - '0';
  if (lesson < 1 || lesson > kLessons || page < 1 || page > kPagesPerLesson) return -1;
  // Eight rows per lesson, with both numbers counted from 1: L3P2 gives 2 * 8 + 1 = 17.
  return (lesson - 1) * kPagesPerLesson + (page - 1);
}

}  // namespace

std::string_view pageKindName(PageKind kind) { return kKindNames[static_cast<int>(kind)]; }

std::span<const PageRow> pageRows() { return kRows; }

const PageRow* findPageRow(std::string_view id) {
  const int index = rowIndex(id);
  // The sign test must come before the cast, which would turn -1 into a huge index.
  return index < 0 ? nullptr : &kRows[static_cast<std::size_t>(index)];
}

std::string_view nextPageId(const PageRow& row) {
  // Page 8 stops here, which also keeps the index + 1 below inside the table: the highest row to
  // get past is L4P7 at 30, and 31 is L4P8.
  if (!row.hasNextStep()) return {};
  const int index = rowIndex(row.id);
  // Takes the row after this one, so L2P3 at 10 gives L2P4. A default PageRow has page 0 and
  // passes the test above, but its empty id gives -1 and so an empty result.
  return index < 0 ? std::string_view{} : kRows[static_cast<std::size_t>(index) + 1].id;
}

std::string_view numberedNameBase(NumberedName name) {
  return kNumberedBases[static_cast<int>(name)];
}

std::string numberedName(NumberedName name, int digit) {
  // Copies the base into an owned string, since a view cannot be appended to; StopAll with 5 gives
  // stopAll5. The digit is not checked against 1 to 8.
  std::string out(numberedNameBase(name));
  out += std::to_string(digit);
  return out;
}

}  // namespace content
