#pragma once
// What gen-pages adds to the written-answer pages beyond the page frame: the
// fields, check buttons, marks, counters, feedback clips, narrator, hint and
// listening clips that the page's flow addresses.

#include "content/page_rows.h"
#include "tools/gen-pages/dialogue_pages_xml.h"

namespace genpages {

// Empty for the pages that are not written-answer pages.
PageExtras writtenPageXml(const content::PageRow& row);

}  // namespace genpages
