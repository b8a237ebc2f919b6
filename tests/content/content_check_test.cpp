// The content checker: over inline documents, over a scratch tree with
// faults, and over the whole assets/ tree of the source.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content_fixtures.h"
#include "runtime/content/content_check.h"

namespace {

using rt::Addressed;

// The frame ranges carry the tests below: act_btn1a starts with the label espera on frame 12, pop
// covers frames 10 to 20, and bt_yes stands on frame 6 of Pop alone.
const char* const kDoc = R"(<content root="Page">
  <symbol class="Page" frames="20">
    <label name="espera" frame="12"/>
    <place name="pop" class="Pop" first="10" last="20"/>
    <place name="act_btn1a" kind="clip" first="12" last="20" w="20" h="20"/>
  </symbol>
  <symbol class="Pop" frames="6">
    <place name="bt_yes" kind="button" first="6" last="6"/>
  </symbol>
</content>)";

// Checks one address per row against the same document, so a row yields either no issue or exactly
// the one named.
TEST(ContentCheck, EveryAddressOfABoundClassMustBeCarried) {
  auto read = rt::parseContent(kDoc);
  ASSERT_TRUE(read);
  struct Row {
    Addressed address;
    std::string issue;  // "" when it is carried
  };
  // In a dotted path the frame applies to the first name. pop.bt_yes is found at Page frame 10
  // although bt_yes stands on frame 6 of Pop. act_btn1a fails at frame 11, one before its first. A
  // path through a clip without a class, such as act_btn1a.art, finds nothing.
  const Row rows[] = {
      {rt::needsLabel("espera"), ""},
      {rt::needsLabel("fin"), "Page: no label fin"},
      {rt::needsFrame(20), ""},
      {rt::needsFrame(21), "Page: no frame 21 (the timeline has 20)"},
      {rt::needsInstance("pop"), ""},
      {rt::needsInstanceAt("act_btn1a", "espera"), ""},
      {rt::needsInstanceAt("act_btn1a", 11), "Page: no instance act_btn1a on frame 11"},
      {rt::needsInstanceAt("pop.bt_yes", 10), ""},
      {rt::needsInstanceAt("pop.bt_no", 10), "Page: no instance pop.bt_no on frame 10"},
      {rt::needsInstanceAt("act_btn1a.art", "espera"), "Page: no instance act_btn1a.art at label espera"},
      {rt::needsInstance("popMensajes"), "Page: no instance popMensajes"},
  };
  for (const Row& r : rows) {
    // A fresh registry per row keeps the addresses of earlier rows from adding issues.
    rt::BehaviourRegistry registry;
    // The behaviour itself is null because this check reads the addresses and does not need to run
    // the binding.
    registry.add("U4/L2P3", "Page", nullptr, {r.address});
    auto issues = rt::checkContentDoc(read.doc, "U4/L2P3", registry);
    if (r.issue.empty()) {
      EXPECT_TRUE(issues.empty()) << r.address.path << r.address.label << ": " << rt::formatIssues(issues);
    } else {
      ASSERT_EQ(issues.size(), 1u) << r.issue;
      EXPECT_EQ(issues[0].message, r.issue);
      EXPECT_EQ(issues[0].file, "U4/L2P3");
    }
  }
  // Entries of other files and a class the file lacks.
  rt::BehaviourRegistry registry;
  // An entry for another file is skipped here even though its label exists nowhere. A class that
  // is missing from the file is reported even without any addresses, so one issue remains.
  registry.add("U4/L2P4", "Page", nullptr, {rt::needsLabel("nowhere")});
  registry.add("U4/L2P3", "Gone", nullptr);
  auto issues = rt::checkContentDoc(read.doc, "U4/L2P3", registry);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].message, "behaviour bound to class Gone, which the file lacks");
}

// Six faults are expected: one each for broken, for the file name with a space and for the binding
// to the absent U4/L9P9, and three for notes.
TEST(ContentCheck, ATreeWithFaultsReportsEachOnce) {
  fixture::TempDir dir;
  dir.write("U4/good", kDoc);
  dir.write("U4/broken", "<content root=\"Page\">");
  // The first child a has no frame range and so is present on frame 2 as well, where the second
  // one starts; that makes them share a name on one frame. The unknown attribute and the missing
  // image are separate faults of the same line.
  dir.write("U4/notes", R"(<content root="Page"><symbol class="Page" frames="2">
      <place name="a" kind="box" image="images/none.png" colour="#000000"/>
      <place name="a" kind="box" first="2"/>
    </symbol></content>)");
  dir.write("U4/bad name", kDoc);
  // A stray text file under images must not be taken for content; it adds nothing to the count.
  fixture::TempDir::writeFile(dir.content() / "images/readme.txt", "not content");
  rt::BehaviourRegistry registry;
  registry.add("U4/good", "Pop", nullptr, {rt::needsInstanceAt("bt_yes", 6)});
  registry.add("U4/L9P9", "Page", nullptr);
  auto issues = rt::checkContentTree(dir.content(), registry);
  std::string text = rt::formatIssues(issues);
  // The texts are searched for one by one, so their order is free; the count afterwards rules out
  // extra or repeated issues.
  for (const char* expected : {"U4/broken: unreadable", "bad name.xml: the file name is not a content path",
                               "U4/notes: unknown attribute 'colour'", "U4/notes: Page: image images/none.png of a is missing",
                               "U4/notes: Page: two children named a on one frame",
                               "U4/L9P9: behaviour bound to class Page, but no such file"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  EXPECT_EQ(issues.size(), 6u) << text;
}

// Clickable objects (buttons, input fields) may not overlap on a frame, but
// a button may sit wholly on a panel beneath it; nested clips count as they
// stand on their frame 1, and the host's objects lie over the main timeline.
TEST(ContentCheck, NoClickableObjectLiesUnderAnother) {
  // Each row puts its own places into Page between these two parts. Panel has open_btn on frame 1,
  // and patch and close_btn on frame 2. close_btn lies wholly on patch, which is allowed, so the
  // shared part raises no issue by itself.
  const std::string head = R"(<content root="Page"><symbol class="Page" frames="10">)";
  const std::string tail = R"(</symbol>
    <symbol class="Tile" frames="2" w="50" h="50"/>
    <symbol class="Panel" frames="2">
      <place name="open_btn" kind="button" first="1" last="1" w="100" h="40"/>
      <place name="patch" kind="button" first="2" last="2" w="100" h="300"/>
      <place name="close_btn" kind="button" first="2" last="2" x="60" w="40" h="40"/>
    </symbol></content>)";
  struct Row {
    const char* name;
    std::string places;
    // The host's objects, each with a name and a box of x, y, width and height in the main
    // timeline's coordinates. They count as lying above everything in the document.
    std::vector<rt::HitArea> above;
    std::vector<std::string> issues;
    // Classes whose own box takes clicks; the default leaves them out for rows that do not need
    // any.
    rt::ClickingClasses clicking = {};
  };
  // With Panel at x 100, open_btn spans x 100 to 200 and y 0 to 40. A button at 180, 20 crosses
  // it, and one at 180, 50 does not, although patch would reach that far on frame 2. Against the
  // host later frames do count: a box from y 100 to 130 meets patch alone, which is 300 high. A
  // Tile is 50 wide and meets a button at x 40, but not once its placement sets the width to 30.
  // An overlap that lasts is reported once, on its first frame.
  const Row rows[] = {
      {"side by side", R"(<place name="a" kind="button" w="50" h="20"/><place name="b" kind="button" x="50" w="50" h="20"/>)",
       {}, {}},
      {"crossing", R"(<place name="a" kind="button" w="50" h="20"/><place name="b" kind="text" input="1" x="40" y="10" w="50" h="20"/>)",
       {}, {"Page frame 1: a lies under b where they overlap"}},
      {"on other frames", R"(<place name="a" kind="button" last="4" w="50" h="20"/><place name="b" kind="button" first="5" w="50" h="20"/>)",
       {}, {}},
      {"from its frame on", R"(<place name="a" kind="button" w="50" h="20"/><place name="b" kind="button" first="7" x="10" w="50" h="20"/>)",
       {}, {"Page frame 7: a lies under b where they overlap"}},
      {"wholly on a panel", R"(<place name="a" kind="button" w="50" h="50"/><place name="b" kind="button" x="10" y="10" w="20" h="20"/>)",
       {}, {}},
      {"wholly under a panel", R"(<place name="b" kind="button" x="10" y="10" w="20" h="20"/><place name="a" kind="button" w="50" h="50"/>)",
       {}, {"Page frame 1: b lies under a where they overlap"}},
      {"depth decides what is on top", R"(<place name="a" kind="button" depth="5" w="50" h="50"/><place name="b" kind="button" x="10" y="10" w="20" h="20"/>)",
       {}, {"Page frame 1: b lies under a where they overlap"}},
      {"not pointer-enabled", R"(<place name="a" kind="button" w="50" h="20"/><place name="b" kind="button" pointer="0" x="10" w="50" h="20"/>)",
       {}, {}},
      {"a plain text field", R"(<place name="a" kind="button" w="50" h="20"/><place name="b" kind="text" x="10" w="50" h="20"/>)",
       {}, {}},
      {"a nested clip at rest", R"(<place name="p" class="Panel" x="100"/><place name="b" kind="button" x="180" y="50" w="50" h="20"/>)",
       {}, {}},
      {"a nested clip's button", R"(<place name="p" class="Panel" x="100"/><place name="b" kind="button" x="180" y="20" w="50" h="20"/>)",
       {}, {"Page frame 1: p.open_btn lies under b where they overlap"}},
      {"under the host", R"(<place name="p" class="Panel" x="100"/>)", {{"shell.exit", {150, 0, 100, 30}}},
       {"Page frame 1: p.open_btn lies under shell.exit where they overlap",
        "Page frame 1: p.patch lies under shell.exit where they overlap",
        "Page frame 1: p.close_btn lies under shell.exit where they overlap"}},
      {"a nested clip's later frame under the host", R"(<place name="p" class="Panel" x="100"/>)",
       {{"shell.exit", {150, 100, 100, 30}}}, {"Page frame 1: p.patch lies under shell.exit where they overlap"}},
      {"a clip that takes clicks", R"(<place name="t" class="Tile"/><place name="b" kind="button" x="40" w="50" h="20"/>)",
       {}, {"Page frame 1: t lies under b where they overlap"}, {"Tile"}},
      {"a clip that takes none", R"(<place name="t" class="Tile"/><place name="b" kind="button" x="40" w="50" h="20"/>)",
       {}, {}},
      {"its box set by the placement", R"(<place name="t" class="Tile" w="30"/><place name="b" kind="button" x="40" w="50" h="20"/>)",
       {}, {}, {"Tile"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto read = rt::parseContent(head + r.places + tail);
    ASSERT_TRUE(read) << read.error->message;
    std::vector<std::string> messages;
    for (const rt::CheckIssue& i : rt::checkClickOverlaps(read.doc, "U4/T1P1", r.above, r.clicking)) {
      EXPECT_EQ(i.file, "U4/T1P1");
      messages.push_back(i.message);
    }
    // Compares the complete list, so a missing, additional or reordered message fails the row.
    EXPECT_EQ(messages, r.issues);
  }
}

// A class takes clicks on its own box when its behaviour listens on the clip
// itself once it has entered its frame 1.
TEST(ContentCheck, ClickingClassesAreThoseWhoseBehaviourListensOnTheClip) {
  auto read = rt::parseContent(R"(<content root="Page"><symbol class="Page" frames="2"/>
    <symbol class="Tile" frames="2" w="50" h="50"/><symbol class="Drag" frames="2" w="50" h="50"/>
    <symbol class="Art" frames="2" w="50" h="50"><place name="btn" kind="button" w="10" h="10"/></symbol>
    <symbol class="NoBox" frames="2"/></content>)");
  ASSERT_TRUE(read) << read.error->message;
  // Makes a binding that adds its listener from the script of frame 1, not while binding. The
  // class is therefore recognised only if the check lets the clip enter that frame. The event is
  // captured by value because the script runs after this lambda has returned.
  auto listenOnFrame1 = [](rt::Event event) {
    return [event](rt::Clip& clip, const rt::BindContext&) {
      clip.setFrameScript(1, [&clip, event] { clip.addListener(event, "presionado", [](const rt::PointerEvent&) {}); });
    };
  };
  rt::BehaviourRegistry registry;
  registry.add("U4/T1P1", "Tile", listenOnFrame1(rt::Event::Click));
  // Listening for Press counts the same as listening for Click.
  registry.add("U4/T1P1", "Drag", listenOnFrame1(rt::Event::Press));
  // NoBox listens but declares no width or height, so there is no area that could take a click and
  // it must be absent from the result.
  registry.add("U4/T1P1", "NoBox", listenOnFrame1(rt::Event::Click));
  // The listener sits on the child button, not on the clip, so Art does not take clicks on its own
  // box.
  registry.add("U4/T1P1", "Art", [](rt::Clip& clip, const rt::BindContext&) {
    clip.setFrameScript(1, [&clip] {
      if (auto* b = clip.childByName("btn")) b->addListener(rt::Event::Click, "presionado", [](const rt::PointerEvent&) {});
    });
  });
  // This binding would qualify Art, but it belongs to another file and must not influence the
  // result for U4/T1P1.
  registry.add("U4/OTHER", "Art", listenOnFrame1(rt::Event::Click));
  EXPECT_EQ(rt::clickingClasses(read.doc, "U4/T1P1", registry), (rt::ClickingClasses{"Drag", "Tile"}));
}

TEST(ContentCheck, TheAssetsTreePasses) {
  // The tests' own bindings; the application adds its own when it checks.
  rt::BehaviourRegistry registry;
  // These addresses tie the shipped test page to the names the tests rely on: renaming piece or
  // moving the label espera away from it fails here, with the issue's text in the message.
  registry.add("test/page", "TestPage", nullptr,
               {rt::needsLabel("espera"), rt::needsInstanceAt("piece", "espera"),
                rt::needsInstanceAt("pieceTarget", "espera"), rt::needsInstanceAt("answer", 5),
                rt::needsInstance("piece.placedArt")});
  registry.add("test/page", "Piece", nullptr, {rt::needsFrame(2), rt::needsInstanceAt("art", 1)});
  auto issues = rt::checkContentTree(rt::defaultContentDirectory(), registry);
  EXPECT_TRUE(issues.empty()) << rt::formatIssues(issues);
}

}  // namespace
