#include "runtime/sdl/audio_stream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace rt::sdl {

// The file's own samples, read in its own format.
struct SoundReader::Source {
  virtual ~Source() = default;
  // Reads whole frames into buf; 0 at the end (or on a read error).
  virtual int read(Uint8* buf, int bytes) = 0;
  // Moves to a frame of the file's own rate.
  virtual bool seek(std::int64_t frame) = 0;
  SDL_AudioFormat format = AUDIO_S16SYS;
  int channels = 0;
  int rate = 0;
  std::int64_t frames = 0;
};

namespace {

constexpr int kOutChannels = 2;
constexpr int kOutFrameBytes = kOutChannels * static_cast<int>(sizeof(float));

class OggSource final : public SoundReader::Source {
 public:
  ~OggSource() override {
    if (open_) ov_clear(&file_);
  }
  bool open(const std::filesystem::path& path, std::string* error) {
    if (ov_fopen(path.c_str(), &file_) != 0) {
      if (error) *error = "not an Ogg Vorbis file";
      return false;
    }
    open_ = true;
    vorbis_info* info = ov_info(&file_, -1);
    if (!info || info->channels < 1) {
      if (error) *error = "an Ogg Vorbis file without audio";
      return false;
    }
    channels = info->channels;
    rate = static_cast<int>(info->rate);
    format = AUDIO_S16SYS;
    ogg_int64_t total = ov_pcm_total(&file_, -1);
    frames = total > 0 ? total : 0;
    return true;
  }
  int read(Uint8* buf, int bytes) override {
    const int bigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;
    // A hole in the data (a lost page) is skipped; any other error ends the sound.
    for (int tries = 0; tries < 8; ++tries) {
      int section = 0;
      long got = ov_read(&file_, reinterpret_cast<char*>(buf), bytes, bigEndian, 2, 1, &section);
      if (got == OV_HOLE) continue;
      return got > 0 ? static_cast<int>(got) : 0;
    }
    return 0;
  }
  bool seek(std::int64_t frame) override { return ov_pcm_seek(&file_, frame) == 0; }

 private:
  OggVorbis_File file_{};
  bool open_ = false;
};

// The PCM data of a WAV file, read from the file as it plays.
class WavSource final : public SoundReader::Source {
 public:
  explicit WavSource(SDL_RWops* rw) : rw_(rw) {}
  ~WavSource() override { SDL_RWclose(rw_); }
  // False when the file is a WAV whose data this source does not read.
  bool open() {
    char tag[4];
    if (SDL_RWread(rw_, tag, 1, 4) != 4 || std::memcmp(tag, "RIFF", 4) != 0) return false;
    SDL_ReadLE32(rw_);
    if (SDL_RWread(rw_, tag, 1, 4) != 4 || std::memcmp(tag, "WAVE", 4) != 0) return false;
    const Sint64 size = SDL_RWsize(rw_);
    Uint16 encoding = 0;
    Uint16 bits = 0;
    while (SDL_RWread(rw_, tag, 1, 4) == 4) {
      const Uint32 length = SDL_ReadLE32(rw_);
      const Sint64 at = SDL_RWtell(rw_);
      if (std::memcmp(tag, "fmt ", 4) == 0 && length >= 16) {
        encoding = SDL_ReadLE16(rw_);
        channels = SDL_ReadLE16(rw_);
        rate = static_cast<int>(SDL_ReadLE32(rw_));
        SDL_ReadLE32(rw_);
        blockAlign_ = SDL_ReadLE16(rw_);
        bits = SDL_ReadLE16(rw_);
        if (encoding == 0xFFFE && length >= 26) {  // extensible: the encoding leads the sub-format
          SDL_ReadLE16(rw_);
          SDL_ReadLE16(rw_);
          SDL_ReadLE32(rw_);
          encoding = SDL_ReadLE16(rw_);
        }
      } else if (std::memcmp(tag, "data", 4) == 0) {
        start_ = at;
        bytes_ = std::min<Sint64>(length, size - at);
        break;
      }
      SDL_RWseek(rw_, at + length + (length & 1), RW_SEEK_SET);
    }
    if (start_ < 0 || channels < 1 || rate < 1 || blockAlign_ < 1) return false;
    if (encoding == 1 && bits == 8) {
      format = AUDIO_U8;
    } else if (encoding == 1 && bits == 16) {
      format = AUDIO_S16LSB;
    } else if (encoding == 1 && bits == 32) {
      format = AUDIO_S32LSB;
    } else if (encoding == 3 && bits == 32) {
      format = AUDIO_F32LSB;
    } else {
      return false;
    }
    if (blockAlign_ != channels * bits / 8) return false;
    frames = bytes_ / blockAlign_;
    return SDL_RWseek(rw_, start_, RW_SEEK_SET) == start_;
  }
  int read(Uint8* buf, int bytes) override {
    Sint64 left = start_ + frames * blockAlign_ - SDL_RWtell(rw_);
    Sint64 want = std::min<Sint64>(bytes, left);
    want -= want % blockAlign_;
    if (want <= 0) return 0;
    size_t got = SDL_RWread(rw_, buf, 1, static_cast<size_t>(want));
    return static_cast<int>(got - got % static_cast<size_t>(blockAlign_));
  }
  bool seek(std::int64_t frame) override {
    frame = std::clamp<std::int64_t>(frame, 0, frames);
    return SDL_RWseek(rw_, start_ + frame * blockAlign_, RW_SEEK_SET) >= 0;
  }

 private:
  SDL_RWops* rw_;
  Sint64 start_ = -1;
  Sint64 bytes_ = 0;
  int blockAlign_ = 0;
};

// A WAV file of another encoding, decoded whole by SDL's loader.
class LoadedWavSource final : public SoundReader::Source {
 public:
  ~LoadedWavSource() override { SDL_FreeWAV(buf_); }
  bool open(const std::filesystem::path& path, std::string* error) {
    SDL_AudioSpec fileFormat{};
    if (!SDL_LoadWAV(path.c_str(), &fileFormat, &buf_, &len_)) {
      if (error) *error = SDL_GetError();
      return false;
    }
    format = fileFormat.format;
    channels = fileFormat.channels;
    rate = fileFormat.freq;
    frameBytes_ = static_cast<int>(SDL_AUDIO_BITSIZE(fileFormat.format) / 8) * fileFormat.channels;
    if (frameBytes_ <= 0) return false;
    frames = len_ / static_cast<Uint32>(frameBytes_);
    return true;
  }
  int read(Uint8* buf, int bytes) override {
    Sint64 left = frames * frameBytes_ - at_;
    int n = static_cast<int>(std::min<Sint64>(bytes - bytes % frameBytes_, left));
    if (n <= 0) return 0;
    std::memcpy(buf, buf_ + at_, static_cast<size_t>(n));
    at_ += n;
    return n;
  }
  bool seek(std::int64_t frame) override {
    at_ = std::clamp<std::int64_t>(frame, 0, frames) * frameBytes_;
    return true;
  }

 private:
  Uint8* buf_ = nullptr;
  Uint32 len_ = 0;
  int frameBytes_ = 0;
  std::int64_t at_ = 0;
};

bool startsWith(const std::filesystem::path& file, const char* magic) {
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) return false;
  char head[4] = {};
  bool same = SDL_RWread(rw, head, 1, 4) == 4 && std::memcmp(head, magic, 4) == 0;
  SDL_RWclose(rw);
  return same;
}

}  // namespace

std::optional<std::int64_t> SoundReader::oggFrames(const std::filesystem::path& file, int rate) {
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) return std::nullopt;
  std::array<Uint8, 1 << 16> buf;
  // The first page holds the identification header alone: "OggS", 27 bytes of
  // page header, its segment table, then 0x01 "vorbis", version, channels, rate.
  size_t got = SDL_RWread(rw, buf.data(), 1, 512);
  std::optional<std::int64_t> frames;
  if (got >= 58 && std::memcmp(buf.data(), "OggS", 4) == 0) {
    const size_t packet = 27 + buf[26];
    if (packet + 16 <= got && buf[packet] == 1 && std::memcmp(buf.data() + packet + 1, "vorbis", 6) == 0) {
      const Uint32 sourceRate = static_cast<Uint32>(buf[packet + 12]) | static_cast<Uint32>(buf[packet + 13]) << 8 |
                                static_cast<Uint32>(buf[packet + 14]) << 16 | static_cast<Uint32>(buf[packet + 15]) << 24;
      // The last page's granule position is the count of samples.
      const Sint64 size = SDL_RWsize(rw);
      const Sint64 from = std::max<Sint64>(0, size - static_cast<Sint64>(buf.size()));
      SDL_RWseek(rw, from, RW_SEEK_SET);
      got = SDL_RWread(rw, buf.data(), 1, buf.size());
      for (size_t at = got >= 14 ? got - 14 : 0; sourceRate > 0 && at > 0; --at) {
        if (std::memcmp(buf.data() + at, "OggS", 4) != 0) continue;
        Uint64 granule = 0;
        for (int i = 7; i >= 0; --i) granule = granule << 8 | buf[at + 6 + static_cast<size_t>(i)];
        if (granule == ~Uint64{0}) continue;
        frames = static_cast<std::int64_t>(granule) * rate / static_cast<std::int64_t>(sourceRate);
        break;
      }
    }
  }
  SDL_RWclose(rw);
  return frames;
}

std::unique_ptr<SoundReader> SoundReader::open(const std::filesystem::path& file, int rate, std::string* error) {
  std::unique_ptr<Source> source;
  if (startsWith(file, "OggS")) {
    auto ogg = std::make_unique<OggSource>();
    if (!ogg->open(file, error)) return nullptr;
    source = std::move(ogg);
  } else if (startsWith(file, "RIFF")) {
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    auto wav = rw ? std::make_unique<WavSource>(rw) : nullptr;
    if (wav && wav->open()) {
      source = std::move(wav);
    } else {
      auto loaded = std::make_unique<LoadedWavSource>();
      if (!loaded->open(file, error)) return nullptr;
      source = std::move(loaded);
    }
  } else {
    if (error) *error = "neither Ogg Vorbis nor WAV";
    return nullptr;
  }
  std::unique_ptr<SoundReader> reader(new SoundReader);
  reader->rate_ = rate;
  if (!reader->convertFrom(source->format, source->channels, source->rate)) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  reader->sourceRate_ = source->rate;
  reader->frames_ = source->frames * rate / source->rate;
  reader->source_ = std::move(source);
  return reader;
}

SoundReader::~SoundReader() {
  if (convert_) SDL_FreeAudioStream(convert_);
}

bool SoundReader::convertFrom(SDL_AudioFormat format, int channels, int rate) {
  if (channels < 1 || channels > 255 || rate < 1) return false;
  convert_ = SDL_NewAudioStream(format, static_cast<Uint8>(channels), rate, AUDIO_F32SYS, kOutChannels, rate_);
  return convert_ != nullptr;
}

bool SoundReader::seek(std::int64_t frame) {
  SDL_AudioStreamClear(convert_);
  flushed_ = false;
  return source_->seek(frame * sourceRate_ / rate_);
}

int SoundReader::read(float* out, int frames) {
  int got = 0;
  std::array<Uint8, 8192> buf;
  while (got < frames) {
    int available = SDL_AudioStreamAvailable(convert_) / kOutFrameBytes;
    if (available > 0) {
      int n = std::min(available, frames - got);
      int bytes = SDL_AudioStreamGet(convert_, out + got * kOutChannels, n * kOutFrameBytes);
      if (bytes <= 0) break;
      got += bytes / kOutFrameBytes;
      continue;
    }
    if (flushed_) break;
    int bytes = source_->read(buf.data(), static_cast<int>(buf.size()));
    if (bytes > 0) {
      if (SDL_AudioStreamPut(convert_, buf.data(), bytes) != 0) flushed_ = true;
    } else {
      SDL_AudioStreamFlush(convert_);
      flushed_ = true;
    }
  }
  return got;
}

std::vector<float> SoundReader::readAll() {
  std::vector<float> all;
  all.reserve(static_cast<std::size_t>(frames_ + 64) * kOutChannels);
  std::array<float, 4096 * kOutChannels> block;
  while (true) {
    int n = read(block.data(), 4096);
    if (n <= 0) break;
    all.insert(all.end(), block.begin(), block.begin() + n * kOutChannels);
  }
  return all;
}

}  // namespace rt::sdl
