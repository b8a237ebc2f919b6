/*
 * Joins a content-relative name to root by checking text alone; the disk is not consulted, so a
 * returned path may name no file.
 */
#include "runtime/sdl/asset_path.h"

namespace rt::sdl {

namespace {

bool safeRelative(std::string_view name) {
  // Joining an absolute path with / would discard root.
  if (name.empty() || name.front() == '/') return false;
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    // Whole segments are compared: "a..b" passes, while "a/../b" fails at its second.
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::optional<std::filesystem::path> resolveAsset(const std::filesystem::path& root, std::string_view contentFile,
                                                  std::string_view name) {
  if (root.empty() || !safeRelative(name)) return std::nullopt;
  std::filesystem::path dir = root;
  if (!contentFile.empty()) {
    if (!safeRelative(contentFile)) return std::nullopt;
    // A contentFile without a slash has an empty parent, so dir still names root.
    dir /= std::filesystem::path(contentFile).parent_path();
  }
  return dir / std::filesystem::path(name);
}

}  // namespace rt::sdl
