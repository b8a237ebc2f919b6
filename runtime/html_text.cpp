// Interim: plain text only, until the subset parser lands.
#include "runtime/html_text.h"

namespace rt {

std::string StyledText::plain() const {
  std::string out;
  for (const auto& r : runs) out += r.text;
  return out;
}

StyledText parseHtmlSubset(std::string_view html, const TextStyle& base) {
  StyledText t;
  t.runs.push_back({std::string(html), base});
  return t;
}

}  // namespace rt
