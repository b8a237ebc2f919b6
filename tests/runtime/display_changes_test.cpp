// What counts as a change of what is shown (changes::display(), which the
// window reads to decide whether to draw): every mutation that alters the
// drawn picture counts; setting a value to what it already was, running a
// script or a per-frame handler that alters nothing drawn, and moving a
// timeline over frames that place nothing new count nothing.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "runtime/display/clip.h"
#include "runtime/display/dispatch.h"
#include "runtime/display/stage.h"
#include "runtime/display/text_field.h"

namespace {

// A stage with a clip of 4 frames (a box placed on frames 3 and 4 only, a
// script on frame 2), stopped on frame 1, holding a box, a button, a text
// field and an input field.
struct Scene {
  rt::Stage stage;
  rt::Clip* clip = nullptr;
  rt::Shape* box = nullptr;
  rt::Button* button = nullptr;
  rt::TextField* label = nullptr;
  rt::TextField* field = nullptr;
  int scriptRuns = 0;

  Scene() {
    auto t = std::make_shared<rt::Timeline>();
    t->totalFrames = 4;
    t->placements.push_back({"late", 3, 4, 0, 0, 0, [] { return std::make_unique<rt::Shape>(); }});
    clip = stage.add(std::make_unique<rt::Clip>(t));
    clip->setFrameScript(2, [this] { ++scriptRuns; });
    clip->start();
    clip->stop();
    box = clip->add(std::make_unique<rt::Shape>());
    box->setBox({0, 0, 40, 40});
    box->setPosition(10, 10);
    button = clip->add(std::make_unique<rt::Button>());
    button->setBox({0, 0, 100, 40});
    button->setPosition(200, 10);
    label = clip->add(std::make_unique<rt::TextField>());
    label->setBox({0, 0, 200, 30});
    label->setPosition(10, 100);
    label->setText("hello");
    field = clip->add(std::make_unique<rt::TextField>());
    field->input = true;
    field->maxChars = 3;
    field->setBox({0, 0, 200, 30});
    field->setPosition(10, 200);
    field->setText("ab");
  }
};

using Act = std::function<void(Scene&)>;

struct Row {
  const char* what;
  Act prepare;  // before the count starts
  Act act;
  bool counted;
};

// Each row on a fresh scene: whether its act moved `count`.
template <std::size_t N>
void expectCounted(const Row (&rows)[N], std::uint64_t (*count)()) {
  for (const Row& r : rows) {
    Scene s;
    r.prepare(s);
    const std::uint64_t before = count();
    r.act(s);
    EXPECT_EQ(count() != before, r.counted) << r.what;
  }
}

TEST(DisplayChanges, EveryDrawnMutationCountsAndTheSameValueAgainCountsNothing) {
  const Act none = [](Scene&) {};
  const Row rows[] = {
      {"position moved", none, [](Scene& s) { s.box->setPosition(11, 10); }, true},
      {"position set to where it is", none, [](Scene& s) { s.box->setPosition(10, 10); }, false},
      {"box resized", none, [](Scene& s) { s.box->setBox({0, 0, 41, 40}); }, true},
      {"box set to its own size", none, [](Scene& s) { s.box->setBox({0, 0, 40, 40}); }, false},
      {"hidden", none, [](Scene& s) { s.box->setVisible(false); }, true},
      {"shown while shown", none, [](Scene& s) { s.box->setVisible(true); }, false},
      {"text changed", none, [](Scene& s) { s.label->setText("hello!"); }, true},
      {"the same text again", none, [](Scene& s) { s.label->setText("hello"); }, false},
      {"the same text in a new base style", [](Scene& s) { s.label->style.color = 0xFF0000; },
       [](Scene& s) { s.label->setText("hello"); }, true},
      {"plain text as HTML of the same words", none, [](Scene& s) { s.label->setHtmlText("hello"); }, true},
      {"the same HTML again", [](Scene& s) { s.label->setHtmlText("<b>hi</b>"); },
       [](Scene& s) { s.label->setHtmlText("<b>hi</b>"); }, false},
      {"HTML that differs in style only", [](Scene& s) { s.label->setHtmlText("<b>hi</b>"); },
       [](Scene& s) { s.label->setHtmlText("<i>hi</i>"); }, true},
      {"typed a letter", none, [](Scene& s) { s.field->typeText("c"); }, true},
      {"typed nothing", none, [](Scene& s) { s.field->typeText(""); }, false},
      {"typed into a full field", [](Scene& s) { s.field->typeText("c"); },
       [](Scene& s) { s.field->typeText("d"); }, false},
      {"backspace", none, [](Scene& s) { s.field->backspace(); }, true},
      {"backspace on an empty field", [](Scene& s) { s.field->setText(""); },
       [](Scene& s) { s.field->backspace(); }, false},
      {"a button pressed down", none, [](Scene& s) { s.stage.pointerDown({250, 30}); }, true},
      {"a button let go", [](Scene& s) { s.stage.pointerDown({250, 30}); },
       [](Scene& s) { s.stage.pointerUp({250, 30}); }, true},
      {"a press on nothing", none, [](Scene& s) { s.stage.pointerDown({900, 500}); }, false},
      {"an input field focused", none, [](Scene& s) { s.stage.setFocus(s.field); }, true},
      {"the focused field focused again", [](Scene& s) { s.stage.setFocus(s.field); },
       [](Scene& s) { s.stage.setFocus(s.field); }, false},
      {"a dragged box following the pointer", [](Scene& s) { s.stage.startDrag(*s.box); },
       [](Scene& s) { s.stage.pointerMove({300, 300}); }, true},
      {"a child brought to the top", none, [](Scene& s) { s.clip->setChildIndex(s.box, 3); }, true},
      {"a child moved to where it stands", none, [](Scene& s) { s.clip->setChildIndex(s.box, 0); }, false},
      {"a child added", none, [](Scene& s) { s.clip->add(std::make_unique<rt::Shape>()); }, true},
      {"a child destroyed", none, [](Scene& s) { s.clip->destroyChild(s.box); }, true},
      {"a jump that places a child", none, [](Scene& s) { s.clip->gotoAndStop(3); }, true},
      {"a jump that only runs a script", none, [](Scene& s) { s.clip->gotoAndStop(2); }, false},
      {"a jump to the frame it stands on", none, [](Scene& s) { s.clip->gotoAndStop(1); }, false},
      {"a guarded step that changes nothing drawn", none,
       [](Scene& s) { rt::dispatch("test", [&] { ++s.scriptRuns; }); }, false},
      {"a step that sets every value to what it was", none,
       [](Scene& s) {
         rt::dispatch("test", [&] {
           s.box->setPosition(10, 10);
           s.box->setVisible(true);
           s.label->setText("hello");
           s.field->setText("ab");
           s.button->setHeld(false);
           s.stage.setFocus(nullptr);
         });
       },
       false},
  };
  expectCounted(rows, rt::changes::display);
}

// What the pointer's look depends on beyond what is shown: the window finds
// the look again only when one of these counts moved.
TEST(DisplayChanges, WhatTakesThePointerCountsAsPointerTargets) {
  const Act none = [](Scene&) {};
  const auto onClick = [](Scene& s) { s.box->addListener(rt::Event::Click, "k", [](const rt::PointerEvent&) {}); };
  const Row rows[] = {
      {"a click handler added", none, onClick, true},
      {"the same handler registered again", onClick, onClick, false},
      {"a click handler removed", onClick, [](Scene& s) { s.box->removeListener(rt::Event::Click, "k"); }, true},
      {"removing a handler it lacks", none, [](Scene& s) { s.box->removeListener(rt::Event::Click, "k"); }, false},
      {"the pointer switched off", none, [](Scene& s) { s.box->setPointerEnabled(false); }, true},
      {"the pointer switched on while on", none, [](Scene& s) { s.box->setPointerEnabled(true); }, false},
      {"the pointing hand switched off", none, [](Scene& s) { s.button->setHandCursor(false); }, true},
      {"the pointing hand switched on while on", none, [](Scene& s) { s.button->setHandCursor(true); }, false},
  };
  expectCounted(rows, rt::changes::pointerTargets);
}

TEST(DisplayChanges, PerFrameHandlerThatDrawsNothingNewCountsNoChangeOverManyTicks) {
  Scene s;
  std::string kept;
  int ticks = 0;
  s.clip->addListener(rt::Event::EnterFrame, "clock", [&](const rt::PointerEvent&) {
    kept = std::to_string(++ticks);  // a value nothing shows
    s.label->setText("hello");       // what is shown, set to what it already shows
  });
  const std::uint64_t before = rt::changes::display();
  for (int i = 0; i < 48; ++i) ASSERT_TRUE(s.stage.tick());
  EXPECT_EQ(ticks, 48);
  EXPECT_EQ(rt::changes::display(), before);
  // The same handler showing its count is a change on every tick.
  s.clip->removeListener(rt::Event::EnterFrame, "clock");
  s.clip->addListener(rt::Event::EnterFrame, "shown", [&](const rt::PointerEvent&) {
    s.label->setText(std::to_string(++ticks));
  });
  for (int i = 0; i < 3; ++i) {
    const std::uint64_t at = rt::changes::display();
    s.stage.tick();
    EXPECT_NE(rt::changes::display(), at) << i;
  }
}

TEST(DisplayChanges, APlayingTimelineCountsOnlyTheFramesThatPlaceOrRemoveChildren) {
  Scene s;
  s.clip->play();
  // From frame 1: frame 2 runs a script, frame 3 places "late", frame 4 keeps
  // it, frame 1 again removes it.
  const bool expected[] = {false, true, false, true};
  for (bool e : expected) {
    const std::uint64_t at = rt::changes::display();
    s.stage.tick();
    EXPECT_EQ(rt::changes::display() != at, e) << "frame " << s.clip->currentFrame();
  }
  EXPECT_EQ(s.scriptRuns, 1);
}

}  // namespace
