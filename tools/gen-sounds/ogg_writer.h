#pragma once
// Samples written as an Ogg Vorbis file through libvorbisenc.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace gensounds {

// The comment every file written here carries, by which the build knows a
// placeholder of its own.
inline constexpr std::string_view kPlaceholderComment = "placeholder: replace with the course's recording";

// Writes samples (-1..1) at `rate` frames a second, with `title` in the
// file's comments; false when the file cannot be written.
bool writeOgg(const std::filesystem::path& file, const std::vector<float>& samples, int rate, const std::string& title);
// The same for `channels` channels, the samples interleaved.
bool writeOgg(const std::filesystem::path& file, const std::vector<float>& samples, int rate, int channels,
              const std::string& title);

}  // namespace gensounds
