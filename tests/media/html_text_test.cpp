/*
 * Checks how parseHtmlSubset turns a small set of HTML into styled text runs, and what it does
 * with input that is malformed or very deep. Two tables hold most cases: one compares the exact
 * runs, so text, style and run boundaries all count, and the other compares only the text from
 * plain(). The separate tests after them cover the base style, where runs split or merge, and the
 * nesting limit. All expected styles come from one small helper and a few constants built before
 * the tables.
 */
#include "runtime/text/html_text.h"

#include <gtest/gtest.h>

#include <ostream>

namespace rt {
// Readable failures: each run as [text|flags].
void PrintTo(const TextRun& r, std::ostream* os) {
  *os << "[" << r.text << "|" << (r.style.bold ? "b" : "") << (r.style.italic ? "i" : "")
      << (r.style.underline ? "u" : "") << " #" << std::hex << r.style.color << std::dec << " "
      << r.style.size << "]";
}
}  // namespace rt

namespace {

using rt::parseHtmlSubset;
using rt::TextRun;
using rt::TextStyle;

// Flag letters may come in any order, and other letters are ignored. A colour and size of 0 are
// what a run has when neither a font tag nor a base style set them.
TextStyle style(std::string_view flags, std::uint32_t color = 0, int size = 0) {
  TextStyle s;
  s.bold = flags.find('b') != std::string_view::npos;
  s.italic = flags.find('i') != std::string_view::npos;
  s.underline = flags.find('u') != std::string_view::npos;
  s.color = color;
  s.size = size;
  return s;
}

// Keep these above the tables: objects at namespace scope in one source file are initialised in
// the order they are defined, and the rows copy these values.
const TextStyle kPlain;
const TextStyle kBold = style("b");
const TextStyle kItalic = style("i");
const TextStyle kBoldItalic = style("bi");

struct Case {
  const char* html;
  std::vector<TextRun> runs;
};

// Runs are the longest stretches of one style. In "<b>a<b>b</b>c</b>d" the first close removes one
// of two b entries, so c is still bold and joins "ab"; the second leaves d plain. A bad colour or
// size is ignored on its own: "red", five digits or GG set no colour, and 0, 999, -2 or "huge" set
// no size.
const Case kStyleCases[] = {
    {"", {}},
    {"plain", {{"plain", kPlain}}},
    {"<b>bold</b> and <i>italic</i>", {{"bold", kBold}, {" and ", kPlain}, {"italic", kItalic}}},
    {"<STRONG>s</strong><em>e</EM>", {{"s", kBold}, {"e", kItalic}}},
    {"<b>a<i>b</i>c</b>", {{"a", kBold}, {"b", kBoldItalic}, {"c", kBold}}},
    {"<u>under</u>", {{"under", style("u")}}},
    // Mis-nested: closing b also closes the i opened inside it.
    {"<b>a<i>b</b>c</i>", {{"a", kBold}, {"b", kBoldItalic}, {"c", kPlain}}},
    // Unclosed tags end at the end of the text; stray closes change nothing.
    {"<b>open", {{"open", kBold}}},
    {"</b>x</i>", {{"x", kPlain}}},
    {"<b>a<b>b</b>c</b>d", {{"abc", kBold}, {"d", kPlain}}},
    // A close pops what was opened inside its element, one of a repeated name.
    {"<b><b><i>x</b>y</b>z", {{"x", kBoldItalic}, {"y", kBold}, {"z", kPlain}}},
    {"<font size=\"9\"><font size=\"9\">a</font>b</font>c", {{"ab", style("", 0, 9)}, {"c", kPlain}}},
    {"<b><i>a</u>b</i></i>c</b>d", {{"ab", kBoldItalic}, {"c", kBold}, {"d", kPlain}}},
    {"<b/>x", {{"x", kPlain}}},
    {"<font color=\"#FF8000\" size=\"18\">big</font>", {{"big", style("", 0xFF8000, 18)}}},
    {"<font color='#00ff00'>a<font size=9>b</font></font>",
     {{"a", style("", 0x00FF00)}, {"b", style("", 0x00FF00, 9)}}},
    {"<font color=\"red\" size=\"huge\">kept</font>", {{"kept", kPlain}}},
    {"<font color=\"#12345\" size=\"0\">x</font><font size=\"999\">y</font>", {{"xy", kPlain}}},
    {"<font size=\"-2\" color=\"#GG0000\">z</font>", {{"z", kPlain}}},
    {"<font face=\"Arial\" color=\"#000010\">f</font>", {{"f", style("", 0x10)}}},
};

TEST(HtmlText, Styles) {
  for (const Case& c : kStyleCases) {
    SCOPED_TRACE(c.html);
    EXPECT_EQ(parseHtmlSubset(c.html).runs, c.runs);
  }
}

// For rows where only the text matters; a wrong style or run boundary goes unnoticed here.
struct PlainCase {
  const char* html;
  const char* plain;
};

// Expected text is written as UTF-8 bytes: &#233; is U+00E9, so C3 A9. A \x escape takes in every
// hex digit after it, so split the literal when the next character is one. A quoted '>' does not
// end a tag, but a '<' inside one does not start another: "<b bold <i>" is a single tag, and the
// space before it is dropped at the end of the text.
const PlainCase kPlainCases[] = {
    // Entities.
    {"a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos;", "a & b <c> \"d\" 'e'"},
    {"x&nbsp;&nbsp;y", "x\xC2\xA0\xC2\xA0y"},
    {"&#65;&#x42;&#X43;&#233;&#x1F600;", "ABC\xC3\xA9\xF0\x9F\x98\x80"},
    {"[&#0;][&#xD800;][&#x110000;][&#99999999999999999999;][&#7;]",
     "[\xEF\xBF\xBD][\xEF\xBF\xBD][\xEF\xBF\xBD][\xEF\xBF\xBD][\xEF\xBF\xBD]"},
    // Malformed entities stay as written.
    {"&amp &foo; &#; &#x; &#12a; & ;&", "&amp &foo; &#; &#x; &#12a; & ;&"},
    {"AT&T &AMP;", "AT&T &AMP;"},
    // Whitespace collapses; line breaks from br and p stay.
    {"  a \t\r\n  b  ", "a b"},
    {"a<br>b<BR/>c<br />d", "a\nb\nc\nd"},
    {"a<br><br>b", "a\n\nb"},
    {"a <br> b", "a\nb"},
    {"<p>one</p><p>two</p>\n<p> three </p>", "one\ntwo\nthree"},
    {"<p align=\"left\">x</p>", "x"},
    {"before<p>para</p>after", "before\npara\nafter"},
    {"a<b> </b>b", "a b"},
    {"&#32;a&#10;&#10;b", "a b"},
    // Unknown and unsafe markup is dropped, its text kept.
    {"<a href=\"http://x.example/\">link</a> <img src=\"http://x.example/i.png\">pic",
     "link pic"},
    {"<div><span class=\"k\">in</span></div><li>item</li>", "initem"},
    {"<script>alert('x')</script>safe<style>p{color:red}</style>", "safe"},
    {"<SCRIPT type=\"text/javascript\">var s = '</b>';</Script >ok", "ok"},
    {"<script>never closed <b>bold</b>", ""},
    {"<scripts>kept</scripts>", "kept"},
    {"a<!-- hidden <b>x</b> -->b<!---->c", "abc"},
    {"a<!-- never closed", "a"},
    {"<!DOCTYPE html><?xml version=\"1.0\"?>doc", "doc"},
    {"<font color=\"#FF0000\" title=\"a>b\">q</font>", "q"},
    {"<font title = 'it\"s>' x=\"\">r</font>", "r"},
    {"<a b\"c>d", "d"},
    // A '<' that starts no tag is text.
    {"1 < 2 and 3 <= 4, <3", "1 < 2 and 3 <= 4, <3"},
    {"x <b never closed", "x <b never closed"},
    {"a <b bold <i>", "a"},
    // CDATA markers are dropped and what they wrap is read as the rest is.
    {"<![CDATA[<b>Hola</b> a todos]]>", "Hola a todos"},
    {"<![CDATA[one]]><![CDATA[two]]>", "onetwo"},
    {"a]]>b", "a]]>b"},
    // Raw bytes that are not UTF-8 become U+FFFD; good UTF-8 passes through.
    {"ni\xC3\xB1o \xFF!", "ni\xC3\xB1o \xEF\xBF\xBD!"},
};

TEST(HtmlText, PlainText) {
  for (const PlainCase& c : kPlainCases) {
    SCOPED_TRACE(c.html);
    EXPECT_EQ(parseHtmlSubset(c.html).plain(), c.plain);
  }
}

// The explicit #000000 must replace the base colour, so a parsed 0 cannot stand for "no colour
// given". Bold adds to the base's italic, and size 14 carries through both tags.
TEST(HtmlText, BaseStyleIsTheOutsideStyle) {
  const TextStyle base = style("i", 0x336699, 14);
  const auto text = parseHtmlSubset("a<b>b</b><font color=\"#000000\">c</font>", base);
  const std::vector<TextRun> want = {
      {"a", base}, {"b", style("bi", 0x336699, 14)}, {"c", style("i", 0x000000, 14)}};
  EXPECT_EQ(text.runs, want);
}

// The break has the same style as its neighbours yet must not merge with them, an exception to the
// merging rule.
TEST(HtmlText, LineBreaksAreRunsOfTheirOwn) {
  const auto text = parseHtmlSubset("<b>a<br>b</b>");
  const std::vector<TextRun> want = {{"a", kBold}, {"\n", kBold}, {"b", kBold}};
  EXPECT_EQ(text.runs, want);
}

// Neither an unknown tag, an entity nor an empty element may leave a boundary behind. The size is
// asserted first because runs[0] needs a run to exist.
TEST(HtmlText, AdjacentRunsOfOneStyleMerge) {
  const auto text = parseHtmlSubset("a<span>b</span>&amp;c<b></b>d");
  ASSERT_EQ(text.runs.size(), 1u);
  EXPECT_EQ(text.runs[0].text, "ab&cd");
}

// The space counts only once b follows, after the underline has closed, but it must still land in
// the underlined run.
TEST(HtmlText, SpaceKeepsTheStyleItWasWrittenIn) {
  const auto text = parseHtmlSubset("<u>a </u>b");
  const std::vector<TextRun> want = {{"a ", style("u")}, {"b", kPlain}};
  EXPECT_EQ(text.runs, want);
}

std::string repeated(std::string_view piece, int times) {
  std::string out;
  for (int k = 0; k < times; ++k) out += piece;
  return out;
}

TEST(HtmlText, NestingIsBoundedButRepeatsOfOneElementStayExact) {
  struct Row {
    const char* what;
    std::string html;
    std::vector<TextRun> runs;
  };
  // If repeats used up the 256 entries, the 999 closes would empty the stack early and y would be
  // plain. At the bound, 127 pairs make 254 entries, the extra b is 255 and the u is 256, so it
  // still takes effect.
  const Row rows[] = {
      // One name and style nested 1000 deep: every close counts.
      {"repeats", repeated("<b>", 1000) + "x" + repeated("</b>", 999) + "y</b>z", {{"xy", kBold}, {"z", kPlain}}},
      // 256 entries of alternating names: a <u> inside them is ignored with its close.
      {"past the bound", repeated("<b><i>", 128) + "<u>x</u>y" + repeated("</i></b>", 128) + "z",
       {{"xy", kBoldItalic}, {"z", kPlain}}},
      {"at the bound", repeated("<b><i>", 127) + "<b><u>x</u>y</b>" + repeated("</i></b>", 127) + "z",
       {{"x", style("biu")}, {"y", kBoldItalic}, {"z", kPlain}}},
  };
  for (const Row& r : rows) EXPECT_EQ(parseHtmlSubset(r.html).runs, r.runs) << r.what;
}

// The first input opens 10000 elements and closes none, far past the nesting bound, and its text
// must survive.
TEST(HtmlText, DeepAndHostileInputNeverFails) {
  std::string deep;
  for (int k = 0; k < 5000; ++k) deep += "<b><i>";
  deep += "x";
  EXPECT_EQ(parseHtmlSubset(deep).plain(), "x");

  // No '<' here is followed by a tag name, so each must come back as text. The parentheses matter:
  // braces would make a string of two characters.
  std::string lts(20000, '<');
  EXPECT_EQ(parseHtmlSubset(lts).plain(), lts);

  // Each "&#" lacks digits and a semicolon, so all 10000 characters stay as written.
  std::string amps;
  for (int k = 0; k < 5000; ++k) amps += "&#";
  EXPECT_EQ(parseHtmlSubset(amps).plain(), amps);
}

}  // namespace
