#include "runtime/text_field.h"

#include <cstdint>

// Interim UTF-8 helpers until the shared ones land.
namespace rt::utf8 {
namespace {
bool isCont(unsigned char c) { return (c & 0xC0) == 0x80; }
std::string sanitize(std::string_view s) { return std::string(s); }
size_t length(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) n += !isCont(c);
  return n;
}
std::string truncate(std::string_view s, size_t n) {
  size_t count = 0, i = 0;
  for (; i < s.size(); ++i) {
    if (!isCont(static_cast<unsigned char>(s[i]))) {
      if (count == n) break;
      ++count;
    }
  }
  return std::string(s.substr(0, i));
}
std::string mask(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < length(s); ++i) out += "\u2022";
  return out;
}
void popBack(std::string& s) {
  while (!s.empty() && isCont(static_cast<unsigned char>(s.back()))) s.pop_back();
  if (!s.empty()) s.pop_back();
}
}  // namespace
}  // namespace rt::utf8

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
    int room = maxChars - static_cast<int>(utf8::length(text_));
    if (room <= 0) return;
    add = utf8::truncate(add, static_cast<size_t>(room));
  }
  text_ += add;
  html_ = false;
  restyle();
}

void TextField::backspace() {
  utf8::popBack(text_);
  restyle();
}

}  // namespace rt
