#pragma once
// The glossary panel on a page's glosario: frame 1 closed with its open
// button btn, frame 2 open with cerrar_btn, further frames the glossary's
// pages. Opening silences the page and freezes video1; closing silences it
// again and lets video1 play on. The page-turn buttons step the panel one
// frame on or back without the open and close steps.

#include "content/presentation_tables.h"
#include "runtime/content/content_registry.h"

namespace lesson {

void registerGlossary(rt::BehaviourRegistry& registry, const content::GlossaryRow& row);

}  // namespace lesson
