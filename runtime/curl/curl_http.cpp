/*
 * Runs HTTP POST transfers side by side on one libcurl multi handle. startTransfer fills a
 * Transfer, points libcurl at its buffers and stores it by id; pump moves the transfers on and
 * passes each finished one to finish(). Both a finished and a cancelled transfer leave through
 * Impl::drop. Nothing progresses between calls to pump, since no thread is started here.
 */
#include "runtime/curl/curl_http.h"

#include <curl/curl.h>

#include <mutex>
#include <unordered_map>

#include "runtime/curl/curl_config.h"

namespace rt {

namespace {

// libcurl holds raw pointers to this object and into its buffers, so it must stay at one address
// while the easy handle lives; hence the unique_ptr that owns it.
struct Transfer {
  std::uint64_t id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  // Must not change during the transfer: CURLOPT_POSTFIELDS does not copy it.
  std::string body;
  std::string reply;
  std::size_t maxReply = 0;
  bool overLimit = false;
  std::string proxy;  // host:port of the proxy libcurl took from the environment
  char error[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    // The easy handle goes first because it still refers to the header list.
    if (easy != nullptr) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
};

std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::size_t n = size * count;
  // With a limit of 100 and 90 bytes held, a chunk of 10 fits and one of 11 aborts. libcurl
  // reports the abort as a plain write error, so overLimit keeps the real reason for pump.
  if (t->reply.size() + n > t->maxReply) {
    t->overLimit = true;
    return 0;  // aborts the transfer
  }
  t->reply.append(data, n);
  return n;
}

// libcurl says which proxy variable it obeys only in its verbose text:
// "Uses proxy env variable NAME == 'VALUE'", for no_proxy too. That line is
// read; everything else (headers and bodies among it) is ignored.
int onDebug(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
  if (type != CURLINFO_TEXT) return 0;
  constexpr std::string_view kUses = "Uses proxy env variable ";
  std::string_view text(data, size);
  if (!text.starts_with(kUses)) return 0;
  std::size_t open = text.find(" == '");
  std::size_t close = text.rfind('\'');
  // The pattern is five characters long with the opening quote at open + 4. If there is no closing
  // quote, rfind finds that one and the line is skipped.
  if (open == std::string_view::npos || close == std::string_view::npos || close < open + 5) return 0;
  std::string_view name = text.substr(kUses.size(), open - kUses.size());
  // Its value lists hosts to reach directly, not a proxy.
  if (name == "no_proxy" || name == "NO_PROXY") return 0;
  static_cast<Transfer*>(user)->proxy = std::string(authorityOf(text.substr(open + 5, close - open - 5)));
  return 0;
}

bool isSecurityFailure(CURLcode code) {
  switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_CRL_BADFILE:
      return true;
    default:
      return false;
  }
}

}  // namespace

struct CurlHttp::Impl {
  HttpOptions options;
  CURLM* multi = nullptr;
  std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> transfers;

  void drop(std::uint64_t id) {
    auto found = transfers.find(id);
    if (found == transfers.end()) return;
    // The easy handle must leave the multi handle before erase destroys the Transfer, which cleans
    // it up.
    curl_multi_remove_handle(multi, found->second->easy);
    transfers.erase(found);
  }
};

HttpOptions CurlHttp::buildOptions() {
  HttpOptions options;
  options.caFile = kBuildCaFile;
  return options;
}

CurlHttp::CurlHttp(HttpOptions options, HttpDeliver deliver)
    : HttpClient(std::move(deliver)), impl_(std::make_unique<Impl>()) {
  // libcurl's global setup is per process, so all clients share one call.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  impl_->options = std::move(options);
  impl_->multi = curl_multi_init();
}

// Transfers still in flight are dropped without a call to finish(). They go first because each
// needs the multi handle for its removal.
CurlHttp::~CurlHttp() {
  while (!impl_->transfers.empty()) impl_->drop(impl_->transfers.begin()->first);
  curl_multi_cleanup(impl_->multi);
}

void CurlHttp::wait(std::chrono::milliseconds limit) {
  if (outcomeReady()) return;
  // curl_multi_poll sleeps even with no transfer in flight, which keeps a loop built on wait()
  // from spinning.
  curl_multi_poll(impl_->multi, nullptr, 0, static_cast<int>(limit.count()), nullptr);
}

bool CurlHttp::startTransfer(const HttpTransferRequest& request) {
  if (impl_->multi == nullptr) return false;
  auto t = std::make_unique<Transfer>();
  t->id = request.id;
  t->body = request.body;
  t->maxReply = impl_->options.maxReplyBytes;
  t->easy = curl_easy_init();
  if (t->easy == nullptr) return false;
  for (const HttpHeader& h : request.headers) {
    // "Name;" is curl's form for a header with an empty value.
    std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
    t->headers = curl_slist_append(t->headers, line.c_str());
  }
  // A name with no value removes the header. Otherwise libcurl may send "Expect: 100-continue"
  // with a larger body and pause for the answer.
  t->headers = curl_slist_append(t->headers, "Expect:");

  const HttpOptions& o = impl_->options;
  CURL* e = t->easy;
  // These results are checked so that a libcurl that refuses the scheme limits fails the start
  // rather than running without them.
  bool ok = curl_easy_setopt(e, CURLOPT_URL, request.url.c_str()) == CURLE_OK &&
            curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
            curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
  if (!ok) return false;
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  // The proxy variables (https_proxy, http_proxy, all_proxy, no_proxy) are
  // libcurl's own reading of the environment: CURLOPT_PROXY stays unset.
  curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
  // Without a callback, the verbose text would go to stderr.
  curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, &onDebug);
  curl_easy_setopt(e, CURLOPT_DEBUGDATA, t.get());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_POST, 1L);
  curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
  // An explicit size lets the body hold zero bytes.
  curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeout.count()));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(o.totalTimeout.count()));
  // Acts on the length the server declares; onData covers replies that declare none.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxReplyBytes));
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!o.caFile.empty()) {
    // That file alone: libcurl's built-in CA directory (the system's) is off.
    curl_easy_setopt(e, CURLOPT_CAINFO, o.caFile.c_str());
    curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
  }
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onData);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  // On failure t still owns everything and frees it on return. On success the move below changes
  // the owner, not the address libcurl holds.
  if (curl_multi_add_handle(impl_->multi, e) != CURLM_OK) return false;
  impl_->transfers.emplace(request.id, std::move(t));
  return true;
}

void CurlHttp::cancelTransfer(std::uint64_t id) { impl_->drop(id); }

void CurlHttp::pump() {
  // Nothing in flight: nothing to move or to hand over.
  if (impl_->transfers.empty()) return;
  int running = 0;
  curl_multi_perform(impl_->multi, &running);
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
    if (t == nullptr) continue;
    HttpTransferResult result;
    result.proxy = std::move(t->proxy);
    // Copied now, because msg does not outlive the removal of its handle in drop().
    CURLcode code = msg->data.result;
    // Concerns the transfer alone: a 404 also counts as completed, with its status and body.
    if (code == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
      result.completed = true;
      result.status = status;
      result.body = std::move(t->reply);
    } else if (t->overLimit || code == CURLE_FILESIZE_EXCEEDED) {
      result.reason = "reply over the size limit";
    } else {
      result.reason = curl_easy_strerror(code);
      if (t->error[0] != '\0') result.reason += std::string(": ") + t->error;
      result.securityFailure = isSecurityFailure(code);
    }
    // Taken before drop() frees t. Dropping before finish() means that whatever finish() sets off
    // finds this transfer already out of the map.
    std::uint64_t id = t->id;
    impl_->drop(id);  // t is gone from here on
    finish(id, std::move(result));
  }
}

}  // namespace rt
