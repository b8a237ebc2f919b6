/*
 * Fills a stage with one fixed screen for checking the display: coloured boxes, HTML text, a
 * sliding clip, two input fields and a quit button. The helpers at the top create and place each
 * object, and the builder then sets its look and attaches listeners. After that everything runs
 * from events: entering a frame moves the clip, a click starts or resets it, and typing updates
 * the greeting. The core factory builds this screen and returns a plain ClientCore.
 */
#include "tests/window/demo_timeline.h"

#include <memory>
#include <string>

namespace app {

namespace {

// The container takes ownership through add; the returned pointer only borrows the object, for
// further setup. The box starts at 0,0 because it is local to the object, while x and y place it
// in the container.
template <class T>
T* place(rt::Container& in, const char* name, double x, double y, double w, double h) {
  auto obj = std::make_unique<T>();
  obj->setName(name);
  obj->setPosition(x, y);
  obj->setBox({0, 0, w, h});
  return in.add(std::move(obj));
}

rt::TextField* label(rt::Container& in, const char* name, double x, double y, double w, double h, int size,
                     std::uint32_t color, const char* text) {
  auto* t = place<rt::TextField>(in, name, x, y, w, h);
  t->style.size = size;
  t->style.color = color;
  t->setText(text);
  return t;
}

rt::TextField* inputField(rt::Container& in, const char* name, double x, double y, bool masked) {
  auto* t = place<rt::TextField>(in, name, x, y, 300, 32);
  t->input = true;
  t->masked = masked;
  t->border = true;
  t->drawBackground = true;
  t->style.size = 18;
  t->maxChars = 40;
  return t;
}

// Shared by the timeline length, the "arrived" label, the end script and the click test. Changing
// it also moves the point where the slide ends.
constexpr rt::Frame kMoverFrames = 24;

}  // namespace

void buildDemoTimeline(rt::Stage& stage) {
  auto rootTimeline = std::make_shared<rt::Timeline>();
  auto* demo = stage.add(std::make_unique<rt::Clip>(rootTimeline));
  demo->setName("demo");
  demo->setContentRoot(true);

  auto* bg = place<rt::Shape>(*demo, "bg", 0, 0, 1024, 600);
  bg->fill = 0x203040;
  auto* title = label(*demo, "title", 40, 20, 944, 44, 26, 0xFFFFFF, "Unit 4 client: display test");
  title->setPointerEnabled(false);

  const struct {
    const char* name;
    std::uint32_t fill;
    const char* caption;
  } boxes[] = {{"box_red", 0xCC3333, "Red"}, {"box_green", 0x33AA55, "Green"}, {"box_blue", 0x3355CC, "Blue"}};
  // Each box is 150 wide and the step is 170, so they start at 40, 210 and 380. The last ends at
  // 530, short of the message at 560.
  double x = 40;
  for (const auto& b : boxes) {
    auto* s = place<rt::Shape>(*demo, b.name, x, 90, 150, 110);
    s->fill = b.fill;
    s->caption = b.caption;
    s->captionColor = 0xFFFFFF;
    s->captionSize = 20;
    s->outlined = true;
    s->outline = 0xFFFFFF;
    x += 170;
  }

  auto* html = place<rt::TextField>(*demo, "message", 560, 90, 424, 150);
  html->multiline = true;
  html->wordWrap = true;
  html->drawBackground = true;
  html->background = 0xF4F0E0;
  html->style.size = 16;
  html->setHtmlText(
      "<p><b>Welcome.</b> This screen checks the display: <i>italic</i>, <u>underlined</u> and "
      "<font color=\"#CC0000\">red</font> text, wrapped inside its box.</p><p><font size=\"20\">A larger "
      "line</font></p>");

  // The clip slides along its track while it plays from "rest" to "arrived".
  auto moverTimeline = std::make_shared<rt::Timeline>();
  moverTimeline->totalFrames = kMoverFrames;
  moverTimeline->labels = {{"rest", 1}, {"arrived", kMoverFrames}};
  auto* track = place<rt::Shape>(*demo, "track", 40, 250, 944, 80);
  track->fill = 0x304860;
  auto* mover = demo->add(std::make_unique<rt::Clip>(moverTimeline));
  mover->setName("mover");
  mover->setPosition(40, 250);
  auto* ball = place<rt::Shape>(*mover, "ball", 0, 0, 80, 80);
  ball->fill = 0xF0C020;
  ball->caption = "Clip";
  mover->setFrameScript(1, [mover] { mover->stop(); });
  mover->setFrameScript(kMoverFrames, [mover] { mover->stop(); });
  rt::Ref<rt::Clip> moverRef(mover);
  // Position follows from the frame number: frame 1 gives 40 and frame 24 gives 40 + 23 * 37 =
  // 891. The 80-wide ball then ends at 971, inside the track's right edge at 984.
  mover->addListener(rt::Event::EnterFrame, "slide", [moverRef](const rt::PointerEvent&) {
    if (rt::Clip* m = moverRef.get()) m->setPosition(40 + (m->currentFrame() - 1) * 37.0, 250);
  });
  // Started once the scripts and the listener are attached, so frame 1's stop already holds the
  // clip at rest.
  mover->start();

  auto* move = place<rt::Button>(*demo, "move_btn", 40, 350, 200, 44);
  move->caption = "Move the clip";
  move->addListener(rt::Event::Click, "move", [moverRef](const rt::PointerEvent&) {
    rt::Clip* m = moverRef.get();
    if (!m) return;
    // Only a clip at the last frame is reset; a click during the slide starts it over.
    if (m->currentFrame() == kMoverFrames) {
      m->gotoAndStop("rest");
      m->setPosition(40, 250);
    } else {
      // Enters at frame 2 because frame 1 carries a stop script.
      m->gotoAndPlay(2);
    }
  });

  label(*demo, "name_label", 40, 420, 300, 24, 16, 0xFFFFFF, "Your name:");
  auto* name = inputField(*demo, "name_in", 40, 446, false);
  auto* echo = label(*demo, "echo", 360, 446, 620, 32, 18, 0xFFFFFF, "Type your name");
  rt::Ref<rt::TextField> echoRef(echo);
  rt::Ref<rt::TextField> nameRef(name);
  name->addListener(rt::Event::Change, "echo", [echoRef, nameRef](const rt::PointerEvent&) {
    if (echoRef && nameRef) echoRef->setText("Hello, " + nameRef->text());
  });
  label(*demo, "secret_label", 40, 490, 300, 24, 16, 0xFFFFFF, "A password (shown as bullets):");
  inputField(*demo, "secret_in", 40, 516, true);

  auto* quit = place<rt::Button>(*demo, "quit_btn", 864, 540, 120, 40);
  quit->caption = "Quit";
  quit->fill = 0xE0B0B0;
  // The click handler keeps this pointer, so the stage must still exist whenever the button can be
  // clicked.
  rt::Stage* on = &stage;
  quit->addListener(rt::Event::Click, "quit", [on](const rt::PointerEvent&) { on->appExit().quit(); });

  demo->start();
}

std::unique_ptr<ClientCore> buildDemoCore(rt::Stage& stage, rt::MainLoop&, const CoreConfig&) {
  buildDemoTimeline(stage);
  return std::make_unique<ClientCore>();
}

}  // namespace app
