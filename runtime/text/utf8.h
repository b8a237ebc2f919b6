#pragma once
// UTF-8 helpers for text fields. Text is kept byte for byte as given; nothing
// here trims, folds case or normalises. Invalid input is read as the Unicode
// "maximal subpart" rule reads it: each broken piece counts as one code point
// and sanitises to one U+FFFD, so counting, backspace and masking agree with
// what a sanitised copy would show.

#include <cstddef>
#include <string>
#include <string_view>

namespace rt::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;
inline constexpr std::string_view kBullet = "\xE2\x80\xA2";  // U+2022

// One decoded unit: a code point, or a broken piece (valid == false, codePoint
// == kReplacement) of `length` >= 1 bytes.
struct Unit {
  char32_t codePoint = 0;
  std::size_t length = 0;
  bool valid = false;
};

// Decodes the unit starting at byte `pos`; length 0 when pos is at or past the end.
Unit decode(std::string_view text, std::size_t pos);

// True for Unicode scalar values (not a surrogate, at most U+10FFFF).
bool isScalar(char32_t codePoint);

// Appends the encoding of `codePoint`; a non-scalar appends U+FFFD.
void append(std::string& out, char32_t codePoint);

bool isValid(std::string_view text);

// A copy with every broken piece replaced by U+FFFD; valid text is unchanged.
std::string sanitize(std::string_view text);

std::size_t countCodePoints(std::string_view text);

// The byte offset just after the first `codePoints` code points (the size of
// the text when it has fewer).
std::size_t byteOffset(std::string_view text, std::size_t codePoints);

// Removes the last code point (all its bytes); false when `text` is empty.
bool removeLast(std::string& text);

// One bullet per code point, for showing a password.
std::string mask(std::string_view text, std::string_view bullet = kBullet);

// The first `maxCodePoints` code points, never cutting one in half.
std::string truncate(std::string_view text, std::size_t maxCodePoints);

}  // namespace rt::utf8
