#pragma once
// The one way text from outside reaches an XML body: values are cleaned
// (characters XML 1.0 forbids dropped, white space at both ends removed) and
// escaped by the writer, never pasted into markup.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;  // written in this order
  std::string text;                  // written only when there are no children
  std::vector<XmlElement> children;
};

// An element holding one value as text.
XmlElement xmlValue(std::string name, std::string_view value);

// Drops invalid UTF-8 and the characters XML 1.0 does not allow, then the
// white space (blank, tab, CR, LF) at both ends.
std::string cleanXmlValue(std::string_view value);

// Element text: & < > become entity references, nothing else changes.
void appendEscapedText(std::string& out, std::string_view cleaned);
// Attribute value: & < " as entity references, LF CR tab as character references.
void appendEscapedAttribute(std::string& out, std::string_view cleaned);

// One element per line, two spaces per level, a value element on one line,
// an empty element as "<name/>", no declaration and no final line break.
// Every text and attribute value is cleaned and escaped here.
std::string writeXml(const XmlElement& root);

}  // namespace platform
