#pragma once
// Sound files read as interleaved float stereo at one output rate: Ogg Vorbis
// through libvorbisfile, WAV through its PCM data (8, 16 and 32-bit integers,
// 32-bit floats) or, for its other encodings, SDL's WAV loader. A reader
// decodes only as far as it is read, so a long sound costs a small buffer,
// not its whole length; SDL's audio stream converts rate and channels.

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt::sdl {

class SoundReader {
 public:
  // Opens `file`; null (with `error` filled) when it is no sound we read.
  static std::unique_ptr<SoundReader> open(const std::filesystem::path& file, int rate, std::string* error);
  // The length in output frames of an Ogg Vorbis file, read from its first
  // and last pages without setting up its decoder; nothing when it is no
  // Ogg Vorbis file or the length cannot be told that way.
  static std::optional<std::int64_t> oggFrames(const std::filesystem::path& file, int rate);
  ~SoundReader();
  SoundReader(const SoundReader&) = delete;
  SoundReader& operator=(const SoundReader&) = delete;

  // Length of the sound in output frames.
  std::int64_t frames() const { return frames_; }
  // Moves to an output frame from the start; false when the file cannot seek there.
  bool seek(std::int64_t frame);
  // Reads up to `frames` stereo frames into `out`; fewer only at the end.
  int read(float* out, int frames);
  // The whole rest of the sound.
  std::vector<float> readAll();

  struct Source;

 private:
  SoundReader() = default;
  bool convertFrom(SDL_AudioFormat format, int channels, int rate);

  std::unique_ptr<Source> source_;
  SDL_AudioStream* convert_ = nullptr;
  int rate_ = 0;
  int sourceRate_ = 0;
  std::int64_t frames_ = 0;
  bool flushed_ = false;
};

}  // namespace rt::sdl
