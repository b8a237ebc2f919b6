#include "runtime/text/html_text.h"

#include <algorithm>
#include <array>
#include <optional>

#include "runtime/text/utf8.h"

namespace rt {

std::string StyledText::plain() const {
  std::string out;
  for (const TextRun& run : runs) out += run.text;
  return out;
}

namespace {

// Font sizes outside this range are ignored (the enclosing size stays).
constexpr int kMaxFontSize = 200;
// Longest entity name we look at before deciding it is not one.
constexpr std::size_t kMaxEntityLength = 10;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

bool startsWithNoCase(std::string_view s, std::size_t pos, std::string_view prefix) {
  if (s.size() - pos < prefix.size()) return false;
  for (std::size_t k = 0; k < prefix.size(); ++k) {
    if (lower(s[pos + k]) != prefix[k]) return false;
  }
  return true;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads an entity at `pos` (which holds '&'). Returns the decoded code point
// and the entity's length, or nothing when it is not a well-formed entity.
struct Entity {
  char32_t codePoint;
  std::size_t length;
};

std::optional<Entity> readEntity(std::string_view s, std::size_t pos) {
  std::size_t i = pos + 1;
  if (i < s.size() && s[i] == '#') {
    ++i;
    const bool hex = i < s.size() && (s[i] == 'x' || s[i] == 'X');
    if (hex) ++i;
    const std::size_t digitsStart = i;
    std::uint64_t value = 0;
    for (; i < s.size(); ++i) {
      const int d = hex ? hexValue(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
      if (d < 0) break;
      // Saturates: any longer number is out of range all the same.
      value = std::min<std::uint64_t>(value * (hex ? 16 : 10) + d, 0x110000);
    }
    if (i == digitsStart || i >= s.size() || s[i] != ';') return {};
    char32_t cp = static_cast<char32_t>(value);
    // NUL, surrogates, values past U+10FFFF and control characters other than
    // white space cannot be shown: they become U+FFFD.
    const bool control = (cp < 0x20 && !isSpace(static_cast<char>(cp))) || (cp >= 0x7F && cp < 0xA0);
    if (!utf8::isScalar(cp) || cp == 0 || control) cp = utf8::kReplacement;
    return Entity{cp, i - pos + 1};
  }

  while (i < s.size() && i - pos <= kMaxEntityLength && isAlpha(s[i])) ++i;
  if (i >= s.size() || s[i] != ';') return {};
  struct Named {
    std::string_view name;
    char32_t codePoint;
  };
  static constexpr Named kNamed[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0},
  };
  const std::string_view name = s.substr(pos + 1, i - pos - 1);
  for (const Named& n : kNamed) {
    if (name == n.name) return Entity{n.codePoint, i - pos + 1};
  }
  return {};
}

// Decodes the entities of an attribute value; malformed ones stay as written.
std::string decodeEntities(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '&') {
      if (auto e = readEntity(s, i)) {
        utf8::append(out, e->codePoint);
        i += e->length;
        continue;
      }
    }
    out += s[i++];
  }
  return out;
}

struct Attribute {
  std::string name;  // lower case
  std::string value;
};

struct Tag {
  std::string name;  // lower case
  bool closing = false;
  bool selfClosing = false;
  std::vector<Attribute> attributes;
};

// Reads the inside of a tag, between '<' and '>'.
Tag readTag(std::string_view inside) {
  Tag tag;
  std::size_t i = 0;
  if (i < inside.size() && inside[i] == '/') {
    tag.closing = true;
    ++i;
  }
  const std::size_t nameStart = i;
  while (i < inside.size() && !isSpace(inside[i]) && inside[i] != '/') ++i;
  tag.name = lowered(inside.substr(nameStart, i - nameStart));

  while (i < inside.size()) {
    while (i < inside.size() && (isSpace(inside[i]) || inside[i] == '/')) {
      if (inside[i] == '/') tag.selfClosing = true;
      ++i;
    }
    if (i >= inside.size()) break;
    tag.selfClosing = false;
    const std::size_t attrStart = i;
    while (i < inside.size() && !isSpace(inside[i]) && inside[i] != '=' && inside[i] != '/') ++i;
    Attribute attr{lowered(inside.substr(attrStart, i - attrStart)), {}};
    while (i < inside.size() && isSpace(inside[i])) ++i;
    if (i < inside.size() && inside[i] == '=') {
      ++i;
      while (i < inside.size() && isSpace(inside[i])) ++i;
      if (i < inside.size() && (inside[i] == '"' || inside[i] == '\'')) {
        const char quote = inside[i++];
        const std::size_t end = std::min(inside.find(quote, i), inside.size());
        attr.value = decodeEntities(inside.substr(i, end - i));
        i = end + 1;
      } else {
        const std::size_t valueStart = i;
        while (i < inside.size() && !isSpace(inside[i])) ++i;
        attr.value = decodeEntities(inside.substr(valueStart, i - valueStart));
      }
    }
    if (!attr.name.empty()) tag.attributes.push_back(std::move(attr));
  }
  return tag;
}

// Finds the '>' that ends a tag starting at `pos` ('<'), skipping quoted
// attribute values; npos when the tag never ends.
std::size_t tagEnd(std::string_view s, std::size_t pos) {
  char quote = 0;
  char lastSeen = 0;  // the last character before this one that is not white space
  for (std::size_t i = pos + 1; i < s.size(); ++i) {
    const char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '>') {
      return i;
    } else if ((c == '"' || c == '\'') && lastSeen == '=') {
      // Only a quote that opens an attribute value counts.
      quote = c;
    }
    if (!isSpace(c)) lastSeen = c;
  }
  return std::string_view::npos;
}

std::optional<std::uint32_t> parseColor(std::string_view v) {
  if (v.size() != 7 || v[0] != '#') return {};
  std::uint32_t rgb = 0;
  for (char c : v.substr(1)) {
    const int d = hexValue(c);
    if (d < 0) return {};
    rgb = (rgb << 4) | static_cast<std::uint32_t>(d);
  }
  return rgb;
}

std::optional<int> parseSize(std::string_view v) {
  if (v.empty() || v.size() > 3) return {};
  int n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return {};
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > kMaxFontSize) return {};
  return n;
}

// Entries on the stack of open styled elements (elements of one name and
// style opened directly inside each other share one): enough for any real
// message, and a bound on what a hostile one can make the reader keep.
constexpr std::size_t kMaxOpenEntries = 256;

// The elements that carry a style; only these are kept open.
enum class Styled : std::uint8_t { Bold, Italic, Underline, Font };
constexpr std::size_t kStyledCount = 4;

std::optional<Styled> styledOf(std::string_view name) {
  if (name == "b") return Styled::Bold;
  if (name == "i") return Styled::Italic;
  if (name == "u") return Styled::Underline;
  if (name == "font") return Styled::Font;
  return {};
}

class Builder {
 public:
  explicit Builder(const TextStyle& base) { stack_.push_back({std::nullopt, base, 1}); }

  void text(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (isSpace(s[i])) {
        space();
      } else {
        const std::size_t start = i;
        while (i + 1 < s.size() && !isSpace(s[i + 1])) ++i;
        word(s.substr(start, i - start + 1));
      }
    }
  }

  void codePoint(char32_t cp) {
    if (cp < 0x80 && isSpace(static_cast<char>(cp))) {
      space();
      return;
    }
    std::string s;
    utf8::append(s, cp);
    word(s);
  }

  void lineBreak() {
    pendingSpace_.reset();
    pendingParagraph_ = false;
    runs_.push_back({"\n", style()});
  }

  // A paragraph edge: one line break, only between pieces of text.
  void paragraph() {
    pendingSpace_.reset();
    pendingParagraph_ = true;
  }

  // An element opened directly inside one of its name and style (<b><b>)
  // shares its entry. One that would need an entry past kMaxOpenEntries is
  // ignored: its text keeps the style around it, and its close is ignored.
  void open(Styled tag, const TextStyle& s) {
    if (stack_.size() > 1 && stack_.back().tag == tag && stack_.back().style == s) {
      ++openCount_[index(tag)];
      ++stack_.back().repeat;
      return;
    }
    if (stack_.size() > kMaxOpenEntries) {
      ++ignored_[index(tag)];
      return;
    }
    ++openCount_[index(tag)];
    stack_.push_back({tag, s, 1});
  }

  // Closes the innermost open element of that name and everything opened
  // inside it; a close without an open is ignored. The count of open
  // elements by name answers the second case at once, and the first pops
  // only what it closes, so a whole text is read in linear time.
  void close(Styled tag) {
    if (ignored_[index(tag)] > 0) {
      --ignored_[index(tag)];
      return;
    }
    if (openCount_[index(tag)] == 0) return;
    // Ignored elements were opened inside the innermost entry: they end with it.
    ignored_.fill(0);
    while (stack_.size() > 1) {
      Open& top = stack_.back();
      if (top.tag != tag) {
        openCount_[index(*top.tag)] -= top.repeat;
        stack_.pop_back();
        continue;
      }
      --openCount_[index(tag)];
      if (--top.repeat == 0) stack_.pop_back();
      return;
    }
  }

  const TextStyle& style() const { return stack_.back().style; }

  StyledText finish() { return StyledText{std::move(runs_)}; }

 private:
  struct Open {
    std::optional<Styled> tag;  // none for the outside style
    TextStyle style;
    std::size_t repeat = 1;  // elements of this entry
  };
  static std::size_t index(Styled tag) { return static_cast<std::size_t>(tag); }

  bool atLineStart() const { return runs_.empty() || runs_.back().text == "\n"; }

  void space() {
    if (!atLineStart() && !pendingSpace_ && !pendingParagraph_) pendingSpace_ = style();
  }

  void word(std::string_view w) {
    if (pendingParagraph_) {
      pendingParagraph_ = false;
      if (!atLineStart()) runs_.push_back({"\n", style()});
    }
    if (pendingSpace_) {
      const TextStyle s = *pendingSpace_;
      pendingSpace_.reset();
      add(" ", s);
    }
    add(w, style());
  }

  void add(std::string_view s, const TextStyle& st) {
    if (!runs_.empty() && runs_.back().style == st && runs_.back().text != "\n") {
      runs_.back().text += s;
    } else {
      runs_.push_back({std::string(s), st});
    }
  }

  std::vector<Open> stack_;
  std::array<std::size_t, kStyledCount> openCount_{};
  std::array<std::size_t, kStyledCount> ignored_{};
  std::vector<TextRun> runs_;
  std::optional<TextStyle> pendingSpace_;
  bool pendingParagraph_ = false;
};

std::string_view canonicalName(std::string_view name) {
  if (name == "strong") return "b";
  if (name == "em") return "i";
  return name;
}

void applyTag(Builder& out, const Tag& tag) {
  const std::string_view name = canonicalName(tag.name);
  if (name == "br") {
    out.lineBreak();
    return;
  }
  if (name == "p") {
    out.paragraph();
    return;
  }
  const std::optional<Styled> styled = styledOf(name);
  if (!styled) return;
  if (tag.closing) {
    out.close(*styled);
    return;
  }
  // <b/> opens nothing and closes nothing.
  if (tag.selfClosing) return;
  TextStyle s = out.style();
  if (*styled == Styled::Bold) s.bold = true;
  if (*styled == Styled::Italic) s.italic = true;
  if (*styled == Styled::Underline) s.underline = true;
  if (*styled == Styled::Font) {
    for (const Attribute& a : tag.attributes) {
      if (a.name == "color") {
        if (auto c = parseColor(a.value)) s.color = *c;
      } else if (a.name == "size") {
        if (auto n = parseSize(a.value)) s.size = *n;
      }
    }
  }
  out.open(*styled, s);
}

// Skips the content of a raw-text element (script, style) up to and including
// its closing tag; the end of the text when it is never closed.
std::size_t skipRawText(std::string_view s, std::size_t pos, std::string_view name) {
  const std::string closing = "</" + std::string(name);
  for (std::size_t i = pos; i < s.size(); ++i) {
    if (s[i] != '<' || !startsWithNoCase(s, i, closing)) continue;
    const std::size_t after = i + closing.size();
    if (after < s.size() && (isAlpha(s[after]) || s[after] == '-')) continue;
    const std::size_t end = tagEnd(s, i);
    return end == std::string_view::npos ? s.size() : end + 1;
  }
  return s.size();
}

}  // namespace

StyledText parseHtmlSubset(std::string_view html, const TextStyle& base) {
  // Plain ASCII is valid UTF-8 as it stands: only other text is cleaned.
  const bool ascii = std::all_of(html.begin(), html.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const std::string clean = ascii ? std::string() : utf8::sanitize(html);
  const std::string_view s = ascii ? html : std::string_view(clean);
  Builder out(base);
  int openCdata = 0;
  // Once a tag runs to the end of the text unclosed, no later '<' can close
  // either; reading the rest as text keeps the parse linear.
  bool tagsEnded = false;
  std::size_t textStart = 0;
  std::size_t i = 0;

  auto flushText = [&](std::size_t end) {
    if (end > textStart) out.text(s.substr(textStart, end - textStart));
  };

  while (i < s.size()) {
    const char c = s[i];
    if (c == '&') {
      if (auto e = readEntity(s, i)) {
        flushText(i);
        out.codePoint(e->codePoint);
        i += e->length;
        textStart = i;
        continue;
      }
      ++i;
      continue;
    }
    if (c == ']' && openCdata > 0 && s.compare(i, 3, "]]>") == 0) {
      flushText(i);
      --openCdata;
      i += 3;
      textStart = i;
      continue;
    }
    if (c != '<' || i + 1 >= s.size()) {
      ++i;
      continue;
    }
    const char next = s[i + 1];
    if (next == '!' && s.compare(i, 4, "<!--") == 0) {
      // A comment that never ends hides the rest, as in HTML.
      flushText(i);
      const std::size_t end = s.find("-->", i + 4);
      i = end == std::string_view::npos ? s.size() : end + 3;
      textStart = i;
      continue;
    }
    if (next == '!' && s.compare(i, 9, "<![CDATA[") == 0) {
      // The markers are dropped; what they wrap is read like the rest.
      flushText(i);
      ++openCdata;
      i += 9;
      textStart = i;
      continue;
    }
    const bool markup = isAlpha(next) || next == '!' || next == '?' ||
                        (next == '/' && i + 2 < s.size() && isAlpha(s[i + 2]));
    const std::size_t end = markup && !tagsEnded ? tagEnd(s, i) : std::string_view::npos;
    if (end == std::string_view::npos) {
      // "a < b", or a tag that never closes: shown as written.
      if (markup) tagsEnded = true;
      ++i;
      continue;
    }
    flushText(i);
    const std::size_t start = i;
    i = end + 1;
    // <!DOCTYPE ...> and <?...?> are dropped like any unknown markup.
    if (next != '!' && next != '?') {
      const Tag tag = readTag(s.substr(start + 1, end - start - 1));
      if (!tag.closing && (tag.name == "script" || tag.name == "style")) {
        if (!tag.selfClosing) i = skipRawText(s, i, tag.name);
      } else {
        applyTag(out, tag);
      }
    }
    textStart = i;
  }
  flushText(s.size());
  return out.finish();
}

}  // namespace rt
