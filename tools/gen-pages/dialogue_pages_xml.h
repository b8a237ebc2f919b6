#pragma once
// What gen-pages adds to the page files of the dialogue pages of lessons 1
// to 4 beyond the page frame: the dialogue clip on video1 with its speakers
// and controls, the glossary panel and, on L1P5 and L4P5, the tap-to-play
// clips; and the dialogue copies on the written pages that carry one.

#include <string>

#include "content/page_rows.h"

namespace genpages {

struct PageExtras {
  std::string places;   // <place> lines for the page's own symbol
  std::string symbols;  // <symbol> elements after the page's symbol
};

// Empty for the pages that carry none of these.
PageExtras dialoguePageXml(const content::PageRow& row);

}  // namespace genpages
