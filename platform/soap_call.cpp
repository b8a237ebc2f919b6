/*
 * Posts operations as SOAP envelopes and translates what comes back: send() gives the HTTP pair a
 * callback that passes each outcome through readOutcome() before the caller's handler sees it.
 */
#include "platform/soap_call.h"

namespace platform {

const std::vector<rt::HttpHeader>& soapHeaders() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<rt::HttpHeader> headers = {
      {std::string(kContentTypeHeader), std::string(kContentTypeValue)},
      {std::string(kSoapActionHeader), std::string(kSoapActionValue)},
  };
  return headers;
}

SoapOutcome readOutcome(const rt::HttpOutcome& outcome) {
  SoapOutcome out;
  if (const auto* failure = std::get_if<rt::HttpTransferFailure>(&outcome)) {
    out.kind = SoapOutcome::Kind::TransferFailure;
    out.detail = failure->reason;
    return out;
  }
  const auto& reply = std::get<rt::HttpReply>(outcome);
  out.reply = SoapReply::read(reply.body, &out.detail);
  out.kind = out.reply ? SoapOutcome::Kind::Reply : SoapOutcome::Kind::Unreadable;
  if (out.reply && out.reply->isFault()) {
    // A fault is the platform refusing the call, never its yes, whatever the status.
    out.kind = SoapOutcome::Kind::TransferFailure;
    // Must run before the reset below, because the cursor from response() points into the reply.
    out.detail = "SOAP fault: " + out.reply->response().text();
    out.reply.reset();
  }
  return out;
}

rt::SendStart SoapCall::send(std::string_view url, std::string_view operation,
                             const SoapParams& params, SoapHandler onOutcome,
                             rt::HttpNotices notices) {
  return pair_->send(
      url, soapHeaders(), writeEnvelope(operation, params),
      [onOutcome = std::move(onOutcome)](const rt::HttpOutcome& outcome) {
        // The handler may be empty; calling an empty std::function would throw.
        if (onOutcome) onOutcome(readOutcome(outcome));
      },
      std::move(notices));
}

}  // namespace platform
