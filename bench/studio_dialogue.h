#pragma once
// L1P2's dialogue as a recording studio delivers it, for the benchmarks that
// play the page with it: a temporary copy of a sounds folder in which the
// dialogue is a five-minute 48 kHz stereo 24-bit PCM WAV (a 440 Hz tone at
// half scale) instead of the build's Ogg; and a backend that counts the
// sound starts asked of the one it passes them to.

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/sound/mixer.h"
#include "tools/gen-sounds/wav_writer.h"

namespace benchsounds {

// A temporary folder of this process, removed with it.
struct TempDir {
  explicit TempDir(const std::string& tag)
      : dir(std::filesystem::temp_directory_path() / (tag + "_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir);
  }
  ~TempDir() { std::filesystem::remove_all(dir); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path dir;
};

// The sounds of `from` with L1P2's dialogue made a five-minute 24-bit WAV.
struct StudioDialogue {
  static constexpr int kRate = 48000;
  static constexpr int kSeconds = 300;
  explicit StudioDialogue(const std::filesystem::path& from, const std::string& tag) : temp(tag) {
    std::filesystem::copy(from, temp.dir, std::filesystem::copy_options::recursive);
    std::filesystem::remove(temp.dir / "placeholder/L1P2_dialogo.ogg");
    const double step = 2 * 3.14159265358979 * 440 / kRate;
    gensounds::writeWav(temp.dir / "placeholder/L1P2_dialogo.wav", {gensounds::WavEncoding::kPcm, 24, 2, kRate},
                        std::int64_t{kSeconds} * kRate,
                        [&](std::int64_t i, int) { return 0.5 * std::sin(step * static_cast<double>(i % kRate)); });
  }
  const std::filesystem::path& dir() const { return temp.dir; }
  TempDir temp;
};

// Passes everything to `to`, counting the starts asked of it.
class CountedStarts final : public rt::AudioBackend {
 public:
  explicit CountedStarts(rt::AudioBackend& to) : to_(to) {}
  std::uint32_t start(std::string_view sound, int offsetMs, bool loop) override {
    ++starts;
    return to_.start(sound, offsetMs, loop);
  }
  void stop(std::uint32_t handle) override { to_.stop(handle); }
  bool sounding(std::uint32_t handle) const override { return to_.sounding(handle); }
  void setGain(double gain) override { to_.setGain(gain); }
  std::optional<int> playedMs(std::uint32_t handle) const override { return to_.playedMs(handle); }
  void release(std::string_view sound) override { to_.release(sound); }
  int starts = 0;

 private:
  rt::AudioBackend& to_;
};

}  // namespace benchsounds
