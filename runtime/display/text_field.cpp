/*
 * Keeps a field's plain text and its drawable runs in step. Plain edits change text_ first and
 * then call restyle(), which rebuilds the runs and marks the display; HTML goes the other way,
 * with the runs parsed first and text_ derived from them. Masking touches only what displayText()
 * returns, never the stored text.
 */
#include "runtime/display/text_field.h"

#include "runtime/text/utf8.h"

namespace rt {

void TextField::setText(std::string_view text) {
  std::string clean = utf8::sanitize(text);
  // The same plain text in the same base style changes nothing.
  if (!html_ && clean == text_ && (styled_.runs.empty() || styled_.runs[0].style == style)) return;
  text_ = std::move(clean);
  html_ = false;
  restyle();
}

void TextField::setHtmlText(std::string_view html) {
  StyledText styled = parseHtmlSubset(html, style);
  if (html_ && styled == styled_) return;
  html_ = true;
  styled_ = std::move(styled);
  text_ = styled_.plain();
  changes::markDisplay();
}

void TextField::restyle() {
  styled_.runs.clear();
  if (!text_.empty()) styled_.runs.push_back({text_, style});
  changes::markDisplay();
}

std::string TextField::displayText() const { return masked ? utf8::mask(text_) : text_; }

void TextField::typeText(std::string_view typed) {
  std::string add = utf8::sanitize(typed);
  if (!multiline) {
    std::erase(add, '\n');
    std::erase(add, '\r');
  }
  // Counted after line breaks are stripped, so those use up no room. With maxChars 5 and three
  // characters held, typing "abcd" appends "ab".
  if (maxChars > 0) {
    int room = maxChars - static_cast<int>(utf8::countCodePoints(text_));
    if (room <= 0) return;
    add = utf8::truncate(add, static_cast<size_t>(room));
  }
  if (add.empty() && !html_) return;
  text_ += add;
  html_ = false;
  restyle();
}

void TextField::backspace() {
  if (!utf8::removeLast(text_)) return;
  restyle();
}

}  // namespace rt
