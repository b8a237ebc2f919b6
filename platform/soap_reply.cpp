#include "platform/soap_reply.h"

#include <charconv>
#include <pugixml.hpp>
#include <unordered_set>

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

bool allBlank(std::string_view s) { return trim(s).empty(); }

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

// What the parser lets through although XML 1.0 calls it not well-formed: a
// control character anywhere, a reference it keeps as literal text, a '<'
// inside an attribute value, and any markup declaration (a DOCTYPE is
// refused in any case). Comments, CDATA sections and processing instructions
// are skipped only where markup may start, never inside an attribute value.
std::optional<Flaw> lexicalFlaw(std::string_view t) {
  for (std::size_t i = 0; i < t.size(); ++i) {
    auto c = static_cast<unsigned char>(t[i]);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return Flaw{i, "control character"};
  }
  auto reference = [&](std::size_t& i) -> bool {
    std::size_t n = referenceLength(t, i);
    if (n == 0) return false;
    i += n;
    return true;
  };
  constexpr const char* kBadReference = "unknown entity or bad character reference";
  std::size_t i = 0;
  while (i < t.size()) {
    if (t[i] == '&') {
      if (!reference(i)) return Flaw{i, kBadReference};
      continue;
    }
    if (t[i] != '<') {
      ++i;
      continue;
    }
    std::string_view rest = t.substr(i);
    std::string_view open, close;
    if (rest.starts_with("<!--")) {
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
      if (end == std::string_view::npos) return std::nullopt;  // the parser reports it
      i = end + close.size();
      continue;
    }
    // A start or end tag, up to its '>' outside quotes.
    for (++i; i < t.size() && t[i] != '>';) {
      if (t[i] != '"' && t[i] != '\'') {
        ++i;
        continue;
      }
      const char quote = t[i++];
      while (i < t.size() && t[i] != quote) {
        if (t[i] == '<') return Flaw{i, "'<' in an attribute value"};
        if (t[i] == '&') {
          if (!reference(i)) return Flaw{i, kBadReference};
          continue;
        }
        ++i;
      }
      ++i;
    }
    ++i;
  }
  return std::nullopt;
}

bool repeatedAttribute(const pugi::xml_node& element) {
  pugi::xml_attribute first = element.first_attribute();
  if (!first || !first.next_attribute()) return false;
  std::unordered_set<std::string_view> names;
  for (pugi::xml_attribute a = first; a; a = a.next_attribute()) {
    if (!names.insert(a.name()).second) return true;
  }
  return false;
}

pugi::xml_node firstElement(const pugi::xml_node& parent) {
  pugi::xml_node c = parent.first_child();
  while (c && c.type() != pugi::node_element) c = c.next_sibling();
  return c;
}

pugi::xml_node nextElement(const pugi::xml_node& node) {
  pugi::xml_node c = node.next_sibling();
  while (c && c.type() != pugi::node_element) c = c.next_sibling();
  return c;
}

// Depth and repeated attributes over the whole tree, without recursion.
const char* treeFlaw(const pugi::xml_node& root) {
  pugi::xml_node n = root;
  std::size_t depth = 1;
  while (n) {
    if (depth > kMaxReplyDepth) return "nested too deep";
    if (repeatedAttribute(n)) return "attribute repeated";
    if (pugi::xml_node down = firstElement(n)) {
      n = down;
      ++depth;
      continue;
    }
    // Up until a next sibling; the root's siblings are not part of the tree.
    while (n != root && !nextElement(n)) {
      n = n.parent();
      --depth;
    }
    n = n == root ? pugi::xml_node() : nextElement(n);
  }
  return nullptr;
}

// ---- the nodes a reply is counted in ----

bool isText(const pugi::xml_node& n) {
  return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}

// The run of adjacent texts that starts at `first` makes one text; it counts
// when it is not white space alone. Sets `after` to the node past the run.
bool runCounts(pugi::xml_node first, pugi::xml_node& after) {
  bool counts = false;
  for (after = first; after && isText(after); after = after.next_sibling()) {
    if (!counts && !allBlank(after.value())) counts = true;
  }
  return counts;
}

// Calls visit(node) for each counted child of `element` in order (an
// element, or the first node of a text) until it returns false.
template <class Visit>
void eachChild(const pugi::xml_node& element, Visit visit) {
  pugi::xml_node c = element.first_child();
  while (c) {
    if (c.type() == pugi::node_element) {
      if (!visit(c)) return;
      c = c.next_sibling();
    } else if (isText(c)) {
      pugi::xml_node after;
      if (runCounts(c, after) && !visit(c)) return;
      c = after;
    } else {
      c = c.next_sibling();
    }
  }
}

std::string runText(const pugi::xml_node& first) {
  pugi::xml_node next = first.next_sibling();
  if (!next || !isText(next)) return std::string(trim(first.value()));
  std::string run;
  for (pugi::xml_node n = first; n && isText(n); n = n.next_sibling()) run += n.value();
  return std::string(trim(run));
}

bool holdsElement(const pugi::xml_node& element) { return static_cast<bool>(firstElement(element)); }

void appendMarkup(std::string& out, const pugi::xml_node& n) {
  if (isText(n)) {
    appendEscapedText(out, runText(n));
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
  bool any = false;
  eachChild(n, [&](const pugi::xml_node& c) {
    if (!any) out += '>';
    any = true;
    appendMarkup(out, c);
    return true;
  });
  if (!any) {
    out += "/>";
    return;
  }
  out += "</";
  out += n.name();
  out += '>';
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
  if (node_ == nullptr) {
    reply_->walkFailed_ = true;
    return {nullptr, reply_};
  }
  pugi::xml_node found;
  pugi::xml_node n(node_);
  if (n.type() == pugi::node_element) {
    std::size_t at = 0;
    eachChild(n, [&](const pugi::xml_node& c) {
      if (at++ < index) return true;
      found = c;
      return false;
    });
  }
  return {found.internal_object(), reply_};
}

std::size_t ReplyCursor::childCount() const {
  pugi::xml_node n(node_);
  if (n.type() != pugi::node_element) return 0;
  std::size_t count = 0;
  eachChild(n, [&](const pugi::xml_node&) {
    ++count;
    return true;
  });
  return count;
}

std::string ReplyCursor::text() const {
  pugi::xml_node n(node_);
  if (!n) return {};
  if (isText(n)) return runText(n);
  if (holdsElement(n)) {
    std::string out;
    appendMarkup(out, n);
    return out;
  }
  std::string value;
  eachChild(n, [&](const pugi::xml_node& c) {
    value = runText(c);
    return false;
  });
  return value;
}

std::string_view ReplyCursor::name() const {
  pugi::xml_node n(node_);
  return n.type() == pugi::node_element ? std::string_view(n.name()) : std::string_view();
}

SoapReply::SoapReply(std::unique_ptr<pugi::xml_document> doc) : doc_(std::move(doc)) { locate(); }

SoapReply::SoapReply(const SoapReply& other) : doc_(std::make_unique<pugi::xml_document>()) {
  doc_->reset(*other.doc_);
  locate();
}

SoapReply& SoapReply::operator=(const SoapReply& other) {
  if (this != &other) *this = SoapReply(other);
  return *this;
}

void SoapReply::locate() {
  root_ = firstElement(*doc_).internal_object();
  ReplyCursor first = envelope().child(0);
  body_ = isSoapEnvelopeElement(pugi::xml_node(first.node_), "Header") ? envelope().child(1).node_ : first.node_;
  pugi::xml_node body(body_);
  fault_ = body.type() == pugi::node_element && isSoapEnvelopeElement(firstElement(body), "Fault");
  walkFailed_ = false;
}

SoapReply::SoapReply(SoapReply&& other) noexcept = default;
SoapReply& SoapReply::operator=(SoapReply&& other) noexcept = default;
SoapReply::~SoapReply() = default;

std::optional<SoapReply> SoapReply::read(std::string_view text, std::string* error) {
  auto fail = [&](std::string why, std::size_t at) {
    if (error) *error = why + " at " + std::to_string(at);
    return std::nullopt;
  };
  if (std::optional<Flaw> flaw = lexicalFlaw(text)) return fail(flaw->what, flaw->at);
  auto doc = std::make_unique<pugi::xml_document>();
  constexpr unsigned kFlags = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol |
                              pugi::parse_wconv_attribute | pugi::parse_doctype |
                              pugi::parse_fragment;
  pugi::xml_parse_result parsed = doc->load_buffer(text.data(), text.size(), kFlags, pugi::encoding_auto);
  if (!parsed) return fail(parsed.description(), static_cast<std::size_t>(parsed.offset));
  pugi::xml_node root;
  for (pugi::xml_node c = doc->first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_doctype) return fail("DOCTYPE", 0);
    if (c.type() == pugi::node_element && !root) {
      root = c;
    } else if (c.type() == pugi::node_element || isText(c)) {
      return fail("content beside the root element", 0);
    }
  }
  if (!root) return fail("no root element", 0);
  if (const char* flaw = treeFlaw(root)) return fail(flaw, 0);

  SoapReply reply(std::move(doc));
  // Every reading goes through the body and the response to reach R.
  reply.ret();
  if (reply.walkFailed_) return fail("no body or response", 0);
  return reply;
}

}  // namespace platform
