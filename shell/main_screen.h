#pragma once
// The main screen: the greeting, the school, the platform's message box, the
// voice link and the unit button.

#include <string>
#include <string_view>

#include "shell/shell.h"

namespace shell {

class MainStay : public Stay {
 public:
  explicit MainStay(Shell& shell);

  // Click of `btn_url_voz`: opens the voice address with the user id.
  void goURLVOZ();
};

// Every occurrence of `search` replaced, scanning from the left without
// overlaps. An empty search text changes nothing.
std::string strReplace(std::string_view text, std::string_view search, std::string_view replacement);

// Percent-encodes a query value: unreserved characters stay, every other
// byte becomes %XX.
std::string percentEncode(std::string_view value);

// The voice address with `id_usuario` added to its query, or "" when the
// address is not an absolute http or https URL (it is never opened then).
std::string voiceAddress(std::string_view address, std::string_view userId);

}  // namespace shell
