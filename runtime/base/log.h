#pragma once
// Diagnostics. Errors go to standard error and keep the program running;
// debug lines (`field -> value`) are printed only when the build turns them on.
// Note: never pass the password, or anything holding it, to either.

#include <string_view>

namespace rt {

void logError(std::string_view where, std::string_view what);
void debugLine(std::string_view field, std::string_view value);

// Counts logError calls; tests read it to check that a path logged.
unsigned errorCount();

}  // namespace rt
