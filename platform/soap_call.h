#pragma once
// One platform call site: an HTTP pair that posts operations as SOAP
// envelopes and reports each send's outcome. Destroying the call cancels its
// transfer; sending again abandons the earlier one (its outcome never comes).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/soap_envelope.h"
#include "platform/soap_reply.h"
#include "runtime/net/http.h"

namespace platform {

struct SoapOutcome {
  enum class Kind { Reply, Unreadable, TransferFailure };
  Kind kind = Kind::TransferFailure;
  // With Reply: the parsed reply (body and response present). A reader that
  // then finds walkFailed() treats it as unreadable. A reply whose body holds
  // a SOAP Fault is a TransferFailure, whatever its HTTP status.
  std::optional<SoapReply> reply;
  std::string detail;  // why it is unreadable or why the transfer failed
};

using SoapHandler = std::function<void(const SoapOutcome&)>;

class SoapCall {
 public:
  explicit SoapCall(rt::HttpClient& http) : pair_(http.makePair()) {}

  // Posts the envelope of `operation` to `url` with the two SOAP headers.
  // A refused start (an address that is not absolute http(s)) sends nothing
  // and ends as a transfer failure at the next poll.
  rt::SendStart send(std::string_view url, std::string_view operation, const SoapParams& params,
                     SoapHandler onOutcome, rt::HttpNotices notices = {});

  void cancel() { pair_->cancel(); }
  bool busy() const { return pair_->busy(); }

 private:
  std::unique_ptr<rt::HttpPair> pair_;
};

// The headers of every platform request: content-type and SOAPAction.
const std::vector<rt::HttpHeader>& soapHeaders();

// Turns an HTTP outcome into a SOAP outcome (shared by SoapCall and tests).
SoapOutcome readOutcome(const rt::HttpOutcome& outcome);

}  // namespace platform
