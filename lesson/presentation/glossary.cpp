/*
 * Binds the glossary panel and its page-turn buttons as plain functions hung on click listeners.
 * Each finds its partner by name on the page at the time of the click, so a page without video1 or
 * glosario skips that step. open and close work as a pair on video1, freezing and then resuming it
 * through the dialogue clip's own functions.
 */
#include "lesson/presentation/glossary.h"

#include <string>

#include "lesson/presentation/dialogue_clip.h"
#include "lesson/presentation/presentation.h"

namespace lesson {

namespace {

// Registers `fn` under `key` as the click handler of `object`; it runs only
// while `owner` lives.
void onClick(rt::DisplayObject* object, rt::Clip& owner, std::string_view key, void (*fn)(rt::Clip&)) {
  if (!object) return;
  rt::Ref<rt::Clip> self(&owner);
  object->addListener(rt::Event::Click, key, [self, fn](const rt::PointerEvent&) {
    if (rt::Clip* clip = self.get()) fn(*clip);
  });
}

void open(rt::Clip& panel) {  // presionado
  stopAllSounds(panel);
  panel.gotoAndStop(2);
  if (rt::Clip* video = pageMember(panel, "video1")) freezeVideo(*video);
}

// Goes to frame 1 from whichever glossary page is showing, and lets the video go on from the frame
// where open froze it.
void close(rt::Clip& panel) {  // presionado2
  stopAllSounds(panel);
  if (rt::Clip* video = pageMember(panel, "video1")) resumeVideo(*video);
  panel.gotoAndStop(1);
}

void pageOn(rt::Clip& button) {
  if (rt::Clip* panel = pageMember(button, "glosario")) panel->nextFrame();
}

void pageBack(rt::Clip& button) {
  if (rt::Clip* panel = pageMember(button, "glosario")) panel->prevFrame();
}

// Each button is wired by the script of the frame that shows it. Coming back to that frame wires
// it again under the same key, which adds no second handler.
void bindPanel(rt::Clip& panel, const rt::BindContext&) {
  panel.setFrameScript(1, [&panel] {
    panel.stop();
    onClick(panel.childByName("btn"), panel, "presionado", open);
  });
  panel.setFrameScript(2, [&panel] {
    panel.stop();
    onClick(panel.childByName("cerrar_btn"), panel, "presionado2", close);
  });
}

// The button is both the thing clicked and the clip handed to turn, which uses it only to find the
// page's panel.
void bindPageTurn(rt::Clip& button, void (*turn)(rt::Clip&)) {
  button.setFrameScript(1, [&button, turn] { onClick(&button, button, "presionado", turn); });
}

}  // namespace

void registerGlossary(rt::BehaviourRegistry& registry, const content::GlossaryRow& row) {
  const std::string file = pageFile(row.page);
  registry.add(file, std::string(row.panelClass), bindPanel,
               {rt::needsInstanceAt("btn", 1), rt::needsInstanceAt("cerrar_btn", 2), rt::needsInstance("parche")});
  registry.add(file, std::string(row.pageOnClass),
               [](rt::Clip& clip, const rt::BindContext&) { bindPageTurn(clip, pageOn); });
  registry.add(file, std::string(row.pageBackClass),
               [](rt::Clip& clip, const rt::BindContext&) { bindPageTurn(clip, pageBack); });
}

}  // namespace lesson
