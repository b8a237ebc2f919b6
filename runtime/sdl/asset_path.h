#pragma once
// Content-relative file names (images, sounds) resolve only inside the
// content directory: a name that is absolute, climbs with "..", holds a
// backslash or a NUL, or is empty resolves to nothing.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rt::sdl {

// `name` relative to the directory of `contentFile` ("U4/L1P1" -> "U4/"), under
// root. An empty contentFile means the top of root.
std::optional<std::filesystem::path> resolveAsset(const std::filesystem::path& root, std::string_view contentFile,
                                                  std::string_view name);

// For a sound `name` given without an extension, under root: when both its
// .ogg and its .wav are there, the line that names them and `played`, the one
// that plays (the .ogg is tried first); nothing otherwise.
std::optional<std::string> bothSoundFormats(const std::filesystem::path& root, std::string_view name,
                                            const std::filesystem::path& played);

}  // namespace rt::sdl
