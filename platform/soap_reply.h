#pragma once
// Reading a platform reply by position, never by element name, in place on
// the parsed document. The nodes a reply is counted in: elements, and texts
// that are not white space alone, in document order; comments and processing
// instructions are dropped, texts are trimmed, entity references and CDATA
// resolved, and adjacent text and CDATA make one text.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Deeper replies are unreadable (the platform's are about seven levels).
inline constexpr std::size_t kMaxReplyDepth = 128;

// A text read as a decimal number, white space around it ignored: an
// optional sign, digits with an optional fraction and exponent. Nothing for
// an empty text or one that is no number ("inf", hex, words).
std::optional<double> readDecimal(std::string_view text);

// The flag rule: true when the text, read as a decimal number with white space
// around it ignored, equals 1 ("1", "01", "1.0", " 1 "); "", "0", "yes" are not.
bool flagIsSet(std::string_view text);

class SoapReply;

// A position in a reply; a missing position is a cursor that is not present.
// Taking a child of a missing position marks the reply's walk as failed.
// Note: a cursor points into its reply; keep the reply in place while it is used.
class ReplyCursor {
 public:
  bool present() const { return index_ != kMissing; }
  // Counting from 0; a text has no children.
  ReplyCursor child(std::size_t index) const;
  std::size_t childCount() const;
  // The text of a text; of an element, its text content, or for an element
  // that holds elements that markup written out. "" when missing.
  std::string text() const;
  bool isOne() const { return present() && flagIsSet(text()); }
  // For a node the reading goes through (whose children it reads): whether it
  // is present; a missing one marks the reply's walk as failed, as taking its
  // child would.
  bool walkThrough() const;
  // The element's name as written ("" for a text or a missing node). The
  // readers never compare it; it is there to show what a reply holds.
  std::string_view name() const;

 private:
  friend class SoapReply;
  static constexpr std::uint32_t kMissing = UINT32_MAX;
  ReplyCursor(std::uint32_t index, const SoapReply* reply) : index_(index), reply_(reply) {}
  std::uint32_t index_;  // into the reply's positions
  const SoapReply* reply_;
};

// A reply that parsed and has a body and a response: envelope = root, body =
// its first child (a Header in the SOAP envelope namespace before it is
// skipped as a header; any other first child is the body, whatever its
// name), response = the body's first child, R = the response's first child.
class SoapReply {
 public:
  // Empty when the text is unreadable: not well-formed XML 1.0 (control
  // characters, unknown entities, forbidden character references and '<' in
  // attribute values included), a DOCTYPE, text or a second element beside
  // the root, nesting deeper than kMaxReplyDepth, or without body or response.
  static std::optional<SoapReply> read(std::string_view text, std::string* error = nullptr);

  // A copy copies the document and indexes it again; moving is cheap.
  SoapReply(const SoapReply& other);
  SoapReply& operator=(const SoapReply& other);
  SoapReply(SoapReply&& other) noexcept;
  SoapReply& operator=(SoapReply&& other) noexcept;
  ~SoapReply();

  ReplyCursor envelope() const { return {0, this}; }
  ReplyCursor body() const { return {body_, this}; }
  ReplyCursor response() const { return body().child(0); }
  ReplyCursor ret() const { return response().child(0); }  // R; may be missing

  // The body's first element is a SOAP Fault (the envelope namespace, any
  // prefix): the platform refused the call, whatever the HTTP status said.
  bool isFault() const { return fault_; }

  // Some walk took a child of a missing node: the reply counts as unreadable.
  bool walkFailed() const { return walkFailed_; }

 private:
  friend class ReplyCursor;
  // One counted node: an element, or a text (a run of adjacent text and
  // CDATA nodes from `node` on, or from the value the parser kept on the
  // element `node`). The children of an element are the positions
  // [first, first + count); for a text, count is the run's length.
  struct Position {
    Position() {}  // every field is set where the index adds the position
    union {
      pugi::xml_node node;  // in a union: a handle made here would cost a call into the parser's library
    };
    const char* value;  // a text's first value, as the parser holds it
    std::uint32_t first;
    std::uint32_t count;
    bool isText;
    bool holdsElement;
    bool fromValue;
  };

  explicit SoapReply(std::unique_ptr<pugi::xml_document> doc);
  // Indexes the document's root by position; the reason when it is refused.
  // `asWritten`: the text held no reference, so a parsed value is as written;
  // `expected`: about how many positions there will be; `attributesLeft`:
  // at most how many attributes the document holds.
  const char* index(bool asWritten, std::size_t expected, std::size_t attributesLeft);
  std::string markup(std::uint32_t at) const;
  void appendMarkup(std::string& out, std::uint32_t at) const;

  std::unique_ptr<pugi::xml_document> doc_;  // by pointer: moving the reply keeps the nodes in place
  std::vector<Position> positions_;          // [0] is the envelope
  std::uint32_t body_ = ReplyCursor::kMissing;
  bool fault_ = false;
  mutable bool walkFailed_ = false;
};

}  // namespace platform
