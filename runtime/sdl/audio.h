#pragma once
// The mixer's backend on SDL audio: content-relative sound files (tried as
// named, then with .ogg and .wav) mixed by our own callback. A sound of up to
// a few seconds is decoded once and kept, shared by every voice that plays it,
// until no loaded content uses it; a longer one is decoded as it plays, from a
// reader of its own, so a five-minute dialogue costs a buffer, not its length.
//
// No file is read on the client's thread or in the mix: a sound is looked up,
// and a long one opened, sought and read ahead, on a thread of its voice's own
// into a buffer of that voice (SoundFeed); the callback mixes what has been
// read. A voice whose reads fall behind is silent until they come back and
// keeps its time (one log line when it stalls, one when it plays again). A
// streamed file that is deleted, cut short, replaced or written over while it
// plays is silent from there, with one log line; the next start looks again.
//
// The device is opened when a voice starts and closed again once nothing has
// sounded for Options::idleCloseMs, so a still screen costs the audio thread
// nothing; the close runs on SDL's timer thread and holds no lock the client's
// thread waits on (only a start that comes while a close is under way waits
// for its end, as the next device cannot open before). When the device cannot
// open at start, the backend plays nothing and every start fails quietly, as
// with no sound at all (one log line says so), and SDL's audio is shut down
// again. When a later open fails, the next try waits at least a second. A
// device that stops taking sound (unplugged, or its writes fail) ends the
// voices, with one log line.
//
// A cut voice fades out and a voice started inside its sound fades in, over
// kFadeMs each, so a splice (a stop and a start from another point) makes no
// click. No exception leaves the backend: a sound that throws is silence, and
// one log line names it.

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/sdl/sound_feed.h"
#include "runtime/sound/mixer.h"

namespace rt::sdl {

class SoundReader;

class SdlAudio final : public AudioBackend {
 public:
  struct Options {
    int rate = 48000;  // output frames per second
    // False: no device; the caller pulls the mix with render() (tests).
    bool device = true;
    // How long the device stays open with nothing sounding.
    int idleCloseMs = 1000;
    // Sounds up to this length are decoded whole and kept; longer ones stream.
    int keepUpToMs = 5000;
    // Milliseconds of a steady clock, read on any thread; empty: SDL's ticks.
    std::function<std::uint64_t()> clockMs = nullptr;
    // Files are read on threads of their own (unset: with a device), or else
    // on the caller's thread, in start() and render().
    std::optional<bool> readThread = std::nullopt;
  };

  // How long a cut voice fades out, and a voice started inside its sound fades in.
  static constexpr int kFadeMs = 5;
  // After a failed open, how long the next start waits before trying again.
  static constexpr int kRetryOpenMs = 1000;

  // Sounds resolve under root; opening the device is tried at once.
  explicit SdlAudio(std::filesystem::path root);
  SdlAudio(std::filesystem::path root, Options options);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // False when the device did not open at start (the backend is then silent).
  bool open() const { return available_; }
  // True while the device is open or still closing (it closes when nothing has
  // sounded for idleCloseMs).
  bool deviceOpen() const;

  std::uint32_t start(std::string_view sound, int offsetMs, bool loop) override;
  void stop(std::uint32_t handle) override;
  bool sounding(std::uint32_t handle) const override;
  void setGain(double gain) override;
  std::optional<int> playedMs(std::uint32_t handle) const override;
  void release(std::string_view sound) override;

  // Mixes the next `frames` stereo frames of every voice into out (float,
  // interleaved, overwritten): what the device is fed, for a caller without one.
  void render(float* out, int frames);
  int rate() const { return options_.rate; }
  // Sounds decoded and kept now (the long ones are never kept).
  std::size_t keptSounds() const;
  // How many times the device has been asked to open.
  int openTries() const;

  struct Shared;

 private:
  struct Sound;
  struct Voice;
  struct Finder;
  // The sound called `name`, looked up on this thread when it is not known.
  Sound* sound(std::string_view name);
  // The sound called `name` when it is known and its file has not changed since.
  Sound* known(std::string_view name) const;
  // Keeps what a lookup of `name` found (and says when it found nothing).
  Sound* remember(const std::string& name, const SoundFeed::Found& found) const;
  // What reads on other threads have found, their failures and stalls, said
  // and remembered on the client's thread.
  // `stalled` and `heard` are the mix's, read under the device lock.
  void sayAndKeep(Voice& v, bool stalled, bool heard) const;
  bool readsOnThread() const { return options_.readThread.value_or(options_.device); }
  bool openDevice();
  void closeDevice();
  void reap() const;
  std::uint32_t startVoice(std::string_view sound, int offsetMs, bool loop);
  void markBroken(std::string_view sound, std::string_view why) const;
  std::uint64_t now() const;
  void mix(Voice& v, float* out, int frames);
  static void feed(void* self, Uint8* stream, int len);
  static Uint32 idleCheck(Uint32 interval, void* self);

  std::filesystem::path root_;
  Options options_;
  std::shared_ptr<const Finder> finder_;
  bool initedSubsystem_ = false;
  bool available_ = false;
  SDL_AudioDeviceID device_ = 0;
  SDL_TimerID idleTimer_ = 0;
  mutable std::unordered_map<std::string, std::unique_ptr<Sound>> sounds_;
  // Read by the device's callback under the device lock.
  mutable std::vector<std::unique_ptr<Voice>> voices_;
  std::vector<float> scratch_;
  // When the device last took a buffer, and of how many frames (device mode).
  Uint64 mixedAt_ = 0;
  std::int64_t mixedFrames_ = 0;
  float gain_ = 1;
  std::uint32_t next_ = 1;
  bool warnedNoDevice_ = false;
  // Device mode, under the device mutex: no open is tried before this time.
  std::uint64_t nextTryAt_ = 0;
  int tries_ = 0;
  // The idle timer is closing a device outside the device mutex.
  bool closing_ = false;
  // The last time the mix held a sounding voice (under the device lock).
  std::uint64_t soundedAt_ = 0;
  // The device stopped taking sound, and that was said (under the device mutex).
  mutable bool warnedLost_ = false;
  // Sounds that threw: each is silence from then on, logged once.
  mutable std::set<std::string, std::less<>> broken_;
  // Sounds whose reads have been said to stall and not yet to play again.
  mutable std::set<std::string, std::less<>> stalledSounds_;
};

}  // namespace rt::sdl
