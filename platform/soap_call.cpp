#include "platform/soap_call.h"

#include "runtime/base/log.h"

namespace platform {

namespace {

// One line for a failed call: the operation, where it went, and why. Never
// the body, and so never the user name or the password it carries; of the
// address only the host and port, which hold no secret.
void logFailedCall(std::string_view operation, const std::string& where, const std::string& proxy,
                   std::string_view reason) {
  std::string line(operation);
  if (where.empty()) {
    line += " to an unusable address";
  } else {
    line += " to ";
    line += where;
  }
  if (!proxy.empty()) {
    line += " through proxy ";
    line += proxy;
  }
  line += " failed: ";
  line += reason;
  rt::logError("platform", line);
}

}  // namespace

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
      [onOutcome = std::move(onOutcome), operation = std::string(operation),
       where = rt::hostAndPort(url)](const rt::HttpOutcome& outcome) {
        const auto* failure = std::get_if<rt::HttpTransferFailure>(&outcome);
        const std::string& proxy = failure ? failure->proxy : std::get<rt::HttpReply>(outcome).proxy;
        SoapOutcome out = readOutcome(outcome);
        if (failure) {
          logFailedCall(operation, where, proxy, failure->reason);
        } else if (out.kind == SoapOutcome::Kind::TransferFailure) {
          // The fault's own text is the platform's body: it is not logged.
          logFailedCall(operation, where, proxy,
                        "SOAP fault (HTTP status " + std::to_string(std::get<rt::HttpReply>(outcome).status) + ")");
        } else if (out.kind == SoapOutcome::Kind::Unreadable) {
          logFailedCall(operation, where, proxy, "unreadable reply: " + out.detail);
        }
        if (onOutcome) onOutcome(out);
        // A reader that had to go through a missing node found the reply unreadable.
        if (out.reply && out.reply->walkFailed()) {
          logFailedCall(operation, where, proxy, "unreadable reply: a node the reading goes through is missing");
        }
      },
      std::move(notices));
}

}  // namespace platform
