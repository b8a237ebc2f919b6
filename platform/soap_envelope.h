#pragma once
// The request body of every platform call: a SOAP 1.1 envelope in the
// RPC/encoded style, operation in the namespace "urn:wssJox", every parameter
// typed xsd:string.

#include <string>
#include <string_view>
#include <vector>

#include "platform/xml_writer.h"

namespace platform {

inline constexpr std::string_view kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr std::string_view kXsdNamespace = "http://www.w3.org/2001/XMLSchema";
inline constexpr std::string_view kSoapEnvNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr std::string_view kSoapEncNamespace = "http://schemas.xmlsoap.org/soap/encoding/";
inline constexpr std::string_view kPlatformNamespace = "urn:wssJox";

// The two request headers of every call, each sent once.
inline constexpr std::string_view kContentTypeHeader = "content-type";
inline constexpr std::string_view kContentTypeValue = "text/xml";
inline constexpr std::string_view kSoapActionHeader = "SOAPAction";
inline constexpr std::string_view kSoapActionValue = "/soap/action/query";

// The parameters of an operation in its fixed order: usually xmlValue(name,
// value); an element with children (registraEvaluacion's `datos`) is written
// as markup inside the parameter. Each gets xsi:type="xsd:string" first;
// elements inside a parameter get no type.
using SoapParams = std::vector<XmlElement>;

// The body text for `operation` (a name such as "login"), UTF-8, without XML
// declaration.
std::string writeEnvelope(std::string_view operation, const SoapParams& params);

}  // namespace platform
