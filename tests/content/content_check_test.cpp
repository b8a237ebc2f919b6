// The content checker: over inline documents, over a scratch tree with
// faults, and over the whole assets/ tree of the source.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content_fixtures.h"
#include "runtime/content_check.h"

namespace {

using rt::Addressed;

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

TEST(ContentCheck, EveryAddressOfABoundClassMustBeCarried) {
  auto read = rt::parseContent(kDoc);
  ASSERT_TRUE(read);
  struct Row {
    Addressed address;
    std::string issue;  // "" when it is carried
  };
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
    rt::BehaviourRegistry registry;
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
  registry.add("U4/L2P4", "Page", nullptr, {rt::needsLabel("nowhere")});
  registry.add("U4/L2P3", "Gone", nullptr);
  auto issues = rt::checkContentDoc(read.doc, "U4/L2P3", registry);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].message, "behaviour bound to class Gone, which the file lacks");
}

TEST(ContentCheck, ATreeWithFaultsReportsEachOnce) {
  fixture::TempDir dir;
  dir.write("U4/good", kDoc);
  dir.write("U4/broken", "<content root=\"Page\">");
  dir.write("U4/notes", R"(<content root="Page"><symbol class="Page" frames="2">
      <place name="a" kind="box" image="images/none.png" colour="#000000"/>
      <place name="a" kind="box" first="2"/>
    </symbol></content>)");
  dir.write("U4/bad name", kDoc);
  fixture::TempDir::writeFile(dir.content() / "images/readme.txt", "not content");
  rt::BehaviourRegistry registry;
  registry.add("U4/good", "Pop", nullptr, {rt::needsInstanceAt("bt_yes", 6)});
  registry.add("U4/L9P9", "Page", nullptr);
  auto issues = rt::checkContentTree(dir.content(), registry);
  std::string text = rt::formatIssues(issues);
  for (const char* expected : {"U4/broken: unreadable", "bad name.xml: the file name is not a content path",
                               "U4/notes: unknown attribute 'colour'", "U4/notes: Page: image images/none.png of a is missing",
                               "U4/notes: Page: two children named a on one frame",
                               "U4/L9P9: behaviour bound to class Page, but no such file"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  EXPECT_EQ(issues.size(), 6u) << text;
}

TEST(ContentCheck, TheAssetsTreePasses) {
  // The tests' own bindings; the application adds its own when it checks.
  rt::BehaviourRegistry registry;
  registry.add("test/page", "TestPage", nullptr,
               {rt::needsLabel("espera"), rt::needsInstanceAt("piece", "espera"),
                rt::needsInstanceAt("pieceTarget", "espera"), rt::needsInstanceAt("answer", 5),
                rt::needsInstance("piece.placedArt")});
  registry.add("test/page", "Piece", nullptr, {rt::needsFrame(2), rt::needsInstanceAt("art", 1)});
  auto issues = rt::checkContentTree(rt::defaultContentDirectory(), registry);
  EXPECT_TRUE(issues.empty()) << rt::formatIssues(issues);
}

}  // namespace
