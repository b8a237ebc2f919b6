// The four drag-and-drop pages on their committed files, on a bare stage
// (no shell: the report frame sends nothing and stops): where each page
// waits, what each drop plays and steps, and what the last drop of a round
// does to the page.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/drag_pages.h"
#include "content/page_rows.h"
#include "lesson/activities/drag_pages.h"
#include "lesson/frame/page_frame.h"
#include "tests/lesson_drag/drag_bench.h"

namespace {

using dragtest::Bench;

class DragPageFile : public ::testing::Test {
 protected:
  void open(const std::string& id) {
    b.reset();
    registry = std::make_unique<rt::BehaviourRegistry>();
    lesson::registerPageFrames(*registry);
    lesson::registerDragPages(*registry);
    b = std::make_unique<Bench>();
    b->loadAsset("U4/" + id, *registry);
    ASSERT_NE(b->page, nullptr);
    drag = b->page->behaviour<lesson::PaginaArrastre>();
    ASSERT_NE(drag, nullptr);
  }
  bool waitFor(rt::Frame frame, int within = 700) {
    return b->drive.framesUntil([&] { return b->page->currentFrame() == frame; }, within);
  }
  bool place(std::string_view piece) {
    const std::string p(piece);
    return b->dragOnto(p, p + "Target");
  }
  rt::Clip& page() { return *b->page; }
  bool playing(const std::string& member) { return b->drive.playing("page." + member); }

  // The registry outlives the page built with it.
  std::unique_ptr<rt::BehaviourRegistry> registry;
  std::unique_ptr<Bench> b;
  lesson::PaginaArrastre* drag = nullptr;
};

struct ActPage {
  const char* id;
  int slots;
  bool resumesAtOnce;  // else respuestaBien_mc's end resumes the page
};

TEST_F(DragPageFile, OneRoundPagesWaitUntilEveryPieceIsPlaced) {
  for (const ActPage& c : {ActPage{"L2P3", 7, true}, ActPage{"L3P7", 8, false}, ActPage{"L4P7", 5, false}}) {
    SCOPED_TRACE(c.id);
    open(c.id);
    const content::PageRow& row = *content::findPageRow(c.id);
    const content::DragRound& round = content::findDragPage(c.id)->rounds[0];
    const std::string first(round.pieces[0].name);
    // During the opening the pieces are shown but take no press.
    ASSERT_TRUE(waitFor(100));
    ASSERT_TRUE(b->dragOnto(first, first + "Target"));
    EXPECT_EQ(b->stage.dragged(), nullptr);
    EXPECT_EQ(b->frameOf(first), 1);

    ASSERT_TRUE(waitFor(row.firstWait()));
    b->drive.frames(3);
    EXPECT_EQ(page().currentFrame(), row.firstWait());
    EXPECT_EQ(b->stage.cursor(), "hand");
    lesson::RondaArrastre& r = drag->ronda(0);
    EXPECT_EQ(static_cast<int>(r.suma_arr.size()), c.slots);

    // A wrong drop: home, the wrong sound, nothing counted.
    const std::string second(round.pieces[1].name);
    const rt::Point home{b->clip(first)->x(), b->clip(first)->y()};
    ASSERT_TRUE(b->dragOnto(first, second + "Target"));
    EXPECT_EQ(b->clip(first)->x(), home.x);
    EXPECT_EQ(b->clip(first)->y(), home.y);
    EXPECT_EQ(b->frameOf("audioMal_mc"), 2);
    EXPECT_TRUE(playing("audioMal_mc"));
    EXPECT_EQ(r.suma, 0);

    // Placed from the last piece back: the page waits until the last slot fills.
    for (std::size_t k = round.pieces.size(); k-- > 1;) {
      const std::string p(round.pieces[k].name);
      ASSERT_TRUE(place(p));
      EXPECT_EQ(b->frameOf(p), 2);
      EXPECT_TRUE(playing(p)) << "its placed look plays";
      EXPECT_FALSE(b->clip(p)->pointerEnabled());
      EXPECT_EQ(b->frameOf("sonido_btn"), 2);
      EXPECT_FALSE(page().isPlaying());
    }
    EXPECT_EQ(b->stage.cursor(), "auto");
    ASSERT_TRUE(place(first));
    EXPECT_EQ(r.suma, static_cast<int>(round.pieces.size()));
    EXPECT_EQ(r.suma_arr.back(), c.slots == 8 ? 0 : 1);
    if (c.resumesAtOnce) {
      EXPECT_TRUE(page().isPlaying());
      EXPECT_EQ(b->frameOf("respuestaBien_mc"), 1) << "L2P3's right-answer clip stays at rest";
    } else {
      EXPECT_FALSE(page().isPlaying());
      EXPECT_EQ(b->frameOf("respuestaBien_mc"), 2);
      b->drive.frames(51);
      EXPECT_EQ(page().currentFrame(), row.firstWait()) << "waits for the right-answer clip's end";
      b->drive.frames(1);
      EXPECT_EQ(b->frameOf("respuestaBien_mc"), 54);
      EXPECT_TRUE(page().isPlaying());
    }
    ASSERT_TRUE(waitFor(row.cuadroReporte, 200));
  }
}

TEST_F(DragPageFile, ThreeRoundsStepTheCountersAndJumpToTheirLabels) {
  open("L4P4");
  const content::DragPage& data = *content::findDragPage("L4P4");
  ASSERT_TRUE(waitFor(190));
  b->drive.frames(2);
  EXPECT_EQ(page().currentFrame(), 190);
  // A wrong drop plays sonido_mal and steps malas only.
  ASSERT_TRUE(b->dragOnto("btn1a", "btn2aTarget"));
  EXPECT_EQ(b->frameOf("sonido_mal"), 2);
  EXPECT_EQ(b->frameOf("malas"), 2);
  EXPECT_EQ(b->frameOf("estrellas"), 1);

  ASSERT_TRUE(place("btn2a"));
  EXPECT_EQ(b->frameOf("btn"), 2);
  EXPECT_EQ(b->frameOf("btn2a"), 2);
  EXPECT_FALSE(playing("btn2a")) << "an L4P4 piece stops on its placed look";
  EXPECT_EQ(b->frameOf("estrellas"), 2);
  EXPECT_EQ(b->frameOf("buenas"), 2);
  EXPECT_EQ(b->frameOf("btn2aok"), 2);
  EXPECT_TRUE(playing("btn2aok"));
  EXPECT_EQ(b->frameOf("btn2a_2"), 2);
  EXPECT_EQ(b->frameOf("btn1a_2"), 1);
  EXPECT_TRUE(b->clip("btn2a")->pointerEnabled()) << "a placed piece stays live";
  ASSERT_TRUE(place("btn3a"));
  ASSERT_TRUE(place("btn1a"));
  EXPECT_EQ(page().currentFrame(), data.rounds[0].labelFrame);
  EXPECT_EQ(page().currentLabel(), "buena1");
  EXPECT_TRUE(page().isPlaying());
  // A placed piece dropped on its target again, while every slot is set,
  // sends the page back to the label.
  b->drive.frames(10);
  ASSERT_TRUE(place("btn1a"));
  EXPECT_EQ(page().currentFrame(), data.rounds[0].labelFrame);
  EXPECT_EQ(b->frameOf("estrellas"), 5);

  for (std::size_t r = 1; r < data.rounds.size(); ++r) {
    const content::DragRound& round = data.rounds[r];
    SCOPED_TRACE(round.number);
    ASSERT_TRUE(waitFor(round.stopFrame));
    b->drive.frames(2);
    EXPECT_EQ(page().currentFrame(), round.stopFrame);
    EXPECT_EQ(b->stage.cursor(), "hand");
    for (const content::DragPiece& p : round.pieces) ASSERT_TRUE(place(p.name));
    EXPECT_EQ(page().currentLabel(), std::string(round.label));
  }
  // Eight pieces and one repeat: nine right drops, one wrong.
  EXPECT_EQ(b->frameOf("estrellas"), 10);
  EXPECT_EQ(b->frameOf("buenas"), 10);
  EXPECT_EQ(b->frameOf("malas"), 2);
  ASSERT_TRUE(waitFor(618));
}

TEST_F(DragPageFile, PauseAndPlayPassAWaitingRoundUnfinished) {
  open("L4P7");
  ASSERT_TRUE(waitFor(275));
  ASSERT_TRUE(place("act_btn1a"));
  ASSERT_TRUE(b->drive.click("page.pause_btn"));
  ASSERT_TRUE(b->drive.click("page.play_btn"));
  EXPECT_TRUE(page().isPlaying());
  EXPECT_EQ(b->frameOf("respuestaBien_mc"), 1);
  ASSERT_TRUE(waitFor(379, 200));
}

}  // namespace
