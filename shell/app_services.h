#pragma once
// What the application hands to the shell and to content through the
// binders: the HTTP client, the discovery address and the content setup.

#include <string>

#include "runtime/content/content_loader.h"
#include "runtime/net/http.h"

namespace rt {

struct AppServices {
  HttpClient* http = nullptr;
  // The platform's discovery address (a build setting).
  std::string discoveryUrl;
  // What the content host's loader needs: directory, scheduler, services.
  ContentSetup content;
};

}  // namespace rt
