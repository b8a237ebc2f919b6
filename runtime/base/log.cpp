#include "runtime/base/log.h"

#include <atomic>
#include <cstdio>

namespace rt {

namespace {
// Lines may come from any thread (a sound's reads have one of their own).
std::atomic<unsigned> errors{0};
}

void logError(std::string_view where, std::string_view what) {
  ++errors;
  std::fprintf(stderr, "error [%.*s]: %.*s\n", static_cast<int>(where.size()), where.data(),
               static_cast<int>(what.size()), what.data());
}

void debugLine([[maybe_unused]] std::string_view field, [[maybe_unused]] std::string_view value) {
#ifdef CLIENT_DEBUG_LINES
  std::fprintf(stderr, "%.*s -> %.*s\n", static_cast<int>(field.size()), field.data(),
               static_cast<int>(value.size()), value.data());
#endif
}

unsigned errorCount() { return errors.load(); }

}  // namespace rt
