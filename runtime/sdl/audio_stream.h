#pragma once
// Sound files read as interleaved float stereo at one output rate: Ogg Vorbis
// through libvorbisfile, WAV in every encoding recording tools write (integer
// PCM of 8 to 32 bits, IEEE float of 32 or 64 bits, A-law, mu-law, plain or
// WAVE_FORMAT_EXTENSIBLE) decoded here from its data. A reader decodes only as
// far as it is read and seeks by position, so a long sound costs a small
// buffer, never its whole length. SDL converts the encoding and channels;
// libsoxr converts the rate as one stream, so no fraction of a frame is lost
// between reads and a sound plays at its own speed. Each chained part of an
// Ogg file is converted from its own channels and rate. Nothing here throws:
// a file that cannot be read is no reader, and one that breaks while it plays
// ends there.

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct soxr;

namespace rt::sdl {

// frames * to / from without overflow: saturated at the int64 range, 0 when
// `from` is not positive. For counts read from files.
std::int64_t scaleFrames(std::int64_t frames, std::int64_t to, std::int64_t from);

class SoundReader {
 public:
  // Opens `file`; null (with `error` filled) when it is no sound we read.
  static std::unique_ptr<SoundReader> open(const std::filesystem::path& file, int rate, std::string* error) noexcept;
  // The length in output frames that an Ogg Vorbis file's first and last
  // pages claim, read without setting up its decoder; nothing when it is no
  // Ogg Vorbis file or the length cannot be told that way. A claim only: the
  // file may hold more or less.
  static std::optional<std::int64_t> oggFrames(const std::filesystem::path& file, int rate) noexcept;
  ~SoundReader();
  SoundReader(const SoundReader&) = delete;
  SoundReader& operator=(const SoundReader&) = delete;

  // Length of the sound in output frames as its header gives it.
  std::int64_t frames() const { return frames_; }
  // Moves to an output frame from the start; false when the file cannot seek there.
  bool seek(std::int64_t frame) noexcept;
  // Reads up to `frames` stereo frames into `out`; fewer only at the end.
  int read(float* out, int frames) noexcept;
  // Reads the rest of the sound into `out` when it ends within `limit` frames
  // (true); false when more remains or memory ran out (`out` is then empty).
  bool readUpTo(std::int64_t limit, std::vector<float>& out) noexcept;

  struct Source;

 private:
  SoundReader() = default;
  // Sets up the conversion of samples in this shape (false, with SDL's error
  // set, when there is none).
  bool convertFrom(SDL_AudioFormat format, int channels, int rate);
  bool sameShape() const;
  // Fills ready_ with the next converted frames; false at the end.
  bool refill();
  void convertRaw(int bytes);
  bool drainResampler();

  std::unique_ptr<Source> source_;
  int rate_ = 0;
  std::int64_t frames_ = 0;
  // The shape being converted: the source's when it was last read.
  SDL_AudioFormat format_ = 0;
  int channels_ = 0;
  int sourceRate_ = 0;
  int workChannels_ = 0;  // 1 for a mono source, else 2: what the resampler carries
  SDL_AudioCVT cvt_{};
  soxr* resampler_ = nullptr;  // null when the rates are the same
  std::vector<float> raw_;     // one source read, converted in place
  int heldBytes_ = 0;          // raw_ holds a read of the next shape, not yet converted
  std::vector<float> ready_;   // converted frames at the output rate, workChannels_ wide
  std::size_t readyAt_ = 0;
  bool draining_ = false;  // the shape's input has ended: the resampler gives out what it holds
  bool ended_ = false;
};

}  // namespace rt::sdl
