#include <gtest/gtest.h>

#include "runtime/net/http.h"

using rt::FakeHttp;
using rt::HttpOutcome;
using rt::HttpReply;
using rt::HttpTransferFailure;
using rt::SendStart;

namespace {

const std::vector<rt::HttpHeader> kHeaders = {{"content-type", "text/xml"},
                                              {"SOAPAction", "/soap/action/query"}};
constexpr const char* kUrl = "https://127.0.0.1:8443/wss.php?wsdl";

// Collects outcomes as short lines, with a tag to tell which send each one belongs to.
struct Log {
  std::vector<std::string> events;
  rt::HttpOutcomeHandler handler(const std::string& tag) {
    // The handler keeps a pointer to this Log, so the Log must stay in place for as long as a poll
    // can still call it.
    return [this, tag](const HttpOutcome& o) {
      if (auto* r = std::get_if<HttpReply>(&o)) {
        events.push_back(tag + " reply " + r->body);
      } else {
        events.push_back(tag + " failure " + std::get<HttpTransferFailure>(o).reason);
      }
    };
  }
};

}  // namespace

TEST(HttpCore, OnlyAbsoluteHttpUrlsStart) {
  struct Case {
    const char* url;
    bool starts;
    const char* where = "";  // the host and port a failed call's line names
  };
  const Case cases[] = {
      {"https://127.0.0.1:8443/wss.php?wsdl", true, "127.0.0.1:8443"},
      {"http://localhost/x", true, "localhost:80"},
      {"HTTPS://Example.org", true, "Example.org:443"},
      {"http://[::1]:8080/a", true, "[::1]:8080"},
      {"http://user@host:80/", true, "host:80"},
      {"https://tecnico:cl@ve@host/x?usuario=ana", true, "host:443"},
      {"", false},                     {"0", false},
      {"ftp://host/x", false},         {"file:///etc/passwd", false},
      {"https://", false},             {"https:///path", false},
      {"http//host/x", false},         {"https://host name/", false},
      {"http://host:99x/", false},     {"http://host:123456/", false},
      {"javascript:alert(1)", false},  {"https://h\xc3\xa9.org/", false},
      {"http://[::1/", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt::isAbsoluteHttpUrl(c.url), c.starts) << c.url;
    EXPECT_EQ(rt::hostAndPort(c.url), c.where) << c.url;
    FakeHttp http;
    auto pair = http.makePair();
    Log log;
    EXPECT_EQ(pair->send(c.url, kHeaders, "b", log.handler("a")),
              c.starts ? SendStart::Started : SendStart::Refused)
        << c.url;
    EXPECT_EQ(http.sent().size(), c.starts ? 1u : 0u);
    if (!c.starts) {
      EXPECT_TRUE(log.events.empty()) << "never from inside the send";
      http.poll();
      EXPECT_EQ(log.events, std::vector<std::string>{"a failure refused start: not an absolute http(s) address"})
          << c.url;
    }
  }
}

TEST(HttpCore, ARefusedStartEndsAsATransferFailureAtTheNextPoll) {
  struct Case {
    const char* name;
    // Gets the client as well as the pair, because the backend row has to arm refuseStarts just
    // before its send; the other rows ignore it.
    std::function<SendStart(FakeHttp&, rt::HttpPair&, rt::HttpOutcomeHandler)> send;
  };
  const Case cases[] = {
      {"unusable address", [](FakeHttp&, rt::HttpPair& p, auto h) { return p.send("file:///etc/passwd", kHeaders, "b", h); }},
      {"unsafe header", [](FakeHttp&, rt::HttpPair& p, auto h) { return p.send(kUrl, {{"X", "a\nB: c"}}, "b", h); }},
      {"backend refusal",
       [](FakeHttp& http, rt::HttpPair& p, auto h) {
         http.refuseStarts(1);
         return p.send(kUrl, kHeaders, "b", h);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHttp http;
    auto pair = http.makePair();
    Log log;
    EXPECT_EQ(c.send(http, *pair, log.handler("a")), SendStart::Refused);
    EXPECT_TRUE(http.sent().empty());
    // A refused send still owes its outcome, so the pair counts as busy until the poll delivers
    // it.
    EXPECT_TRUE(pair->busy()) << "its outcome is still to come";
    EXPECT_TRUE(log.events.empty());
    http.poll();
    ASSERT_EQ(log.events.size(), 1u);
    // Only the common prefix is compared, as the reason after it differs from row to row.
    EXPECT_EQ(log.events[0].rfind("a failure refused start: ", 0), 0u) << log.events[0];
    EXPECT_FALSE(pair->busy());
    http.poll();
    EXPECT_EQ(log.events.size(), 1u) << "one outcome only";

    // Cancelled, sent again or destroyed before the poll, it delivers nothing.
    c.send(http, *pair, log.handler("cancelled"));
    pair->cancel();
    // This refusal is still pending when the next send replaces it, so its handler must not run.
    c.send(http, *pair, log.handler("superseded"));
    pair->send(kUrl, kHeaders, "b", log.handler("fresh"));
    // Refused sends are not recorded in sent(), so the last entry is the "fresh" one.
    http.reply(http.sent().size() - 1, "ok");
    // The temporary pair is destroyed at the end of this statement, before the poll, and takes its
    // pending refusal with it.
    c.send(http, *http.makePair(), log.handler("gone"));
    http.poll();
    // events[0] is the refusal from the first half, compared with itself; the real check is that
    // "fresh" is the only line added since.
    EXPECT_EQ(log.events, (std::vector<std::string>{log.events[0], "fresh reply ok"}));
  }
}

TEST(HttpCore, HeadersGoOnceEachAndUnsafeOnesRefuse) {
  FakeHttp http;
  auto pair = http.makePair();
  Log log;
  std::vector<rt::HttpHeader> twice = kHeaders;
  // Differs from the first header only in case. Names are compared without regard to case and the
  // first spelling is kept, so three headers go in and two are sent.
  twice.push_back({"Content-Type", "text/xml"});
  ASSERT_EQ(pair->send(kUrl, twice, "b", log.handler("a")), SendStart::Started);
  ASSERT_EQ(pair->send(kUrl, twice, "b", log.handler("a")), SendStart::Started);
  for (const auto& sent : http.sent()) {
    ASSERT_EQ(sent.headers.size(), 2u);
    EXPECT_EQ(sent.headers[0].name, "content-type");
    EXPECT_EQ(sent.headers[1].name, "SOAPAction");
  }
  // A line break in a value, or a colon in a name, could start a header of its own, so the whole
  // send is refused rather than the header dropped.
  EXPECT_EQ(pair->send(kUrl, {{"X", "a\r\nInjected: 1"}}, "b", log.handler("a")), SendStart::Refused);
  EXPECT_EQ(pair->send(kUrl, {{"X: y", "1"}}, "b", log.handler("a")), SendStart::Refused);
  EXPECT_FALSE(http.isLive(1));  // the refused send abandoned the one before
}

TEST(HttpCore, OneOutcomePerSendAtTheChosenPoll) {
  unsigned deliveries = 0;
  // The client passes each delivery through this callable, which must call run() for the handler
  // to be reached.
  FakeHttp http([&](const std::function<void()>& run) {
    ++deliveries;
    run();
  });
  auto pair = http.makePair();
  Log log;
  ASSERT_EQ(pair->send(kUrl, kHeaders, "body", log.handler("a")), SendStart::Started);
  EXPECT_TRUE(pair->busy());
  http.reply(0, "<ok/>", 200, 2);
  // Replaces the queued first reply along with its later poll, so the very next poll delivers
  // "<second/>" and the two after it deliver nothing.
  http.reply(0, "<second/>");  // a transfer has one outcome only
  http.poll();
  EXPECT_EQ(log.events, std::vector<std::string>{"a reply <second/>"});
  http.poll();
  http.poll();
  EXPECT_EQ(log.events.size(), 1u);
  EXPECT_EQ(deliveries, 1u);
  EXPECT_FALSE(pair->busy());
  EXPECT_EQ(http.inFlight(), 0u);
}

TEST(HttpCore, StatusAndSecurityNoticesComeBeforeTheOutcome) {
  struct Case {
    std::function<void(FakeHttp&)> answer;
    std::vector<std::string> expected;
  };
  // The status notice comes first even when the status turns the outcome into a failure, as 302
  // and 500 do. A certificate failure gives the security notice and no status, and a plain
  // transfer failure gives neither.
  const Case cases[] = {
      {[](FakeHttp& h) { h.reply(0, "x", 200); }, {"status 200", "reply"}},
      {[](FakeHttp& h) { h.reply(0, "x", 204); }, {"status 204", "reply"}},
      {[](FakeHttp& h) { h.reply(0, "<fault/>", 500); }, {"status 500", "failure HTTP status 500"}},
      {[](FakeHttp& h) { h.reply(0, "", 302); }, {"status 302", "failure HTTP status 302"}},
      {[](FakeHttp& h) { h.failSecurity(0); }, {"security", "failure certificate not trusted"}},
      {[](FakeHttp& h) { h.failTransfer(0, "time-out"); }, {"failure time-out"}},
  };
  for (const Case& c : cases) {
    FakeHttp http;
    auto pair = http.makePair();
    std::vector<std::string> events;
    rt::HttpNotices notices{[&] { events.push_back("security"); },
                            [&](long s) { events.push_back("status " + std::to_string(s)); }};
    auto handler = [&](const HttpOutcome& o) {
      events.push_back(std::holds_alternative<HttpReply>(o)
                           ? "reply"
                           : "failure " + std::get<HttpTransferFailure>(o).reason);
    };
    ASSERT_EQ(pair->send(kUrl, kHeaders, "b", handler, notices), SendStart::Started);
    c.answer(http);
    http.poll();
    EXPECT_EQ(events, c.expected);
  }
}

TEST(HttpCore, ANoticeThatDestroysThePairStopsTheOutcome) {
  FakeHttp http;
  auto pair = http.makePair();
  bool outcome = false;
  // The status notice destroys the pair while that pair's own answer is being delivered, so
  // delivery must check that the pair still exists before it calls the outcome handler.
  pair->send(kUrl, kHeaders, "b", [&](const HttpOutcome&) { outcome = true; },
             {{}, [&](long) { pair.reset(); }});
  http.reply(0, "x");
  http.poll();
  EXPECT_FALSE(outcome);
}

TEST(HttpCore, SendingAgainAbandonsAndDestroyingCancels) {
  FakeHttp http;
  Log log;
  auto pair = http.makePair();
  pair->send(kUrl, kHeaders, "first", log.handler("a"));
  pair->send(kUrl, kHeaders, "second", log.handler("a"));
  // Transfers are numbered from 0 in the order they start: "first" is 0, "second" is 1 and "third"
  // will be 2.
  EXPECT_FALSE(http.isLive(0));
  http.reply(0, "late");  // nothing: abandoned
  http.reply(1, "fresh");
  http.poll();
  EXPECT_EQ(log.events, std::vector<std::string>{"a reply fresh"});

  pair->send(kUrl, kHeaders, "third", log.handler("a"));
  http.reply(2, "never", 200, 1);
  // The reply is already queued, so destroying the pair has to cancel the delivery as well as the
  // transfer.
  pair.reset();
  EXPECT_FALSE(http.isLive(2));
  http.poll();
  http.poll();
  EXPECT_EQ(log.events.size(), 1u);
  EXPECT_EQ(http.inFlight(), 0u);
}

TEST(HttpCore, AnEarlierOutcomeMayDestroyALaterPairInTheSamePoll) {
  FakeHttp http;
  Log log;
  auto first = http.makePair();
  auto second = http.makePair();
  first->send(kUrl, kHeaders, "1", [&](const HttpOutcome&) {
    log.events.push_back("first");
    // Both answers are due in the same poll, so the loop inside it must cope with a pair vanishing
    // before its turn. Answers are delivered in order; the other way round, "second" would have
    // been logged as well.
    second.reset();
  });
  second->send(kUrl, kHeaders, "2", log.handler("second"));
  http.reply(0, "a");
  http.reply(1, "b");
  http.poll();
  EXPECT_EQ(log.events, std::vector<std::string>{"first"});
}

TEST(HttpCore, AHandlerMaySendAgainOnItsOwnPair) {
  FakeHttp http;
  auto pair = http.makePair();
  int replies = 0;
  // A std::function rather than auto, since the lambda has to name itself to be passed on; it is
  // captured by reference and must outlive the polls.
  std::function<void(const HttpOutcome&)> again = [&](const HttpOutcome&) {
    if (++replies < 3) pair->send(kUrl, kHeaders, "again", again);
  };
  pair->send(kUrl, kHeaders, "first", again);
  // Transfer 0 is the first send; the replies to 0 and 1 each start the next transfer, and the
  // third reply stops the chain, giving three sends in all.
  for (std::size_t i = 0; i < 3; ++i) {
    http.reply(i, "r");
    http.poll();
  }
  EXPECT_EQ(replies, 3);
  EXPECT_EQ(http.sent().size(), 3u);
  EXPECT_FALSE(pair->busy());
}

TEST(HttpCore, BackendRefusalAndAPairThatOutlivesItsClient) {
  auto http = std::make_unique<FakeHttp>();
  auto pair = http->makePair();
  Log log;
  // Refuses one start only, so the second send goes through and is still in flight when the client
  // is destroyed.
  http->refuseStarts(1);
  EXPECT_EQ(pair->send(kUrl, kHeaders, "b", log.handler("a")), SendStart::Refused);
  EXPECT_EQ(pair->send(kUrl, kHeaders, "b", log.handler("a")), SendStart::Started);
  http.reset();
  // The pair must notice that its client is gone: it drops the open transfer and refuses new sends
  // instead of reaching into a destroyed object.
  EXPECT_FALSE(pair->busy());
  EXPECT_EQ(pair->send(kUrl, kHeaders, "b", log.handler("a")), SendStart::Refused);
}
