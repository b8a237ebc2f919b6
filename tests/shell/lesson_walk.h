#pragma once
// A lesson walked from the unit menu against the platform simulator: the
// cover and narrated pages run by themselves; pages whose own content is not
// there yet are moved on by the page frame's play button wherever they stop
// before their report; the dialogue pages stand on their wait frame until
// their dialogue clip's end, report once and hand over, page 5 to page 6
// after telling the shell it was seen and page 8 back to the unit menu
// without asking for a next page.

#include <algorithm>
#include <string>

#include "content/dialogue_clip.h"
#include "content/page_rows.h"
#include "shell/unit_menu.h"
#include "tests/shell/shell_fixture.h"

namespace shelltest {

struct LessonWalk {
  const char* user;
  const char* password;
  int lesson;
};

inline void PrintTo(const LessonWalk& w, std::ostream* os) { *os << "lesson " << w.lesson; }

class LessonWalkFixture : public ShellFixture, public ::testing::WithParamInterface<LessonWalk> {
 protected:
  // Steps frames without waiting in real time: while a page waits for its
  // content nothing is on the wire.
  bool contentEnds(const std::string& id, int waitFrame) {
    return drive().framesUntil([&] { return pageFrame(id) != waitFrame; }, 10000);
  }
  bool onMenu() { return dynamic_cast<shell::MenuStay*>(shell().stay()) && drive().label("shell") == "unidad2"; }
  int reportsNamed(const std::string& step) {
    int n = 0;
    for (const auto& r : requestsOf("registraTiempo")) {
      if (r.body.find("<nombre_paso xsi:type=\"xsd:string\">" + step + "</nombre_paso>") != std::string::npos) ++n;
    }
    return n;
  }

  // A dialogue page: it stands on its wait frame until video1 has reached
  // its end frame, then reports once and plays on.
  void runDialoguePage(const content::PageRow& row) {
    const std::string id(row.id);
    ASSERT_TRUE(waitsOn(id, row.firstWait())) << id;
    rt::Clip* video = drive().clip("shell.loader." + id + ".video1");
    ASSERT_NE(video, nullptr) << id;
    const content::DialogueClipData* clip = content::findDialogueClip(row.id, video->className());
    ASSERT_NE(clip, nullptr) << id << ": " << video->className();
    ASSERT_TRUE(clip->resumesPage()) << id;
    ASSERT_TRUE(contentEnds(id, row.firstWait())) << id;
    EXPECT_EQ(video->currentFrame(), clip->endFrame) << id << ": only the clip's end moves it";
    ASSERT_TRUE(until([&] { return reportsNamed(std::string(row.nombrepaso())) == 1 || !page(id); })) << id;
  }

  // A page without its own content yet: the play button moves it on from
  // every stop before its report.
  void playThrough(const content::PageRow& row) {
    const std::string id(row.id);
    for (int presses = 0; presses < 40; ++presses) {
      ASSERT_TRUE(until([&] { return !page(id) || (!page(id)->isPlaying() && pageFrame(id) < row.cuadroReporte); }))
          << id << " on frame " << pageFrame(id);
      if (!page(id)) return;
      ASSERT_TRUE(click("loader." + id + ".play_btn"));
    }
    FAIL() << id << " keeps stopping";
  }

  // Signs in, opens the lesson from the unit menu and walks its eight pages
  // back to the menu.
  void walk(const LessonWalk& w) {
    const std::string lesson = "L" + std::to_string(w.lesson);
    signIn(w.user, w.password);
    ASSERT_TRUE(click("btn_unidad.btn_press"));
    ASSERT_TRUE(until([&] { return frameOf("loading_lecciones_mc") == 2; }));
    const std::size_t checksBefore = requestsOf("verificaConexion").size();
    ASSERT_TRUE(click("btn_leccion" + std::to_string(w.lesson) + ".btn_press"));

    for (int p = 1; p <= content::kPagesPerLesson; ++p) {
      const content::PageRow& row = *content::findPageRow(lesson + "P" + std::to_string(p));
      const std::string id(row.id);
      SCOPED_TRACE(id);
      if (row.kind == content::PageKind::Dialogue) {
        runDialoguePage(row);
      } else if (row.kind == content::PageKind::Cover || row.kind == content::PageKind::Narrated) {
        ASSERT_TRUE(waitsOn(id, row.firstWait()));
        ASSERT_TRUE(contentEnds(id, row.firstWait()));  // its curtain or dialogue clip resumes it
      } else {
        playThrough(row);
      }
      if (row.hasNextStep()) {
        ASSERT_TRUE(until([&] { return page(std::string(content::nextPageId(row))) != nullptr; }));
        EXPECT_EQ(shell().paginasVistas.back(), id) << "told the shell before the next page came";
      }
    }

    // Page 8 tells the shell nothing before its hand-back, which the shell
    // records as the page seen.
    ASSERT_TRUE(until([&] { return onMenu(); }));
    const auto& seen = shell().paginasVistas;
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[seen.size() - 2], lesson + "P7");
    EXPECT_EQ(seen.back(), lesson + "P8");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), lesson + "P8"), 1);
    EXPECT_EQ(requestsOf("verificaConexion").size() - checksBefore, 8u) << "one load per page: page 8 asks for none";
    EXPECT_EQ(reportsNamed("5"), 1);
    EXPECT_EQ(reportsNamed("8"), 1);
    ASSERT_TRUE(until([&] { return frameOf("loading_lecciones_mc") == 2; }));
    EXPECT_EQ(frameOf("btn_leccion" + std::to_string(w.lesson)), 4) << "every step done: the lesson shows approved";
  }
};

}  // namespace shelltest
