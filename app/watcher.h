#pragma once
// What a build of the client may hang on its window loop. The shipped client
// links no_watcher.cpp, which watches nothing; the install test's and the
// benchmarks' builds link main.cpp with a watcher of their own, so that they
// run the very main that ships.

#include <filesystem>

#include "app/client_core.h"
#include "runtime/display/main_loop.h"
#include "runtime/sdl/services.h"
#include "runtime/sdl/window_loop.h"
#include "runtime/sound/mixer.h"

namespace app {

class Watcher {
 public:
  virtual ~Watcher() = default;
  // Before the window opens, with the command line (the shipped client reads
  // none): may point `config` and the sounds folder elsewhere.
  virtual void prepare(int /*argc*/, char** /*argv*/, CoreConfig& /*config*/, std::filesystem::path& /*sounds*/) {}
  // The backend the mixer plays through; by default the device itself.
  // Note: what it returns is used only while `device` lives.
  virtual rt::AudioBackend& audio(rt::AudioBackend& device) { return device; }
  // Once the client core stands, before the window loop runs; the options go
  // to that loop.
  virtual rt::sdl::WindowLoopOptions follow(rt::MainLoop& /*loop*/, ClientCore& /*core*/,
                                            const ShippedFiles& /*files*/, rt::sdl::SdlExit& /*exit*/) {
    return {};
  }
};

// The watcher this build links.
Watcher& watcher();

}  // namespace app
