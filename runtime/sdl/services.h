#pragma once
// The platform services on SDL: the app clock, the local calendar, the URL
// opener (http and https only, through SDL_OpenURL, never a shell) and exit.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/base/services.h"

namespace rt::sdl {

// Milliseconds since the clock was made.
class SdlClock final : public Clock {
 public:
  SdlClock() : start_(SDL_GetTicks64()) {}
  std::uint64_t millis() const override { return SDL_GetTicks64() - start_; }

 private:
  std::uint64_t start_;
};

class LocalCalendar final : public Calendar {
 public:
  DateTime now() const override;
};

// True for an absolute http or https URL with a host and no spaces or control
// characters.
bool isWebUrl(std::string_view url);

class SdlUrlOpener final : public UrlOpener {
 public:
  // Refuses anything but a web URL (false, with a log line).
  bool open(const std::string& url) override;
};

// Records the request and wakes the window loop with an SDL_QUIT event.
class SdlExit final : public AppExit {
 public:
  void quit() override;
  bool requested() const { return requested_; }

 private:
  bool requested_ = false;
};

}  // namespace rt::sdl
