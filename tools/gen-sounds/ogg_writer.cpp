/*
 * Encodes float samples as an Ogg Vorbis file with libvorbis and libogg. Samples go through the
 * analysis state in blocks, come out as packets, and are gathered into pages that are written as
 * they fill. The three header packets go first, and a zero-length block at the end tells the
 * encoder to finish.
 */
#include "tools/gen-sounds/ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <fstream>
#include <functional>

namespace gensounds {

bool writeOgg(const std::filesystem::path& file, const std::vector<float>& samples, int rate, const std::string& title) {
  return writeOgg(file, samples, rate, 1, title);
}

bool writeOgg(const std::filesystem::path& file, const std::vector<float>& samples, int rate, int channels,
              const std::string& title) {
  // Checked before the file is opened, since opening truncates it, and before the division by the
  // channel count below.
  if (channels < 1) return false;
  std::ofstream out(file, std::ios::binary);
  if (!out) return false;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.1f) != 0) {
    vorbis_info_clear(&info);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "TITLE", title.c_str());
  // gen_sounds.cpp looks for this tag in the first 4096 bytes to recognise a placeholder it may
  // replace, so the tag must stay in the header.
  vorbis_comment_add_tag(&comment, "COMMENT", std::string(kPlaceholderComment).c_str());
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  // The serial number comes from the title's hash, masked to 31 bits so that it fits a
  // non-negative int.
  ogg_stream_init(&stream, static_cast<int>(std::hash<std::string>{}(title) & 0x7fffffff));
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  ogg_page page;
  auto writePage = [&] {
    out.write(reinterpret_cast<const char*>(page.header), page.header_len);
    out.write(reinterpret_cast<const char*>(page.body), page.body_len);
  };
  while (ogg_stream_flush(&stream, &page) != 0) writePage();

  constexpr std::size_t kBlock = 4096;
  const auto width = static_cast<std::size_t>(channels);
  // Samples are interleaved; an incomplete last frame is dropped, so 7 samples in 2 channels make
  // 3 frames.
  const std::size_t frames = samples.size() / width;
  std::size_t at = 0;
  bool ended = false;
  while (!ended) {
    // 10000 frames go in as 4096, 4096, 1808 and then 0, which marks the end.
    std::size_t n = std::min(kBlock, frames - at);
    if (n == 0) {
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      for (std::size_t c = 0; c < width; ++c) {
        for (std::size_t i = 0; i < n; ++i) buffer[c][i] = samples[(at + i) * width + c];
      }
      vorbis_analysis_wrote(&dsp, static_cast<int>(n));
      at += n;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          writePage();
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
    // Ends the loop after the closing block even if no end-of-stream page came out of pageout; the
    // flush below writes what is left.
    if (n == 0) ended = true;
  }
  while (ogg_stream_flush(&stream, &page) != 0) writePage();
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return static_cast<bool>(out);
}

}  // namespace gensounds
