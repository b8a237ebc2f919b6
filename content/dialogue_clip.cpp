/*
 * Joins the clip tables into one list of pointers, built on first use, which lookups scan in
 * order.
 */
#include "content/dialogue_clip.h"
#include "content/tap_clips.h"

#include <vector>

namespace content {

#ifndef CONTENT_HAS_L12_DIALOGUE_CLIPS
// The build must define this macro when it links the real table, or the function is defined twice.
std::span<const DialogueClipData> lessonDialogueClipsL12() { return {}; }
#endif
#ifndef CONTENT_HAS_L34_DIALOGUE_CLIPS
std::span<const DialogueClipData> lessonDialogueClipsL34() { return {}; }
std::span<const TapClip> silencingTapClips() { return {}; }
#endif

std::span<const DialogueClipData* const> allDialogueClips() {
  // Holds addresses into the tables, so their rows must outlive it.
  static const std::vector<const DialogueClipData*> all = [] {
    std::vector<const DialogueClipData*> out;
    for (auto table : {narratedDialogueClips(), lessonDialogueClipsL12(), lessonDialogueClipsL34()}) {
      for (const auto& clip : table) out.push_back(&clip);
    }
    return out;
  }();
  return all;
}

const DialogueClipData* findDialogueClip(std::string_view page, std::string_view className) {
  for (const DialogueClipData* clip : allDialogueClips()) {
    // Class alone is ambiguous: L2P5 and L2P8 both use "Symbol1copy_1".
    if (clip->page == page && clip->className == className) return clip;
  }
  return nullptr;
}

}  // namespace content
