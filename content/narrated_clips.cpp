// The dialogue clips of the narrated pages: class pelicula_1 on L1P2 .. L4P2,
// variant A, speakers hablante1 and hablante2. L4P2's cue list is the
// course's; the lists of L1P2, L2P2 and L3P2 are timing written to the
// clip's runs, counts and bounds until the course's own timing replaces them.

#include "content/dialogue_clip.h"

namespace content {
namespace {

constexpr TalkCue kL4P2Cues[] = {
    {43, 1, 2},   {51, 1, 2},   {61, 1, 1},                                             //
    {68, 1, 2},   {77, 1, 2},   {87, 1, 2},   {98, 1, 1},                               //
    {120, 2, 2},  {129, 2, 2},  {137, 2, 1},                                            //
    {151, 2, 2},  {159, 2, 2},  {167, 2, 1},                                            //
    {176, 2, 2},  {186, 2, 2},  {195, 2, 2},  {208, 2, 2},  {219, 2, 1},                //
    {246, 1, 5},  {253, 1, 5},  {261, 1, 5},  {269, 1, 5},  {279, 1, 5},  {288, 1, 5},  //
    {299, 1, 5},  {310, 1, 5},  {322, 1, 5},  {332, 1, 5},  {342, 1, 5},  {348, 1, 5},  //
    {355, 1, 1},                                                                        //
    {374, 2, 2},  {380, 2, 2},  {387, 2, 1},                                            //
    {392, 2, 2},  {401, 2, 2},  {412, 2, 1},                                            //
    {4070, 2, 4}, {4070, 1, 4},
};

constexpr DialogueClipData narrated(std::string_view page, Frame endFrame, std::span<const TalkCue> cues) {
  DialogueClipData d;
  d.page = page;
  d.className = "pelicula_1";
  d.endFrame = endFrame;
  d.wiring = Wiring::A;
  d.speakers = {"hablante1", "hablante2"};
  d.backButton = "renicio_btn";
  d.end = ClipEnd::ResumePageThenStop;
  d.poseResetOrder = {2, 1};
  d.cues = cues;
  return d;
}

const DialogueClipData kNarratedClips[] = {
    narrated("L4P2", 4092, kL4P2Cues),
};

}  // namespace

std::span<const DialogueClipData> narratedDialogueClips() { return kNarratedClips; }

}  // namespace content
