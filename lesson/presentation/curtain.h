#pragma once
// cortina1_2: the cover page's curtain. It plays from its frame 1 once shown;
// on its last frame it stops and resumes the page, wherever the page stands.

#include "content/presentation_tables.h"
#include "runtime/content/content_registry.h"

namespace lesson {

void registerCurtain(rt::BehaviourRegistry& registry, const content::CurtainRow& row);

}  // namespace lesson
