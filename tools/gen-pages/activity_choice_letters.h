#pragma once
// What gen-pages adds to the page files of the choice pages (L1P4, L2P4) and
// the letter game (L4P3) beyond the page frame: their labels, members and
// clip symbols, with the course's words from their placeholder tables.

#include "content/page_rows.h"
#include "tools/gen-pages/dialogue_pages_xml.h"

namespace genpages {

// Empty for every other page.
PageExtras choiceLetterPageXml(const content::PageRow& row);

}  // namespace genpages
