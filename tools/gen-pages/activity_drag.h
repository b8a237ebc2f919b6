#pragma once
// What gen-pages adds to the page files of the drag-and-drop pages (L2P3,
// L3P7, L4P4, L4P7) beyond the page frame: the pieces and their targets, the
// right-drop and wrong-drop clips, the right-answer clip, L4P4's counters,
// "ok" clips and "_2" marks, and its round labels.

#include "content/page_rows.h"
#include "tools/gen-pages/dialogue_pages_xml.h"

namespace genpages {

// Empty for the pages that are not drag-and-drop pages.
PageExtras dragPageXml(const content::PageRow& row);

}  // namespace genpages
