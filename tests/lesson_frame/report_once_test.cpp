// One step report per page stay, on every lesson page through the shell
// against the simulator: each page is done as a student does it, and while
// its report waits on its reply, and again after the report has failed,
// every live object of the page is pressed (pieces dropped on their
// targets). The platform receives one report, and the page stays on its
// report frame until the reply or the play button lets it on.

#include <string>
#include <vector>

#include "content/choice_pages.h"
#include "content/drag_pages.h"
#include "content/letter_game.h"
#include "content/page_rows.h"
#include "content/written_pages.h"
#include "lesson/frame/page_frame.h"
#include "runtime/display/stage.h"
#include "shell/unit_menu.h"
#include "tests/shell/shell_fixture.h"

namespace {

using namespace std::chrono_literals;
using content::PageKind;

// How long the simulator holds the report's reply: the presses and the
// frames after them take a small part of it.
constexpr auto kReplyDelay = 3000ms;
// Frames watched after the presses: long enough for a feedback clip or a
// dialogue clip sent back 100 frames to reach its end.
constexpr int kFramesAfter = 160;

bool frameButton(const rt::DisplayObject& o) {
  const std::string& n = o.name();
  return n == "pause_btn" || n == "play_btn" || n == "btnUnload" || (n.size() == 6 && n.starts_with("btn_p"));
}

class ReportOnce : public shelltest::ShellFixture, public ::testing::WithParamInterface<std::string> {
 protected:
  const content::PageRow& row() const { return *content::findPageRow(GetParam()); }
  std::string id() const { return GetParam(); }
  std::string path(std::string_view member) const { return "shell.loader." + id() + "." + std::string(member); }
  lesson::MarcoPagina* marco() {
    rt::Clip* p = page(id());
    return p ? p->behaviour<lesson::MarcoPagina>() : nullptr;
  }
  bool stopsOn(rt::Frame f, int frames = 20000) {
    return drive().framesUntil([&] { return pageFrame(id()) == f && !page(id())->isPlaying(); }, frames);
  }
  // The page is still loaded and stands stopped on its report frame.
  bool heldOnReport() {
    rt::Clip* p = page(id());
    return p && p->currentFrame() == row().cuadroReporte && !p->isPlaying();
  }
  // Steps frames; the first frame on which the page stood before its report
  // frame (a replay) or on its hand-over or beyond, or 0. A content clip may
  // still play the page into the frames after its report, which carry no
  // step: the page frame brings it back before its hand-over.
  rt::Frame leavesReportWithin(int frames) {
    for (int i = 0; i < frames; ++i) {
      drive().frames(1);
      const rt::Frame at = pageFrame(id());
      if (at < row().cuadroReporte || at >= row().cuadroSiguiente) return at;
    }
    return 0;
  }
  bool onMenu() { return dynamic_cast<shell::MenuStay*>(shell().stay()) && drive().label("shell") == "unidad2"; }
  int reports() {
    int n = 0;
    const std::string step = "<nombre_paso xsi:type=\"xsd:string\">" + std::string(row().nombrepaso()) + "</nombre_paso>";
    for (const auto& r : requestsOf("registraTiempo")) n += r.body.find(step) != std::string::npos;
    return n;
  }
  void type(std::string_view field, std::string_view text) {
    ASSERT_TRUE(drive().type(path(field), text)) << field;
  }
  void press(std::string_view member) { ASSERT_TRUE(drive().click(path(member))) << member; }
  void dragOnto(std::string_view piece, std::string_view target) {
    auto to = drive().centre(path(target));
    ASSERT_TRUE(to && drive().drag(path(piece), *to)) << piece;
  }

  // Does the page's activity the way a student does, up to its report frame.
  void solve() {
    const std::string p = id();
    switch (row().kind) {
      case PageKind::Cover:
      case PageKind::Narrated:
      case PageKind::Dialogue:
        break;  // a curtain or a dialogue clip plays the page on by itself
      case PageKind::Written:
        solveWritten(*content::findWrittenPage(p));
        break;
      case PageKind::Choice:
        if (p == content::kOneTryPage) {
          for (const content::OneTryQuestion& q : content::oneTryQuestions()) {
            ASSERT_TRUE(stopsOn(q.waitsAt)) << "question " << q.number;
            press("alternativaBuena.btn");
          }
        } else {
          for (const content::RetryQuestion& q : content::retryQuestions()) {
            ASSERT_TRUE(stopsOn(q.waitsAt)) << "question " << q.number;
            press("alternativaBuena");
          }
        }
        break;
      case PageKind::DragDrop:
        for (const content::DragRound& round : content::findDragPage(p)->rounds) {
          ASSERT_TRUE(stopsOn(round.stopFrame)) << "round " << round.number;
          for (const content::DragPiece& piece : round.pieces) dragOnto(piece.name, std::string(piece.name) + "Target");
        }
        break;
      case PageKind::LetterGame:
        for (const content::RondaPalabra& r : content::rondasPalabra()) {
          ASSERT_TRUE(stopsOn(r.stopFrame)) << "word " << r.word;
          for (int k = r.letters; k >= 1; --k) press("ficha" + std::to_string(r.word) + "_" + std::to_string(k));
        }
        break;
    }
  }
  void solveWritten(const content::WrittenPage& w) {
    switch (w.flow) {
      case content::WrittenFlow::Reintento:
        for (std::size_t i = 0; i < w.items.size(); ++i) {
          const std::string k = std::to_string(w.items[i].number);
          ASSERT_TRUE(stopsOn(w.stopFrames[i])) << "item " << k;
          type("respuesta" + k + "a", w.items[i].answer);
          press("check" + k + "_btn");
        }
        break;
      case content::WrittenFlow::Marcas:
        ASSERT_TRUE(stopsOn(w.checkFrame));
        for (const content::WrittenItem& item : w.items) type("respuesta" + std::to_string(item.number), item.answer);
        press("check_btn");
        break;
      case content::WrittenFlow::Pares:
        for (std::size_t s = 0; s < w.screens.size(); ++s) {
          ASSERT_TRUE(stopsOn(w.screens[s].stopFrame)) << "screen " << s + 1;
          for (std::size_t j = 2 * s; j < 2 * s + 2; ++j) type("respuesta" + std::to_string(w.items[j].number), w.items[j].answer);
          press("check_btn");
        }
        break;
    }
  }

  // Presses every object of the page that takes the pointer, and every
  // drag piece, but the page frame's own buttons and the pop-up; a piece is
  // dropped on its target. Objects that no pointer reaches (covered, hidden
  // or out of play) are passed over. Returns how many were pressed.
  int pressEveryLiveObject() {
    rt::Clip* root = page(id());
    std::vector<rt::Ref<rt::DisplayObject>> live;
    rt::forEachInTree(*root, [&](rt::DisplayObject& o) {
      if (&o == root || frameButton(o)) return;
      for (rt::DisplayObject* a = &o; a && a != root; a = a->parent()) {
        if (a->name() == "popMensajes") return;
      }
      const bool piece = o.parent() && !o.name().empty() && o.parent()->childByName(o.name() + "Target");
      if (piece || o.hasListener(rt::Event::Click) || o.hasListener(rt::Event::Press)) live.emplace_back(&o);
    });
    rt::Stage& stage = drive().stage();
    int pressed = 0;
    for (const auto& ref : live) {
      rt::DisplayObject* o = ref.get();
      if (!o || !o->visibleOnStage()) continue;
      const rt::Rect box = o->stageBounds();
      const rt::Point at{box.x + box.w / 2, box.y + box.h / 2};
      bool reaches = false;
      for (rt::DisplayObject* h = stage.hitTest(at); h && !reaches; h = h->parent()) reaches = h == o;
      if (!reaches) continue;  // covered: no student can press it
      rt::Point to = at;
      if (o->parent()) {
        if (rt::DisplayObject* target = o->parent()->childByName(o->name() + "Target")) {
          const rt::Rect t = target->stageBounds();
          to = {t.x + t.w / 2, t.y + t.h / 2};
        }
      }
      stage.pointerDown(at);
      stage.pointerMove(to);
      stage.pointerUp(to);
      ++pressed;
    }
    return pressed;
  }

  // Where the page goes once its report is over: the next page, or the menu.
  bool handedOver() {
    return until([&] {
      return row().hasNextStep() ? page(std::string(content::nextPageId(row()))) != nullptr : onMenu();
    });
  }

  void openDone() {
    openPage(id());
    solve();
    ASSERT_TRUE(stopsOn(row().cuadroReporte)) << "frame " << pageFrame(id());
  }
};

TEST_P(ReportOnce, PressesDuringTheReportWaitSendNothingAndLeaveThePageWaiting) {
  sim->addFault({sim::Fault::Delay, "registraTiempo", 1, kReplyDelay});
  ASSERT_NO_FATAL_FAILURE(openDone());
  ASSERT_TRUE(marco()->reportPending());
  const int pressed = pressEveryLiveObject();
  EXPECT_EQ(leavesReportWithin(kFramesAfter), 0) << pressed << " objects pressed";
  ASSERT_FALSE(marco() && !marco()->reportPending()) << "the reply came before the presses were done";
  EXPECT_TRUE(heldOnReport()) << pressed << " objects pressed; the page stands on frame " << pageFrame(id());
  ASSERT_TRUE(handedOver());
  EXPECT_EQ(reports(), 1);
}

TEST_P(ReportOnce, PressesAfterAFailedReportSendNothingAndHoldThePageUntilPlay) {
  sim->addFault({sim::Fault::Drop, "registraTiempo", 1, {}});
  ASSERT_NO_FATAL_FAILURE(openDone());
  const std::string popup = path("popMensajes");
  ASSERT_TRUE(until([&] { return drive().frame(popup) == lesson::kPopupErrorAvance; }));
  const int pressed = pressEveryLiveObject();
  EXPECT_EQ(leavesReportWithin(kFramesAfter), 0) << pressed << " objects pressed";
  settle(kFramesAfter);
  EXPECT_TRUE(heldOnReport()) << pressed << " objects pressed; the page stands on frame " << pageFrame(id());
  EXPECT_EQ(drive().frame(popup), lesson::kPopupErrorAvance);
  EXPECT_EQ(reports(), 1);
  // Play runs the held page on to its hand-over, unreported.
  ASSERT_NE(page(id()), nullptr);
  press("play_btn");
  ASSERT_TRUE(handedOver());
  EXPECT_EQ(reports(), 1);
}

std::vector<std::string> allPages() {
  std::vector<std::string> ids;
  for (const content::PageRow& r : content::pageRows()) ids.emplace_back(r.id);
  return ids;
}

INSTANTIATE_TEST_SUITE_P(EveryPage, ReportOnce, ::testing::ValuesIn(allPages()),
                         [](const auto& info) { return info.param; });

}  // namespace
