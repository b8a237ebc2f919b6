#pragma once
// The data of a dialogue clip (class `clipDialogo` behaviour): the long clip
// on a page root's member `video1` with two speaker clips, four playback
// buttons, a talk-cue list and an end step on its end frame. One record per
// (page, class); the behaviour reads nothing else.
//
// Controls, by wiring variant (steps in order):
//   adelantarVIDEO  A, B: play from current + 100; speakers to pose 1
//   reinicioVIDEO   A, B: play from current - 100; speakers to pose 1
//                   (backResetsPosesFirst: speakers to pose 1, then the jump)
//   pararVIDEO      A: stop all sounds; speakers to pose 1; freeze on the frame shown
//                   B: stop all sounds; stop the clip; speakers to pose 1
//   avanzarVIDEO    A: play from current + 1      B: play on from where it stands
// "Speakers to pose 1" sends them in poseResetOrder.

#include <array>
#include <span>
#include <string_view>

#include "runtime/display/clip.h"

namespace content {

using rt::Frame;

// marcaHabla: on entering `frame`, speaker `speaker` goes to `pose` and stays.
struct TalkCue {
  Frame frame = 0;
  int speaker = 1;  // 1 or 2: DialogueClipData::speakers[speaker - 1]
  int pose = 1;     // frame of the speaker clip, from 1
};

// Which set of controls a clip carries.
enum class Wiring {
  A,  // wired on frame 2; pause freezes on the frame shown; resume plays from the next frame
  B,  // wired on frame 1; pause stops; resume plays on
};

// What the end step on the end frame does.
enum class ClipEnd {
  ResumePageThenStop,  // resume the page's timeline, then stop on E (the model; narrated pages)
  StopThenResumePage,  // stop on E, then resume the page's timeline (dialogue pages of lessons 1, 2)
  StopOnly,            // stop on E; the page is not touched (written-answer pages)
};

struct DialogueClipData {
  std::string_view page;       // page id of the content file: "L1P2" is "U4/L1P2"
  std::string_view className;  // the clip's class in that file ("pelicula_1")
  Frame endFrame = 0;          // E: the last frame with a script; the end step stands here
  Wiring wiring = Wiring::A;
  // Instance names of the speaker clips (children of the clip); an empty name
  // means no speaker (L1P3's clip has none).
  std::array<std::string_view, 2> speakers{};
  std::string_view backButton = "renicio_btn";  // the reinicioVIDEO button: "renicio_btn" or "reinicio_btn"
  ClipEnd end = ClipEnd::ResumePageThenStop;
  // Speaker numbers (1, 2) in the order a control sends them to pose 1.
  std::array<int, 2> poseResetOrder{2, 1};
  bool backResetsPosesFirst = false;  // reinicioVIDEO sends the poses before its jump (L1P8)
  bool jumpsResetPoses = true;        // false: the jumps leave the speakers as the landing frame set them
  bool pauseResetsPoses = true;       // false: pararVIDEO leaves the speakers' poses
  // guionHabla: every cue in frame order; a frame with two cues runs them in
  // list order. Two clips may share one list (a repeated dialogue).
  std::span<const TalkCue> cues;

  constexpr Frame wiringFrame() const { return wiring == Wiring::A ? 2 : 1; }
  constexpr bool resumesPage() const { return end != ClipEnd::StopOnly; }
  constexpr bool hasSpeaker(int speaker) const {
    return speaker >= 1 && speaker <= 2 && !speakers[static_cast<size_t>(speaker - 1)].empty();
  }
};

// The clips of the cover and narrated pages (pages 2: "pelicula_1").
std::span<const DialogueClipData> narratedDialogueClips();
// The clips of lessons 1 and 2 beyond the narrated pages (pages 3, 5, 6, 8);
// defined in dialogue_clips_l12.cpp when that file is present (else empty).
std::span<const DialogueClipData> lessonDialogueClipsL12();
// The clips of lessons 3 and 4 beyond the narrated pages (pages 5, 6, 8);
// defined in dialogue_clips_l34.cpp when that file is present (else empty).
std::span<const DialogueClipData> lessonDialogueClipsL34();

// The clip of class `className` in the content file of page `page` ("L1P2"),
// searched over every table above; null when no table has it.
const DialogueClipData* findDialogueClip(std::string_view page, std::string_view className);

// Every clip of every table, narrated ones first.
std::span<const DialogueClipData* const> allDialogueClips();

}  // namespace content
