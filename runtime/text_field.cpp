#include "runtime/text_field.h"

#include "runtime/utf8.h"

namespace rt {

void TextField::setText(std::string_view text) {
  text_ = utf8::sanitize(text);
  html_ = false;
  restyle();
}

void TextField::setHtmlText(std::string_view html) {
  html_ = true;
  styled_ = parseHtmlSubset(html, style);
  text_ = styled_.plain();
}

void TextField::restyle() {
  styled_.runs.clear();
  if (!text_.empty()) styled_.runs.push_back({text_, style});
}

std::string TextField::displayText() const { return masked ? utf8::mask(text_) : text_; }

void TextField::typeText(std::string_view typed) {
  std::string add = utf8::sanitize(typed);
  if (!multiline) {
    std::erase(add, '\n');
    std::erase(add, '\r');
  }
  if (maxChars > 0) {
    int room = maxChars - static_cast<int>(utf8::countCodePoints(text_));
    if (room <= 0) return;
    add = utf8::truncate(add, static_cast<size_t>(room));
  }
  text_ += add;
  html_ = false;
  restyle();
}

void TextField::backspace() {
  utf8::removeLast(text_);
  restyle();
}

}  // namespace rt
