/*
 * Checks addresses and headers, then carries each send from start to at most one outcome. send()
 * files the handlers in live_ under a fresh id and the backend reports the end through finish(),
 * which queues the result in ended_. poll() then empties that queue, and deliver() matches each
 * result to its live_ entry and runs the handlers through the deliver hook. Removing the live_
 * entry is what silences a transfer: a result whose id is no longer there is dropped.
 */
#include "runtime/net/http.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace rt {

namespace {

bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: std::tolower is undefined for negative char values other than EOF.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Each header name once, keeping its last value at its first place.
std::vector<HttpHeader> onceEach(const std::vector<HttpHeader>& headers) {
  std::vector<HttpHeader> out;
  for (const HttpHeader& h : headers) {
    auto same = std::find_if(out.begin(), out.end(),
                             [&](const HttpHeader& o) { return equalsNoCase(o.name, h.name); });
    if (same != out.end()) {
      // Only the value is replaced, so the first spelling of the name stays: "A: 1", "B: 2", "a:
      // 3" becomes "A: 3", "B: 2".
      same->value = h.value;
    } else {
      out.push_back(h);
    }
  }
  return out;
}

// A name or value that could end the header line early is never sent.
bool headersAreSafe(const std::vector<HttpHeader>& headers) {
  for (const HttpHeader& h : headers) {
    if (h.name.empty() || h.name.find_first_of(":\r\n \t") != std::string::npos) return false;
    if (h.value.find_first_of("\r\n") != std::string::npos) return false;
  }
  return true;
}

}  // namespace

std::string_view authorityOf(std::string_view url) {
  std::string_view rest = url;
  if (std::size_t colon = url.find("://"); colon != std::string_view::npos) rest = url.substr(colon + 3);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // The last '@' ends the user info, so "u@x@h:80" gives "h:80". The result is a view into url and
  // lives no longer than its characters.
  if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  return authority;
}

namespace {

struct Endpoint {
  std::string_view host;  // an IPv6 literal keeps its brackets
  std::string_view port;  // as written; empty when none is
  bool https = false;
};

std::optional<Endpoint> endpointOf(std::string_view url) {
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) return std::nullopt;  // blanks, controls and raw non-ASCII
  }
  std::size_t colon = url.find("://");
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view scheme = url.substr(0, colon);
  Endpoint e;
  e.https = equalsNoCase(scheme, "https");
  if (!e.https && !equalsNoCase(scheme, "http")) return std::nullopt;
  std::string_view authority = authorityOf(url);
  e.host = authority;
  // A bracketed host is split at its ']' because the address itself contains colons: "[::1]:8080"
  // gives host "[::1]" and port "8080". Without brackets the first colon splits, so "h:80:90"
  // leaves "80:90" as the port and fails the digit check below.
  if (!authority.empty() && authority.front() == '[') {
    std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    e.host = authority.substr(0, close + 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      e.port = after.substr(1);
    }
    if (e.host.size() <= 2) return std::nullopt;
  } else if (std::size_t c = authority.find(':'); c != std::string_view::npos) {
    e.host = authority.substr(0, c);
    e.port = authority.substr(c + 1);
  }
  if (e.host.empty() || e.port.size() > 5) return std::nullopt;
  if (!std::all_of(e.port.begin(), e.port.end(),
                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
    return std::nullopt;
  }
  return e;
}

}  // namespace

bool isAbsoluteHttpUrl(std::string_view url) { return endpointOf(url).has_value(); }

std::string hostAndPort(std::string_view url) {
  std::optional<Endpoint> e = endpointOf(url);
  if (!e) return {};
  std::string out(e->host);
  out += ':';
  if (e->port.empty()) {
    out += e->https ? "443" : "80";
  } else {
    out += e->port;
  }
  return out;
}

HttpClient::HttpClient(HttpDeliver deliver) : deliver_(std::move(deliver)) {
  if (!deliver_) deliver_ = [](const std::function<void()>& run) { run(); };
}

// Pairs may outlive the client, so each is cut loose here; otherwise its destructor would call
// forget() on a dead object. Transfers are not cancelled from here, as the derived backend is
// already destroyed and cancelTransfer() is pure virtual in this class.
HttpClient::~HttpClient() {
  for (HttpPair* pair : pairs_) {
    pair->client_ = nullptr;
    pair->current_ = 0;
  }
}

std::unique_ptr<HttpPair> HttpClient::makePair() {
  // HttpPair's constructor is private and open to this class as a friend, which std::make_unique
  // is not.
  std::unique_ptr<HttpPair> pair(new HttpPair(*this));
  pairs_.push_back(pair.get());
  return pair;
}

void HttpClient::wait(std::chrono::milliseconds) {}

SendStart HttpClient::send(HttpPair& pair, std::string_view url,
                           const std::vector<HttpHeader>& headers, std::string body,
                           HttpOutcomeHandler onOutcome, HttpNotices notices) {
  abandon(pair);
  const std::uint64_t id = nextId_++;
  std::string refusal;
  if (!isAbsoluteHttpUrl(url)) {
    refusal = "not an absolute http(s) address";
  } else if (!headersAreSafe(headers)) {
    refusal = "a header that could end its line early";
  } else if (!startTransfer({id, std::string(url), onceEach(headers), std::move(body)})) {
    refusal = "the transfer could not start";
  }
  // Filed for refused sends too, because deliver() needs the entry to report the failure. It comes
  // after startTransfer(), so a backend must not call finish() from inside that call: the id would
  // not be found and the result would be lost.
  live_[id] = Live{&pair, std::move(onOutcome), std::move(notices)};
  pair.current_ = id;
  if (refusal.empty()) return SendStart::Started;
  // Nothing went out: the send ends as a transfer failure at the next poll,
  // never inside this call, so the caller's failure road runs as for any other.
  HttpTransferResult failed;
  failed.reason = "refused start: " + refusal;
  ended_.push_back(Ended{id, std::move(failed)});
  return SendStart::Refused;
}

void HttpClient::abandon(HttpPair& pair) {
  // This comes before the early return because current_ is already 0 during a delivery. A notice
  // that cancels, resends or destroys its pair thereby holds back the outcome that was about to
  // follow.
  if (deliveringPair_ == &pair) deliveringPair_ = nullptr;
  if (pair.current_ == 0) return;
  // The id may belong to a refused start or to a transfer that has ended but still waits in
  // ended_, so a backend has to accept ids it is not running.
  cancelTransfer(pair.current_);
  live_.erase(pair.current_);
  pair.current_ = 0;
}

void HttpClient::forget(HttpPair& pair) {
  abandon(pair);
  pairs_.erase(std::remove(pairs_.begin(), pairs_.end(), &pair), pairs_.end());
}

void HttpClient::finish(std::uint64_t id, HttpTransferResult result) {
  if (live_.count(id) != 0) ended_.push_back(Ended{id, std::move(result)});
}

void HttpClient::poll() {
  if (polling_) return;
  polling_ = true;
  pump();
  std::vector<Ended> ready;
  // Handlers may send again, and a refused start appends to ended_. Swapping the queue out first
  // keeps this loop's iteration valid and leaves such new results for the next poll.
  ready.swap(ended_);
  for (Ended& ended : ready) deliver(ended);
  polling_ = false;
}

void HttpClient::deliver(Ended& ended) {
  auto found = live_.find(ended.id);
  if (found == live_.end()) return;  // cancelled or abandoned by an earlier delivery
  // The entry is moved out and the pair marked idle before any handler runs. A handler can then
  // send on the same pair at once, and the std::function being run stays alive even if the pair is
  // destroyed.
  Live live = std::move(found->second);
  live_.erase(found);
  live.pair->current_ = 0;

  HttpTransferResult& r = ended.result;
  HttpOutcome outcome;
  if (!r.completed) {
    outcome = HttpTransferFailure{std::move(r.reason), std::move(r.proxy)};
  } else if (r.status >= 200 && r.status <= 299) {
    outcome = HttpReply{r.status, std::move(r.body), std::move(r.proxy)};
  } else {
    outcome = HttpTransferFailure{"HTTP status " + std::to_string(r.status), std::move(r.proxy)};
  }
  HttpPair* pair = live.pair;
  deliver_([&] {
    deliveringPair_ = pair;
    if (!r.completed && r.securityFailure && live.notices.securityError) {
      live.notices.securityError();
    }
    if (r.completed && live.notices.httpStatus && deliveringPair_ == pair) {
      live.notices.httpStatus(r.status);
    }
    // A notice may have destroyed the pair or sent on it again.
    if (deliveringPair_ == pair && live.onOutcome) {
      // Cleared before the call, as the handler may destroy the pair; from here on the pointer is
      // not used again.
      deliveringPair_ = nullptr;
      live.onOutcome(outcome);
    }
    deliveringPair_ = nullptr;
  });
}

HttpPair::~HttpPair() {
  if (client_ != nullptr) client_->forget(*this);
}

SendStart HttpPair::send(std::string_view url, const std::vector<HttpHeader>& headers,
                         std::string body, HttpOutcomeHandler onOutcome, HttpNotices notices) {
  if (client_ == nullptr) return SendStart::Refused;
  return client_->send(*this, url, headers, std::move(body), std::move(onOutcome),
                       std::move(notices));
}

void HttpPair::cancel() {
  if (client_ != nullptr) client_->abandon(*this);
}

}  // namespace rt
