#pragma once
// The tap-to-play clips (clipToque) of the dialogue page L1P5: small clips
// that rest on frame 1, play frames 2 to N once per tap and stop on N. The
// classes differ only in N.

#include <span>
#include <string_view>

#include "runtime/display/clip.h"

namespace content {

using rt::Frame;

struct TapClip {
  std::string_view page;       // page id of the content file ("L1P5")
  std::string_view className;  // the clip's class in that file
  Frame lastFrame = 0;         // N: the end picture, where the clip stops

  // One tap plays frames 2 to N.
  constexpr Frame framesPerTap() const { return lastFrame - 1; }
};

// Every tap-to-play class, by page then class name.
std::span<const TapClip> tapClips();

// The tap-to-play clips that stop all sounds before they play (L4P5's);
// defined with the lesson 3 and 4 dialogue clips. Not among tapClips().
std::span<const TapClip> silencingTapClips();

// The class of that page's file; null when it is no tap-to-play clip.
const TapClip* findTapClip(std::string_view page, std::string_view className);

}  // namespace content
