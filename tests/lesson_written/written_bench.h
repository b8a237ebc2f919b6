#pragma once
// A written page on a bare stage: an inline document whose root class "Page"
// gets the page frame with a small test row and one written flow over a test
// table; its feedback clips, counters and narrator get the client's bindings.

#include <gtest/gtest.h>

#include <string>

#include "content/page_rows.h"
#include "content/written_pages.h"
#include "lesson/presentation/dialogue_clip.h"
#include "lesson/written/feedback_clips.h"
#include "lesson/written/written_pages.h"
#include "tests/lesson_dialogue/page_bench.h"

namespace writtentest {

inline constexpr const char* kFile = "U4/T1P1";

struct WrittenBench : dialoguetest::Bench {
  rt::BehaviourRegistry registry;

  // The page frame runs `row`; the flow runs `data`; "Bien" is the resuming
  // right-answer clip, "Malo" the plain feedback class, "Cuenta" the counter.
  void open(const std::string& xml, const content::PageRow& row, const content::WrittenPage& data) {
    registry.add(kFile, "Page", [&row, &data](rt::Clip& page, const rt::BindContext& context) {
      lesson::bindWrittenPage(page, row, data, context);
    });
    registry.add(kFile, "Bien", [](rt::Clip& c, const rt::BindContext&) { lesson::bindRespuestaReanuda(c); });
    lesson::registerPlainFeedback(registry, "T1P1", "Malo");
    lesson::registerCounter(registry, "T1P1", "Cuenta");
    lesson::registerSpeakerClass(registry, "T1P1", "Narr");
    load(xml, kFile, registry);
  }
  rt::Frame at() const { return page->currentFrame(); }
  bool waitsAt(rt::Frame f) const { return page->currentFrame() == f && !page->isPlaying(); }
  // Steps until the page stands on `f`.
  bool runTo(rt::Frame f, int max = 200) { return drive.framesUntil([&] { return at() == f; }, max); }
  void type(const std::string& field, const std::string& text) {
    auto* f = dynamic_cast<rt::TextField*>(page->childByName(field));
    ASSERT_NE(f, nullptr) << field;
    f->setText("");
    if (!text.empty()) {
      ASSERT_TRUE(drive.type("page." + field, text)) << field;
    }
  }
  std::string text(const std::string& field) { return drive.text("page." + field); }
  // Sends the named clips back to rest, so that a check's starts can be read.
  void rest(std::initializer_list<std::string> names) {
    for (const std::string& n : names) clip(n)->gotoAndStop(1);
  }
  bool started(const std::string& name) { return frameOf(name) == 2 && drive.playing("page." + name); }
  lesson::MarcoPagina& marco() { return *page->behaviour<lesson::MarcoPagina>(); }
};

}  // namespace writtentest
