#pragma once
// The safe HTML subset that text fields render: paragraphs, line breaks, bold,
// italic, underline, font colour and size, and entities. Anything else is
// dropped as markup while its text is kept; nothing is ever fetched, and links
// are inert (their text shows, the address is ignored).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct TextStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::uint32_t color = 0x000000;  // 0xRRGGBB
  int size = 0;                    // points; 0 means the field's own size
  bool operator==(const TextStyle&) const = default;
};

// A piece of text with one style. A run whose text is "\n" is a line break.
struct TextRun {
  std::string text;  // UTF-8
  TextStyle style;
  bool operator==(const TextRun&) const = default;
};

struct StyledText {
  std::vector<TextRun> runs;
  // The text without markup: runs joined, line breaks as "\n".
  std::string plain() const;
  bool operator==(const StyledText&) const = default;
};

// Parses `html` with `base` as the style outside any tag. Never fails:
// unknown tags are ignored, unclosed tags end at the end of the text,
// malformed entities stay as written. Styled elements nested more than 256
// deep (counting elements of one name and style directly inside each other
// once) are ignored with their closes. Time is linear in the text.
StyledText parseHtmlSubset(std::string_view html, const TextStyle& base = {});

}  // namespace rt
