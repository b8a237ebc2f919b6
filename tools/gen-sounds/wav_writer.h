#pragma once
// WAV files in the encodings recording tools write: integer PCM of 8 to 32
// bits, IEEE float of 32 or 64 bits, A-law and mu-law, plain or as
// WAVE_FORMAT_EXTENSIBLE, any channel count and rate. Header-only, for the
// tests and benchmarks that need such files.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace gensounds {

enum class WavEncoding : std::uint16_t { kPcm = 1, kFloat = 3, kALaw = 6, kMuLaw = 7 };

struct WavFormat {
  WavEncoding encoding = WavEncoding::kPcm;
  int bits = 16;  // per sample as stored
  int channels = 1;
  int rate = 48000;
  bool extensible = false;  // the encoding named by the sub-format GUID
  std::uint16_t tag = 0;    // when not 0: the format tag written instead (an encoding nobody plays)
};

namespace wavdetail {

// G.711 companding of a 16-bit sample.
inline std::uint8_t aLaw(int pcm) {
  int mask = pcm >= 0 ? 0xD5 : 0x55;
  if (pcm < 0) pcm = -pcm - 1;
  pcm = std::min(pcm, 32767) >> 3;
  int seg = 0;
  while (seg < 7 && pcm >= (32 << seg)) ++seg;
  int v = seg == 0 ? pcm >> 1 : (seg << 4) | ((pcm >> seg) & 0x0F);
  return static_cast<std::uint8_t>(v ^ mask);
}

inline std::uint8_t muLaw(int pcm) {
  const int sign = pcm < 0 ? 0x80 : 0;
  int mag = std::min(pcm < 0 ? -pcm : pcm, 32635) + 0x84;
  int seg = 0;
  while (seg < 7 && mag >= (0x100 << seg)) ++seg;
  return static_cast<std::uint8_t>(~(sign | (seg << 4) | ((mag >> (seg + 3)) & 0x0F)));
}

inline void put(std::vector<char>& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// One sample (-1..1) in the file's encoding, appended little-endian.
inline void sample(std::vector<char>& out, const WavFormat& f, double s) {
  s = std::clamp(s, -1.0, 1.0);
  const int bytes = f.bits / 8;
  if (f.encoding == WavEncoding::kFloat && bytes == 8) {
    std::uint64_t v;
    std::memcpy(&v, &s, 8);
    put(out, v, 8);
  } else if (f.encoding == WavEncoding::kFloat) {
    const float x = static_cast<float>(s);
    std::uint32_t v;
    std::memcpy(&v, &x, 4);
    put(out, v, 4);
  } else if (f.encoding == WavEncoding::kALaw || f.encoding == WavEncoding::kMuLaw) {
    const int pcm = static_cast<int>(std::lround(s * 32767));
    out.push_back(static_cast<char>(f.encoding == WavEncoding::kALaw ? aLaw(pcm) : muLaw(pcm)));
  } else if (bytes == 1) {
    out.push_back(static_cast<char>(std::lround(s * 127) + 128));
  } else {
    const double top = std::ldexp(1.0, 8 * bytes - 1) - 1;
    put(out, static_cast<std::uint64_t>(static_cast<std::int64_t>(std::llround(s * top))), bytes);
  }
}

}  // namespace wavdetail

// Writes `frames` frames; sample(frame, channel) gives each sample in -1..1.
// False when the file cannot be written.
inline bool writeWav(const std::filesystem::path& file, const WavFormat& f, std::int64_t frames,
                     const std::function<double(std::int64_t, int)>& sample) {
  std::ofstream out(file, std::ios::binary);
  const int block = f.channels * f.bits / 8;
  const auto data = static_cast<std::uint64_t>(frames) * static_cast<std::uint64_t>(block);
  const std::uint32_t fmtLength = f.extensible ? 40 : f.encoding == WavEncoding::kPcm ? 16 : 18;
  std::vector<char> head;
  head.insert(head.end(), {'R', 'I', 'F', 'F'});
  wavdetail::put(head, 4 + 8 + fmtLength + 8 + data + (data & 1), 4);
  head.insert(head.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  wavdetail::put(head, fmtLength, 4);
  const auto encoding = static_cast<std::uint16_t>(f.encoding);
  wavdetail::put(head, f.tag ? f.tag : f.extensible ? 0xFFFE : encoding, 2);
  wavdetail::put(head, static_cast<std::uint64_t>(f.channels), 2);
  wavdetail::put(head, static_cast<std::uint64_t>(f.rate), 4);
  wavdetail::put(head, static_cast<std::uint64_t>(f.rate) * static_cast<std::uint64_t>(block), 4);
  wavdetail::put(head, static_cast<std::uint64_t>(block), 2);
  wavdetail::put(head, static_cast<std::uint64_t>(f.bits), 2);
  if (f.extensible) {
    wavdetail::put(head, 22, 2);
    wavdetail::put(head, static_cast<std::uint64_t>(f.bits), 2);  // valid bits
    wavdetail::put(head, f.channels == 2 ? 3 : 4, 4);            // speaker mask
    // The sub-format GUID: the encoding, then 0000-0010-8000-00AA00389B71.
    wavdetail::put(head, encoding, 2);
    const unsigned char rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                    0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    head.insert(head.end(), rest, rest + 14);
  } else if (fmtLength == 18) {
    wavdetail::put(head, 0, 2);
  }
  head.insert(head.end(), {'d', 'a', 't', 'a'});
  wavdetail::put(head, data, 4);
  out.write(head.data(), static_cast<std::streamsize>(head.size()));
  std::vector<char> chunk;
  chunk.reserve(1 << 16);
  for (std::int64_t i = 0; i < frames; ++i) {
    for (int c = 0; c < f.channels; ++c) wavdetail::sample(chunk, f, sample(i, c));
    if (chunk.size() >= (1 << 16) - 64) {
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      chunk.clear();
    }
  }
  if (data & 1) chunk.push_back(0);
  out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  return static_cast<bool>(out);
}

}  // namespace gensounds
