#pragma once
// The own content of the cover and narrated pages that gen-pages adds to
// their page files: the curtain on L1P1..L4P1; video1, the speaker buttons
// and the glossary panel on L1P2..L4P2. Other pages get nothing here.

#include <string>

#include "content/page_rows.h"

namespace genpages {

// Places on the page's own timeline (inside its root symbol).
std::string presentationPlaces(const content::PageRow& row);
// The symbols those places name.
std::string presentationSymbols(const content::PageRow& row);

}  // namespace genpages
