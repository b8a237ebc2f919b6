// libFuzzer target for the reply reader: any bytes either read or are
// unreadable, never crash, and a walk over any reply stays in bounds.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/soap_reply.h"

namespace {

std::size_t walk(const platform::ReplyCursor& c, int depth) {
  std::size_t n = c.text().size();
  if (depth == 0) return n;
  for (std::size_t i = 0; i <= c.childCount(); ++i) n += walk(c.child(i), depth - 1);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto reply = platform::SoapReply::read(text)) {
    volatile std::size_t n = walk(reply->ret(), 3);
    (void)n;
    (void)reply->ret().isOne();
    volatile bool fault = reply->isFault();
    (void)fault;
    // A copy reads as the original.
    platform::SoapReply copy = *reply;
    if (walk(copy.ret(), 3) != walk(reply->ret(), 3) || copy.body().name() != reply->body().name()) __builtin_trap();
  }
  volatile bool set = platform::flagIsSet(text);
  (void)set;
  return 0;
}
