/*
 * Resolves element names of a pugixml tree against the xmlns declarations in scope, so that
 * elements can be matched by namespace rather than by prefix.
 */
#include "platform/xml_names.h"

#include <string>

#include "platform/soap_envelope.h"

namespace platform {

namespace {

constexpr std::string_view kSoap12EnvNamespace = "http://www.w3.org/2003/05/soap-envelope";

}  // namespace

std::string_view localName(const pugi::xml_node& element) {
  std::string_view name = element.name();
  std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::optional<std::string_view> namespaceOf(const pugi::xml_node& element) {
  std::string_view name = element.name();
  std::size_t colon = name.find(':');
  std::string declaration = "xmlns";
  if (colon != std::string_view::npos) declaration.append(":").append(name.substr(0, colon));
  // The walk starts at the element itself, so its own declaration wins over an ancestor's, and
  // ends at the document node, whose type is not node_element.
  for (pugi::xml_node p = element; p.type() == pugi::node_element; p = p.parent()) {
    if (pugi::xml_attribute a = p.attribute(declaration.c_str())) return std::string_view(a.value());
  }
  if (colon == std::string_view::npos) return std::string_view();
  return std::nullopt;
}

bool isSoapEnvelopeElement(const pugi::xml_node& element, std::string_view local) {
  if (element.type() != pugi::node_element || localName(element) != local) return false;
  std::optional<std::string_view> ns = namespaceOf(element);
  // An undeclared prefix arrives here as nullopt and so matches neither version.
  return ns && (*ns == kSoapEnvNamespace || *ns == kSoap12EnvNamespace);
}

}  // namespace platform
