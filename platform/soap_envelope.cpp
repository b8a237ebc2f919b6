/*
 * Builds the request as a tree of elements from the inside out, operation, body, then envelope,
 * and serializes it once at the end.
 */
#include "platform/soap_envelope.h"

namespace platform {

std::string writeEnvelope(std::string_view operation, const SoapParams& params) {
  XmlElement op;
  // "login" becomes "urn:login"; the prefix is bound by xmlns:urn on the envelope below.
  op.name = "urn:" + std::string(operation);
  op.attributes = {{"soapenv:encodingStyle", std::string(kSoapEncNamespace)}};
  op.children.reserve(params.size());
  for (const XmlElement& p : params) {
    // A copy, since the caller's params are const and must not gain the type attribute.
    XmlElement typed = p;
    typed.attributes.insert(typed.attributes.begin(), {"xsi:type", "xsd:string"});
    op.children.push_back(std::move(typed));
  }

  XmlElement body{"soapenv:Body", {}, {}, {}};
  body.children.push_back(std::move(op));
  XmlElement envelope{"soapenv:Envelope",
                      {{"xmlns:xsi", std::string(kXsiNamespace)},
                       {"xmlns:xsd", std::string(kXsdNamespace)},
                       {"xmlns:soapenv", std::string(kSoapEnvNamespace)},
                       {"xmlns:urn", std::string(kPlatformNamespace)}},
                      {},
                      {}};
  // SOAP 1.1 wants a Header, even an empty one, ahead of the Body.
  envelope.children.push_back(XmlElement{"soapenv:Header", {}, {}, {}});
  envelope.children.push_back(std::move(body));
  return writeXml(envelope);
}

}  // namespace platform
