#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/soap_call.h"
#include "platform/soap_reply.h"

using platform::flagIsSet;
using platform::SoapReply;
using Kind = platform::SoapOutcome::Kind;

namespace {

// A reply envelope around the response's content.
std::string wrap(const std::string& response) {
  // The line breaks and indents are part of the test: blank text between elements must not be
  // taken for the body or the response. The content goes in unescaped, so a case can pass broken
  // markup.
  return "<?xml version=\"1.0\"?>\n<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\">\n"
         "  <S:Body>\n    <ns1:r xmlns:ns1=\"urn:wssJox\">" + response +
         "</ns1:r>\n  </S:Body>\n</S:Envelope>\n";
}

// Unreadable can come from both readers; Set and NotSet come from the flag reader, Refused and
// Accepted from the login reader.
enum class Read { Unreadable, Set, NotSet, Refused, Accepted };

// The readings of verificaConexion (the flag of R) and of login (R[0] flag,
// R[1] id, R[2] the user record), as their screens make them.
Read readFlagOfR(const std::string& text) {
  auto reply = SoapReply::read(text);
  if (!reply) return Read::Unreadable;
  // Read before walkFailed() is asked, since the walk itself sets that mark. A missing return is
  // the end of this walk and no failure, so an empty response gives NotSet.
  bool set = reply->ret().isOne();
  return reply->walkFailed() ? Read::Unreadable : set ? Read::Set : Read::NotSet;
}

Read readLogin(const std::string& text, std::string* name = nullptr) {
  auto reply = SoapReply::read(text);
  if (!reply) return Read::Unreadable;
  auto r = reply->ret();
  // A flag that is not set has two meanings. For <return/> the walk ends at the missing child(0)
  // and the login is Refused; with no return at all, child(0) is taken from a missing node, the
  // walk fails and the reply is Unreadable.
  if (!r.child(0).isOne()) return reply->walkFailed() ? Read::Unreadable : Read::Refused;
  auto record = r.child(2);
  std::string full = record.child(0).text();
  // The texts are thrown away; the loop makes the same accesses as a reader that needs all six
  // fields. A record that is missing altogether fails the walk, while a missing field at the end
  // of it would not.
  for (int i = 1; i < 6; ++i) record.child(i).text();
  if (reply->walkFailed()) return Read::Unreadable;
  if (name) *name = full;
  return Read::Accepted;
}

}  // namespace

TEST(Reply, FlagTexts) {
  struct Case {
    const char* text;
    bool set;
  };
  // The flag is a number with the value 1, blanks around it allowed, so "01", "1." and "1e0" are
  // set. The rest marks the limits: hexadecimal, "inf", an exponent without digits, two numbers,
  // and a digit one from another script are all not set.
  const Case cases[] = {{"1", true},   {"01", true},    {"1.0", true},  {" 1 ", true},
                        {"\n1\t", true}, {"1.", true},   {"+1", true},   {"1e0", true},
                        {"", false},   {"0", false},    {"yes", false}, {"true", false},
                        {"-1", false}, {"2", false},    {"0x1", false}, {"inf", false},
                        {"1 1", false}, {".", false},   {"1e", false},  {"١", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(flagIsSet(c.text), c.set) << '"' << c.text << '"';
    // The same texts again through a whole reply, so that trimming and parsing on the way cannot
    // change the answer. Even the empty text must give NotSet there and not Unreadable.
    EXPECT_EQ(readFlagOfR(wrap(std::string("<return>") + c.text + "</return>")),
              c.set ? Read::Set : Read::NotSet)
        << '"' << c.text << '"';
  }
}

// Each text is read in both ways, and the two results differ for good reason. An accepted login is
// NotSet as a flag, because the text of a return with elements in it is their markup and no
// number. A plain flag of 1 is Unreadable as a login: its text counts as child(0) and is 1, but
// the record at child(2) is missing and the walk goes on through it.
TEST(Reply, ReadingCases) {
  // Six fields, as the login reader walks them; the empty ones are present and therefore no
  // failure.
  const std::string record =
      "<datos><n>Ana</n><c>Escuela</c><m>0</m><t/><v>0</v><u/></datos>";
  struct Case {
    const char* what;
    // A std::string, because the raw NUL row needs its length given: 8 + 1 + 1 + 9 = 19
    // characters. Built from a plain literal, the text would end at the NUL.
    std::string text;
    Read flagOfR;
    Read login;
  };
  // In the row "header before body" the prefix is bound to "s", not to the envelope namespace, so
  // the empty header counts as the body and leaves nothing to read. The rows with <? or <!--
  // inside an attribute value close with a real instruction or comment: a scan that took the
  // attribute for the start of one would skip to that end and miss the bad entity between.
  const Case cases[] = {
      {"accepted login", wrap("<return><a>1</a><b>17</b>" + record + "</return>"), Read::NotSet,
       Read::Accepted},
      {"refused login without record", wrap("<return><a>0</a><b>No</b></return>"), Read::NotSet,
       Read::Refused},
      {"accepted login without R[2]", wrap("<return><a>1</a><b>17</b></return>"), Read::NotSet,
       Read::Unreadable},
      {"missing R[0] flag", wrap("<return/>"), Read::NotSet, Read::Refused},
      {"empty response", wrap(""), Read::NotSet, Read::Unreadable},
      {"flag R set", wrap("<return> 1 </return>"), Read::Set, Read::Unreadable},
      {"header before body",
       "<S:Envelope xmlns:S=\"s\"><S:Header/><S:Body><r><return>1</return></r></S:Body></S:Envelope>",
       Read::Unreadable, Read::Unreadable},
      {"header with content is read as the body",
       "<E><H><r><return>1</return></r></H><B/></E>", Read::Set, Read::Unreadable},
      {"comments, PIs, blanks and CDATA dropped or resolved",
       wrap("<!--c--><?pi x?>\n <return><!--c--><a> <![CDATA[1]]> </a><b>17</b>" + record +
            "</return>"),
       Read::NotSet, Read::Accepted},
      {"no body", "<E/>", Read::Unreadable, Read::Unreadable},
      {"body of text only", "<E>text</E>", Read::Unreadable, Read::Unreadable},
      {"not well-formed", wrap("<return>1</retur>"), Read::Unreadable, Read::Unreadable},
      {"error page", "<html><body><b>Fatal error</body></html>", Read::Unreadable,
       Read::Unreadable},
      {"empty text", "", Read::Unreadable, Read::Unreadable},
      {"DOCTYPE", "<!DOCTYPE E [<!ENTITY x \"1\">]><E><B><r><return>&x;</return></r></B></E>",
       Read::Unreadable, Read::Unreadable},
      {"DOCTYPE without entities", "<!DOCTYPE E><E><B><r><return>1</return></r></B></E>",
       Read::Unreadable, Read::Unreadable},
      {"unknown entity", wrap("<return>&nbsp;1</return>"), Read::Unreadable, Read::Unreadable},
      {"bare ampersand", wrap("<return>R&D</return>"), Read::Unreadable, Read::Unreadable},
      {"forbidden character reference", wrap("<return>&#0;</return>"), Read::Unreadable,
       Read::Unreadable},
      {"text beside the root", "<E><B><r><return>1</return></r></B></E>junk", Read::Unreadable,
       Read::Unreadable},
      {"two roots", "<E><B><r><return>1</return></r></B></E><E/>", Read::Unreadable,
       Read::Unreadable},
      {"repeated attribute", "<E a='1' a='2'><B><r><return>1</return></r></B></E>",
       Read::Unreadable, Read::Unreadable},
      {"repeated attribute deep, after a declaration and attributes above it",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><E x='1'><B y='2'><r><return b='1' b='2'>1</return></r></B></E>",
       Read::Unreadable, Read::Unreadable},
      {"'<' in the last attribute of the text", "<?xml version=\"1.0\"?><E x='1'><B><r><return a='<'>1</return></r></B></E>",
       Read::Unreadable, Read::Unreadable},
      // Not well-formed XML 1.0, although a lenient parser takes them.
      {"raw control character in a text", wrap("<return>1\x01</return>"), Read::Unreadable, Read::Unreadable},
      {"raw control character in a comment", wrap("<!--\x1b--><return>1</return>"), Read::Unreadable,
       Read::Unreadable},
      {"raw NUL", wrap(std::string("<return>1\0</return>", 19)), Read::Unreadable, Read::Unreadable},
      {"unknown entity after <? in an attribute value", wrap("<return a=\"<?\">&bogus;1</return><?pi?>"),
       Read::Unreadable, Read::Unreadable},
      {"unknown entity after <!-- in an attribute value", wrap("<return a='<!--'>&nbsp;1</return><!---->"),
       Read::Unreadable, Read::Unreadable},
      {"&#0; after <!-- in an attribute value", wrap("<return a=\"<!--\">1&#0;</return><!-- -->"),
       Read::Unreadable, Read::Unreadable},
      {"&#0; in an attribute value", wrap("<return a=\"x&#0;y\">1</return>"), Read::Unreadable,
       Read::Unreadable},
      {"'<' in an attribute value", wrap("<return a=\"<\">1</return>"), Read::Unreadable, Read::Unreadable},
      {"markup characters allowed in an attribute value", wrap("<return a=\"&gt;&amp;>'\">1</return>"),
       Read::Set, Read::Unreadable},
      // A SOAP header is skipped as a header; anything else first is the body.
      {"empty header in the envelope namespace",
       "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Header/><S:Body><r><return>1</return>"
       "</r></S:Body></S:Envelope>",
       Read::Set, Read::Unreadable},
      {"header with content, default namespace, blanks and a comment before it",
       "<Envelope xmlns=\"http://schemas.xmlsoap.org/soap/envelope/\">\n <!--h--> <Header><t>x</t></Header>\n"
       "<Body><r xmlns=\"urn:wssJox\"><return><a>1</a><b>17</b>" + record + "</return></r></Body></Envelope>",
       Read::NotSet, Read::Accepted},
      {"header alone", "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Header/></S:Envelope>",
       Read::Unreadable, Read::Unreadable},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readFlagOfR(c.text), c.flagOfR) << c.what;
    EXPECT_EQ(readLogin(c.text), c.login) << c.what;
  }
}

TEST(Reply, AFaultIsTheBodysFirstElementInTheEnvelopeNamespaceWhateverTheStatus) {
  const std::string env = "http://schemas.xmlsoap.org/soap/envelope/";
  // The prefix SOAP-ENV is not declared here, so this piece can only be placed inside an envelope
  // that declares it.
  const std::string faultBody = "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>"
                                "<faultstring>Operation failed</faultstring></SOAP-ENV:Fault>";
  struct Case {
    const char* what;
    std::string text;
    bool fault;
  };
  // What decides is the namespace and the position, not the prefix. Both the SOAP 1.1 and the 1.2
  // namespace count, and text before the element does not matter. A Fault inside the response, or
  // after it, does not make the reply a fault.
  const Case cases[] = {
      {"the platform's fault",
       "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"" + env + "\"><SOAP-ENV:Body>" + faultBody +
           "</SOAP-ENV:Body></SOAP-ENV:Envelope>",
       true},
      {"after a header, declared on the fault itself",
       "<s:Envelope xmlns:s=\"" + env + "\"><s:Header/><s:Body><f:Fault xmlns:f=\"" + env +
           "\"><c>x</c></f:Fault></s:Body></s:Envelope>",
       true},
      {"SOAP 1.2, after a text", "<E><B>x<Fault xmlns=\"http://www.w3.org/2003/05/soap-envelope\"/></B></E>", true},
      {"no namespace", "<Envelope><Body><Fault><faultcode>Server</faultcode></Fault></Body></Envelope>", false},
      {"another namespace", "<E><B><x:Fault xmlns:x=\"urn:wssJox\"><c/></x:Fault></B></E>", false},
      {"not the body's first element",
       "<S:Envelope xmlns:S=\"" + env + "\"><S:Body><r><S:Fault/></r><S:Fault/></S:Body></S:Envelope>", false},
      {"a response", wrap("<return>1</return>"), false},
  };
  for (const Case& c : cases) {
    auto reply = SoapReply::read(c.text);
    // A fault is still a readable reply; being one is a separate question, asked with isFault().
    ASSERT_TRUE(reply) << c.what;
    EXPECT_EQ(reply->isFault(), c.fault) << c.what;
    // The body as a call receives it, with each status: through the HTTP
    // client's reading of the status and the call's reading of the body.
    for (long status : {200L, 500L}) {
      // A new client for each status, so index 0 below is this call's own transfer.
      rt::FakeHttp http;
      platform::SoapCall call(http);
      std::optional<platform::SoapOutcome> got;
      ASSERT_EQ(call.send("http://127.0.0.1/wss.php", "verificaConexion", {},
                          [&](const platform::SoapOutcome& o) { got = o; }),
                rt::SendStart::Started);
      http.reply(0, c.text, status);
      http.poll();
      ASSERT_TRUE(got.has_value()) << c.what << " " << status;
      // The condition groups as (fault or status 500). The row without a namespace thus gives
      // Reply with status 200 and TransferFailure with 500, while a real fault fails with both.
      EXPECT_EQ(got->kind, c.fault || status == 500 ? Kind::TransferFailure : Kind::Reply) << c.what << " " << status;
      EXPECT_EQ(got->reply.has_value(), got->kind == Kind::Reply) << c.what << " " << status;
    }
  }
}

TEST(Reply, TextsByPosition) {
  auto reply = SoapReply::read(wrap(
      "<return>\n  <a>  &lt;b&gt;Hola&lt;/b&gt; &amp; &#65;&#x42; </a>\n  <b>x<![CDATA[ <y> ]]>z</b>"
      "\n  <c><d k=\"v&quot;\">1</d> <e/></c>\n</return>"));
  ASSERT_TRUE(reply);
  auto r = reply->ret();
  // The blank texts between the elements are not counted, or the positions below would shift.
  EXPECT_EQ(r.childCount(), 3u);
  // Blanks are cut at both ends and references resolved: &#65; is A and &#x42; is B. The escaped
  // tags become plain characters, not elements.
  EXPECT_EQ(r.child(0).text(), "<b>Hola</b> & AB");
  // CDATA joins the text around it, and the blanks inside stay because they are not at an end.
  EXPECT_EQ(r.child(1).text(), "x <y> z");
  EXPECT_EQ(r.child(2).text(), "<c><d k=\"v&quot;\">1</d><e/></c>");  // markup written out
  EXPECT_FALSE(r.child(3).present());
  EXPECT_EQ(r.child(3).text(), "");
  EXPECT_FALSE(reply->walkFailed());  // a missing node at the end of a walk is no failure
  // Going on from a missing node is what fails the walk. The text is still empty and nothing is
  // thrown, and the mark stays on the reply, not on the node.
  EXPECT_EQ(r.child(3).child(0).text(), "");
  EXPECT_TRUE(reply->walkFailed());
}

TEST(Reply, GoingThroughAMissingNodeFailsTheWalk) {
  auto reply = SoapReply::read(wrap("<return><a>1</a></return>"));
  ASSERT_TRUE(reply);
  EXPECT_TRUE(reply->ret().walkThrough());
  EXPECT_FALSE(reply->walkFailed());
  EXPECT_FALSE(reply->ret().child(1).walkThrough());
  EXPECT_TRUE(reply->walkFailed());
}

// Lets a caller ask for child(0) whether the value stands bare in the return or inside an element,
// as discovery does for the service address.
TEST(Reply, ReturnHoldingOnlyTextIsItsFirstChild) {
  auto reply = SoapReply::read(wrap("<return> https://127.0.0.1:8443/jox/service.php </return>"));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->ret().child(0).text(), "https://127.0.0.1:8443/jox/service.php");
  EXPECT_EQ(reply->ret().text(), "https://127.0.0.1:8443/jox/service.php");
}

TEST(Reply, DeepNestingIsUnreadable) {
  std::string deep;
  // Opening and closing tags match, and element names do not matter to the reader, so one level
  // too many is the only reason left to turn this text down.
  for (std::size_t i = 0; i < platform::kMaxReplyDepth + 1; ++i) deep += "<a>";
  for (std::size_t i = 0; i < platform::kMaxReplyDepth + 1; ++i) deep += "</a>";
  EXPECT_FALSE(SoapReply::read(deep));
  // Six levels deep, counting the envelope, the body and the response element.
  std::string fine = wrap("<return><x><y>1</y></x></return>");
  EXPECT_TRUE(SoapReply::read(fine));
}
