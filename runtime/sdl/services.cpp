/*
 * Reads the local time, opens web addresses after isWebUrl() has accepted them, and turns a quit
 * request into a flag and an SDL event.
 */
#include "runtime/sdl/services.h"

#include <ctime>

#include "runtime/base/log.h"

namespace rt::sdl {

DateTime LocalCalendar::now() const {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // tm counts years from 1900 and months from 0: tm_year 100 with tm_mon 0 becomes 2000 and 1.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

bool isWebUrl(std::string_view url) {
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      char c = url[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != prefix[i]) return false;
    }
    return true;
  };
  std::size_t hostAt = 0;
  if (startsWithNoCase("http://")) {
    hostAt = 7;
  } else if (startsWithNoCase("https://")) {
    hostAt = 8;
  } else {
    return false;
  }
  for (char c : url) {
    // Compared as unsigned, so UTF-8 bytes from 0x80 up pass and are not taken for negative values
    // below 0x20.
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return false;
  }
  // A host must follow the scheme.
  return hostAt < url.size() && url[hostAt] != '/' && url[hostAt] != '?' && url[hostAt] != '#';
}

bool SdlUrlOpener::open(const std::string& url) {
  if (!isWebUrl(url)) {
    logError("url opener", "refused an address that is not http or https");
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    logError("url opener", SDL_GetError());
    return false;
  }
  return true;
}

void SdlExit::quit() {
  // Set before the event is pushed, so requested() is already true when the event is handled, and
  // holds even if the push fails.
  requested_ = true;
  SDL_Event ev{};
  ev.type = SDL_QUIT;
  SDL_PushEvent(&ev);
}

}  // namespace rt::sdl
