#pragma once
// Listening to what the mixer put out: tone levels found with the Goertzel
// filter, and test sounds that say which of their frames is playing.
//
// A frame-coded sound holds, on each of its frames (1/24 s), two tones: one of
// eight low pitches for the frame number mod 8, one of sixteen high pitches
// for (frame / 8) mod 16. One frame of output names the sound's frame mod 128.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <span>
#include <vector>

#include "tools/gen-sounds/wav_writer.h"

namespace ear {

constexpr int kRate = 48000;  // the mix's rate in these tests
constexpr int kFrame = kRate / 24;

inline double lowPitch(int i) { return 400.0 + 150.0 * i; }
inline double highPitch(int i) { return 2000.0 + 100.0 * i; }

// The level (peak amplitude) of one pitch in the left channel of a stereo window.
inline double level(std::span<const float> stereo, double pitch, int rate = kRate) {
  const std::size_t n = stereo.size() / 2;
  if (n == 0) return 0;
  const double w = 2 * std::numbers::pi * pitch / rate;
  const double coeff = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    double s = stereo[2 * i] + coeff * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(n);
}

// A stereo window without its first `ms` milliseconds: what follows the fade
// of a voice cut at its start.
inline std::span<const float> after(std::span<const float> stereo, int ms, int rate = kRate) {
  return stereo.subspan(std::min(stereo.size(), static_cast<std::size_t>(ms * rate / 1000) * 2));
}

inline double rms(std::span<const float> samples) {
  double sum = 0;
  for (float s : samples) sum += static_cast<double>(s) * s;
  return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// The frame (mod 128) of a frame-coded sound heard in the window, or -1 when
// neither code tone stands out.
inline int heardFrame(std::span<const float> stereo) {
  int best[2] = {-1, -1};
  double top[2] = {0.05, 0.05};
  for (int i = 0; i < 16; ++i) {
    if (i < 8 && level(stereo, lowPitch(i)) > top[0]) {
      top[0] = level(stereo, lowPitch(i));
      best[0] = i;
    }
    if (level(stereo, highPitch(i)) > top[1]) {
      top[1] = level(stereo, highPitch(i));
      best[1] = i;
    }
  }
  return best[0] < 0 || best[1] < 0 ? -1 : best[0] + 8 * best[1];
}

// A steady tone heard in one channel of a stereo window that starts at
// output frame `from` of its sound.
struct ToneFit {
  double pitch = 0;  // in Hz, from how its phase moves from one 10 ms window to the next
  double level = 0;  // peak amplitude
  double late = 0;   // output frames it runs behind a sine that starts at the sound's frame 0
  double restDb = 0;  // everything else in the window, in dB below the tone
};

// Fits a tone near `near` Hz (a pitch whose period divides 10 ms) to channel
// `channel` (0 or 1) of `stereo`.
inline ToneFit fitTone(std::span<const float> stereo, int channel, double near, std::int64_t from, int rate = kRate) {
  const std::size_t n = stereo.size() / 2;
  const auto x = [&](std::size_t i) { return static_cast<double>(stereo[2 * i + static_cast<std::size_t>(channel)]); };
  const auto at = [&](std::size_t i) { return static_cast<double>(from) + static_cast<double>(i); };
  // Phase of each window at `near`, unwrapped; its slope is the offset from `near`.
  const std::size_t w = static_cast<std::size_t>(rate / 100);
  const double nearStep = 2 * std::numbers::pi * near / rate;
  std::vector<double> centre, phase;
  for (std::size_t k = 0; (k + 1) * w <= n; ++k) {
    double re = 0, im = 0;
    for (std::size_t i = k * w; i < (k + 1) * w; ++i) {
      re += x(i) * std::cos(nearStep * at(i));
      im -= x(i) * std::sin(nearStep * at(i));
    }
    double p = std::atan2(im, re);
    if (!phase.empty()) p = phase.back() + std::remainder(p - phase.back(), 2 * std::numbers::pi);
    phase.push_back(p);
    centre.push_back(at(k * w) + static_cast<double>(w - 1) / 2);
  }
  ToneFit fit;
  if (phase.size() < 2) return fit;
  double mc = 0, mp = 0;
  for (std::size_t k = 0; k < phase.size(); ++k) mc += centre[k], mp += phase[k];
  mc /= static_cast<double>(phase.size());
  mp /= static_cast<double>(phase.size());
  double sxy = 0, sxx = 0;
  for (std::size_t k = 0; k < phase.size(); ++k) {
    sxy += (centre[k] - mc) * (phase[k] - mp);
    sxx += (centre[k] - mc) * (centre[k] - mc);
  }
  const double step = nearStep + sxy / sxx;
  fit.pitch = step * rate / (2 * std::numbers::pi);
  // Least squares of a cos + b sin at that pitch, and what it leaves.
  double cc = 0, ss = 0, cs = 0, xc = 0, xs = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double c = std::cos(step * at(i)), s = std::sin(step * at(i));
    cc += c * c, ss += s * s, cs += c * s, xc += x(i) * c, xs += x(i) * s;
  }
  const double det = cc * ss - cs * cs;
  const double a = (xc * ss - xs * cs) / det, b = (xs * cc - xc * cs) / det;
  double tone = 0, rest = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double fitted = a * std::cos(step * at(i)) + b * std::sin(step * at(i));
    tone += fitted * fitted;
    rest += (x(i) - fitted) * (x(i) - fitted);
  }
  fit.level = std::hypot(a, b);
  fit.late = -std::atan2(a, b) / step;
  fit.restDb = 10 * std::log10(std::max(rest, 1e-30) / std::max(tone, 1e-30));
  return fit;
}

// `seconds` of a frame-coded sound, mono at `rate`.
inline std::vector<float> frameCoded(double seconds, int rate) {
  std::vector<float> out(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto frame = static_cast<int>(i * 24 / static_cast<std::size_t>(rate));
    const double t = static_cast<double>(i) / rate;
    out[i] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * lowPitch(frame % 8) * t) +
                                0.3 * std::sin(2 * std::numbers::pi * highPitch((frame / 8) % 16) * t));
  }
  return out;
}

// `seconds` of one tone at level 0.5, mono at `rate`.
inline std::vector<float> tone(double seconds, double pitch, int rate) {
  std::vector<float> out(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * pitch * static_cast<double>(i) / rate));
  }
  return out;
}

// Writes mono samples as a WAV file of `format`, every channel the same.
inline bool writeWav(const std::filesystem::path& file, const std::vector<float>& mono, const gensounds::WavFormat& format) {
  return gensounds::writeWav(file, format, static_cast<std::int64_t>(mono.size()),
                             [&](std::int64_t i, int) { return mono[static_cast<std::size_t>(i)]; });
}

// Writes mono samples as 16-bit PCM WAV with `channels` equal channels.
inline void writeWav(const std::filesystem::path& file, const std::vector<float>& mono, int rate, int channels = 1) {
  writeWav(file, mono, {gensounds::WavEncoding::kPcm, 16, channels, rate});
}

}  // namespace ear
