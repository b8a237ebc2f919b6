#include "runtime/text/utf8.h"

#include <gtest/gtest.h>

namespace {

using namespace rt::utf8;

// sanitized has one U+FFFD per broken piece. afterBackspace is the raw text after a single
// removeLast, with any broken bytes before the cut left as they were.
struct Case {
  const char* name;
  std::string text;
  bool valid;
  std::string sanitized;
  std::size_t codePoints;
  std::string afterBackspace;
};

// Must stay above kCases: globals in one file are initialised in order, and the table copies this
// string.
const std::string kFffd = "\xEF\xBF\xBD";

// "é" = C3 A9, "€" = E2 82 AC, "😀" = F0 9F 98 80.
const Case kCases[] = {
    {"empty", "", true, "", 0, ""},
    {"ascii kept with spaces and case", " Hi There ", true, " Hi There ", 10, " Hi There"},
    {"two-byte", "caf\xC3\xA9", true, "caf\xC3\xA9", 4, "caf"},
    {"three-byte", "5\xE2\x82\xAC", true, "5\xE2\x82\xAC", 2, "5"},
    {"four-byte", "a\xF0\x9F\x98\x80", true, "a\xF0\x9F\x98\x80", 2, "a"},
    {"stray continuation", "a\x80", false, "a" + kFffd, 2, "a"},
    {"continuations past a full sequence", "\xC3\xA9\x80\x80", false, "\xC3\xA9" + kFffd + kFffd, 3,
     "\xC3\xA9\x80"},
    {"truncated three-byte at end", "a\xE2\x82", false, "a" + kFffd, 2, "a"},
    {"truncated then ascii", "\xE2\x82z", false, kFffd + "z", 2, "\xE2\x82"},
    {"overlong two-byte", "\xC0\xAF", false, kFffd + kFffd, 2, "\xC0"},
    {"overlong three-byte", "\xE0\x80\xAF", false, kFffd + kFffd + kFffd, 3, "\xE0\x80"},
    {"surrogate", "\xED\xA0\x80", false, kFffd + kFffd + kFffd, 3, "\xED\xA0"},
    {"past U+10FFFF", "\xF4\x90\x80\x80", false, kFffd + kFffd + kFffd + kFffd, 4, "\xF4\x90\x80"},
    {"invalid lead byte", "\xFFok", false, kFffd + "ok", 3, "\xFFo"},
    {"five continuations", "\x80\x80\x80\x80\x80", false, kFffd + kFffd + kFffd + kFffd + kFffd, 5,
     "\x80\x80\x80\x80"},
};

TEST(Utf8, TableOfTexts) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A cut-off but so far correct sequence is one piece: "a", E2 82 counts 2. In E0 80 AF the 80
    // may not follow E0, so each byte is a piece of its own and the count is 3.
    EXPECT_EQ(isValid(c.text), c.valid);
    EXPECT_EQ(sanitize(c.text), c.sanitized);
    EXPECT_EQ(countCodePoints(c.text), c.codePoints);
    // Counting agrees with what a sanitised copy shows.
    EXPECT_EQ(countCodePoints(sanitize(c.text)), c.codePoints);
    std::string s = c.text;
    // The result tells whether anything was removed, so it is false just for the empty text.
    EXPECT_EQ(removeLast(s), !c.text.empty());
    EXPECT_EQ(s, c.afterBackspace);
  }
}

TEST(Utf8, BackspaceRemovesWholeCodePointsUntilEmpty) {
  std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  std::vector<std::size_t> sizes;
  while (removeLast(s)) sizes.push_back(s.size());
  // The text has 1 + 2 + 3 + 4 = 10 bytes; removing from the end leaves 6, 3, 1 and 0.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{6, 3, 1, 0}));
  EXPECT_FALSE(removeLast(s));
}

TEST(Utf8, MaskShowsOneBulletPerCodePoint) {
  EXPECT_EQ(mask(""), "");
  EXPECT_EQ(mask("ab c"), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
  EXPECT_EQ(mask("\xC3\xB1\xF0\x9F\x98\x80", "*"), "**");
  // A stray byte gets a mark too, in step with countCodePoints.
  EXPECT_EQ(mask("a\x80", "*"), "**");
}

TEST(Utf8, TruncateNeverSplitsACodePoint) {
  const std::string s = "a\xC3\xA9\xE2\x82\xAC";
  EXPECT_EQ(truncate(s, 0), "");
  // The limit counts code points, not bytes: two of them, "a" and "é", take 3 bytes, which is also
  // what byteOffset(s, 2) gives. A limit past the end means the whole text.
  EXPECT_EQ(truncate(s, 2), "a\xC3\xA9");
  EXPECT_EQ(truncate(s, 3), s);
  EXPECT_EQ(truncate(s, 99), s);
  EXPECT_EQ(byteOffset(s, 2), 3u);
  EXPECT_EQ(byteOffset(s, 99), s.size());
}

TEST(Utf8, AppendEncodesAndReplacesNonScalars) {
  std::string out;
  for (char32_t cp : {U'A', U'\u00E9', U'\u20AC', U'\U0001F600'}) append(out, cp);
  EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  std::string bad;
  // D800 is a surrogate and 110000 is one past the last code point, so neither has a UTF-8 form.
  append(bad, 0xD800);
  append(bad, 0x110000);
  EXPECT_EQ(bad, kFffd + kFffd);
  // Round trip over every boundary length.
  for (char32_t cp : {0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
    std::string e;
    append(e, cp);
    const Unit u = decode(e, 0);
    EXPECT_TRUE(u.valid);
    EXPECT_EQ(u.codePoint, cp);
    // 7F takes 1 byte, 80 and 7FF take 2, 800 and FFFF take 3, and the last two take 4; decode
    // must consume exactly what append wrote.
    EXPECT_EQ(u.length, e.size());
  }
}

}  // namespace
