#pragma once
// Element names as a namespace-aware XML reader sees them: prefix, local
// part and the namespace the prefix is declared for.

#include <optional>
#include <pugixml.hpp>
#include <string_view>

namespace platform {

// The part after the prefix ("Body" for "SOAP-ENV:Body").
std::string_view localName(const pugi::xml_node& element);

// The namespace of an element's name: the nearest declaration of its prefix
// (the default namespace when it has none); "" for no namespace, nothing for
// an undeclared prefix.
std::optional<std::string_view> namespaceOf(const pugi::xml_node& element);

// `element` is named `local` in the SOAP envelope namespace (1.1, or 1.2).
bool isSoapEnvelopeElement(const pugi::xml_node& element, std::string_view local);

}  // namespace platform
