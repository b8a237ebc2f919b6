#pragma once
// Reading a platform reply by position, never by element name. The parsed
// reply is a plain tree: elements and texts that are not white space alone,
// in document order; comments and processing instructions are dropped, texts
// are trimmed, entity references and CDATA resolved.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Deeper replies are unreadable (the platform's are about seven levels).
inline constexpr std::size_t kMaxReplyDepth = 128;

struct ReplyNode {
  bool isElement = false;
  std::string name;  // elements only; kept for the markup text, never compared
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string value;  // text nodes: the text; elements: the trimmed text of text-only content
  std::vector<ReplyNode> children;

  // The node's text: its value, or for an element that holds elements that
  // markup written out.
  std::string text() const;
};

// A text read as a decimal number, white space around it ignored: an
// optional sign, digits with an optional fraction and exponent. Nothing for
// an empty text or one that is no number ("inf", hex, words).
std::optional<double> readDecimal(std::string_view text);

// The flag rule: true when the text, read as a decimal number with white space
// around it ignored, equals 1 ("1", "01", "1.0", " 1 "); "", "0", "yes" are not.
bool flagIsSet(std::string_view text);

struct ReplyParse {
  std::optional<ReplyNode> root;  // empty: not well-formed, or refused
  std::string error;
  std::size_t offset = 0;  // where parsing failed, when known
};

// Parses XML text. Refused (unreadable) beside what is not well-formed: a
// DOCTYPE, an entity other than XML's predefined ones and character
// references, text or a second element beside the root, nesting deeper than
// kMaxReplyDepth.
ReplyParse parseReplyXml(std::string_view text);

class SoapReply;

// A position in a reply; a missing position is a cursor that is not present.
// Taking a child of a missing position marks the reply's walk as failed.
class ReplyCursor {
 public:
  bool present() const { return node_ != nullptr; }
  ReplyCursor child(std::size_t index) const;
  std::size_t childCount() const { return node_ ? node_->children.size() : 0; }
  std::string text() const { return node_ ? node_->text() : std::string(); }  // "" when missing
  bool isOne() const { return node_ != nullptr && flagIsSet(node_->text()); }
  const ReplyNode* node() const { return node_; }

 private:
  friend class SoapReply;
  ReplyCursor(const ReplyNode* node, const SoapReply* reply) : node_(node), reply_(reply) {}
  const ReplyNode* node_;
  const SoapReply* reply_;
};

// A reply that parsed and has a body and a response: envelope = root, body =
// its first child (whatever it is: a header before the body is read as the
// body), response = the body's first child, R = the response's first child.
// Note: cursors point into the reply; keep it in place while they are used.
class SoapReply {
 public:
  // Empty when the text is unreadable: not well-formed, refused by
  // parseReplyXml, or without body or response.
  static std::optional<SoapReply> read(std::string_view text, std::string* error = nullptr);

  ReplyCursor envelope() const { return {&root_, this}; }
  ReplyCursor body() const { return envelope().child(0); }
  ReplyCursor response() const { return body().child(0); }
  ReplyCursor ret() const { return response().child(0); }  // R; may be missing

  // Some walk took a child of a missing node: the reply counts as unreadable.
  bool walkFailed() const { return walkFailed_; }

 private:
  friend class ReplyCursor;
  explicit SoapReply(ReplyNode root) : root_(std::move(root)) {}
  ReplyNode root_;
  mutable bool walkFailed_ = false;
};

}  // namespace platform
