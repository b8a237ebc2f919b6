// Interim mixer until the full one lands.
#include "runtime/mixer.h"

#include <algorithm>

namespace rt {

Mixer::Mixer(AudioBackend& backend) : backend_(backend) {}

// Voices that ended by themselves are dropped first, so the list does not grow with finished
// sounds. A backend handle of 0 means nothing started: the caller gets 0 and no id is used up.
VoiceId Mixer::play(std::string_view sound, SoundOwner owner, int offsetMs, bool loop) {
  prune();
  std::uint32_t handle = backend_.start(sound, offsetMs, loop);
  if (handle == 0) return 0;
  voices_.push_back({next_, handle, owner});
  return next_++;
}

// The backend is told before the entry goes, since the entry holds the only handle kept here. An
// unknown id does nothing.
void Mixer::stop(VoiceId voice) {
  for (auto& v : voices_) {
    if (v.id == voice) backend_.stop(v.handle);
  }
  std::erase_if(voices_, [&](const Voice& v) { return v.id == voice; });
}

void Mixer::stopAll() {
  ++stopAllCount_;
  for (auto& v : voices_) backend_.stop(v.handle);
  voices_.clear();
}

void Mixer::stopOwnedBy(SoundOwner owner) {
  for (auto& v : voices_) {
    if (v.owner == owner) backend_.stop(v.handle);
  }
  std::erase_if(voices_, [&](const Voice& v) { return v.owner == owner; });
}

bool Mixer::sounding(VoiceId voice) const {
  for (const auto& v : voices_) {
    if (v.id == voice) return backend_.sounding(v.handle);
  }
  return false;
}

void Mixer::setVolume(double volume) {
  // Out-of-range volumes are pulled to the nearest end, so 1.7 becomes 1.0.
  volume_ = std::clamp(volume, 0.0, 1.0);
  backend_.setGain(volume_);
}

void Mixer::prune() {
  std::erase_if(voices_, [&](const Voice& v) { return !backend_.sounding(v.handle); });
}

}  // namespace rt
