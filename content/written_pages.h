#pragma once
// The written-answer pages' tables: for each page its flow, its items with
// their stop frames and expected answers, its failure clip, its done action,
// its own page-timeline scripts and its listening clips.
//
// The expected words are the course's content. Where the course has not
// given them, the table carries marked placeholders of the right shape (word
// count, case, hyphen) in one place, kWrittenAnswers in written_pages.cpp.

#include <span>
#include <string_view>

#include "runtime/display/clip.h"

namespace content {

using rt::Frame;

// flujoEscritoReintento: one item per screen, its own check button, retry
// until right. flujoEscritoMarcas: all gaps at one check, sticky right flags.
// flujoEscritoPares: two blanks to a screen, one check button for all.
enum class WrittenFlow { Reintento, Marcas, Pares };

// What the page does once every gap's flag is set (Marcas only).
enum class DoneAction { PlayOn, GotoFin };

// One typed item: item or gap number K, its stop frame (Reintento and Pares
// screens; Marcas gaps use the page's check frame) and its written answer.
struct WrittenItem {
  int number = 0;
  std::string_view answer{};
};

// A page-timeline script beyond the page frame's and the flow's: a talk cue
// (speaker to pose) or a stop of every sound.
struct PageScript {
  Frame frame = 0;
  std::string_view speaker{};  // empty: stop all sounds
  int pose = 1;
};

// One screen of the paired-blank page.
struct PairScreen {
  Frame stopFrame = 0;
  std::string_view label{};    // where a failed check sends the page
  Frame pairStopFrame = 0;   // where the page stops the screen's listening pair; 0: none
};

// A listening clip (grupoAudio member) or a speaker clip of L3P3 (group 0).
enum class ListenVariant { Restart, Resume, Speaker };
struct ListeningClip {
  std::string_view page;
  std::string_view member;  // "audio1"; empty for L3P3's unnamed speaker clips
  std::string_view className;
  Frame lastFrame = 0;
  int group = 0;  // members of one page with the same group exclude one another
  ListenVariant variant = ListenVariant::Restart;
};

struct WrittenPage {
  std::string_view page{};  // "L1P6"
  WrittenFlow flow = WrittenFlow::Marcas;
  bool seisFormas = false;  // reglaSeisFormas; else reglaCuatroFormas
  std::span<const WrittenItem> items{};
  // Reintento: the stop frame of each item, in item order (star = stop + 1).
  std::span<const Frame> stopFrames{};
  Frame checkFrame = 0;                // Marcas
  std::span<const PairScreen> screens{};  // Pares
  std::string_view failureClip{};        // Marcas: "respuestaMal_mc" or "sonidoMal"
  DoneAction done = DoneAction::PlayOn;
  std::string_view rightClass{};  // Reintento: class of the resuming respuestaBien_mc
  Frame rightFrames = 0;
  std::string_view starSound{};  // Reintento: a feedback clip started on each star frame, or empty
  std::span<const PageScript> scripts{};
};

inline constexpr std::string_view kFinLabel = "fin";

// The nine written pages: L1P3, L1P6, L1P7, L2P6, L2P7, L3P3, L3P4, L3P6, L4P6.
std::span<const WrittenPage> writtenPages();
// The page's row, or null when it is not a written page.
const WrittenPage* findWrittenPage(std::string_view page);
// Every listening and speaker clip of the written pages.
std::span<const ListeningClip> listeningClips();

// "Uno" .. "Catorce": the judge of item K is "respuesta" + this.
std::string_view numberWord(int k);

}  // namespace content
