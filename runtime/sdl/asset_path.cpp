/*
 * Turns content names into paths under a root by checking their text alone. resolveAsset does not
 * look at the disk, so the path it returns may name nothing. bothSoundFormats builds on it, then
 * probes for the two files.
 */
#include "runtime/sdl/asset_path.h"

namespace rt::sdl {

namespace {

bool safeRelative(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  // Whole components are compared: "a/../b" is refused, "a..b" passes. After a trailing slash
  // start equals the size, where substr still gives an empty piece.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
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
    dir /= std::filesystem::path(contentFile).parent_path();
  }
  return dir / std::filesystem::path(name);
}

std::optional<std::string> bothSoundFormats(const std::filesystem::path& root, std::string_view name,
                                            const std::filesystem::path& played) {
  const auto file = resolveAsset(root, {}, name);
  // A dot inside the last component counts as an extension, so "step.1" gives nothing.
  if (!file || file->has_extension()) return std::nullopt;
  const std::filesystem::path ogg = file->string() + ".ogg";
  const std::filesystem::path wav = file->string() + ".wav";
  // With ec, a probe that fails counts as an absent file instead of throwing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(ogg, ec) || !std::filesystem::is_regular_file(wav, ec)) return std::nullopt;
  return "the sound " + std::string(name) + " is both " + ogg.string() + " and " + wav.string() + "; " +
         (played.empty() ? std::string("neither plays") : "playing " + played.string());
}

}  // namespace rt::sdl
