#pragma once
// The observation hook of the benchmarks' build of the client: the same main
// as the shipped client, which the window benchmarks start as a process of
// its own. What it does comes from its command line (the shipped client has
// none):
//   first-frame
//       prints "first frame" once its first picture is presented, then quits;
//   pss DISCOVERY CA CONTENT FRAME OBJECTS
//       against the platform at DISCOVERY (trusting CA) plays the opening
//       fast, prints "pss_login_kb N" at the login screen, signs a demo
//       student in, opens CONTENT ("L4P3") as a module button of the unit
//       menu does, plays it fast to FRAME showing at least OBJECTS objects,
//       draws there a few frames at the display's own rate, prints
//       "pss_content_kb N" and quits;
//   still DISCOVERY CA CONTENT FRAME SECONDS
//       the same road to CONTENT standing stopped on FRAME; at the display's
//       own rate it lets a second pass, then over SECONDS prints
//       "still_ms N draws N cpu_ms N wakeups N" (CPU and context switches of
//       every thread of the process) and quits;
//   dialogue DISCOVERY CA CONTENT FRAMES SOUNDS
//       plays its sounds from the folder SOUNDS; the same road to CONTENT,
//       which it opens at the display's own rate, and once CONTENT's
//       dialogue clip shows, over FRAMES of its frames prints
//       "dialogue_frames N dialogue_ms N worst_frame_ms N sound_starts N"
//       (the longest wait for the clip's next frame; the sound starts asked
//       of the backend since CONTENT was opened) and quits.
// Anything else runs the client as shipped.

#include <filesystem>
#include <string>

#include "app/client_core.h"
#include "app/watcher.h"
#include "bench/studio_dialogue.h"
#include "runtime/display/main_loop.h"
#include "runtime/sdl/services.h"
#include "runtime/sdl/window_loop.h"

namespace probe {

struct Plan {
  std::string mode;
  std::string content;
  int frame = 0;
  int amount = 0;  // OBJECTS, SECONDS or FRAMES
  std::filesystem::path sounds;  // empty: the shipped ones
};

// Reads the plan, pointing `config` at the platform it names.
Plan planFrom(int argc, char** argv, app::CoreConfig& config);

// Hooks the plan into the loop; the options go to the window loop. `audio`
// counts the sound starts of the client's mixer.
rt::sdl::WindowLoopOptions follow(const Plan& plan, rt::MainLoop& loop, app::ClientCore& core,
                                  rt::sdl::SdlExit& exit, const benchsounds::CountedStarts& audio);

}  // namespace probe
