#include "runtime/sdl/audio.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <set>

#include "runtime/log.h"
#include "runtime/sdl/asset_path.h"
#include "runtime/sdl/audio_stream.h"

namespace rt::sdl {

namespace {

constexpr int kChannels = 2;
constexpr int kDeviceFrames = 1024;

// Serialises opening and closing the device between the client's thread and
// the timer that closes an idle one, and tells that timer which backends are
// still alive. The device's own callback never takes it.
std::mutex& deviceMutex() {
  static std::mutex m;
  return m;
}
std::set<const void*>& liveBackends() {
  static std::set<const void*> live;
  return live;
}

}  // namespace

struct SdlAudio::Sound {
  std::filesystem::path file;  // empty: no such sound
  std::int64_t frames = 0;
  // The decoded frames, when the sound is short enough to keep; else it streams.
  std::shared_ptr<const std::vector<float>> samples;
};

struct SdlAudio::Voice {
  std::uint32_t handle = 0;
  std::shared_ptr<const std::vector<float>> samples;
  std::filesystem::path file;  // read by `reader` once the first mix opens it
  std::unique_ptr<SoundReader> reader;
  std::int64_t at = 0;  // the output frame reached, counted from the sound's start
  bool loop = false;
  bool done = false;
  bool mixed = false;  // a mix has taken frames of it
};

SdlAudio::SdlAudio(std::filesystem::path root) : SdlAudio(std::move(root), Options{}) {}

SdlAudio::SdlAudio(std::filesystem::path root, Options options) : root_(std::move(root)), options_(options) {
  if (!options_.device) {
    available_ = true;
    return;
  }
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      logError("audio", std::string("no sound: ") + SDL_GetError());
      return;
    }
    initedSubsystem_ = true;
  }
  std::lock_guard lock(deviceMutex());
  liveBackends().insert(this);
  if (!openDevice()) {
    logError("audio", std::string("no sound: ") + SDL_GetError());
    return;
  }
  available_ = true;
}

SdlAudio::~SdlAudio() {
  {
    std::lock_guard lock(deviceMutex());
    liveBackends().erase(this);
    if (idleTimer_) SDL_RemoveTimer(idleTimer_);
    idleTimer_ = 0;
    closeDevice();
  }
  voices_.clear();
  if (initedSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::openDevice() {
  SDL_AudioSpec want{};
  want.freq = options_.rate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = kDeviceFrames;
  want.callback = &SdlAudio::feed;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts our mix to whatever the device takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) return false;
  scratch_.assign(static_cast<std::size_t>(have.samples) * kChannels, 0.0f);
  idleTimer_ = SDL_AddTimer(static_cast<Uint32>(std::max(options_.idleCloseMs, 1)), &SdlAudio::idleCheck, this);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::closeDevice() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

Uint32 SdlAudio::idleCheck(Uint32 interval, void* self) {
  std::lock_guard lock(deviceMutex());
  if (!liveBackends().count(self)) return 0;
  auto* audio = static_cast<SdlAudio*>(self);
  if (audio->device_ == 0) {
    audio->idleTimer_ = 0;
    return 0;
  }
  SDL_LockAudioDevice(audio->device_);
  bool busy = std::any_of(audio->voices_.begin(), audio->voices_.end(), [](const auto& v) { return !v->done; });
  SDL_UnlockAudioDevice(audio->device_);
  if (busy) return interval;
  audio->closeDevice();
  audio->idleTimer_ = 0;
  return 0;
}

bool SdlAudio::deviceOpen() const {
  std::lock_guard lock(deviceMutex());
  return device_ != 0;
}

SdlAudio::Sound* SdlAudio::sound(std::string_view name) {
  std::string key(name);
  auto it = sounds_.find(key);
  if (it != sounds_.end()) return it->second.get();
  auto made = std::make_unique<Sound>();
  std::string why = "no such file";
  try {
    findSound(name, *made, why);
  } catch (...) {
    made = std::make_unique<Sound>();
    why = "out of memory";
  }
  // An unknown or unplayable sound is remembered too, so it is looked for once.
  if (made->file.empty()) logError("audio", "cannot play the sound " + key + ": " + why);
  return sounds_.emplace(key, std::move(made)).first->second.get();
}

void SdlAudio::findSound(std::string_view name, Sound& made, std::string& why) const {
  const auto file = resolveAsset(root_, {}, name);
  if (!file) return;
  // What a header says decides nothing alone: a sound is kept only when it
  // has been read to its end within the keep length; anything longer, or
  // claiming to be, streams from a reader of each voice's own.
  const std::int64_t keep = static_cast<std::int64_t>(options_.keepUpToMs) * options_.rate / 1000;
  const bool hasExtension = file->has_extension();
  for (const char* ext : {"", ".ogg", ".wav"}) {
    if (*ext && hasExtension) break;
    std::filesystem::path path = file->string() + ext;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) continue;
    // A long Ogg sound is measured without setting up its decoder.
    std::optional<std::int64_t> claim = SoundReader::oggFrames(path, options_.rate);
    if (claim && *claim > keep) {
      made.file = path;
      made.frames = *claim;
      return;
    }
    std::string fileWhy;
    auto reader = SoundReader::open(path, options_.rate, &fileWhy);
    if (!reader) {
      why = path.string() + " is " + fileWhy;
      continue;
    }
    made.file = path;
    made.frames = reader->frames();
    if (made.frames > keep) return;
    // One that holds more than its header says streams: reading to keep it
    // stops a tenth of a second past the header's length.
    std::vector<float> samples;
    if (reader->readUpTo(std::min(keep, made.frames + options_.rate / 10), samples)) {
      made.frames = static_cast<std::int64_t>(samples.size() / kChannels);
      made.samples = std::make_shared<const std::vector<float>>(std::move(samples));
    } else {
      // Longer than its header says: it streams to wherever it really ends.
      made.frames = std::numeric_limits<std::int64_t>::max();
    }
    return;
  }
}

std::uint32_t SdlAudio::start(std::string_view name, int offsetMs, bool loop) {
  if (!available_) return 0;
  Sound* s = sound(name);
  if (!s || s->file.empty()) return 0;
  auto voice = std::make_unique<Voice>();
  voice->at = static_cast<std::int64_t>(std::max(offsetMs, 0)) * options_.rate / 1000;
  voice->loop = loop;
  if (voice->at >= s->frames) return 0;
  // A long sound's reader is opened by the first mix that plays it, on the
  // device's thread: setting up its decoder costs the client's thread nothing.
  voice->samples = s->samples;
  voice->file = s->file;
  voice->handle = next_++;
  if (next_ == 0) next_ = 1;
  const std::uint32_t handle = voice->handle;
  if (!options_.device) {
    voices_.push_back(std::move(voice));
    return handle;
  }
  std::lock_guard lock(deviceMutex());
  if (device_ == 0 && !openDevice()) {
    if (!warnedNoDevice_) logError("audio", std::string("cannot open the sound device: ") + SDL_GetError());
    warnedNoDevice_ = true;
    return 0;
  }
  warnedNoDevice_ = false;
  SDL_LockAudioDevice(device_);
  voices_.push_back(std::move(voice));
  SDL_UnlockAudioDevice(device_);
  return handle;
}

namespace {
// Holds the device's lock (when there is a device) for one change of the voices.
class VoiceLock {
 public:
  explicit VoiceLock(bool device, const SDL_AudioDeviceID& id) : lock_(deviceMutex(), std::defer_lock) {
    if (!device) return;
    lock_.lock();
    id_ = id;
    if (id_) SDL_LockAudioDevice(id_);
  }
  ~VoiceLock() {
    if (id_) SDL_UnlockAudioDevice(id_);
  }

 private:
  std::unique_lock<std::mutex> lock_;
  SDL_AudioDeviceID id_ = 0;
};
}  // namespace

void SdlAudio::stop(std::uint32_t handle) {
  if (handle == 0) return;
  std::unique_ptr<Voice> gone;
  {
    VoiceLock lock(options_.device, device_);
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const auto& v) { return v->handle == handle; });
    if (it == voices_.end()) return;
    gone = std::move(*it);
    voices_.erase(it);
  }
}

void SdlAudio::reap() const {
  std::vector<std::unique_ptr<Voice>> gone;
  {
    VoiceLock lock(options_.device, device_);
    for (auto& v : voices_) {
      if (v->done) gone.push_back(std::move(v));
    }
    std::erase_if(voices_, [](const auto& v) { return !v; });
  }
}

bool SdlAudio::sounding(std::uint32_t handle) const {
  if (handle == 0) return false;
  reap();
  VoiceLock lock(options_.device, device_);
  return std::any_of(voices_.begin(), voices_.end(), [&](const auto& v) { return v->handle == handle; });
}

std::optional<int> SdlAudio::playedMs(std::uint32_t handle) const {
  VoiceLock lock(options_.device, device_);
  for (const auto& v : voices_) {
    if (v->handle != handle || v->done) continue;
    std::int64_t frames = v->at;
    if (options_.device && v->mixed) {
      // The device plays the buffer it was last given from the moment it took
      // it: count what it has played of that buffer, not all of it.
      const double since = static_cast<double>(SDL_GetPerformanceCounter() - mixedAt_) * options_.rate /
                           static_cast<double>(SDL_GetPerformanceFrequency());
      frames -= mixedFrames_ - std::min<std::int64_t>(static_cast<std::int64_t>(since), mixedFrames_);
    }
    return static_cast<int>(frames * 1000 / options_.rate);
  }
  return std::nullopt;
}

void SdlAudio::setGain(double gain) {
  VoiceLock lock(options_.device, device_);
  gain_ = static_cast<float>(gain < 0 ? 0 : gain > 1 ? 1 : gain);
}

void SdlAudio::release(std::string_view name) {
  // Voices still playing it keep their share of the samples.
  auto it = sounds_.find(std::string(name));
  if (it != sounds_.end() && it->second->samples) sounds_.erase(it);
}

std::size_t SdlAudio::keptSounds() const {
  return static_cast<std::size_t>(
      std::count_if(sounds_.begin(), sounds_.end(), [](const auto& s) { return s.second->samples != nullptr; }));
}

void SdlAudio::feed(void* self, Uint8* stream, int len) {
  auto* audio = static_cast<SdlAudio*>(self);
  const int frames = len / (kChannels * static_cast<int>(sizeof(float)));
  audio->mixedAt_ = SDL_GetPerformanceCounter();
  audio->mixedFrames_ = frames;
  audio->render(reinterpret_cast<float*>(stream), frames);
}

void SdlAudio::render(float* out, int frames) {
  const std::size_t count = static_cast<std::size_t>(frames) * kChannels;
  std::fill(out, out + count, 0.0f);
  if (scratch_.size() < count) scratch_.resize(count);
  for (auto& v : voices_) {
    if (!v->samples && !v->reader && !v->done) {
      v->reader = SoundReader::open(v->file, options_.rate, nullptr);
      if (!v->reader || (v->at > 0 && !v->reader->seek(v->at))) v->done = true;
    }
    int filled = 0;
    v->mixed = true;
    while (filled < frames && !v->done) {
      int n = 0;
      float* into = scratch_.data() + static_cast<std::size_t>(filled) * kChannels;
      if (v->samples) {
        const auto total = static_cast<std::int64_t>(v->samples->size() / kChannels);
        n = static_cast<int>(std::clamp<std::int64_t>(total - v->at, 0, frames - filled));
        std::copy_n(v->samples->data() + v->at * kChannels, static_cast<std::size_t>(n) * kChannels, into);
      } else {
        n = v->reader->read(into, frames - filled);
      }
      v->at += n;
      filled += n;
      if (filled < frames) {
        if (!v->loop || v->at == 0) {
          v->done = true;
        } else {
          v->at = 0;
          if (v->reader && !v->reader->seek(0)) v->done = true;
        }
      }
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(filled) * kChannels; ++i) out[i] += gain_ * scratch_[i];
  }
  for (std::size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace rt::sdl
