#pragma once
// The HTTP client on libcurl's multi interface, advanced by poll() from the
// main loop. Only http and https, no redirects; the proxy that libcurl reads
// from the environment; certificates always verified, end to end through a
// proxy too (the system store, or the CA file of HttpOptions alone).

#include <memory>

#include "runtime/net/http.h"

namespace rt {

class CurlHttp : public HttpClient {
 public:
  // The client's own limits and the CA file the build names (empty: system store).
  static HttpOptions buildOptions();

  explicit CurlHttp(HttpOptions options = buildOptions(), HttpDeliver deliver = {});
  ~CurlHttp() override;

  void wait(std::chrono::milliseconds limit) override;

 protected:
  bool startTransfer(const HttpTransferRequest& request) override;
  void cancelTransfer(std::uint64_t id) override;
  void pump() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rt
