#pragma once
// Rewriting the length an Ogg file claims: the granule position of its last
// page, with the page's checksum made good again, so that a reader takes the
// page as sound and the length as the file's own. Header-only, for the tests
// and benchmarks of files that lie about their length.

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace gensounds {

namespace oggdetail {

// The Ogg page checksum: CRC-32, polynomial 0x04C11DB7, no reflection, start 0.
inline std::uint32_t crc(const unsigned char* data, std::size_t size) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = r & 0x80000000u ? (r << 1) ^ 0x04C11DB7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  std::uint32_t r = 0;
  for (std::size_t i = 0; i < size; ++i) r = (r << 8) ^ table[((r >> 24) ^ data[i]) & 0xFF];
  return r;
}

}  // namespace oggdetail

// Sets the granule position of the file's last page; false when the file has
// no whole page at its end.
inline bool setLastGranule(const std::filesystem::path& file, std::uint64_t granule) {
  std::vector<unsigned char> bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  for (std::size_t at = bytes.size() >= 27 ? bytes.size() - 26 : 0; at-- > 0;) {
    if (std::memcmp(bytes.data() + at, "OggS", 4) != 0) continue;
    std::size_t length = 27 + bytes[at + 26];
    if (at + length > bytes.size()) return false;
    for (std::size_t i = 0; i < bytes[at + 26]; ++i) length += bytes[at + 27 + i];
    if (at + length != bytes.size()) return false;
    for (int i = 0; i < 8; ++i) bytes[at + 6 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(granule >> (8 * i));
    std::memset(bytes.data() + at + 22, 0, 4);
    const std::uint32_t sum = oggdetail::crc(bytes.data() + at, length);
    for (int i = 0; i < 4; ++i) bytes[at + 22 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(sum >> (8 * i));
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
  }
  return false;
}

}  // namespace gensounds
