/*
 * Turns SDL events into calls on the stage, keeps SDL's text input in step with the focused field
 * and sets the mouse cursor. Mouse and finger positions pass through the letterbox into stage
 * coordinates. handle() takes single events, while syncTextInput() compares the stage's focus with
 * SDL's state and acts only on a difference, so it can be called again and again.
 */
#include "runtime/sdl/input.h"

namespace rt::sdl {

bool SdlInput::handle(const SDL_Event& e, Stage& stage, const Letterbox& box, int windowW, int windowH) {
  switch (e.type) {
    case SDL_QUIT:
      return true;
    // Mouse events that SDL makes from touches are dropped: fingers come on their own.
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
        stage.pointerDown(box.toStage(e.button.x, e.button.y));
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
        stage.pointerUp(box.toStage(e.button.x, e.button.y));
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) stage.pointerMove(box.toStage(e.motion.x, e.motion.y));
      break;
    case SDL_FINGERDOWN:
      // The first finger down owns the pointer until it lifts; its id is compared on each later
      // move and release.
      if (!fingerDown_) {
        fingerDown_ = true;
        finger_ = e.tfinger.fingerId;
        // Finger positions are fractions of the window, so 0.5 in a window 800 wide is 400.
        stage.pointerDown(box.toStage(e.tfinger.x * windowW, e.tfinger.y * windowH));
      }
      break;
    case SDL_FINGERMOTION:
      if (fingerDown_ && e.tfinger.fingerId == finger_) {
        stage.pointerMove(box.toStage(e.tfinger.x * windowW, e.tfinger.y * windowH));
      }
      break;
    case SDL_FINGERUP:
      if (fingerDown_ && e.tfinger.fingerId == finger_) {
        fingerDown_ = false;
        stage.pointerUp(box.toStage(e.tfinger.x * windowW, e.tfinger.y * windowH));
      }
      break;
    case SDL_TEXTINPUT:
      stage.textInput(e.text.text);
      break;
    case SDL_KEYDOWN:
      switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE:
          stage.keyDown(Key::Backspace);
          break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          stage.keyDown(Key::Enter);
          break;
        case SDLK_TAB:
          stage.keyDown(Key::Tab);
          break;
        case SDLK_ESCAPE:
        // The back key of Android devices acts as Escape.
        case SDLK_AC_BACK:
          stage.keyDown(Key::Escape);
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return false;
}

void SdlInput::syncTextInput(Stage& stage, const Letterbox& box) {
  TextField* field = stage.focus();
  bool wanted = field && field->input && field->stage() == &stage && field->visibleOnStage();
  if (wanted) {
    // Also true when focus goes straight from one input field to another, so the text rectangle
    // follows the new field.
    if (!SDL_IsTextInputActive() || textFor_ != field->id()) {
      SDL_Rect at = box.toTarget(field->stageBounds());
      SDL_SetTextInputRect(&at);
      SDL_StartTextInput();
      textFor_ = field->id();
    }
  } else if (SDL_IsTextInputActive()) {
    SDL_StopTextInput();
    textFor_ = {};
  }
}

SdlCursor::~SdlCursor() {
  if (arrow_) SDL_FreeCursor(arrow_);
  if (hand_) SDL_FreeCursor(hand_);
}

void SdlCursor::show(const std::string& kind) {
  bool hand = kind == "hand" || kind == "button";
  // The first call has to pass even for the arrow, since handShown_ starts out false.
  if (made_ && hand == handShown_) return;
  if (!made_) {
    // Set before the cursors are made, so a failed creation is not tried again at each call.
    made_ = true;
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  }
  handShown_ = hand;
  // A driver without system cursors keeps whatever it shows.
  if (SDL_Cursor* c = hand ? hand_ : arrow_) SDL_SetCursor(c);
}

}  // namespace rt::sdl
