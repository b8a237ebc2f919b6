// Drag and drop as the pieces-on-targets pages use it: press starts a drag
// with the origin on the pointer, release judges the overlap of bounding
// boxes in stage coordinates and ends the drag.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content_fixtures.h"

namespace {

using rt::Clip;
using rt::Point;

// A page offset from the stage origin holding pieces and their targets. A
// right drop puts the piece on its target and stops its pointer; a wrong one
// sends it home.
struct DragPage : ::testing::Test, fixture::World {
  Clip* page = nullptr;
  std::vector<std::string> log;
  struct Piece {
    Clip* clip;
    Point home;
  };
  std::vector<Piece> pieces;

  void SetUp() override {
    page = stage.add(std::make_unique<Clip>());
    page->setName("page");
    page->setPosition(100, 50);
  }
  Clip* add(const char* name, rt::Rect box, Point at) {
    auto c = std::make_unique<Clip>();
    c->setName(name);
    c->setBox(box);
    c->setPosition(at.x, at.y);
    return page->add(std::move(c));
  }
  Clip* piece(const char* name, rt::Rect box, Point at) {
    Clip* c = add(name, box, at);
    pieces.push_back({c, at});
    Piece home = pieces.back();
    c->addListener(rt::Event::Press, "drag", [this, c](const rt::PointerEvent&) {
      stage.startDrag(*c);
      stage.setCursor("button");
    });
    c->addListener(rt::Event::Release, "drop", [this, c, home](const rt::PointerEvent& ev) {
      auto* target = page->childByName(c->name() + "Target");
      bool right = target && rt::hitTestObjects(*c, *target);
      if (right) {
        c->setPosition(target->x(), target->y());
        c->setPointerEnabled(false);
      } else {
        c->setPosition(home.home.x, home.home.y);
      }
      log.push_back(c->name() + (right ? " right" : " wrong") + (ev.outside ? " (outside)" : ""));
      stage.stopDrag();
      stage.setCursor("auto");
    });
    return c;
  }
};

TEST_F(DragPage, DropsAreJudgedByTheOwnTargetsBoxOnly) {
  Clip* a = piece("a", {-10, -10, 20, 20}, {50, 50});
  piece("b", {-10, -10, 20, 20}, {50, 100});
  add("aTarget", {0, 0, 40, 40}, {300, 300});
  add("bTarget", {0, 0, 40, 40}, {500, 300});
  struct Row {
    const char* what;
    Point to;  // stage point of the release
    std::string logged;
    Point at;  // where the piece ends, in page coordinates
  };
  const Row rows[] = {
      {"off every target", {800, 500}, "a wrong", {50, 50}},
      {"on another piece's target", {620, 370}, "a wrong", {50, 50}},
      {"touching its own target by a corner", {391, 341}, "a right", {300, 300}},
  };
  for (const Row& r : rows) {
    log.clear();
    ASSERT_TRUE(drive.press("page.a")) << r.what;
    EXPECT_EQ(stage.dragged(), a);
    EXPECT_EQ(stage.cursor(), "button");
    stage.pointerMove(r.to);
    // The origin is locked to the pointer, through the page's offset.
    EXPECT_DOUBLE_EQ(a->x(), r.to.x - 100) << r.what;
    EXPECT_DOUBLE_EQ(a->y(), r.to.y - 50) << r.what;
    stage.pointerUp(r.to);
    EXPECT_EQ(log, std::vector<std::string>{r.logged}) << r.what;
    EXPECT_DOUBLE_EQ(a->x(), r.at.x) << r.what;
    EXPECT_DOUBLE_EQ(a->y(), r.at.y) << r.what;
    EXPECT_EQ(stage.dragged(), nullptr);
    EXPECT_EQ(stage.cursor(), "auto");
  }
  // Placed: it ignores the pointer, so it cannot be counted twice.
  EXPECT_FALSE(drive.press("page.a"));
  EXPECT_EQ(stage.dragged(), nullptr);
}

TEST_F(DragPage, AReleaseOutsideTheDraggedPieceStillReachesItAndIsJudged) {
  // The art lies right of and below the origin: with the origin on the
  // pointer, the release is outside the piece.
  Clip* a = piece("a", {30, 30, 20, 20}, {50, 50});
  add("aTarget", {0, 0, 40, 40}, {300, 300});
  ASSERT_TRUE(drive.press("page.a"));
  // An object above everything at the release point does not take it.
  stage.add(std::make_unique<rt::Shape>())->setBox({0, 0, 1024, 600});
  Point to{390, 340};  // origin at (290, 290) in the page: art at 320..340
  stage.pointerMove(to);
  stage.pointerUp(to);
  EXPECT_EQ(log, (std::vector<std::string>{"a right (outside)"}));
  EXPECT_DOUBLE_EQ(a->x(), 300);
}

TEST_F(DragPage, OneDragAtATime) {
  Clip* a = piece("a", {-10, -10, 20, 20}, {50, 50});
  Clip* b = piece("b", {-10, -10, 20, 20}, {50, 100});
  stage.pointerMove({10, 10});
  stage.startDrag(*a);
  stage.startDrag(*b);  // replaces the drag of a
  stage.pointerMove({400, 400});
  EXPECT_DOUBLE_EQ(a->x(), -90);  // moved by the first start only
  EXPECT_DOUBLE_EQ(b->x(), 300);
  stage.stopDrag();
  stage.pointerMove({0, 0});
  EXPECT_DOUBLE_EQ(b->x(), 300);
}

TEST_F(DragPage, ADragThatKeepsItsOffsetAndADragOfAGoneObject) {
  Clip* a = piece("a", {-10, -10, 20, 20}, {50, 50});
  stage.pointerMove({155, 105});  // 5 px off the origin at stage (150, 100)
  stage.startDrag(*a, false);
  stage.pointerMove({205, 155});
  EXPECT_DOUBLE_EQ(a->x(), 100);
  EXPECT_DOUBLE_EQ(a->y(), 100);
  page->destroyChild(a);
  stage.pointerMove({0, 0});  // nothing to move, nothing touched
  EXPECT_EQ(stage.dragged(), nullptr);
}

}  // namespace
