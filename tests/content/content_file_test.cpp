// Reading content files into plain structs, and building clips from them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "runtime/content/content_library.h"
#include "runtime/content/content_loader.h"
#include "runtime/display/text_field.h"

namespace {

using rt::ContentPlace;

// Wraps symbols into a complete file text for rt::parseContent. A text that is to be readable
// needs a symbol of class Page unless the caller names another root; the "root without symbol" row
// fails for lack of one. The library tests further down read test/page.xml from disk instead.
std::string doc(const std::string& symbols, const std::string& root = "Page") {
  return "<content root=\"" + root + "\">" + symbols + "</content>";
}

TEST(ContentFile, DefaultsFollowTheSymbolAndDocumentOrder) {
  auto r = rt::parseContent(doc(R"(<symbol class="Page" frames="8">
      <place name="a" kind="box"/>
      <place name="b" class="Inner" first="3" depth="90"/>
      <place name="c"/>
      <sound name="s" first="2"/>
    </symbol>
    <symbol class="Inner" w="40" h="30"/>)"));
  // gtest evaluates the streamed operands only when the check fails, so error is dereferenced only
  // after a failed read. ASSERT stops the test here, before the document is used.
  ASSERT_TRUE(r) << r.error->message;
  const rt::ContentSymbol* page = r.doc.symbol("Page");
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->places.size(), 3u);
  const auto& a = page->places[0];
  EXPECT_EQ(a.kind, ContentPlace::Kind::Box);
  EXPECT_EQ(a.first, 1);
  EXPECT_EQ(a.last, 8);
  EXPECT_EQ(a.depth, 0);
  EXPECT_EQ(page->places[1].kind, ContentPlace::Kind::Clip);
  EXPECT_EQ(page->places[1].depth, 90);
  EXPECT_EQ(page->places[2].kind, ContentPlace::Kind::Clip);  // neither kind nor class: an empty clip
  // The default depth is the place's index in the symbol, counted from 0. c is third, so it gets
  // 2; the 90 set on b does not carry on to it.
  EXPECT_EQ(page->places[2].depth, 2);
  EXPECT_EQ(page->sounds[0].last, 8);
  EXPECT_EQ(r.doc.symbol("Inner")->frames, 1);
  EXPECT_TRUE(r.doc.notes.empty());
}

// Page places a clip of S1, S1 of S2, ... : `symbols` symbols deep; the last
// places a plain clip (one level more) when `plainClip`.
std::string chain(int symbols, bool plainClip = false) {
  // symbols must be 2 or more, because Page refers to S1 whatever the count and S1 is written only
  // by the loop. chain(3) writes Page, S1 and S2: k = 1 places S2, k = 2 is the last and gets
  // either a plain clip or nothing.
  std::string s = "<symbol class=\"Page\"><place name=\"c\" class=\"S1\"/></symbol>";
  for (int k = 1; k < symbols; ++k) {
    std::string next = k + 1 < symbols ? "<place name=\"c\" class=\"S" + std::to_string(k + 1) + "\"/>"
                       : plainClip     ? "<place name=\"c\"/>"
                                       : "";
    s += "<symbol class=\"S" + std::to_string(k) + "\">" + next + "</symbol>";
  }
  return doc(s);
}

// Every symbol places two clips of the next: a clip of Page makes 2^(levels+1) - 1.
std::string doubling(int levels) {
  std::string s;
  // doubling(2) gives Page two D1 and each D1 two D2, and D2 is empty: 1 + 2 + 4 = 7 objects, or
  // 2^3 - 1. The text grows by one symbol a level. Even doubling(30) is only 31 symbols deep,
  // within the nesting bound of 32, so its row fails on the object count alone.
  for (int k = 0; k < levels; ++k) {
    std::string self = k == 0 ? "Page" : "D" + std::to_string(k);
    std::string next = "D" + std::to_string(k + 1);
    s += "<symbol class=\"" + self + "\"><place name=\"a\" class=\"" + next + "\"/><place name=\"b\" class=\"" +
         next + "\"/></symbol>";
  }
  return doc(s + "<symbol class=\"D" + std::to_string(levels) + "\"/>");
}

// One symbol with `boxes` boxes: a clip of it makes boxes + 1 objects.
std::string flat(int boxes) {
  std::string s = "<symbol class=\"Page\">";
  // The places have no name, which the reader accepts. The clip itself counts, so flat(objects -
  // 1) lands exactly on the bound and flat(objects) one past it.
  for (int k = 0; k < boxes; ++k) s += "<place kind=\"box\"/>";
  return doc(s + "</symbol>");
}

TEST(ContentFile, NestingAndObjectCountAreBounded) {
  struct Row {
    const char* what;
    std::string text;
    const char* message;  // "" when readable
  };
  // The inputs follow the library's constants, but the expected messages spell out 32 and 20000.
  // Whoever changes a bound must change those rows too.
  const int depth = rt::kMaxContentNesting;
  const int objects = static_cast<int>(rt::kMaxContentObjects);
  const Row rows[] = {
      {"nesting at the bound", chain(depth), ""},
      {"nesting past the bound", chain(depth + 1), "nest more than 32 deep"},
      {"nesting at the bound, a plain clip innermost", chain(depth - 1, true), ""},
      {"nesting past the bound, a plain clip innermost", chain(depth, true), "nest more than 32 deep"},
      {"60,000 nested symbols", chain(60000), "nest more than 32 deep"},
      {"objects at the bound", flat(objects - 1), ""},
      {"objects past the bound", flat(objects), "makes more than 20000 display objects"},
      {"2^21 - 1 objects from a small file", doubling(20), "makes more than 20000 display objects"},
      // Counts saturate: 2^31 objects do not wrap around to a small number.
      {"2^31 objects", doubling(30), "makes more than 20000 display objects"},
  };
  for (const Row& r : rows) {
    auto read = rt::parseContent(r.text);
    if (*r.message == '\0') {
      EXPECT_TRUE(read) << r.what << ": " << read.error->message;
      continue;
    }
    ASSERT_FALSE(read) << r.what;
    EXPECT_NE(read.error->message.find(r.message), std::string::npos) << r.what << ": " << read.error->message;
    EXPECT_GE(read.error->offset, 0) << r.what;
  }
  // Shows that a limit on file size would not do: under 2000 characters describe 2^21 - 1 =
  // 2097151 objects, so the count itself has to be bounded.
  EXPECT_LT(doubling(20).size(), 2000u);  // the small file
}

TEST(ContentFile, MalformedFilesAreErrorsWithOffsets) {
  struct Row {
    const char* what;
    std::string text;
    const char* message;  // part of the error message
  };
  const std::string dtd = "<?xml version=\"1.0\"?><!DOCTYPE content [<!ENTITY x \"boom\">]>";
  // The rows keep the rest of the document readable where they can, so that the message names the
  // intended fault. In the self-containing row the cycle is A to B to A and leaves out Page, so a
  // check that only looked for the root coming back would miss it. The first bad number is a 1
  // followed by the letter O.
  const Row rows[] = {
      {"not XML", "<content root=\"Page\"><symbol class=\"Page\">", ""},
      {"DOCTYPE", dtd + doc("<symbol class=\"Page\"/>"), "DOCTYPE"},
      {"other element", "<page/>", "<content>"},
      {"no root", "<content><symbol class=\"Page\"/></content>", "root class"},
      {"root without symbol", doc("<symbol class=\"Other\"/>"), "has no symbol"},
      {"unknown class", doc("<symbol class=\"Page\"><place name=\"x\" class=\"Gone\"/></symbol>"), "Gone"},
      {"self-containing", doc("<symbol class=\"Page\"><place name=\"x\" class=\"A\"/></symbol>"
                              "<symbol class=\"A\"><place name=\"y\" class=\"B\"/></symbol>"
                              "<symbol class=\"B\"><place name=\"z\" class=\"A\"/></symbol>"),
       "contains itself"},
      {"span past the end", doc("<symbol class=\"Page\" frames=\"3\"><place name=\"x\" last=\"4\"/></symbol>"),
       "outside"},
      {"label past the end", doc("<symbol class=\"Page\" frames=\"3\"><label name=\"l\" frame=\"9\"/></symbol>"),
       "outside"},
      {"bad colour", doc("<symbol class=\"Page\"><place name=\"x\" kind=\"box\" fill=\"red\"/></symbol>"), "#RRGGBB"},
      {"bad number", doc("<symbol class=\"Page\"><place name=\"x\" x=\"1O\"/></symbol>"), "bad number"},
      {"infinite number", doc("<symbol class=\"Page\"><place name=\"x\" x=\"inf\"/></symbol>"), "bad number"},
      {"bad flag", doc("<symbol class=\"Page\"><place name=\"x\" visible=\"yes\"/></symbol>"), "0 or 1"},
      {"bad kind", doc("<symbol class=\"Page\"><place name=\"x\" kind=\"movie\"/></symbol>"), "kind"},
      {"class on a box", doc("<symbol class=\"Page\"><place name=\"x\" kind=\"box\" class=\"Page\"/></symbol>"),
       "only a clip"},
      {"image leaving", doc("<symbol class=\"Page\"><place name=\"x\" kind=\"box\" image=\"../a.png\"/></symbol>"),
       "image"},
      {"symbol twice", doc("<symbol class=\"Page\"/><symbol class=\"Page\"/>"), "twice"},
  };
  for (const Row& r : rows) {
    auto read = rt::parseContent(r.text);
    ASSERT_FALSE(read) << r.what;
    EXPECT_NE(read.error->message.find(r.message), std::string::npos) << r.what << ": " << read.error->message;
    EXPECT_GE(read.error->offset, 0) << r.what;
  }
  // The offset points at the faulty element's name.
  std::string text = doc("<symbol class=\"Page\"><place name=\"ok\"/><place name=\"x\" y=\"?\"/></symbol>");
  auto read = rt::parseContent(text);
  ASSERT_FALSE(read);
  // The searched text starts at the name, after the angle bracket, and so must the offset. The
  // faultless place before it makes sure the offset is that of x and not just of the first place.
  EXPECT_EQ(static_cast<size_t>(read.error->offset), text.find("place name=\"x\""));
}

// Whole numbers, 0/1 flags and #RRGGBB colours have quick readers; every
// near miss of their forms reads as the general reader reads it: a value, or
// the same error.
TEST(ContentFile, PlainValuesReadAsTheGeneralReaderReadsThem) {
  // The box read from one attribute, or the error's message.
  auto box = [](const std::string& attr) -> std::pair<std::optional<ContentPlace>, std::string> {
    // attr goes into the tag as it is, so callers bring name, equals sign and quotes. The place is
    // returned as a copy because the document dies with this call.
    auto r = rt::parseContent(doc("<symbol class=\"Page\"><place name=\"b\" kind=\"box\" " + attr + "/></symbol>"));
    if (!r) return {std::nullopt, r.error->message};
    return {r.doc.symbol("Page")->places[0], {}};
  };
  // `attr` reads as `read` (a member of the box), or with nullopt fails with `error`.
  auto expectRead = [&](const std::string& attr, const auto& read, const char* error, auto member) {
    auto [place, message] = box(attr);
    if (!read) {
      // If the value was read after all, message is empty and find returns npos, so an unexpected
      // success fails here as well.
      EXPECT_NE(message.find(error), std::string::npos) << attr << ": " << message;
      return;
    }
    // ASSERT inside a lambda returns from the lambda only, so a failed row does not keep the
    // caller's loop from going on to the next.
    ASSERT_TRUE(place) << attr << ": " << message;
    EXPECT_EQ(member(*place), *read) << attr;
  };
  struct Colour {
    const char* value;
    std::optional<std::uint32_t> read;  // nullopt: an error
  };
  // The form is # and exactly six hex digits in either case. The others miss it by one step: a
  // letter, two digits or a blank too many, a digit too few, a G, no #.
  for (const Colour& c : {Colour{"#1F3A5F", 0x1F3A5F}, Colour{"#1f3a5f", 0x1F3A5F}, Colour{"#1F3A5Fx", {}},
                          Colour{"#1F3A5F00", {}}, Colour{"#1F3A5F ", {}}, Colour{"#1F3A5", {}}, Colour{"#1G3A5F", {}},
                          Colour{"1F3A5F", {}}}) {
    expectRead(std::string("fill=\"") + c.value + "\"", c.read, "#RRGGBB", [](const ContentPlace& p) { return p.fill; });
  }
  struct Flag {
    const char* value;
    std::optional<bool> read;
  };
  for (const Flag& f : {Flag{"1", true}, Flag{"0", false}, Flag{"10", {}}, Flag{"1x", {}}, Flag{"01", {}},
                        Flag{"0 ", {}}, Flag{"", {}}, Flag{"true", {}}}) {
    expectRead(std::string("visible=\"") + f.value + "\"", f.read, "0 or 1",
               [](const ContentPlace& p) { return p.visible; });
  }
  struct Whole {
    const char* value;
    std::optional<int> read;  // of an integer (depth); a number (x) reads the same
  };
  // Digits are decimal whatever zeros lead them: 010 is 10, not octal 8. A minus sign is allowed
  // once and only in front of a digit; a plus sign is an error.
  for (const Whole& w : {Whole{"12", 12}, Whole{"-12", -12}, Whole{"007", 7}, Whole{"-007", -7}, Whole{"010", 10},
                         Whole{"-010", -10}, Whole{"0", 0}, Whole{"000000000012", 12}, Whole{"999999", 999999},
                         Whole{"+12", {}}, Whole{"--12", {}}, Whole{"-", {}}, Whole{"12-", {}}, Whole{"1 2", {}},
                         Whole{"", {}}}) {
    expectRead(std::string("depth=\"") + w.value + "\"", w.read, "bad number",
               [](const ContentPlace& p) { return p.depth; });
    expectRead(std::string("x=\"") + w.value + "\"", w.read, "bad number",
               [](const ContentPlace& p) { return p.x; });
  }
  // Past the integers' bounds or with a fraction: the general readers' answers.
  EXPECT_NE(box("depth=\"1000001\"").second.find("bad number"), std::string::npos);
  EXPECT_NE(box("depth=\"-1000001\"").second.find("bad number"), std::string::npos);
  EXPECT_EQ(box("x=\"1234567890\"").first->x, 1234567890.0);
  EXPECT_EQ(box("x=\"-0012.5\"").first->x, -12.5);
  // -0.0 == 0.0 is true, so EXPECT_EQ would not notice a lost sign. A quick reader that negates an
  // integer 0 would lose it; signbit sees the difference.
  EXPECT_TRUE(std::signbit(box("x=\"-0\"").first->x)) << "-0 reads as the number -0";
}

TEST(ContentFile, UnknownAttributesAndElementsAreNotesNotErrors) {
  auto r = rt::parseContent(doc(R"(<symbol class="Page" speed="2">
      <place name="t" kind="text" fill="#000000"/>
      <script>play()</script>
    </symbol>)"));
  ASSERT_TRUE(r);
  ASSERT_EQ(r.doc.notes.size(), 3u);
  EXPECT_NE(r.doc.notes[0].message.find("'speed'"), std::string::npos);
  EXPECT_NE(r.doc.notes[1].message.find("'fill' on <place name=\"t\">"), std::string::npos);  // not a text attribute
  EXPECT_NE(r.doc.notes[2].message.find("<script>"), std::string::npos);
}

TEST(ContentFile, SafeContentPaths) {
  for (const char* ok : {"U4/L1P1", "POSTTEST/Polvane_Posttest2", "shell", "images/logo.png", "a-b/c.d"}) {
    EXPECT_TRUE(rt::safeContentPath(ok)) << ok;
  }
  // A segment that is . or .. is refused wherever it stands, as in U4/../../x and U4/./L1, while a
  // dot within a name such as logo.png passes above. Backslash, colon, question mark, blank and
  // non-ASCII bytes are refused too, as are doubled and trailing slashes.
  for (const char* bad : {"", "/etc/passwd", "..", "../x", "U4/../../x", "U4/./L1", "U4\\L1P1", "U4//L1",
                          "U4/", "L1P1?x=1", "C:x", "caf\xC3\xA9", "a b", "http://x"}) {
    EXPECT_FALSE(rt::safeContentPath(bad)) << bad;
  }
}

TEST(ContentLibrary, PlacementsMakeObjectsWithTheirAttributes) {
  auto read = rt::readContentFile(rt::defaultContentDirectory() / "test/page.xml");
  ASSERT_TRUE(read) << read.error->message;
  auto lib = rt::ContentLibrary::build(std::move(read.doc), "test/page", nullptr, {});
  auto root = lib->makeRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->isContentRoot());
  EXPECT_EQ(root->className(), "TestPage");
  EXPECT_EQ(root->contentFile(), "test/page");
  root->start();
  root->gotoAndStop("espera");
  // dynamic_cast gives null both for a missing child and for one of another type, so the ASSERT
  // after each cast covers both.
  auto* title = dynamic_cast<rt::TextField*>(root->childByName("title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "Unit 4");
  EXPECT_TRUE(title->isHtml());
  ASSERT_FALSE(title->styled().runs.empty());
  EXPECT_TRUE(title->styled().runs[0].style.bold);
  EXPECT_EQ(title->styled().runs[0].style.color, 0xFFFFFFu);  // runs inherit the field's style
  auto* answer = dynamic_cast<rt::TextField*>(root->childByName("answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_TRUE(answer->input && answer->border && answer->drawBackground);
  EXPECT_EQ(answer->maxChars, 20);
  auto* ok = dynamic_cast<rt::Button*>(root->childByName("ok_btn"));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->caption, "OK");
  EXPECT_DOUBLE_EQ(ok->box().w, 80);
  auto* piece = dynamic_cast<rt::Clip*>(root->childByName("piece"));
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->className(), "Piece");
  EXPECT_DOUBLE_EQ(piece->box().x, -20);  // the symbol's own box
  EXPECT_DOUBLE_EQ(piece->x(), 100);
  ASSERT_NE(piece->childByName("art"), nullptr);
  // Moves only the piece's own timeline. On its frame 2 art is gone and placedArt is there; root
  // stays on espera.
  piece->gotoAndStop(2);
  EXPECT_EQ(piece->childByName("art"), nullptr);
  EXPECT_NE(piece->childByName("placedArt"), nullptr);
  // One timeline per symbol, shared.
  EXPECT_EQ(&piece->timeline(), lib->timeline("Piece").get());
  auto* target = root->childByName("pieceTarget");
  ASSERT_NE(target, nullptr);
  EXPECT_DOUBLE_EQ(target->box().w, 60);
  auto* hidden = dynamic_cast<rt::Shape*>(root->childByName("hidden"));
  ASSERT_NE(hidden, nullptr);
  // False only if all three are off, so one check covers visible, pointerEnabled and filled.
  EXPECT_FALSE(hidden->visible() || hidden->pointerEnabled() || hidden->filled);
  EXPECT_TRUE(hidden->outlined);
  // Placement order follows depth: bg stays at the bottom.
  EXPECT_EQ(root->childAt(0)->name(), "bg");
}

TEST(ContentLibrary, ClipsStillAliveMakeNothingOnceTheLibraryIsGone) {
  auto read = rt::readContentFile(rt::defaultContentDirectory() / "test/page.xml");
  ASSERT_TRUE(read);
  auto lib = rt::ContentLibrary::build(std::move(read.doc), "test/page", nullptr, {});
  auto root = lib->makeRoot();
  root->start();
  // root was started first so that bg exists by now. It is held apart from the library and lives
  // on without it.
  lib.reset();
  root->gotoAndStop(5);
  EXPECT_EQ(root->childByName("piece"), nullptr);
  EXPECT_NE(root->childByName("bg"), nullptr);  // made before
}

}  // namespace
