#pragma once
// SDL input to the stage: mouse and touch become pointerDown / Move / Up in
// stage coordinates (through the letterbox), SDL text input becomes
// textInput, and the editing keys become keyDown. Text input is on only
// while an input field has focus, so an on-screen keyboard shows then.

#include <SDL.h>

#include <string>

#include "runtime/sdl/painter.h"
#include "runtime/display/stage.h"

namespace rt::sdl {

class SdlInput {
 public:
  // Feeds one event to the stage; `box` maps window coordinates to the stage
  // and windowW / windowH scale touch positions (given as 0..1). Returns true
  // for a request to quit.
  bool handle(const SDL_Event& e, Stage& stage, const Letterbox& box, int windowW, int windowH);
  // Starts SDL text input while an input field of the stage has focus (with
  // the field's place, for an on-screen keyboard) and stops it otherwise.
  void syncTextInput(Stage& stage, const Letterbox& box);

 private:
  // The one finger that drives the pointer; other fingers are ignored.
  SDL_FingerID finger_ = 0;
  bool fingerDown_ = false;
  ObjectId textFor_;  // the field text input was started for
};

// The pointer's look for the stage's cursor kinds: "hand" and "button" show
// the pointing hand, anything else the arrow.
class SdlCursor {
 public:
  SdlCursor() = default;
  ~SdlCursor();
  SdlCursor(const SdlCursor&) = delete;
  SdlCursor& operator=(const SdlCursor&) = delete;
  void show(const std::string& kind);

 private:
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* hand_ = nullptr;
  bool handShown_ = false;
  bool made_ = false;
};

}  // namespace rt::sdl
