/*
 * Keeps the list of playing voices on top of an audio backend and shields callers from its
 * exceptions. Mixer gives out its own voice ids, maps them to backend handles, and sends its
 * backend calls through guarded(). Apart from the voices it remembers which owners have played
 * which sound, so a sound can be released when its last owner goes. RecordingAudio plays nothing:
 * it logs starts, stops and gains as events and keeps a list of what would be sounding.
 */
#include "runtime/sound/mixer.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "runtime/base/log.h"

namespace rt {

std::uint32_t RecordingAudio::start(std::string_view sound, int offsetMs, bool loop) {
  const std::uint32_t handle = next_++;
  live_.push_back({handle, std::string(sound)});
  events.push_back({Event::Start, handle, std::string(sound), offsetMs, loop, 0});
  return handle;
}

void RecordingAudio::stop(std::uint32_t handle) {
  auto it = std::find_if(live_.begin(), live_.end(), [&](const Live& l) { return l.handle == handle; });
  // Only a cut of something sounding is logged; ended or unknown handles are ignored.
  if (it == live_.end()) return;
  events.push_back({Event::Stop, handle, it->sound, 0, false, 0});
  live_.erase(it);
}

bool RecordingAudio::sounding(std::uint32_t handle) const {
  return std::any_of(live_.begin(), live_.end(), [&](const Live& l) { return l.handle == handle; });
}

void RecordingAudio::setGain(double g) {
  gain = g;
  events.push_back({Event::Gain, 0, {}, 0, false, g});
}

// Ends a sound without an event, so the log tells a cut by stop() from a sound that ran out.
void RecordingAudio::finish(std::uint32_t handle) {
  std::erase_if(live_, [&](const Live& l) { return l.handle == handle; });
}

std::vector<std::string> RecordingAudio::soundingNow() const {
  std::vector<std::string> names;
  for (const Live& l : live_) names.push_back(l.sound);
  return names;
}

template <class Result, class Call>
Result Mixer::guarded(std::string_view sound, Result fallback, Call call) const {
  std::string why;
  try {
    return call();
  } catch (const std::exception& e) {
    why = e.what();
  } catch (...) {
    why = "unknown failure";
  }
  // emplace() reports true the first time a name is added, so repeated failures log once. Calls
  // without a sound name share the empty name, and therefore one log line between them.
  if (failed_.emplace(sound).second) {
    const std::string what = sound.empty() ? "the sound backend" : "the sound " + std::string(sound);
    logError("audio", what + " failed: " + why);
  }
  return fallback;
}

// Sends the initial volume at once, so the backend's gain matches volume_ before anything plays.
Mixer::Mixer(AudioBackend& backend) : backend_(backend) { applyVolume(); }

void Mixer::applyVolume() {
  guarded({}, true, [&] {
    backend_.setGain(volume_);
    return true;
  });
}

void Mixer::stopHandle(std::uint32_t handle) {
  guarded({}, true, [&] {
    backend_.stop(handle);
    return true;
  });
}

VoiceId Mixer::play(std::string_view sound, SoundOwner owner, int offsetMs, bool loop) {
  prune();
  const std::uint32_t handle =
      guarded(sound, std::uint32_t{0}, [&] { return backend_.start(sound, std::max(offsetMs, 0), loop); });
  // Handle 0 covers both a start that threw and a backend that returned 0. No voice or owner is
  // recorded for it.
  if (handle == 0) return 0;
  const VoiceId id = next_++;
  if (next_ == 0) next_ = 1;  // 0 stays "no voice" after wrap-around
  voices_.push_back({id, handle, owner});
  // This record outlives the voice: stop(), stopAll() and prune() leave it, and stopOwnedBy()
  // clears it.
  if (owner != 0) {
    auto it = users_.find(sound);
    if (it == users_.end()) it = users_.emplace(std::string(sound), std::set<SoundOwner>{}).first;
    it->second.insert(owner);
  }
  return id;
}

void Mixer::stop(VoiceId voice) {
  if (voice == 0) return;
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
  if (it == voices_.end()) return;
  // stopHandle() swallows exceptions, so the voice is forgotten even when the backend fails to
  // stop it.
  stopHandle(it->handle);
  voices_.erase(it);
}

void Mixer::stopAll() {
  for (const Voice& v : voices_) stopHandle(v.handle);
  voices_.clear();
  ++stopAllCount_;
}

void Mixer::stopOwnedBy(SoundOwner owner) {
  // Owner 0 is nobody: asking to stop its voices stops nothing.
  if (owner == 0) return;
  // Voices are stopped before any release, so the backend is not asked to release a sound this
  // owner is still playing.
  std::erase_if(voices_, [&](const Voice& v) {
    if (v.owner != owner) return false;
    stopHandle(v.handle);
    return true;
  });
  for (auto it = users_.begin(); it != users_.end();) {
    // If owners 1 and 2 played a sound, stopping 1 leaves {2}, and stopping 2 empties the set and
    // releases it. The first test skips sounds this owner did not play.
    if (it->second.erase(owner) && it->second.empty()) {
      guarded({}, true, [&] {
        backend_.release(it->first);
        return true;
      });
      it = users_.erase(it);
    } else {
      ++it;
    }
  }
}

bool Mixer::sounding(VoiceId voice) const {
  if (voice == 0) return false;
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
  return it != voices_.end() && guarded({}, false, [&] { return backend_.sounding(it->handle); });
}

std::optional<int> Mixer::playedMs(VoiceId voice) const {
  if (voice == 0) return std::nullopt;
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
  if (it == voices_.end()) return std::nullopt;
  return guarded({}, std::optional<int>{}, [&] { return backend_.playedMs(it->handle); });
}

std::size_t Mixer::voiceCount() {
  prune();
  return voices_.size();
}

// Out-of-range values are clamped: 1.5 becomes 1.0 and -0.2 becomes 0.0. NaN needs its own test
// because clamp would hand it back.
void Mixer::setVolume(double volume) {
  // NaN mutes rather than reaching the backend.
  volume_ = std::isnan(volume) ? 0.0 : std::clamp(volume, 0.0, 1.0);
  applyVolume();
}

// Voices end without telling the mixer, so play() and voiceCount() call this first. A backend that
// throws counts as not sounding, and the voice is dropped.
void Mixer::prune() {
  std::erase_if(voices_,
                [&](const Voice& v) { return !guarded({}, false, [&] { return backend_.sounding(v.handle); }); });
}

}  // namespace rt
