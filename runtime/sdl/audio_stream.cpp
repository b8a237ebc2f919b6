#include "runtime/sdl/audio_stream.h"

#include <soxr.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

namespace rt::sdl {

std::int64_t scaleFrames(std::int64_t frames, std::int64_t to, std::int64_t from) {
  if (from <= 0) return 0;
  std::int64_t product = 0;
  // Only the product can overflow. The signs of the factors tell which end of the range to return,
  // and the division is then skipped.
  if (__builtin_mul_overflow(frames, to, &product)) {
    return (frames < 0) != (to < 0) ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
  }
  // The division drops the fraction: 100 frames from 44100 to 48000 Hz give 4800000 / 44100, so
  // 108.
  return product / from;
}

// The file's own samples, read in its own rate and channels.
struct SoundReader::Source {
  virtual ~Source() = default;
  // Reads whole frames into buf (aligned for floats); 0 at the end (or on a
  // read error). format, channels and rate then describe what it read.
  virtual int read(Uint8* buf, int bytes) = 0;
  // Moves to an output frame, counted at `outRate`.
  virtual bool seek(std::int64_t frame, int outRate) = 0;
  // The length its headers give, in output frames at `outRate`.
  virtual std::int64_t outFrames(int outRate) const = 0;
  SDL_AudioFormat format = AUDIO_S16SYS;
  int channels = 0;
  int rate = 0;
};

namespace {

constexpr int kOutChannels = 2;
// What one read of a source asks for, and the most a resampler call gives.
constexpr int kRawBytes = 8192;
constexpr std::size_t kResampledFrames = 4096;
// What a file may ask for and still be played: SDL's audio stream converts
// up to 8 channels, and these rates cover every recording.
constexpr int kMaxChannels = 8;
constexpr long kMinRate = 1000;
constexpr long kMaxRate = 768000;

// Must pass before a channel count is used as a divisor or a rate is narrowed to int.
bool playableShape(long channels, long rate) {
  return channels >= 1 && channels <= kMaxChannels && rate >= kMinRate && rate <= kMaxRate;
}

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
    if (!takeShape(0)) {
      if (error) *error = "an Ogg Vorbis file without playable audio";
      return false;
    }
    // Chained parts (recordings put one after another) each have their own
    // channels, rate and length.
    const long count = std::max(ov_streams(&file_), 1L);
    for (long i = 0; i < count; ++i) {
      const vorbis_info* info = ov_info(&file_, static_cast<int>(i));
      const ogg_int64_t total = ov_pcm_total(&file_, static_cast<int>(i));
      parts_.push_back({total > 0 ? total : 0, info ? info->rate : 0});
    }
    return true;
  }
  int read(Uint8* buf, int bytes) override {
    const int bigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;
    // A hole in the data (a lost page) is skipped; any other error ends the sound.
    for (int tries = 0; tries < 8; ++tries) {
      int section = 0;
      long got = ov_read(&file_, reinterpret_cast<char*>(buf), bytes, bigEndian, 2, 1, &section);
      if (got == OV_HOLE) continue;
      // What one call returns is of one part: it is told in that part's shape.
      if (got > 0 && section != section_ && !takeShape(section)) return 0;
      return got > 0 ? static_cast<int>(got) : 0;
    }
    return 0;
  }
  bool seek(std::int64_t frame, int outRate) override {
    // The decoder counts every part in its own rate, one after the other;
    // past the last part's length the count runs on in its rate.
    std::int64_t at = 0;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
      const std::int64_t length = scaleFrames(parts_[i].frames, outRate, parts_[i].rate);
      if (frame < length || i + 1 == parts_.size()) {
        at += scaleFrames(frame, parts_[i].rate, outRate);
        break;
      }
      frame -= length;
      at += parts_[i].frames;
    }
    if (ov_pcm_seek(&file_, at) == 0) return true;
    return at > 0 && seekPastClaim(at);
  }
  std::int64_t outFrames(int outRate) const override {
    std::int64_t total = 0;
    for (const Part& p : parts_) {
      total = std::min(total + std::min(scaleFrames(p.frames, outRate, p.rate), kMaxFrames), kMaxFrames);
    }
    return total;
  }

 private:
  struct Part {
    std::int64_t frames;  // in its own rate
    long rate;
  };
  // Lengths add up to at most this, so a part claiming any length adds without overflow.
  static constexpr std::int64_t kMaxFrames = std::numeric_limits<std::int64_t>::max() / 2;

  // Takes the channels and rate of part `section`; false when it has none that play.
  bool takeShape(int section) {
    const vorbis_info* info = ov_info(&file_, section);
    if (!info || !playableShape(info->channels, info->rate)) return false;
    section_ = section;
    channels = info->channels;
    rate = static_cast<int>(info->rate);
    format = AUDIO_S16SYS;
    return true;
  }

  // A file whose last page claims less than it holds refuses a seek beyond
  // the claim: find the page by its position in the file instead, then
  // decode up to the frame. A page whose position runs backwards (the lying
  // one) counts as beyond the frame.
  bool seekPastClaim(std::int64_t frame) {
    ogg_int64_t lo = 0;
    ogg_int64_t loFrame = 0;
    ogg_int64_t hi = ov_raw_total(&file_, -1);
    if (hi <= 0) return false;
    while (hi - lo > 4096) {
      const ogg_int64_t mid = lo + (hi - lo) / 2;
      const ogg_int64_t at = ov_raw_seek(&file_, mid) == 0 ? ov_pcm_tell(&file_) : -1;
      if (at < loFrame || at > frame) {
        hi = mid;
      } else {
        lo = mid;
        loFrame = at;
      }
    }
    if (ov_raw_seek(&file_, lo) != 0) return false;
    std::array<char, 4096> skip;
    for (std::int64_t left = frame - ov_pcm_tell(&file_); left > 0;) {
      // A part of other channels may start within the skip: each read is counted in its own.
      const auto perFrame = static_cast<std::size_t>(2 * channels);
      const auto want = static_cast<int>(std::min<std::int64_t>(left, skip.size() / perFrame));
      const int got = read(reinterpret_cast<Uint8*>(skip.data()), want * 2 * channels);
      if (got <= 0) return false;
      left -= got / (2 * channels);
    }
    return true;
  }

  OggVorbis_File file_{};
  bool open_ = false;
  int section_ = 0;
  std::vector<Part> parts_;
};

// How a WAV file stores one sample, as this reader decodes it.
enum class WavSample { kU8, kS16, kS24, kS32, kF32, kF64, kALaw, kMuLaw };

// Expands one A-law byte: four bits of step, three of segment and a sign, where a set sign bit
// means positive. Byte 0xAA becomes 0xFF after the XOR, so t is 240 + 264 = 504, shifted by 6 to
// 32256, which gives about 0.984.
float aLawSample(Uint8 a) {
  // A-law is stored with every other bit inverted; this undoes it.
  a ^= 0x55;
  int t = (a & 0x0F) << 4;
  const int seg = (a & 0x70) >> 4;
  // The 8 puts the value in the middle of its step. Segments above 0 also have an implied leading
  // bit, 0x100, which makes 0x108.
  t += seg == 0 ? 8 : 0x108;
  if (seg > 1) t <<= seg - 1;
  return static_cast<float>(a & 0x80 ? t : -t) / 32768.0f;
}

// Expands one mu-law byte, which is stored with all its bits inverted. The bias 0x84 is added
// before the shift and taken off after it: byte 0x80 becomes 0x7F, so (120 + 132) << 7 is 32256,
// less 132 is 32124, about 0.98. Byte 0xFF gives exactly 0.
float muLawSample(Uint8 u) {
  u = static_cast<Uint8>(~u);
  const int t = (((u & 0x0F) << 3) + 0x84) << ((u & 0x70) >> 4);
  return static_cast<float>(u & 0x80 ? 0x84 - t : t - 0x84) / 32768.0f;
}

// Decoded float samples kept within -1..1; a NaN is silence.
float bounded(double v) { return v >= 1 ? 1.0f : v <= -1 ? -1.0f : v == v ? static_cast<float>(v) : 0.0f; }

// Builds the value from single bytes, so neither the machine's byte order nor the alignment of `p`
// matters: 44 AC 00 00 in hex is 44100.
Uint32 le32(const Uint8* p) {
  return static_cast<Uint32>(p[0]) | static_cast<Uint32>(p[1]) << 8 | static_cast<Uint32>(p[2]) << 16 |
         static_cast<Uint32>(p[3]) << 24;
}

// `count` is in samples, not frames, so callers multiply by the channels. Integer kinds are
// divided by their full negative scale, so the lowest value is exactly -1 and the highest stays
// just under 1.
void decode(WavSample kind, const Uint8* in, float* out, std::size_t count) {
  switch (kind) {
    case WavSample::kU8:
      // Eight-bit WAV samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255
      // gives about 0.992.
      for (std::size_t i = 0; i < count; ++i) out[i] = (static_cast<float>(in[i]) - 128.0f) / 128.0f;
      break;
    case WavSample::kS16:
      for (std::size_t i = 0; i < count; ++i) {
        // The cast to Sint16 brings the sign back: 0x8000 becomes -32768.
        out[i] = static_cast<float>(static_cast<Sint16>(in[2 * i] | in[2 * i + 1] << 8)) / 32768.0f;
      }
      break;
    case WavSample::kS24:
      for (std::size_t i = 0; i < count; ++i) {
        const Uint8* p = in + 3 * i;
        // The three bytes go to the top of a 32-bit word, so their highest bit becomes the sign
        // and the divisor is the same as for 32-bit samples.
        const auto v = static_cast<Sint32>(static_cast<Uint32>(p[0]) << 8 | static_cast<Uint32>(p[1]) << 16 |
                                           static_cast<Uint32>(p[2]) << 24);
        out[i] = static_cast<float>(v) / 2147483648.0f;
      }
      break;
    case WavSample::kS32:
      for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<float>(static_cast<Sint32>(le32(in + 4 * i))) / 2147483648.0f;
      break;
    case WavSample::kF32:
      for (std::size_t i = 0; i < count; ++i) {
        const Uint32 bits = le32(in + 4 * i);
        float v;
        std::memcpy(&v, &bits, sizeof v);
        // Float files can hold values beyond full scale or none at all, so they are bounded here;
        // the integer kinds cannot leave the range.
        out[i] = bounded(v);
      }
      break;
    case WavSample::kF64:
      for (std::size_t i = 0; i < count; ++i) {
        const Uint64 bits = le32(in + 8 * i) | static_cast<Uint64>(le32(in + 8 * i + 4)) << 32;
        double v;
        std::memcpy(&v, &bits, sizeof v);
        out[i] = bounded(v);
      }
      break;
    case WavSample::kALaw:
      for (std::size_t i = 0; i < count; ++i) out[i] = aLawSample(in[i]);
      break;
    case WavSample::kMuLaw:
      for (std::size_t i = 0; i < count; ++i) out[i] = muLawSample(in[i]);
      break;
  }
}

// The data of a WAV file, read from the file as it plays and decoded to floats.
class WavSource final : public SoundReader::Source {
 public:
  explicit WavSource(SDL_RWops* rw) : rw_(rw) {}
  ~WavSource() override { SDL_RWclose(rw_); }
  // False (with `error` filled) when the file is no WAV whose data this source reads.
  bool open(std::string* error) {
    char tag[4];
    if (SDL_RWread(rw_, tag, 1, 4) != 4 || std::memcmp(tag, "RIFF", 4) != 0) return fail(error, "not a WAV file");
    SDL_ReadLE32(rw_);
    if (SDL_RWread(rw_, tag, 1, 4) != 4 || std::memcmp(tag, "WAVE", 4) != 0) return fail(error, "not a WAV file");
    const Sint64 size = SDL_RWsize(rw_);
    bool haveFormat = false;
    Uint16 encoding = 0;
    Uint16 bits = 0;
    Uint16 blockAlign = 0;
    Uint32 fileRate = 0;
    Sint64 start = -1;
    Sint64 bytes = 0;
    while (!(haveFormat && start >= 0) && SDL_RWread(rw_, tag, 1, 4) == 4) {
      const Uint32 length = SDL_ReadLE32(rw_);
      const Sint64 at = SDL_RWtell(rw_);
      if (std::memcmp(tag, "fmt ", 4) == 0 && length >= 16 && !haveFormat) {
        Uint8 fmt[40] = {};
        if (SDL_RWread(rw_, fmt, 1, std::min<Uint32>(length, sizeof fmt)) < 16) break;
        haveFormat = true;
        encoding = static_cast<Uint16>(fmt[0] | fmt[1] << 8);
        channels = fmt[2] | fmt[3] << 8;
        fileRate = le32(fmt + 4);
        blockAlign = static_cast<Uint16>(fmt[12] | fmt[13] << 8);
        bits = static_cast<Uint16>(fmt[14] | fmt[15] << 8);
        // Extensible: the encoding is the first two bytes of the sub-format
        // GUID, whose other fourteen are the same for every standard one.
        static const Uint8 kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                            0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        if (encoding == 0xFFFE && length >= 40 && std::memcmp(fmt + 26, kGuidTail, 14) == 0) {
          encoding = static_cast<Uint16>(fmt[24] | fmt[25] << 8);
        }
      } else if (std::memcmp(tag, "data", 4) == 0 && start < 0) {
        start = at;
        bytes = std::max<Sint64>(0, std::min<Sint64>(length, size - at));
      }
      const Sint64 next = at + length + (length & 1);
      if (next >= size || SDL_RWseek(rw_, next, RW_SEEK_SET) != next) break;
    }
    if (!haveFormat || start < 0) return fail(error, "a WAV file without its format or data");
    if (!playableShape(channels, static_cast<long>(fileRate))) {
      return fail(error, "a WAV file of " + std::to_string(channels) + " channels at " + std::to_string(fileRate) + " Hz");
    }
    rate = static_cast<int>(fileRate);
    const int container = blockAlign / channels;
    if (!sampleKind(encoding, bits, container) || blockAlign != channels * container) {
      char why[96];
      std::snprintf(why, sizeof why, "a WAV file in encoding 0x%04X of %d bits, which is not played",
                    static_cast<unsigned>(encoding), bits);
      return fail(error, why);
    }
    start_ = start;
    blockAlign_ = blockAlign;
    frames_ = bytes / blockAlign;
    format = AUDIO_F32SYS;
    raw_.resize(kRawFrames * static_cast<std::size_t>(blockAlign));
    return SDL_RWseek(rw_, start_, RW_SEEK_SET) == start_ || fail(error, "a WAV file that cannot be read");
  }
  int read(Uint8* buf, int bytes) override {
    const std::size_t want = std::min<std::size_t>(
        {static_cast<std::size_t>(bytes) / (static_cast<std::size_t>(channels) * sizeof(float)), kRawFrames,
         static_cast<std::size_t>(frames_ - at_)});
    if (want == 0) return 0;
    const std::size_t got = SDL_RWread(rw_, raw_.data(), static_cast<std::size_t>(blockAlign_), want);
    at_ += static_cast<std::int64_t>(got);
    decode(kind_, raw_.data(), reinterpret_cast<float*>(buf), got * static_cast<std::size_t>(channels));
    return static_cast<int>(got * static_cast<std::size_t>(channels) * sizeof(float));
  }
  bool seek(std::int64_t frame, int outRate) override {
    at_ = std::clamp<std::int64_t>(scaleFrames(frame, rate, outRate), 0, frames_);
    return SDL_RWseek(rw_, start_ + at_ * blockAlign_, RW_SEEK_SET) >= 0;
  }
  std::int64_t outFrames(int outRate) const override { return scaleFrames(frames_, outRate, rate); }

 private:
  static constexpr std::size_t kRawFrames = 1024;

  static bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
  }
  // Which decoder reads samples of `encoding` stored in `container` bytes
  // (`bits` of them used); false for what this source does not decode.
  bool sampleKind(Uint16 encoding, int bits, int container) {
    // Fewer used bits than the container has are fine: 20 bits in 3 bytes decode as 24-bit
    // samples, because the used bits are the high ones.
    if (bits < 1 || bits > container * 8) return false;
    switch (encoding) {
      case 1:  // integer PCM, left-justified in its container
        if (container < 1 || container > 4) return false;
        kind_ = std::array{WavSample::kU8, WavSample::kS16, WavSample::kS24, WavSample::kS32}[container - 1];
        return true;
      case 3:  // IEEE float
        if (container != 4 && container != 8) return false;
        kind_ = container == 4 ? WavSample::kF32 : WavSample::kF64;
        return true;
      case 6:
      case 7:
        if (container != 1) return false;
        kind_ = encoding == 6 ? WavSample::kALaw : WavSample::kMuLaw;
        return true;
      default:
        return false;
    }
  }

  SDL_RWops* rw_;
  Sint64 start_ = 0;
  int blockAlign_ = 1;
  std::int64_t frames_ = 0;
  // Next frame to read. It has to move together with the file position, as read() derives the
  // remaining length from it.
  std::int64_t at_ = 0;
  WavSample kind_ = WavSample::kS16;
  std::vector<Uint8> raw_;
};

// The first four bytes of a file, or nothing when it has fewer.
std::optional<std::array<char, 4>> magicOf(SDL_RWops* rw) {
  std::array<char, 4> head{};
  if (SDL_RWread(rw, head.data(), 1, 4) != 4) return std::nullopt;
  return head;
}

}  // namespace

std::optional<std::int64_t> SoundReader::oggFrames(const std::filesystem::path& file, int rate) noexcept {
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
      const Uint32 sourceRate = le32(buf.data() + packet + 12);
      const Uint32 serial = le32(buf.data() + 14);
      // The last page's granule position is the count of samples.
      const Sint64 size = SDL_RWsize(rw);
      const Sint64 from = std::max<Sint64>(0, size - static_cast<Sint64>(buf.size()));
      SDL_RWseek(rw, from, RW_SEEK_SET);
      got = SDL_RWread(rw, buf.data(), 1, buf.size());
      for (size_t at = got >= 14 ? got - 14 : 0; sourceRate > 0 && at > 0; --at) {
        if (std::memcmp(buf.data() + at, "OggS", 4) != 0 || at + 18 > got) continue;
        const Uint64 granule = le32(buf.data() + at + 6) | static_cast<Uint64>(le32(buf.data() + at + 10)) << 32;
        if (granule == ~Uint64{0}) continue;
        // A last page of another stream: chained parts, whose lengths and
        // rates only the decoder tells.
        if (le32(buf.data() + at + 14) != serial) break;
        if (granule <= static_cast<Uint64>(std::numeric_limits<std::int64_t>::max())) {
          frames = scaleFrames(static_cast<std::int64_t>(granule), rate, sourceRate);
        }
        break;
      }
    }
  }
  SDL_RWclose(rw);
  return frames;
}

std::unique_ptr<SoundReader> SoundReader::open(const std::filesystem::path& file, int rate, std::string* error) noexcept {
  try {
    std::unique_ptr<Source> source;
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    const auto magic = rw ? magicOf(rw) : std::nullopt;
    if (magic && std::memcmp(magic->data(), "OggS", 4) == 0) {
      SDL_RWclose(rw);
      auto ogg = std::make_unique<OggSource>();
      if (!ogg->open(file, error)) return nullptr;
      source = std::move(ogg);
    } else if (magic && std::memcmp(magic->data(), "RIFF", 4) == 0) {
      SDL_RWseek(rw, 0, RW_SEEK_SET);
      auto wav = std::make_unique<WavSource>(rw);
      if (!wav->open(error)) return nullptr;
      source = std::move(wav);
    } else {
      if (rw) SDL_RWclose(rw);
      if (error) *error = rw ? "neither Ogg Vorbis nor WAV" : "a file that cannot be opened";
      return nullptr;
    }
    std::unique_ptr<SoundReader> reader(new SoundReader);
    reader->rate_ = rate;
    if (!reader->convertFrom(source->format, source->channels, source->rate)) {
      if (error) *error = SDL_GetError();
      return nullptr;
    }
    reader->frames_ = source->outFrames(rate);
    reader->source_ = std::move(source);
    return reader;
  } catch (...) {
    if (error) *error = "out of memory";
    return nullptr;
  }
}

SoundReader::~SoundReader() {
  if (resampler_) soxr_delete(resampler_);
}

bool SoundReader::convertFrom(SDL_AudioFormat format, int channels, int rate) {
  if (channels < 1 || channels > kMaxChannels || rate < 1 || rate_ < 1) {
    SDL_SetError("%d channels at %d Hz", channels, rate);
    return false;
  }
  // A mono sound is resampled as one channel and doubled at the end.
  const int work = channels == 1 ? 1 : kOutChannels;
  SDL_AudioCVT cvt{};
  if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), rate, AUDIO_F32SYS, static_cast<Uint8>(work),
                        rate) < 0) {
    return false;
  }
  soxr* resampler = nullptr;
  if (rate != rate_) {
    soxr_error_t why = nullptr;
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    resampler = soxr_create(rate, rate_, static_cast<unsigned>(work), &why, nullptr, &quality, &runtime);
    if (!resampler || why) {
      if (resampler) soxr_delete(resampler);
      SDL_SetError("no resampler from %d Hz: %s", rate, why ? why : "unknown");
      return false;
    }
  }
  // A read of the new shape may already wait in raw_: resizing keeps it.
  raw_.resize(static_cast<std::size_t>(kRawBytes * std::max(cvt.len_mult, 1)) / sizeof(float));
  if (resampler_) soxr_delete(resampler_);
  resampler_ = resampler;
  cvt_ = cvt;
  format_ = format;
  channels_ = channels;
  sourceRate_ = rate;
  workChannels_ = work;
  return true;
}

bool SoundReader::sameShape() const {
  return source_->format == format_ && source_->channels == channels_ && source_->rate == sourceRate_;
}

bool SoundReader::seek(std::int64_t frame) noexcept {
  if (resampler_) soxr_clear(resampler_);
  ready_.clear();
  readyAt_ = 0;
  heldBytes_ = 0;
  draining_ = false;
  ended_ = false;
  return source_->seek(frame, rate_);
}

int SoundReader::read(float* out, int frames) noexcept {
  int got = 0;
  while (got < frames) {
    if (readyAt_ * static_cast<std::size_t>(workChannels_) >= ready_.size() && (ended_ || !refill())) break;
    // A refill may have started a part of other channels.
    const auto width = static_cast<std::size_t>(workChannels_);
    const auto n = std::min<std::size_t>(ready_.size() / width - readyAt_, static_cast<std::size_t>(frames - got));
    const float* from = ready_.data() + readyAt_ * width;
    float* into = out + static_cast<std::size_t>(got) * kOutChannels;
    if (width == 1) {
      for (std::size_t i = 0; i < n; ++i) into[2 * i] = into[2 * i + 1] = from[i];
    } else {
      std::copy_n(from, n * kOutChannels, into);
    }
    readyAt_ += n;
    got += static_cast<int>(n);
  }
  return got;
}

bool SoundReader::refill() {
  ready_.clear();
  readyAt_ = 0;
  try {
    while (ready_.empty() && !ended_) {
      int bytes = 0;
      if (draining_) {
        // The shape's input has ended: what the resampler still holds comes
        // out, then the next shape (a chained part) starts, or the sound ends.
        if (drainResampler()) break;
        draining_ = false;
        if (heldBytes_ == 0 || !convertFrom(source_->format, source_->channels, source_->rate)) {
          ended_ = true;
          return false;
        }
        bytes = std::exchange(heldBytes_, 0);
      } else {
        bytes = source_->read(reinterpret_cast<Uint8*>(raw_.data()), kRawBytes);
        if (bytes <= 0 || !sameShape()) {
          heldBytes_ = std::max(bytes, 0);
          draining_ = true;
          continue;
        }
      }
      convertRaw(bytes);
    }
  } catch (...) {
    // Out of memory: the sound ends here.
    ended_ = true;
  }
  return !ready_.empty();
}

// Converts `bytes` of raw_ (in the shape being converted) and appends them,
// resampled, to ready_.
void SoundReader::convertRaw(int bytes) {
  const auto width = static_cast<std::size_t>(workChannels_);
  int length = bytes;
  if (cvt_.needed) {
    cvt_.buf = reinterpret_cast<Uint8*>(raw_.data());
    cvt_.len = bytes;
    if (SDL_ConvertAudio(&cvt_) != 0) {
      ended_ = true;
      return;
    }
    length = cvt_.len_cvt;
  }
  const std::size_t frames = static_cast<std::size_t>(length) / (width * sizeof(float));
  if (!resampler_) {
    ready_.insert(ready_.end(), raw_.data(), raw_.data() + frames * width);
    return;
  }
  for (std::size_t used = 0; used < frames;) {
    const std::size_t at = ready_.size();
    ready_.resize(at + kResampledFrames * width);
    std::size_t taken = 0, made = 0;
    const soxr_error_t why = soxr_process(resampler_, raw_.data() + used * width, frames - used, &taken,
                                          ready_.data() + at, kResampledFrames, &made);
    ready_.resize(at + made * width);
    if (why || (taken == 0 && made == 0)) {
      ended_ = true;
      return;
    }
    used += taken;
  }
}

// Takes what the resampler still holds once its input has ended; false when
// it has given everything.
bool SoundReader::drainResampler() {
  if (!resampler_) return false;
  const auto width = static_cast<std::size_t>(workChannels_);
  ready_.resize(kResampledFrames * width);
  std::size_t made = 0;
  const soxr_error_t why = soxr_process(resampler_, nullptr, 0, nullptr, ready_.data(), kResampledFrames, &made);
  ready_.resize(why ? 0 : made * width);
  return !ready_.empty();
}

bool SoundReader::readUpTo(std::int64_t limit, std::vector<float>& out) noexcept {
  out.clear();
  try {
    // The header's length only narrows what is reserved, never widens it.
    out.reserve(static_cast<std::size_t>(std::clamp<std::int64_t>(std::min(frames_, limit) + 64, 0, limit + 64)) *
                kOutChannels);
    std::array<float, 4096 * kOutChannels> block;
    // One frame past the limit tells a sound that ends there from a longer one.
    for (std::int64_t total = 0; total <= limit;) {
      // With a limit of 10000 the reads ask for 4096, 4096 and at most 1809 frames; if the last
      // one comes back full, the total is 10001 and the sound is too long.
      const int n = read(block.data(), static_cast<int>(std::min<std::int64_t>(4096, limit + 1 - total)));
      // A sound that breaks off early also ends here and counts as complete with what was read.
      if (n <= 0) return true;
      total += n;
      if (total > limit) break;
      out.insert(out.end(), block.begin(), block.begin() + n * kOutChannels);
    }
  } catch (...) {
  }
  out.clear();
  // clear() alone would keep the memory reserved for a sound that is not returned.
  out.shrink_to_fit();
  return false;
}

}  // namespace rt::sdl
