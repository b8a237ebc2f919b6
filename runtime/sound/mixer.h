#pragma once
// The sound mixer: one global volume, stop-all, and voices that play named
// sounds. Clips drive the voices of sounds carried by their timelines; pages
// and clips start event sounds directly. The mixer speaks to a narrow
// AudioBackend so tests can run silent (NullAudio) or read what was played
// (RecordingAudio). Nothing a backend throws goes past the mixer: the call
// counts as silence (a failed start, a voice that no longer sounds) and one
// log line names the sound, once.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Identifies one playing sound. 0 is "no voice"; a stale id is harmless.
using VoiceId = std::uint32_t;

// Identifies who started a voice (a content load, a screen stay), so that
// everything of an owner can be stopped at once. 0 belongs to nobody.
using SoundOwner = std::uint32_t;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts `sound` from `offsetMs` into it; returns a backend handle != 0, or 0
  // when the sound is unknown or cannot play (the caller treats that as silence).
  virtual std::uint32_t start(std::string_view sound, int offsetMs, bool loop) = 0;
  // Cuts a handle at once; unknown handles are ignored.
  virtual void stop(std::uint32_t handle) = 0;
  // True while the handle is still sounding; false after it ended or was cut.
  virtual bool sounding(std::uint32_t handle) const = 0;
  // Global gain, 0 (silent) to 1 (full). Applies to voices already playing.
  virtual void setGain(double gain) = 0;
  // How far into its sound a handle has played (the start offset included),
  // or nothing when the backend cannot tell or the handle no longer sounds.
  virtual std::optional<int> playedMs(std::uint32_t) const { return std::nullopt; }
  // No loaded content uses `sound` any more: what is kept for it may go.
  // Handles still playing it play on.
  virtual void release(std::string_view) {}
};

// A backend that plays nothing; every start fails quietly.
class NullAudio final : public AudioBackend {
 public:
  std::uint32_t start(std::string_view, int, bool) override { return 0; }
  void stop(std::uint32_t) override {}
  bool sounding(std::uint32_t) const override { return false; }
  void setGain(double) override {}
};

// A backend that keeps a log of every start and stop, for tests. Every start
// succeeds and sounds until stopped (or until finish() is called for it).
class RecordingAudio final : public AudioBackend {
 public:
  struct Event {
    enum Kind { Start, Stop, Gain } kind;
    std::uint32_t handle = 0;
    std::string sound;
    int offsetMs = 0;
    bool loop = false;
    double gain = 0;
  };

  std::uint32_t start(std::string_view sound, int offsetMs, bool loop) override;
  void stop(std::uint32_t handle) override;
  bool sounding(std::uint32_t handle) const override;
  void setGain(double gain) override;

  // Ends a handle as if its sound had played to its end.
  void finish(std::uint32_t handle);
  // The names of sounds sounding now, in start order.
  std::vector<std::string> soundingNow() const;

  std::vector<Event> events;
  double gain = 1.0;

 private:
  struct Live {
    std::uint32_t handle;
    std::string sound;
  };
  std::vector<Live> live_;
  std::uint32_t next_ = 1;
};

// Note: the backend must outlive the mixer.
class Mixer {
 public:
  // Sets the backend's gain to the starting volume, 1.
  explicit Mixer(AudioBackend& backend);

  // Starts an event sound; returns its voice (0 when it cannot play).
  VoiceId play(std::string_view sound, SoundOwner owner = 0, int offsetMs = 0, bool loop = false);
  // Cuts one voice; stale or 0 ids are ignored.
  void stop(VoiceId voice);
  // Cuts every voice sounding now. Moves no timeline, keeps the volume.
  void stopAll();
  // Cuts every voice of one owner (used when content unloads), and lets the
  // backend free the sounds that no other owner has played.
  void stopOwnedBy(SoundOwner owner);
  // True while the voice sounds.
  bool sounding(VoiceId voice) const;
  // How far into its sound the voice has played, when the backend can tell.
  std::optional<int> playedMs(VoiceId voice) const;
  // The voices still sounding (ended ones are dropped first).
  std::size_t voiceCount();

  // Global volume, clamped to 0..1.
  void setVolume(double volume);
  double volume() const { return volume_; }

  // Counts stopAll() calls, so a timeline can tell that its voice was cut by
  // a stop-all and must start again when it plays on.
  std::uint64_t stopAllCount() const { return stopAllCount_; }

 private:
  struct Voice {
    VoiceId id;
    std::uint32_t handle;
    SoundOwner owner;
  };
  AudioBackend& backend_;
  std::vector<Voice> voices_;
  VoiceId next_ = 1;
  double volume_ = 1.0;
  std::uint64_t stopAllCount_ = 0;
  // The owners (other than nobody) that have played each sound.
  std::map<std::string, std::set<SoundOwner>, std::less<>> users_;

  void prune();
  template <class Result, class Call>
  Result guarded(std::string_view sound, Result fallback, Call call) const;
  void stopHandle(std::uint32_t handle);
  void applyVolume();

  // The sounds whose backend calls have thrown ("" for calls that name none),
  // each logged once.
  mutable std::set<std::string, std::less<>> failed_;
};

}  // namespace rt
