// The drag-and-drop round on a small page of three pieces and their targets,
// in both forms, driven by the headless driver's press, move and release.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "lesson/activities/drag_round.h"
#include "tests/lesson_drag/drag_bench.h"

namespace content {
// Found by argument lookup, so the form is printed by its name.
static void PrintTo(DragForm f, std::ostream* os) { *os << (f == DragForm::Act ? "act" : "plain"); }
}  // namespace content

namespace {

using content::DragForm;
using dragtest::Bench;
using lesson::RondaArrastre;

constexpr double kHomeX = 100.25;  // a fraction, kept as read
constexpr double kTargetX = 500;
double rowY(int k) { return 100.0 * (k + 1); }
constexpr rt::Point kLid{350, 525};
constexpr rt::Point kNowhere{300, 250};
constexpr rt::Point kBackground{800, 450};

std::string pieceName(const std::string& prefix, int k) { return prefix + "btn" + std::to_string(k) + "a"; }

// Three pieces at home on the left, their targets on the right in the same
// rows, a background that takes presses, and a lid above everything that is
// no piece.
std::string dragPage(const std::string& prefix) {
  std::string places = "<place name=\"fondo\" kind=\"box\" w=\"1024\" h=\"600\"/>";
  for (int k = 1; k <= 3; ++k) {
    places += "<place name=\"" + pieceName(prefix, k) + "Target\" class=\"T\" x=\"" + std::to_string(kTargetX) +
              "\" y=\"" + std::to_string(rowY(k - 1)) + "\"/>";
  }
  for (int k = 1; k <= 3; ++k) {
    places += "<place name=\"" + pieceName(prefix, k) + "\" class=\"P\" x=\"" + std::to_string(k == 1 ? kHomeX : 100) +
              "\" y=\"" + std::to_string(rowY(k - 1)) + "\"/>";
  }
  places += "<place name=\"tapa\" kind=\"box\" x=\"300\" y=\"500\" w=\"100\" h=\"50\"/>";
  return "<content root=\"Page\"><symbol class=\"Page\" frames=\"4\">" + places +
         "</symbol>"
         "<symbol class=\"T\"><place name=\"caja\" kind=\"box\" x=\"-40\" y=\"-20\" w=\"80\" h=\"40\"/></symbol>"
         "<symbol class=\"P\" frames=\"3\"><place name=\"caja\" kind=\"box\" x=\"-30\" y=\"-15\" w=\"60\" h=\"30\"/>"
         "</symbol></content>";
}

// The round with hooks that write down what they find.
struct Recorder : rt::Behaviour {
  Recorder(rt::Clip& page, DragForm form, const std::string& prefix, int slots) {
    std::vector<std::string> pieces;
    for (int k = 1; k <= 3; ++k) pieces.push_back(pieceName(prefix, k));
    lesson::GanchosArrastre hooks;
    hooks.bien = [this, &page](rt::Clip& p) {
      rt::DisplayObject* target = page.childByName(p.name() + "Target");
      const bool snapped = target && p.x() == target->x() && p.y() == target->y();
      log.push_back("bien " + p.name() + (snapped ? " snapped" : " loose") + " sum " + std::to_string(round->suma));
    };
    hooks.mal = [this](rt::Clip& p) {
      const auto k = static_cast<std::size_t>(p.name()[p.name().size() - 2] - '1');
      const bool home = p.x() == round->pos[k].x && p.y() == round->pos[k].y;
      log.push_back("mal " + p.name() + (home ? " home" : " away"));
    };
    hooks.hecho = [this] { log.push_back("hecho sum " + std::to_string(round->suma)); };
    round = std::make_unique<RondaArrastre>(page, form, 1, 'a', pieces, slots, hooks);
    lesson::soltarFueraDePiezas(page, {round.get()});
  }
  std::vector<std::string> log;
  std::unique_ptr<RondaArrastre> round;
};

// One page with its round, in one form.
struct World {
  World(DragForm form, int slots) : prefix(form == DragForm::Act ? "act_" : "") {
    const std::string pre = prefix;
    registry.add("test/drag", "Page", [form, pre, slots](rt::Clip& page, const rt::BindContext&) {
      page.attach<Recorder>(page, form, pre, slots);
      page.stop();
    });
    bench.load(dragPage(prefix), "test/drag", registry);
    rec = bench.page ? bench.page->behaviour<Recorder>() : nullptr;
  }
  std::string piece(int k) const { return pieceName(prefix, k); }
  std::string target(int k) const { return piece(k) + "Target"; }
  rt::Clip& clip(int k) { return *bench.clip(piece(k)); }
  RondaArrastre& round() { return *rec->round; }
  std::vector<std::string>& log() { return rec->log; }
  bool onTarget(int k) {
    rt::Clip* t = bench.clip(target(k));
    return clip(k).x() == t->x() && clip(k).y() == t->y();
  }
  bool atHome(int k) { return clip(k).x() == (k == 1 ? kHomeX : 100) && clip(k).y() == rowY(k - 1); }
  bool place(int k) { return bench.dragOnto(piece(k), target(k)); }

  std::string prefix;
  rt::BehaviourRegistry registry;
  Bench bench;
  Recorder* rec = nullptr;
};

class DragRound : public ::testing::TestWithParam<DragForm> {
 protected:
  std::unique_ptr<World> world(int slots = 3) {
    auto w = std::make_unique<World>(GetParam(), slots);
    EXPECT_NE(w->rec, nullptr);
    return w;
  }
  bool act() const { return GetParam() == DragForm::Act; }
};

TEST_P(DragRound, StartNotesHomesZeroesSlotsAndShowsTheHand) {
  auto w = world(4);
  const std::string pre = w->prefix;
  EXPECT_EQ(w->round().name("dragObjek"), pre + "dragObjek1");
  EXPECT_EQ(w->round().name("stopdrag"), pre + "stopdrag1");
  EXPECT_EQ(w->round().homeName(2, 'Y'), pre + "pos2aY");
  // Before the start a press drags nothing and a release judges nothing.
  ASSERT_TRUE(w->bench.drive.drag("page." + w->piece(1), w->bench.centreOf(w->target(1))));
  EXPECT_EQ(w->bench.stage.dragged(), nullptr);
  EXPECT_TRUE(w->atHome(1));
  EXPECT_TRUE(w->log().empty());

  w->round().iniciar();
  EXPECT_EQ(w->round().suma_arr, (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(w->round().suma, 0);
  EXPECT_EQ(w->round().pos[0].x, kHomeX);
  EXPECT_EQ(w->round().pos[2].y, rowY(2));
  EXPECT_EQ(w->bench.stage.cursor(), "hand");
  // A click that drags nothing leaves the hand.
  w->bench.stage.pointerDown(kBackground);
  w->bench.stage.pointerUp(kBackground);
  EXPECT_EQ(w->bench.stage.cursor(), "hand");
  // The press drags with the position point on the pointer, keeping the display order.
  const int order = w->bench.page->indexOf(&w->clip(1));
  ASSERT_TRUE(w->bench.drive.press("page." + w->piece(1)));
  EXPECT_EQ(w->bench.stage.dragged(), &w->clip(1));
  EXPECT_EQ(w->bench.stage.cursor(), "button");
  w->bench.stage.pointerMove({321, 123});
  EXPECT_EQ(w->clip(1).x(), 321);
  EXPECT_EQ(w->clip(1).y(), 123);
  EXPECT_EQ(w->bench.page->indexOf(&w->clip(1)), order);
  w->bench.stage.pointerUp({321, 123});
  EXPECT_EQ(w->bench.stage.dragged(), nullptr);
  EXPECT_EQ(w->bench.stage.cursor(), "auto");
  EXPECT_TRUE(w->atHome(1));
  EXPECT_EQ(w->log(), (std::vector<std::string>{"mal " + w->piece(1) + " home"}));
  // Registering again adds nothing: one press, one judgement.
  w->log().clear();
  w->round().iniciar();
  ASSERT_TRUE(w->bench.dragTo(w->piece(1), kNowhere));
  EXPECT_EQ(w->log(), (std::vector<std::string>{"mal " + w->piece(1) + " home"}));
}

struct DropCase {
  const char* what;
  int onto;           // whose target the drop aims at (1..3); 0: the empty middle
  rt::Point offset;   // from that target's position
  bool right;
};

TEST_P(DragRound, ADropIsJudgedAgainstItsOwnTargetOnly) {
  // Piece 2: box 60 x 30, its target's box 80 x 40, both about their position point.
  const DropCase cases[] = {
      {"on its own target", 2, {0, 0}, true},
      {"overlapping its own target's corner by one pixel", 2, {69, 34}, true},
      {"touching its own target's edge only", 2, {70, 0}, false},
      {"on another piece's target", 3, {0, 0}, false},
      {"off every target", 0, {0, 0}, false},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto w = world();
    w->round().iniciar();
    rt::Point to = kNowhere;
    if (c.onto > 0) {
      rt::Clip* t = w->bench.clip(w->target(c.onto));
      to = {t->x() + c.offset.x, t->y() + c.offset.y};
    }
    ASSERT_TRUE(w->bench.dragTo(w->piece(2), to));
    const std::string p = w->piece(2);
    if (c.right) {
      EXPECT_TRUE(w->onTarget(2));
      EXPECT_EQ(w->round().suma_arr, (std::vector<int>{0, 1, 0}));
      EXPECT_EQ(w->log(), (std::vector<std::string>{"bien " + p + " snapped sum 0"}));
      EXPECT_EQ(w->round().suma, 1);
    } else {
      EXPECT_TRUE(w->atHome(2));
      EXPECT_EQ(w->round().suma_arr, (std::vector<int>{0, 0, 0}));
      EXPECT_EQ(w->log(), (std::vector<std::string>{"mal " + p + " home"}));
      EXPECT_EQ(w->round().suma, 0);
    }
    EXPECT_EQ(w->clip(2).pointerEnabled(), !(act() && c.right)) << "a placed act_ piece ignores the pointer";
    EXPECT_TRUE(w->onTarget(3) || w->atHome(3));
    EXPECT_EQ(w->bench.stage.dragged(), nullptr);
    EXPECT_EQ(w->bench.stage.cursor(), "auto");
  }
}

TEST_P(DragRound, TheReleaseIsJudgedForThePieceUnderThePointer) {
  struct Case {
    const char* what;
    void (*act)(World&);
    std::vector<std::string> log;  // with {1} {2} for the pieces' names
    rt::Point piece1At;
  };
  const Case cases[] = {
      {"a press elsewhere, the release over a piece at home",
       [](World& w) {
         w.bench.stage.pointerDown(kBackground);
         w.bench.stage.pointerUp(w.bench.centreOf(w.piece(1)));
       },
       {"mal {1} home"}, {kHomeX, rowY(0)}},
      {"a drag let go over a live piece above it",
       [](World& w) { ASSERT_TRUE(w.bench.dragTo(w.piece(1), {100, rowY(1)})); },
       {"mal {2} home"}, {100, rowY(1)}},
      {"a drag let go over no piece",
       [](World& w) { ASSERT_TRUE(w.bench.dragTo(w.piece(1), kLid)); },
       {}, kLid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto w = world();
    w->round().iniciar();
    c.act(*w);
    std::vector<std::string> expected;
    for (std::string line : c.log) {
      for (int k = 1; k <= 2; ++k) {
        const std::string mark = "{" + std::to_string(k) + "}";
        if (auto at = line.find(mark); at != std::string::npos) line.replace(at, mark.size(), w->piece(k));
      }
      expected.push_back(line);
    }
    EXPECT_EQ(w->log(), expected);
    EXPECT_EQ(w->clip(1).x(), c.piece1At.x);
    EXPECT_EQ(w->clip(1).y(), c.piece1At.y);
    EXPECT_TRUE(w->atHome(2));
    EXPECT_EQ(w->bench.stage.dragged(), nullptr);
    EXPECT_EQ(w->bench.stage.cursor(), "auto");
  }
}

TEST_P(DragRound, TheRightDropThatFillsTheLastSlotRunsTheDoneAction) {
  const std::vector<int> orders[] = {{1, 2, 3}, {3, 1, 2}, {2, 3, 1}};
  for (const auto& order : orders) {
    SCOPED_TRACE(::testing::PrintToString(order));
    // A fourth slot that no piece owns is never set and never summed.
    auto w = world(4);
    w->round().iniciar();
    // Wrong drops before and between count for nothing.
    ASSERT_TRUE(w->bench.dragOnto(w->piece(order[0]), w->target(order[1])));
    ASSERT_TRUE(w->place(order[0]));
    ASSERT_TRUE(w->bench.dragTo(w->piece(order[1]), kNowhere));
    ASSERT_TRUE(w->place(order[1]));
    EXPECT_EQ(std::count(w->log().begin(), w->log().end(), "hecho sum 2"), 0);
    ASSERT_TRUE(w->place(order[2]));
    const std::string last = w->piece(order[2]);
    ASSERT_GE(w->log().size(), 2u);
    EXPECT_EQ(w->log()[w->log().size() - 2], "bien " + last + " snapped sum 2");
    EXPECT_EQ(w->log().back(), "hecho sum 3");
    EXPECT_EQ(std::count_if(w->log().begin(), w->log().end(), [](const std::string& l) { return l.starts_with("hecho"); }),
              1);
    EXPECT_EQ(w->round().suma_arr, (std::vector<int>{1, 1, 1, 0}));
    EXPECT_EQ(w->round().suma, 3);
  }
}

TEST_P(DragRound, APlacedPieceIsLiveOnlyInThePlainForm) {
  auto w = world();
  w->round().iniciar();
  for (int k = 1; k <= 3; ++k) ASSERT_TRUE(w->place(k));
  w->log().clear();
  if (act()) {
    // The press falls through to the target below: nothing is dragged, and
    // a release over the placed piece reaches no piece.
    EXPECT_FALSE(w->bench.drive.press("page." + w->piece(1)));
    EXPECT_EQ(w->bench.stage.dragged(), nullptr);
    w->bench.stage.pointerDown(kBackground);
    w->bench.stage.pointerUp(w->bench.centreOf(w->piece(1)));
    EXPECT_TRUE(w->onTarget(1));
    EXPECT_TRUE(w->log().empty()) << "the done action runs once";
    return;
  }
  // Again on its target: right again, and done again while every slot is set.
  ASSERT_TRUE(w->place(1));
  EXPECT_EQ(w->log(), (std::vector<std::string>{"bien " + w->piece(1) + " snapped sum 3", "hecho sum 3"}));
  // A press elsewhere and a release over a placed piece: right again.
  w->log().clear();
  w->bench.stage.pointerDown(kBackground);
  w->bench.stage.pointerUp(w->bench.centreOf(w->piece(2)));
  EXPECT_EQ(w->log(), (std::vector<std::string>{"bien " + w->piece(2) + " snapped sum 3", "hecho sum 3"}));
  // Elsewhere: home as noted at the start, the slot kept, so the round stays done.
  w->log().clear();
  ASSERT_TRUE(w->bench.dragTo(w->piece(1), kNowhere));
  EXPECT_TRUE(w->atHome(1));
  EXPECT_EQ(w->log(), (std::vector<std::string>{"mal " + w->piece(1) + " home"}));
  EXPECT_EQ(w->round().suma_arr, (std::vector<int>{1, 1, 1}));
  ASSERT_TRUE(w->place(3));
  EXPECT_EQ(w->log().back(), "hecho sum 3");
  // A new start: slots back to 0, homes where the pieces lie now.
  w->round().iniciar();
  EXPECT_EQ(w->round().suma_arr, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(w->round().pos[1].x, kTargetX);
  EXPECT_EQ(w->round().pos[0].x, kHomeX);
  w->log().clear();
  ASSERT_TRUE(w->bench.dragTo(w->piece(2), kNowhere));
  EXPECT_TRUE(w->onTarget(2)) << "its home is now its target's position";
  EXPECT_EQ(w->round().suma_arr, (std::vector<int>{0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Forms, DragRound, ::testing::Values(DragForm::Plain, DragForm::Act),
                         [](const auto& info) { return info.param == DragForm::Act ? "act" : "plain"; });

}  // namespace
