#pragma once
// The page rows of the unit's 32 lesson pages: on which frames of its own
// timeline each page carries the page frame's roles, and the names that
// follow from the page's lesson and digit. Frames count from 1.
//
// Roles in timeline order: frame 1 silences, frame 2 starts, each
// cuadroEspera stops and waits for the page's content, cuadroReporte sends
// the step report, cuadroSiguiente hands over to the next page and
// cuadroSalida (label backN) hands the page back to the shell.

#include <span>
#include <string>
#include <string_view>

#include "runtime/display/clip.h"

namespace content {

using rt::Frame;

inline constexpr int kLessons = 4;
inline constexpr int kPagesPerLesson = 8;
inline constexpr Frame kCuadroSilencio = 1;
inline constexpr Frame kCuadroInicio = 2;

enum class PageKind { Cover, Narrated, Dialogue, Written, Choice, DragDrop, LetterGame };

// "cover", "narrated", "dialogue", "written", "choice", "dragdrop", "lettergame".
std::string_view pageKindName(PageKind kind);

// A frame where the page timeline stops, and what plays it on from there.
struct WaitFrame {
  Frame frame = 0;
  std::string_view waitsFor;  // "curtain", "video1", "item 3", "question 2", "word 14", ...
};

struct PageRow {
  std::string_view id;  // "L1P1" .. "L4P8"
  int lesson = 0;       // 1..4
  int page = 0;         // 1..8: the page digit N of the page-numbered names
  PageKind kind = PageKind::Cover;
  std::span<const WaitFrame> cuadroEspera;  // the role's frames, in frame order; never empty
  // Stops that the page's activity makes beyond its cuadroEspera (L4P4's
  // rounds 2 and 3); the page frame puts no step on them.
  std::span<const WaitFrame> ownStops;
  Frame cuadroReporte = 0;
  // Note: on page 8 this frame exists on the timeline but carries no step
  // (see hasNextStep); the page plays through it into cuadroSalida.
  Frame cuadroSiguiente = 0;
  Frame cuadroSalida = 0;  // the last frame with steps; label backN stands on it
  Frame totalFrames = 0;   // the page timeline's length, at least cuadroSalida

  // "L1" .. "L4".
  constexpr std::string_view LEX() const { return id.substr(0, 2); }
  // "P1" .. "P8".
  constexpr std::string_view PACTUAL() const { return id.substr(2, 2); }
  // "P2" .. "P8"; empty on page 8, which has no next page.
  constexpr std::string_view PNEXT() const;
  // The page digit as text, "1" .. "8"; the report's step name.
  constexpr std::string_view nombrepaso() const { return id.substr(3, 1); }
  // False on page 8: its cuadroSiguiente calls neither avancePaginas nor goMovie.
  constexpr bool hasNextStep() const { return page < kPagesPerLesson; }
  constexpr Frame firstWait() const { return cuadroEspera.front().frame; }
};

namespace detail {
inline constexpr std::string_view kPageCodes[] = {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8"};
}

constexpr std::string_view PageRow::PNEXT() const {
  return hasNextStep() ? detail::kPageCodes[page] : std::string_view{};
}

// All 32 rows, lesson by lesson, page by page ("L1P1" first, "L4P8" last).
std::span<const PageRow> pageRows();

// The row of a page id; null for anything but "L1P1" .. "L4P8".
const PageRow* findPageRow(std::string_view id);

// The id that cuadroSiguiente asks the shell for (LEX + PNEXT); empty on page 8.
std::string_view nextPageId(const PageRow& row);

// The page frame's names that end in the page digit.
enum class NumberedName { Unloader, StopAll, PlayAll, Pausa, Tocar, OrigFR, Back };

// "unloader", "stopAll", "playAll", "pausa", "tocar", "origFR", "back".
std::string_view numberedNameBase(NumberedName name);

// The name on the page with digit N: numberedName(Back, 3) is "back3".
std::string numberedName(NumberedName name, int digit);

}  // namespace content
