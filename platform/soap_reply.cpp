#include "platform/soap_reply.h"

#include <charconv>
#include <pugixml.hpp>
#include <unordered_set>

#include "platform/xml_writer.h"

namespace platform {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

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

// The parser keeps an unknown reference as literal text; XML calls it not
// well-formed, so find one before parsing. Skips comments, CDATA and PIs.
std::optional<std::size_t> badReference(std::string_view t) {
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '<') {
      std::string_view rest = t.substr(i);
      std::string_view close;
      if (rest.starts_with("<!--")) close = "-->";
      else if (rest.starts_with("<![CDATA[")) close = "]]>";
      else if (rest.starts_with("<?")) close = "?>";
      if (!close.empty()) {
        std::size_t end = t.find(close, i + 2);
        if (end == std::string_view::npos) return std::nullopt;  // the parser reports it
        i = end + close.size() - 1;
      }
    } else if (t[i] == '&') {
      std::size_t semi = t.find(';', i + 1);
      if (semi == std::string_view::npos || semi - i > 12 ||
          !validReference(t.substr(i + 1, semi - i - 1))) {
        return i;
      }
      i = semi;
    }
  }
  return std::nullopt;
}

struct Builder {
  std::string error;

  bool build(const pugi::xml_node& from, ReplyNode& to, std::size_t depth) {
    if (depth > kMaxReplyDepth) {
      error = "nested too deep";
      return false;
    }
    to.isElement = true;
    to.name = from.name();
    std::size_t attributeCount = 0;
    for (const pugi::xml_attribute& a : from.attributes()) {
      to.attributes.emplace_back(a.name(), a.value());
      ++attributeCount;
    }
    if (attributeCount > 1) {
      std::unordered_set<std::string_view> names;
      for (const auto& a : to.attributes) {
        if (!names.insert(a.first).second) {
          error = "attribute repeated";
          return false;
        }
      }
    }
    bool hasElement = false;
    std::string run;  // adjacent text and CDATA make one text
    auto flush = [&] {
      std::string_view t = trim(run);
      if (!t.empty()) {
        ReplyNode text;
        text.value = std::string(t);
        to.children.push_back(std::move(text));
      }
      run.clear();
    };
    for (const pugi::xml_node& c : from.children()) {
      if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
        run += c.value();
      } else if (c.type() == pugi::node_element) {
        flush();
        hasElement = true;
        to.children.emplace_back();
        if (!build(c, to.children.back(), depth + 1)) return false;
      }
    }
    flush();
    if (!hasElement && !to.children.empty()) to.value = to.children.front().value;
    return true;
  }
};

void appendMarkup(std::string& out, const ReplyNode& n) {
  if (!n.isElement) {
    appendEscapedText(out, n.value);
    return;
  }
  out += '<';
  out += n.name;
  for (const auto& [name, value] : n.attributes) {
    out += ' ';
    out += name;
    out += "=\"";
    appendEscapedAttribute(out, value);
    out += '"';
  }
  if (n.children.empty()) {
    out += "/>";
    return;
  }
  out += '>';
  for (const ReplyNode& c : n.children) appendMarkup(out, c);
  out += "</";
  out += n.name;
  out += '>';
}

}  // namespace

std::string ReplyNode::text() const {
  for (const ReplyNode& c : children) {
    if (c.isElement) {
      std::string out;
      appendMarkup(out, *this);
      return out;
    }
  }
  return value;
}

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

ReplyParse parseReplyXml(std::string_view text) {
  ReplyParse out;
  if (auto at = badReference(text)) {
    out.error = "unknown entity or bad character reference";
    out.offset = *at;
    return out;
  }
  pugi::xml_document doc;
  constexpr unsigned kFlags = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol |
                              pugi::parse_wconv_attribute | pugi::parse_doctype |
                              pugi::parse_fragment;
  pugi::xml_parse_result parsed =
      doc.load_buffer(text.data(), text.size(), kFlags, pugi::encoding_auto);
  if (!parsed) {
    out.error = parsed.description();
    out.offset = static_cast<std::size_t>(parsed.offset);
    return out;
  }
  pugi::xml_node root;
  for (const pugi::xml_node& c : doc.children()) {
    if (c.type() == pugi::node_doctype) {
      out.error = "DOCTYPE";
      return out;
    }
    if (c.type() == pugi::node_element && !root) {
      root = c;
    } else if (c.type() == pugi::node_element || c.type() == pugi::node_pcdata ||
               c.type() == pugi::node_cdata) {
      out.error = "content beside the root element";
      return out;
    }
  }
  if (!root) {
    out.error = "no root element";
    return out;
  }
  Builder builder;
  ReplyNode node;
  if (!builder.build(root, node, 1)) {
    out.error = builder.error;
    return out;
  }
  out.root = std::move(node);
  return out;
}

ReplyCursor ReplyCursor::child(std::size_t index) const {
  if (node_ == nullptr) {
    reply_->walkFailed_ = true;
    return {nullptr, reply_};
  }
  if (index >= node_->children.size()) return {nullptr, reply_};
  return {&node_->children[index], reply_};
}

std::optional<SoapReply> SoapReply::read(std::string_view text, std::string* error) {
  ReplyParse parsed = parseReplyXml(text);
  if (!parsed.root) {
    if (error) *error = parsed.error + " at " + std::to_string(parsed.offset);
    return std::nullopt;
  }
  SoapReply reply(std::move(*parsed.root));
  // Every reading goes through the body and the response to reach R.
  reply.ret();
  if (reply.walkFailed_) {
    if (error) *error = "no body or response";
    return std::nullopt;
  }
  return reply;
}

}  // namespace platform
