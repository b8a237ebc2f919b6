#pragma once
// The HTTP client the screens talk to the platform through: POST with headers
// and a text body, polled from the main loop (no threads). A backend (CurlHttp,
// FakeHttp) moves bytes; this core owns the rules that every backend shares:
// which addresses may start, one outcome per send, what a status means, and
// that nothing is delivered to a pair that has gone or moved on.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace rt {

struct HttpHeader {
  std::string name;
  std::string value;
};

// The transfer completed with a 2xx status.
struct HttpReply {
  long status = 0;
  std::string body;
  std::string proxy;  // host:port of the proxy it came through; empty: none
};

// No connection, time-out, TLS or certificate failure, a non-2xx status, a
// reply over the size limit, a dropped connection.
struct HttpTransferFailure {
  std::string reason;
  std::string proxy;  // host:port of the proxy it went through; empty: none
};

using HttpOutcome = std::variant<HttpReply, HttpTransferFailure>;
using HttpOutcomeHandler = std::function<void(const HttpOutcome&)>;

// Reports beside the outcome; listening to them changes nothing. Both run
// just before the outcome of the same transfer, in the same delivery.
struct HttpNotices {
  std::function<void()> securityError;    // TLS or certificate failure
  std::function<void(long)> httpStatus;   // every status that arrived
};

// Refused: nothing went out; the send's transfer failure follows at the next
// poll all the same, so callers follow one road for both.
enum class SendStart { Started, Refused };

// Time limits and trust. The defaults are the client's; tests shorten them.
struct HttpOptions {
  std::chrono::milliseconds connectTimeout{15'000};
  std::chrono::milliseconds totalTimeout{60'000};
  std::size_t maxReplyBytes = 4u * 1024u * 1024u;
  std::string caFile;  // empty: the system's certificate store; else that file alone
};

// True for an absolute http or https URL with a host ("0", "", "ftp://h",
// "https:///x" are not). The scheme is matched without regard to case.
bool isAbsoluteHttpUrl(std::string_view url);

// "host:port" of an absolute http or https URL, the scheme's port when none
// is written; never its user info, path or query. Empty for any other address.
std::string hostAndPort(std::string_view url);

// The host and port of an address as written ("http://u:p@h:3128/" and
// "h:3128" give "h:3128"): what follows the scheme, up to the path, past any
// user info.
std::string_view authorityOf(std::string_view url);

class HttpPair;

// Runs each delivery; the default calls it directly. The stage passes one
// that runs the delivery as a guarded step and flushes deferred actions.
// Note: it must call the function before it returns (never keep it).
using HttpDeliver = std::function<void(const std::function<void()>&)>;

// What a backend sees of one send.
struct HttpTransferRequest {
  std::uint64_t id = 0;
  std::string url;
  std::vector<HttpHeader> headers;  // each name once, in the caller's order
  std::string body;
};

// What a backend reports when a transfer ends.
struct HttpTransferResult {
  bool completed = false;       // a full HTTP response arrived
  long status = 0;              // when completed
  std::string body;             // when completed
  std::string reason;           // when not completed
  bool securityFailure = false; // when not completed: TLS or certificate
  std::string proxy;            // host:port of the proxy used; empty: none
};

class HttpClient {
 public:
  explicit HttpClient(HttpDeliver deliver = {});
  virtual ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // A new pair (loader + request) owned by the caller.
  // Note: a pair that outlives its client refuses every later send.
  std::unique_ptr<HttpPair> makePair();

  // Advances the transfers and delivers every outcome that is ready, each
  // through the deliver hook, in the order the transfers ended. A call made
  // from inside a delivery does nothing.
  void poll();

  // Blocks at most `limit` until a transfer may have news (for tests and an
  // idle front end); returns at once while an outcome is ready. The fake
  // returns at once.
  virtual void wait(std::chrono::milliseconds limit);

  // An outcome waits for the next poll (a refused start's transfer failure
  // among them): a front end must not sleep past it.
  bool outcomeReady() const { return !ended_.empty(); }

  // Transfers started and not yet ended, cancelled or abandoned.
  std::size_t inFlight() const { return live_.size(); }

 protected:
  // Starts a transfer; false refuses it (the core then reports the send as a
  // transfer failure; the backend reports nothing for it).
  virtual bool startTransfer(const HttpTransferRequest& request) = 0;
  // Stops a transfer at once; nothing is reported for it afterwards.
  virtual void cancelTransfer(std::uint64_t id) = 0;
  // Moves transfers on and calls finish() for each that ended.
  virtual void pump() = 0;
  // Called by the backend from pump(): the transfer has ended.
  void finish(std::uint64_t id, HttpTransferResult result);

 private:
  friend class HttpPair;
  struct Live {
    HttpPair* pair = nullptr;
    HttpOutcomeHandler onOutcome;
    HttpNotices notices;
  };
  struct Ended {
    std::uint64_t id = 0;
    HttpTransferResult result;
  };

  SendStart send(HttpPair& pair, std::string_view url, const std::vector<HttpHeader>& headers,
                 std::string body, HttpOutcomeHandler onOutcome, HttpNotices notices);
  void abandon(HttpPair& pair);
  void forget(HttpPair& pair);
  void deliver(Ended& ended);

  HttpDeliver deliver_;
  std::uint64_t nextId_ = 1;
  std::unordered_map<std::uint64_t, Live> live_;
  std::vector<HttpPair*> pairs_;
  std::vector<Ended> ended_;
  HttpPair* deliveringPair_ = nullptr;  // cleared when that pair goes or sends again
  bool polling_ = false;
};

// One loader with its request. Sending again abandons the transfer before
// (its outcome is never delivered); destroying the pair cancels its transfer.
class HttpPair {
 public:
  ~HttpPair();
  HttpPair(const HttpPair&) = delete;
  HttpPair& operator=(const HttpPair&) = delete;

  // POSTs `body` to `url` with `headers` (a repeated name keeps its last
  // value, so each goes out once); sending abandons the earlier transfer.
  // Refused, with nothing sent, for an address that is not an absolute http
  // or https URL, a header name or value that holds a line break (or a name
  // with ':' or blanks), or a start the backend refuses: the send then ends
  // as a transfer failure delivered at the next poll (never from inside this
  // call). A pair whose client has gone refuses with no outcome at all.
  SendStart send(std::string_view url, const std::vector<HttpHeader>& headers, std::string body,
                 HttpOutcomeHandler onOutcome, HttpNotices notices = {});

  // Drops the transfer in flight, if any; no outcome follows.
  void cancel();

  // A transfer of this pair is in flight.
  bool busy() const { return current_ != 0; }

 private:
  friend class HttpClient;
  explicit HttpPair(HttpClient& client) : client_(&client) {}
  HttpClient* client_;
  std::uint64_t current_ = 0;
};

// The twin for unit tests: records every send and delivers the outcome a test
// chooses at the poll it chooses. Sends are numbered from 0 in order.
class FakeHttp : public HttpClient {
 public:
  struct Sent {
    std::uint64_t id = 0;
    std::string url;
    std::vector<HttpHeader> headers;
    std::string body;
  };

  explicit FakeHttp(HttpDeliver deliver = {}) : HttpClient(std::move(deliver)) {}

  const std::vector<Sent>& sent() const { return sent_; }
  // Send `index` is still waiting for its outcome (not ended, cancelled or
  // abandoned).
  bool isLive(std::size_t index) const;

  // The outcome of send `index` arrives at the poll after `afterPolls` more
  // polls (0: the next poll). A send no longer live gets nothing.
  void reply(std::size_t index, std::string body, long status = 200, unsigned afterPolls = 0);
  void failTransfer(std::size_t index, std::string reason = "no connection",
                    unsigned afterPolls = 0);
  void failSecurity(std::size_t index, unsigned afterPolls = 0);
  // The backend refuses the next `count` starts; each such send is not
  // recorded and ends as a transfer failure at the next poll.
  void refuseStarts(unsigned count) { refuseStarts_ = count; }

 protected:
  bool startTransfer(const HttpTransferRequest& request) override;
  void cancelTransfer(std::uint64_t id) override;
  void pump() override;

 private:
  struct Scheduled {
    std::uint64_t id = 0;
    unsigned pollsLeft = 0;
    HttpTransferResult result;
  };
  void schedule(std::size_t index, HttpTransferResult result, unsigned afterPolls);

  std::vector<Sent> sent_;
  std::vector<std::uint64_t> live_;
  std::vector<Scheduled> scheduled_;
  unsigned refuseStarts_ = 0;
};

}  // namespace rt
