/*
 * Puts a script on the curtain's last frame that stops the curtain, so it does not loop, and then
 * sets the page that holds it playing.
 */
#include "lesson/presentation/curtain.h"

#include <string>

#include "lesson/presentation/presentation.h"

namespace lesson {

void registerCurtain(rt::BehaviourRegistry& registry, const content::CurtainRow& row) {
  const rt::Frame last = row.lastFrame;
  registry.add(
      pageFile(row.page), std::string(content::kCurtainClass),
      [last](rt::Clip& clip, const rt::BindContext&) {
        clip.setFrameScript(last, [&clip] {
          clip.stop();
          resumePage(clip);
        });
      },
      {rt::needsFrame(last)});
}

}  // namespace lesson
