/*
 * Lists the tap-to-play clips with their end frames and looks one up by a linear scan over the
 * fixed table.
 */
#include "content/tap_clips.h"

namespace content {
namespace {

constexpr TapClip kTapClips[] = {
    {"L1P5", "Symbol11copy5_28", 21}, {"L1P5", "Symbol12copy5_29", 25}, {"L1P5", "Symbol13copy4_30", 41},
    {"L1P5", "Symbol14copy2_36", 29}, {"L1P5", "Symbol14copy6_22", 38}, {"L1P5", "Symbol14copy8_31", 32},
    {"L1P5", "Symbol14copy9_35", 45}, {"L1P5", "Symbol18copy4_34", 24}, {"L1P5", "Symbol8copy5_23", 18},
};

}  // namespace

std::span<const TapClip> tapClips() { return kTapClips; }

const TapClip* findTapClip(std::string_view page, std::string_view className) {
  for (const TapClip& t : kTapClips) {
    // Both must match: a listed class asked for under another page, such as L4P5, gives null.
    if (t.page == page && t.className == className) return &t;
  }
  return nullptr;
}

}  // namespace content
