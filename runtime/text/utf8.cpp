/*
 * Walks UTF-8 text unit by unit, where a unit is one code point or one malformed stretch that
 * counts as a single replacement character. Counting, cutting, masking and repairing all advance
 * by the length that decode reports, so they agree on where units begin. Text that is already
 * valid passes through repair unchanged.
 */
#include "runtime/text/utf8.h"

namespace rt::utf8 {
namespace {

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

// Before the end of the text the length is at least 1, even for bad bytes, so the loops that add
// it always move on.
Unit decode(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return {};
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) return {lead, 1, true};

  std::size_t need = 0;
  char32_t cp = 0;
  // The allowed range of the second byte excludes overlong forms, surrogates
  // and values past U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    cp = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    cp = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return {kReplacement, 1, false};
  }

  std::size_t len = 1;
  for (std::size_t k = 0; k < need; ++k, ++len) {
    const std::size_t i = pos + len;
    if (i >= text.size()) return {kReplacement, len, false};
    const unsigned char b = byte(i);
    const bool ok = k == 0 ? (b >= lo && b <= hi) : isContinuation(b);
    // The bad byte is left out of the length and starts the next unit: E2 41 reads as one
    // replacement and then the letter A.
    if (!ok) return {kReplacement, len, false};
    // For E2 82 AC the value grows from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, len, true};
}

bool isScalar(char32_t cp) { return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF); }

void append(std::string& out, char32_t cp) {
  // A surrogate or a value past U+10FFFF would make the output malformed.
  if (!isScalar(cp)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool isValid(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Unit u = decode(text, i);
    if (!u.valid) return false;
    i += u.length;
  }
  return true;
}

std::string sanitize(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Unit u = decode(text, i);
    if (u.valid) {
      out.append(text.substr(i, u.length));
    } else {
      // One bad byte can become three, so the result may outgrow the reserved size.
      append(out, kReplacement);
    }
    i += u.length;
  }
  return out;
}

std::size_t countCodePoints(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++n) i += decode(text, i).length;
  return n;
}

// Stops at the end when the text is shorter, so the result is a valid position for substr.
std::size_t byteOffset(std::string_view text, std::size_t codePoints) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < codePoints && i < text.size(); ++n) i += decode(text, i).length;
  return i;
}

bool removeLast(std::string& text) {
  if (text.empty()) return false;
  // A unit is at most 4 bytes and always starts at a byte that is not a
  // continuation byte, unless it is a stray continuation byte of its own; so
  // decoding forward from the last such byte in the final four finds the
  // same boundaries as decoding from the start.
  const std::size_t end = text.size();
  std::size_t from = end - 1;
  // With 6 bytes this visits indexes 5 down to 2; if all four are continuation bytes, from keeps
  // pointing at the last byte.
  for (std::size_t i = end; i-- > (end > 4 ? end - 4 : 0);) {
    if (!isContinuation(static_cast<unsigned char>(text[i]))) {
      from = i;
      break;
    }
  }
  std::size_t last = from;
  // More than one unit may remain: in C3 A9 80 the pair is one and the stray 80 another, and only
  // the 80 is erased.
  for (std::size_t i = from; i < end;) {
    last = i;
    i += decode(text, i).length;
  }
  text.erase(last);
  return true;
}

std::string mask(std::string_view text, std::string_view bullet) {
  std::string out;
  const std::size_t n = countCodePoints(text);
  out.reserve(n * bullet.size());
  for (std::size_t k = 0; k < n; ++k) out.append(bullet);
  return out;
}

// Text within the limit comes back whole.
std::string truncate(std::string_view text, std::size_t maxCodePoints) {
  return std::string(text.substr(0, byteOffset(text, maxCodePoints)));
}

}  // namespace rt::utf8
