/*
 * Serialises an XmlElement tree to indented text. writeXml recurses through writeElement, which
 * passes each value through cleanXmlValue before an escaping function appends it to the one shared
 * output string. Cleaning leaves well-formed UTF-8, whose multi-byte sequences contain no ASCII
 * bytes, so the escaping functions can work byte by byte.
 */
#include "platform/xml_writer.h"

namespace platform {

namespace {

bool isXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

bool isEdgeBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Length of the well-formed UTF-8 sequence at s[i] and its code point; 0 when
// the bytes there are not one.
std::size_t decodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  unsigned char lead = b(0);
  // The lead byte's high bits give the length: 0xE2 >> 4 is 0xE, so 3 bytes. A continuation byte
  // such as 0x82 fits no pattern and gives 0.
  std::size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                                   : (lead >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  cp = len == 1 ? lead : len == 2 ? (lead & 0x1F) : len == 3 ? (lead & 0x0F) : (lead & 0x07);
  for (std::size_t k = 1; k < len; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(k) & 0x3F);
  }
  // Smallest code point for each length: C0 80 decodes to 0, below the 0x80 that two bytes
  // require, and is rejected.
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;  // overlong, surrogate
  return len;
}

// Names go out as given, so they must already be valid XML names; only values are cleaned and
// escaped.
void writeElement(std::string& out, const XmlElement& e, std::size_t depth) {
  out.append(depth * 2, ' ');
  out += '<';
  out += e.name;
  for (const auto& [name, value] : e.attributes) {
    out += ' ';
    out += name;
    out += "=\"";
    appendEscapedAttribute(out, cleanXmlValue(value));
    out += '"';
  }
  if (!e.children.empty()) {
    out += '>';
    for (const XmlElement& child : e.children) {
      out += '\n';
      writeElement(out, child, depth + 1);
    }
    out += '\n';
    out.append(depth * 2, ' ');
  } else {
    std::string text = cleanXmlValue(e.text);
    if (text.empty()) {
      out += "/>";
      return;
    }
    out += '>';
    appendEscapedText(out, text);
  }
  out += "</";
  out += e.name;
  out += '>';
}

}  // namespace

XmlElement xmlValue(std::string name, std::string_view value) {
  XmlElement e;
  e.name = std::move(name);
  e.text = std::string(value);
  return e;
}

std::string cleanXmlValue(std::string_view value) {
  std::string kept;
  kept.reserve(value.size());
  for (std::size_t i = 0; i < value.size();) {
    char32_t cp = 0;
    std::size_t len = decodeUtf8(value, i, cp);
    if (len == 0) {
      // Skipping a single byte lets decoding resume at once: in E2 41 the E2 is dropped and the
      // "A" survives.
      ++i;  // a stray byte of broken UTF-8
      continue;
    }
    if (isXmlChar(cp)) kept.append(value.substr(i, len));
    i += len;
  }
  // Trimming follows the filtering, so a blank that stood behind a dropped control character goes
  // too.
  std::size_t begin = 0;
  std::size_t end = kept.size();
  while (begin < end && isEdgeBlank(kept[begin])) ++begin;
  while (end > begin && isEdgeBlank(kept[end - 1])) --end;
  return kept.substr(begin, end - begin);
}

void appendEscapedText(std::string& out, std::string_view cleaned) {
  for (char c : cleaned) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
}

void appendEscapedAttribute(std::string& out, std::string_view cleaned) {
  for (char c : cleaned) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '"': out += "&quot;"; break;
      // Written literally, these three would be turned into spaces by a parser's attribute-value
      // normalization.
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      case '\t': out += "&#9;"; break;
      default: out += c;
    }
  }
}

std::string writeXml(const XmlElement& root) {
  std::string out;
  writeElement(out, root, 0);
  return out;
}

}  // namespace platform
