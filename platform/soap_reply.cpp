#include "platform/soap_reply.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <unordered_set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/xml_names.h"
#include "platform/xml_writer.h"

namespace platform {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A parsed value without the white space at both ends.
std::string_view trimmedValue(const char* s) {
  while (isBlank(*s)) ++s;
  std::size_t n = std::strlen(s);
  while (n > 0 && isBlank(s[n - 1])) --n;
  return {s, n};
}

// A node's text is white space alone (stops at the first other character).
bool allBlank(const char* s) {
  for (; *s != '\0'; ++s) {
    if (!isBlank(*s)) return false;
  }
  return true;
}

// ---- well-formedness the parser does not check ----

bool allowedCharRef(std::string_view digits, int base) {
  if (digits.empty() || digits.size() > 8) return false;
  unsigned long cp = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, base);
  if (ec != std::errc() || end != digits.data() + digits.size()) return false;
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
         (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

bool validReference(std::string_view ref) {
  if (ref == "amp" || ref == "lt" || ref == "gt" || ref == "quot" || ref == "apos") return true;
  if (ref.size() >= 2 && ref[0] == '#') {
    if (ref[1] == 'x') return allowedCharRef(ref.substr(2), 16);
    return allowedCharRef(ref.substr(1), 10);
  }
  return false;
}

// The length of the reference that starts at t[at] ('&'), 0 when it is not
// one XML allows (XML's five entities and character references of allowed
// characters; no DOCTYPE can declare more).
std::size_t referenceLength(std::string_view t, std::size_t at) {
  std::size_t semi = t.find(';', at + 1);
  if (semi == std::string_view::npos || semi - at > 12) return 0;
  return validReference(t.substr(at + 1, semi - at - 1)) ? semi - at + 1 : 0;
}

struct Flaw {
  std::size_t at = 0;
  const char* what = "";
};

// Byte classes of the scan below: XML 1.0 allows no control character but
// tab, LF and CR.
constexpr std::uint8_t kControl = 1;
constexpr std::array<std::uint8_t, 256> kClass = [] {
  std::array<std::uint8_t, 256> c{};
  for (int b = 0; b < 0x20; ++b) c[b] = kControl;
  c['\t'] = c['\n'] = c['\r'] = 0;
  return c;
}();

// The first position at or after i that holds a, b or c or a byte below
// 0x20 (n when none); 16 bytes at a time where the machine allows.
std::size_t skipTo(std::string_view t, std::size_t i, char a, char b, char c) {
  const std::size_t n = t.size();
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b), vc = _mm_set1_epi8(c);
  const __m128i low = _mm_set1_epi8(0x1F);
  for (; i + 16 <= n; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data() + i));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)),
                               _mm_or_si128(_mm_cmpeq_epi8(v, vc), _mm_cmpeq_epi8(_mm_min_epu8(v, low), v)));
    if (int mask = _mm_movemask_epi8(hit)) return i + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  for (; i < n; ++i) {
    char x = t[i];
    if (x == a || x == b || x == c || static_cast<unsigned char>(x) < 0x20) return i;
  }
  return n;
}

// What the parser lets through although XML 1.0 calls it not well-formed: a
// control character anywhere, a reference it keeps as literal text, a '<'
// inside an attribute value, and any markup declaration (a DOCTYPE is
// refused in any case). Comments, CDATA sections and processing instructions
// are skipped only where markup may start, never inside an attribute value.
std::optional<Flaw> lexicalFlaw(std::string_view t) {
  const std::size_t n = t.size();
  auto cls = [&](std::size_t i) { return kClass[static_cast<unsigned char>(t[i])]; };
  // The next byte at or after i that is one of a, b, c or a forbidden control character.
  auto next = [&](std::size_t i, char a, char b, char c) {
    for (;; ++i) {
      i = skipTo(t, i, a, b, c);
      if (i == n || t[i] == a || t[i] == b || t[i] == c || cls(i) == kControl) return i;
    }
  };
  constexpr const char* kBadReference = "unknown entity or bad character reference";
  std::size_t i = 0;
  for (;;) {
    i = next(i, '<', '&', '&');
    if (i == n) return std::nullopt;
    if (cls(i) == kControl) return Flaw{i, "control character"};
    if (t[i] == '&') {
      std::size_t length = referenceLength(t, i);
      if (length == 0) return Flaw{i, kBadReference};
      i += length;
      continue;
    }
    const char after = i + 1 < n ? t[i + 1] : '\0';
    std::string_view rest = after == '!' || after == '?' ? t.substr(i) : std::string_view();
    std::string_view open, close;
    if (rest.empty()) {
      // a start or end tag: below
    } else if (rest.starts_with("<!--")) {
      open = "<!--", close = "-->";
    } else if (rest.starts_with("<![CDATA[")) {
      open = "<![CDATA[", close = "]]>";
    } else if (rest.starts_with("<?")) {
      open = "<?", close = "?>";
    } else if (rest.starts_with("<!")) {
      return Flaw{i, "DOCTYPE or markup declaration"};
    }
    if (!open.empty()) {
      std::size_t end = t.find(close, i + open.size());
      std::size_t stop = end == std::string_view::npos ? n : end;
      std::size_t control = i;
      while (control < stop && cls(control) != kControl) ++control;
      if (control < stop) return Flaw{control, "control character"};
      if (end == std::string_view::npos) return std::nullopt;  // the parser reports it
      i = end + close.size();
      continue;
    }
    // A start or end tag, up to its '>' outside quotes.
    for (i = next(i + 1, '>', '"', '\''); i < n && t[i] != '>'; i = next(i, '>', '"', '\'')) {
      if (cls(i) == kControl) return Flaw{i, "control character"};
      const char quote = t[i];
      for (i = next(i + 1, quote, '<', '&'); i < n && t[i] != quote; i = next(i, quote, '<', '&')) {
        if (cls(i) == kControl) return Flaw{i, "control character"};
        if (t[i] == '<') return Flaw{i, "'<' in an attribute value"};
        std::size_t length = referenceLength(t, i);
        if (length == 0) return Flaw{i, kBadReference};
        i += length;
      }
      if (i < n) ++i;  // past the closing quote
    }
    if (i == n) return std::nullopt;  // the parser reports the open tag
    ++i;
  }
}

// What one pass over the raw text finds, 32 bytes at a time where the
// machine allows: the first control character XML 1.0 forbids (the size when
// none), whether any '&' occurs, and how many '=' (each attribute the parser
// keeps was written with one).
struct Survey {
  std::size_t control = 0;
  bool ampersand = false;
  std::size_t equals = 0;
};

Survey survey(std::string_view t) {
  const std::size_t n = t.size();
  Survey found;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i low = _mm_set1_epi8(0x1F), amp = _mm_set1_epi8('&'), eq = _mm_set1_epi8('=');
  const __m128i tab = _mm_set1_epi8('\t'), lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  const __m128i zero = _mm_setzero_si128();
  auto control = [&](__m128i v) {
    __m128i allowed = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, lf)), _mm_cmpeq_epi8(v, cr));
    return _mm_andnot_si128(allowed, _mm_cmpeq_epi8(_mm_min_epu8(v, low), v));
  };
  // '=' are counted per byte lane (at most two a step) and summed before a lane can overflow.
  auto sum = [&](__m128i lanes) {
    __m128i halves = _mm_sad_epu8(lanes, zero);
    return static_cast<std::size_t>(_mm_cvtsi128_si32(halves) + _mm_extract_epi16(halves, 4));
  };
  __m128i amps = zero, equals = zero;
  int steps = 0;
  for (; i + 32 <= n; i += 32) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data() + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data() + i + 16));
    amps = _mm_or_si128(amps, _mm_or_si128(_mm_cmpeq_epi8(a, amp), _mm_cmpeq_epi8(b, amp)));
    equals = _mm_sub_epi8(_mm_sub_epi8(equals, _mm_cmpeq_epi8(a, eq)), _mm_cmpeq_epi8(b, eq));
    if (++steps == 127) {
      found.equals += sum(equals);
      equals = zero;
      steps = 0;
    }
    if (_mm_movemask_epi8(_mm_or_si128(control(a), control(b))) != 0) break;  // the byte loop finds it
  }
  found.equals += sum(equals);
  found.ampersand = _mm_movemask_epi8(amps) != 0;
#endif
  for (; i < n; ++i) {
    if (kClass[static_cast<unsigned char>(t[i])] == kControl) break;
    if (t[i] == '&') found.ampersand = true;
    if (t[i] == '=') ++found.equals;
  }
  found.control = i;
  return found;
}

// The '=' of a leading XML declaration, whose pseudo-attributes the parser keeps nowhere.
std::size_t declarationEquals(std::string_view t) {
  if (!t.starts_with("<?xml")) return 0;
  std::size_t end = std::min(t.find("?>"), t.size());
  return static_cast<std::size_t>(std::count(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(end), '='));
}

// A repeated attribute name, or (when the text held no reference, so that
// every parsed value is as written) a '<' in an attribute value. `left`: at
// most how many attributes the document still holds; what this element
// holds is taken off.
const char* attributeFlaw(const pugi::xml_node& element, bool asWritten, std::size_t& left) {
  pugi::xml_attribute first = element.first_attribute();
  if (!first) return nullptr;
  // An element holds a few attributes: their names are compared pairwise,
  // and only a long list goes through a set.
  constexpr std::size_t kFew = 16;
  std::array<const char*, kFew> few;
  std::size_t count = 0;
  if (asWritten) {
    for (pugi::xml_attribute a = first; a; a = a.next_attribute()) {
      if (std::strchr(a.value(), '<') != nullptr) return "'<' in an attribute value";
    }
  }
  std::unordered_set<std::string_view> many;
  for (pugi::xml_attribute a = first; a; a = a.next_attribute()) {
    const char* name = a.name();
    if (count < kFew) {
      for (std::size_t i = 0; i < count; ++i) {
        if (std::strcmp(few[i], name) == 0) return "attribute repeated";
      }
      few[count] = name;
    } else {
      if (count == kFew) many.insert(few.begin(), few.end());
      if (!many.insert(name).second) return "attribute repeated";
    }
    ++count;
  }
  left = count <= left ? left - count : SIZE_MAX;  // SIZE_MAX: no bound known any more
  return nullptr;
}

bool isText(pugi::xml_node_type type) { return type == pugi::node_pcdata || type == pugi::node_cdata; }

// The text of a run of `length` adjacent texts: from the text or CDATA node
// `first` on, or (`fromValue`) the element `first`'s own value and then its
// leading text and CDATA children; `value` is the first one's.
std::string runText(pugi::xml_node first, const char* value, std::uint32_t length, bool fromValue) {
  if (length == 1) return std::string(trimmedValue(value));
  std::string run = value;
  for (pugi::xml_node n = fromValue ? first.first_child() : first.next_sibling(); --length > 0; n = n.next_sibling()) {
    run += n.value();
  }
  return std::string(trim(run));
}

}  // namespace

std::optional<double> readDecimal(std::string_view text) {
  std::string_view t = trim(text);
  // from_chars takes a '-' but no '+'.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  std::string_view digits = !t.empty() && t.front() == '-' ? t.substr(1) : t;
  // Digits with an optional fraction and exponent; no "inf", "nan" or hex.
  std::size_t i = 0;
  std::size_t mantissa = 0;
  while (i < digits.size() && digits[i] >= '0' && digits[i] <= '9') ++i, ++mantissa;
  if (i < digits.size() && digits[i] == '.') {
    ++i;
    while (i < digits.size() && digits[i] >= '0' && digits[i] <= '9') ++i, ++mantissa;
  }
  if (mantissa == 0) return std::nullopt;
  if (i < digits.size() && (digits[i] == 'e' || digits[i] == 'E')) {
    ++i;
    if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) ++i;
    std::size_t exponent = 0;
    while (i < digits.size() && digits[i] >= '0' && digits[i] <= '9') ++i, ++exponent;
    if (exponent == 0) return std::nullopt;
  }
  if (i != digits.size()) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

bool flagIsSet(std::string_view text) {
  std::optional<double> value = readDecimal(text);
  return value && *value == 1.0;
}

ReplyCursor ReplyCursor::child(std::size_t index) const {
  if (index_ == kMissing) {
    reply_->walkFailed_ = true;
    return {kMissing, reply_};
  }
  const SoapReply::Position& p = reply_->positions_[index_];
  if (p.isText || index >= p.count) return {kMissing, reply_};
  return {p.first + static_cast<std::uint32_t>(index), reply_};
}

bool ReplyCursor::walkThrough() const {
  if (index_ != kMissing) return true;
  reply_->walkFailed_ = true;
  return false;
}

std::size_t ReplyCursor::childCount() const {
  if (index_ == kMissing) return 0;
  const SoapReply::Position& p = reply_->positions_[index_];
  return p.isText ? 0 : p.count;
}

std::string ReplyCursor::text() const {
  if (index_ == kMissing) return {};
  const SoapReply::Position* p = &reply_->positions_[index_];
  if (!p->isText) {
    if (p->holdsElement) return reply_->markup(index_);
    if (p->count == 0) return {};
    p = &reply_->positions_[p->first];  // one text at most
  }
  if (p->count == 1) return std::string(trimmedValue(p->value));
  return runText(p->node, p->value, p->count, p->fromValue);
}

std::string_view ReplyCursor::name() const {
  if (index_ == kMissing || reply_->positions_[index_].isText) return {};
  return reply_->positions_[index_].node.name();
}

SoapReply::SoapReply(std::unique_ptr<pugi::xml_document> doc) : doc_(std::move(doc)) {}

SoapReply::SoapReply(const SoapReply& other) : doc_(std::make_unique<pugi::xml_document>()) {
  doc_->reset(*other.doc_);
  // The copy of a document that was indexed indexes the same way.
  index(false, other.positions_.size(), SIZE_MAX);
  walkFailed_ = other.walkFailed_;
}

SoapReply& SoapReply::operator=(const SoapReply& other) {
  if (this != &other) *this = SoapReply(other);
  return *this;
}

SoapReply::SoapReply(SoapReply&& other) noexcept = default;
SoapReply& SoapReply::operator=(SoapReply&& other) noexcept = default;
SoapReply::~SoapReply() = default;

const char* SoapReply::index(bool asWritten, std::size_t expected, std::size_t attributesLeft) {
  // Positions are added in place, past `added`; the vector grows (rarely)
  // by whole blocks and is cut to the count at the end.
  positions_.clear();
  positions_.resize(expected + 1);
  std::size_t added = 0;
  auto add = [&](pugi::xml_node node) -> Position& {
    if (added == positions_.size()) positions_.resize(2 * added);
    Position& p = positions_[added++];
    p.node = node;
    p.value = nullptr;
    p.first = 0;
    p.count = 0;
    p.isText = false;
    p.holdsElement = false;
    p.fromValue = false;
    return p;
  };
  pugi::xml_node root;
  for (pugi::xml_node c = doc_->first_child(); c && !root; c = c.next_sibling()) {
    if (c.type() == pugi::node_element) root = c;
  }
  add(root);
  // Breadth first, so that the children of each element lie side by side;
  // depths are counted level by level.
  std::size_t depth = 1;
  std::size_t levelEnd = 1;
  for (std::size_t at = 0; at < added; ++at) {
    if (at == levelEnd) {
      ++depth;
      levelEnd = added;
    }
    if (positions_[at].isText) continue;
    if (depth > kMaxReplyDepth) return "nested too deep";
    const pugi::xml_node element = positions_[at].node;
    // Once every attribute the text can hold was seen, no element further on holds one.
    if (attributesLeft != 0) {
      if (const char* flaw = attributeFlaw(element, asWritten, attributesLeft)) return flaw;
    }
    const auto first = static_cast<std::uint32_t>(added);
    bool holdsElement = false;
    // The open run of adjacent text and CDATA, counted when not white space
    // alone; the parser keeps a leading text on the element itself.
    pugi::xml_node runStart = element;
    const char* runValue = element.value();
    std::uint32_t runLength = *runValue != '\0' ? 1 : 0;
    bool runFromValue = true;
    bool runCounts = runLength != 0 && !allBlank(runValue);
    for (pugi::xml_node c = element.first_child();; c = c.next_sibling()) {
      const pugi::xml_node_type type = c.type();  // node_null past the last child
      if (isText(type)) {
        const char* value = c.value();
        if (runLength++ == 0) {
          runStart = c;
          runValue = value;
          runFromValue = false;
          runCounts = !allBlank(value);
        } else if (!runCounts) {
          runCounts = !allBlank(value);
        }
        continue;
      }
      if (runCounts) {
        Position& t = add(runStart);
        t.value = runValue;
        t.count = runLength;
        t.isText = true;
        t.fromValue = runFromValue;
      }
      runLength = 0;
      runCounts = false;
      if (type == pugi::node_null) break;
      if (type == pugi::node_element) {
        add(c);
        holdsElement = true;
      }
    }
    Position& p = positions_[at];
    p.first = first;
    p.count = static_cast<std::uint32_t>(added) - first;
    p.holdsElement = holdsElement;
  }
  positions_.resize(added);
  // The body, past a SOAP header; a fault as its first element.
  ReplyCursor first = envelope().child(0);
  body_ = first.present() && isSoapEnvelopeElement(positions_[first.index_].node, "Header")
              ? envelope().child(1).index_
              : first.index_;
  fault_ = false;
  if (body_ != ReplyCursor::kMissing) {
    const Position& b = positions_[body_];
    for (std::uint32_t i = 0; i < b.count && !b.isText; ++i) {
      const Position& c = positions_[b.first + i];
      if (c.isText) continue;
      fault_ = isSoapEnvelopeElement(c.node, "Fault");
      break;
    }
  }
  walkFailed_ = false;
  return nullptr;
}

std::string SoapReply::markup(std::uint32_t at) const {
  std::string out;
  appendMarkup(out, at);
  return out;
}

void SoapReply::appendMarkup(std::string& out, std::uint32_t at) const {
  const Position& p = positions_[at];
  const pugi::xml_node n = p.node;
  if (p.isText) {
    appendEscapedText(out, runText(n, p.value, p.count, p.fromValue));
    return;
  }
  out += '<';
  out += n.name();
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
    out += ' ';
    out += a.name();
    out += "=\"";
    appendEscapedAttribute(out, a.value());
    out += '"';
  }
  if (p.count == 0) {
    out += "/>";
    return;
  }
  out += '>';
  for (std::uint32_t i = 0; i < p.count; ++i) appendMarkup(out, p.first + i);
  out += "</";
  out += n.name();
  out += '>';
}

std::optional<SoapReply> SoapReply::read(std::string_view text, std::string* error) {
  auto fail = [&](std::string why, std::size_t at) {
    if (error) *error = why + " at " + std::to_string(at);
    return std::nullopt;
  };
  // Without any '&' no reference can hide, and what remains to be checked
  // is checked on the parsed attribute values.
  const Survey found = survey(text);
  if (found.control < text.size()) return fail("control character", found.control);
  const bool ampersand = found.ampersand;
  if (ampersand) {
    if (std::optional<Flaw> flaw = lexicalFlaw(text)) return fail(flaw->what, flaw->at);
  }
  auto doc = std::make_unique<pugi::xml_document>();
  constexpr unsigned kFlags = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol |
                              pugi::parse_wconv_attribute | pugi::parse_doctype |
                              pugi::parse_fragment | pugi::parse_embed_pcdata;
  pugi::xml_parse_result parsed = doc->load_buffer(text.data(), text.size(), kFlags, pugi::encoding_auto);
  if (!parsed) return fail(parsed.description(), static_cast<std::size_t>(parsed.offset));
  bool root = false;
  for (pugi::xml_node c = doc->first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_doctype) return fail("DOCTYPE", 0);
    if (c.type() == pugi::node_element && !root) {
      root = true;
    } else if (c.type() == pugi::node_element || isText(c.type())) {
      return fail("content beside the root element", 0);
    }
  }
  if (!root) return fail("no root element", 0);
  SoapReply reply(std::move(doc));
  // About one counted node per 20 bytes.
  const std::size_t attributes = found.equals - declarationEquals(text);
  if (const char* flaw = reply.index(!ampersand, text.size() / 16 + 8, attributes)) return fail(flaw, 0);
  // Every reading goes through the body and the response to reach R.
  reply.ret();
  if (reply.walkFailed_) return fail("no body or response", 0);
  return reply;
}

}  // namespace platform
