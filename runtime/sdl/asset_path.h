#pragma once
// Content-relative file names (images, sounds) resolve only inside the
// content directory: a name that is absolute, climbs with "..", holds a
// backslash or a NUL, or is empty resolves to nothing.

#include <filesystem>
#include <optional>
#include <string_view>

namespace rt::sdl {

// `name` relative to the directory of `contentFile` ("U4/L1P1" -> "U4/"), under
// root. An empty contentFile means the top of root.
std::optional<std::filesystem::path> resolveAsset(const std::filesystem::path& root, std::string_view contentFile,
                                                  std::string_view name);

}  // namespace rt::sdl
