#include "runtime/sdl/audio.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <set>

#include "runtime/base/log.h"
#include "runtime/sdl/asset_path.h"
#include "runtime/sdl/audio_stream.h"
#include "runtime/sdl/sound_feed.h"

#ifdef CLIENT_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace rt::sdl {

namespace {

constexpr int kChannels = 2;
constexpr int kDeviceFrames = 1024;

// Serialises opening and closing the device between the client's thread and
// the timer that closes an idle one, and tells that timer which backends are
// still alive. The device's own callback never takes it, and the slow part of
// a close runs without it.
std::mutex& deviceMutex() {
  static std::mutex m;
  return m;
}
// Signalled under deviceMutex when a close that ran without it has ended.
std::condition_variable& deviceClosed() {
  static std::condition_variable c;
  return c;
}
std::set<const void*>& liveBackends() {
  static std::set<const void*> live;
  return live;
}

#ifdef CLIENT_HAVE_ALSA
void silentAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

// alsa-lib, which SDL's sound on Linux goes through, prints each step of a
// failed device lookup to standard error on its own (eight lines on a machine
// without a sound card). The failure still reaches us as SDL's error, and the
// backend says it in one line.
void quietAudioLibrary() {
#ifdef CLIENT_HAVE_ALSA
  static std::once_flag once;
  std::call_once(once, [] { snd_lib_error_set_handler(&silentAlsa); });
#endif
}

}  // namespace

struct SdlAudio::Sound {
  std::filesystem::path file;  // empty: no such sound
  std::int64_t frames = 0;
  // The decoded frames, when the sound is short enough to keep; else it streams.
  std::shared_ptr<const std::vector<float>> samples;
  // Its file changed while it played: the next start looks it up again, and
  // says nothing when it finds nothing (that was said).
  bool stale = false;
};

// Looks sounds up on any thread: it holds copies of what it needs.
struct SdlAudio::Finder {
  std::filesystem::path root_;
  Options options_;
  // Fills `made` for the file that plays `name`; leaves it empty (with `why`)
  // when there is none it can play.
  void findSound(std::string_view name, Sound& made, std::string& why) const;
  SoundFeed::Found lookup(const std::string& name) const {
    Sound made;
    SoundFeed::Found found;
    found.why = "no such file";
    try {
      findSound(name, made, found.why);
    } catch (...) {
      made = Sound{};
      found.why = "out of memory";
    }
    found.file = made.file;
    found.frames = made.frames;
    found.samples = made.samples;
    if (auto both = bothSoundFormats(root_, name, made.file)) found.both = std::move(*both);
    return found;
  }
};

struct SdlAudio::Voice {
  std::uint32_t handle = 0;
  std::string name;  // the sound it plays, for the log when it fails
  std::shared_ptr<const std::vector<float>> samples;
  // Reads the sound ahead of the mix (and first looks it up, when it was not
  // known); none for a kept sound.
  std::shared_ptr<SoundFeed> feed;
  std::int64_t at = 0;  // the output frame reached, counted from the sound's start
  bool loop = false;
  bool done = false;
  bool mixed = false;  // a mix has taken frames of it
  // Fades in output frames: how far the fade-in has come (it starts at 0 for
  // a voice started inside its sound), and what is left of the fade-out of a
  // cut voice (-1 while not cut).
  int fadedIn = 0;
  int fadeOutLeft = -1;
  bool failed = false;  // decoding threw; the client's thread logs it
  // Set by the mix: frames of silence in a row for want of reads, whether
  // that has become a stall, and whether frames read have been mixed.
  std::int64_t starved = 0;
  bool stalled = false;
  bool heard = false;
  // Kept by the client's thread: the voice was cut, its failure was said, and
  // what the feed's lookup found was taken in.
  bool cut = false;
  bool saidFailure = false;
  bool lookupKept = false;
};

SdlAudio::SdlAudio(std::filesystem::path root) : SdlAudio(std::move(root), Options{}) {}

SdlAudio::SdlAudio(std::filesystem::path root, Options options)
    : root_(std::move(root)), options_(options), finder_(std::make_shared<Finder>(Finder{root_, options_})) {
  if (!options_.device) {
    available_ = true;
    return;
  }
  quietAudioLibrary();
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      logError("audio", std::string("no sound: ") + SDL_GetError());
      return;
    }
    initedSubsystem_ = true;
  }
  std::unique_lock lock(deviceMutex());
  liveBackends().insert(this);
  if (!openDevice()) {
    logError("audio", std::string("no sound: ") + SDL_GetError());
    liveBackends().erase(this);
    lock.unlock();
    // Nothing will play: SDL's audio (and its device watcher) stops here.
    if (initedSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initedSubsystem_ = false;
    return;
  }
  available_ = true;
}

SdlAudio::~SdlAudio() {
  // Reads under way end by themselves; one blocked in its file is not waited
  // for past a moment (its thread holds only its own feed).
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  for (const auto& v : voices_) {
    if (v->feed) v->feed->stop();
  }
  for (const auto& v : voices_) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (v->feed) v->feed->waitEnded(static_cast<int>(left.count()));
  }
  {
    std::unique_lock lock(deviceMutex());
    liveBackends().erase(this);
    deviceClosed().wait(lock, [this] { return !closing_; });
    if (idleTimer_) SDL_RemoveTimer(idleTimer_);
    idleTimer_ = 0;
    closeDevice();
  }
  voices_.clear();
  if (initedSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::uint64_t SdlAudio::now() const { return options_.clockMs ? options_.clockMs() : SDL_GetTicks64(); }

bool SdlAudio::openDevice() {
  ++tries_;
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
  soundedAt_ = now();
  idleTimer_ = SDL_AddTimer(static_cast<Uint32>(std::max(options_.idleCloseMs, 1)), &SdlAudio::idleCheck, this);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::closeDevice() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

// Closes the device once nothing has sounded for idleCloseMs. The device is
// paused under its lock first, so its callback never runs again, and it is
// taken from the backend under the device mutex; the close itself, which
// waits for the device's thread, runs after both are released.
Uint32 SdlAudio::idleCheck(Uint32, void* self) {
  std::unique_lock lock(deviceMutex());
  if (!liveBackends().count(self)) return 0;
  auto* audio = static_cast<SdlAudio*>(self);
  const SDL_AudioDeviceID device = audio->device_;
  if (device == 0) {
    audio->idleTimer_ = 0;
    return 0;
  }
  const auto idle = static_cast<std::uint64_t>(std::max(audio->options_.idleCloseMs, 1));
  SDL_LockAudioDevice(device);
  const bool busy = std::any_of(audio->voices_.begin(), audio->voices_.end(), [](const auto& v) { return !v->done; });
  const std::uint64_t at = audio->now();
  const std::uint64_t quiet = busy || at < audio->soundedAt_ ? 0 : at - audio->soundedAt_;
  if (quiet < idle) {
    SDL_UnlockAudioDevice(device);
    return static_cast<Uint32>(idle - quiet);
  }
  SDL_PauseAudioDevice(device, 1);
  SDL_UnlockAudioDevice(device);
  audio->device_ = 0;
  audio->idleTimer_ = 0;
  audio->closing_ = true;
  lock.unlock();
  SDL_CloseAudioDevice(device);
  lock.lock();
  audio->closing_ = false;
  deviceClosed().notify_all();
  return 0;
}

bool SdlAudio::deviceOpen() const {
  std::lock_guard lock(deviceMutex());
  return device_ != 0 || closing_;
}

int SdlAudio::openTries() const {
  std::lock_guard lock(deviceMutex());
  return tries_;
}

SdlAudio::Sound* SdlAudio::sound(std::string_view name) {
  if (Sound* s = known(name)) return s;
  const std::string key(name);
  return remember(key, finder_->lookup(key));
}

SdlAudio::Sound* SdlAudio::remember(const std::string& name, const SoundFeed::Found& found) const {
  auto& kept = sounds_[name];
  const bool stale = kept && kept->stale;
  // An unknown or unplayable sound is remembered too, so it is looked for
  // once; one whose file changed is looked for again, without a second line.
  if (found.file.empty() && !stale) logError("audio", "cannot play the sound " + name + ": " + found.why);
  if (!found.both.empty() && !stale) logError("audio", found.both);
  kept = std::make_unique<Sound>();
  kept->file = found.file;
  kept->frames = found.frames;
  kept->samples = found.samples;
  kept->stale = stale && found.file.empty();
  return kept.get();
}

SdlAudio::Sound* SdlAudio::known(std::string_view name) const {
  auto it = sounds_.find(std::string(name));
  return it == sounds_.end() || it->second->stale ? nullptr : it->second.get();
}

void SdlAudio::Finder::findSound(std::string_view name, Sound& made, std::string& why) const {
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
    const std::string what = notAReadableFile(path);
    if (!what.empty() || !std::filesystem::is_regular_file(path, ec)) {
      if (!what.empty()) why = path.string() + " is " + what;
      continue;
    }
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

namespace {
int fadeFrames(int rate) { return std::max(rate * SdlAudio::kFadeMs / 1000, 1); }
}  // namespace

void SdlAudio::markBroken(std::string_view name, std::string_view why) const {
  if (broken_.emplace(name).second)
    logError("audio", "the sound " + std::string(name) + " cannot play: " + std::string(why));
}

std::uint32_t SdlAudio::start(std::string_view name, int offsetMs, bool loop) {
  if (!available_) return 0;
  // A sound that has thrown once is silence from then on, and said once.
  if (broken_.count(name)) return 0;
  try {
    return startVoice(name, offsetMs, loop);
  } catch (const std::exception& e) {
    markBroken(name, e.what());
  } catch (...) {
    markBroken(name, "unknown failure");
  }
  return 0;
}

std::uint32_t SdlAudio::startVoice(std::string_view name, int offsetMs, bool loop) {
  const bool threaded = readsOnThread();
  // With reads on threads, a sound not known yet is looked up by its voice's own.
  Sound* s = threaded ? known(name) : sound(name);
  if (s && s->file.empty()) return 0;
  auto voice = std::make_unique<Voice>();
  voice->name = std::string(name);
  voice->at = static_cast<std::int64_t>(std::max(offsetMs, 0)) * options_.rate / 1000;
  voice->loop = loop;
  if (s && voice->at >= s->frames) return 0;
  // From its start a sound is heard as it was made; from inside it, it fades in.
  voice->fadedIn = voice->at > 0 ? 0 : fadeFrames(options_.rate);
  if (s) {
    voice->samples = s->samples;
    if (!s->samples) voice->feed = std::make_shared<SoundFeed>(s->file, options_.rate, voice->at, loop);
  } else {
    voice->feed = std::make_shared<SoundFeed>(std::filesystem::path{}, options_.rate, voice->at, loop,
                                              [finder = finder_, key = voice->name] { return finder->lookup(key); });
  }
  // The reads start once the voice is sure to be mixed.
  auto startReads = [&] { return !voice->feed || !threaded || SoundFeed::startThread(voice->feed); };
  voice->handle = next_++;
  if (next_ == 0) next_ = 1;
  const std::uint32_t handle = voice->handle;
  if (!options_.device) {
    if (!startReads()) return 0;
    voices_.push_back(std::move(voice));
    return handle;
  }
  std::unique_lock lock(deviceMutex());
  // A close in flight ends first: SDL's simplest drivers hold one device at a
  // time. It only happens to a start that comes after a second of silence.
  deviceClosed().wait(lock, [this] { return !closing_; });
  if (device_ == 0) {
    const std::uint64_t at = now();
    if (at < nextTryAt_) return 0;
    if (!openDevice()) {
      nextTryAt_ = at + kRetryOpenMs;
      if (!warnedNoDevice_) logError("audio", std::string("cannot open the sound device: ") + SDL_GetError());
      warnedNoDevice_ = true;
      return 0;
    }
  }
  warnedNoDevice_ = false;
  if (!startReads()) return 0;
  SDL_LockAudioDevice(device_);
  voices_.push_back(std::move(voice));
  soundedAt_ = now();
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

// A voice still heard as itself: not ended, and not fading out after a cut.
bool live(const auto& v, std::uint32_t handle) { return v->handle == handle && !v->done && v->fadeOutLeft < 0; }
}  // namespace

void SdlAudio::stop(std::uint32_t handle) {
  if (handle == 0) return;
  std::unique_ptr<Voice> gone;
  {
    VoiceLock lock(options_.device, device_);
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const auto& v) { return live(v, handle); });
    if (it == voices_.end()) return;
    if ((*it)->mixed) {
      // Heard already: it fades out over the next mixes, then ends.
      (*it)->fadeOutLeft = fadeFrames(options_.rate);
      (*it)->cut = true;
      return;
    }
    gone = std::move(*it);
    voices_.erase(it);
  }
  if (gone->feed) gone->feed->stop();
}

void SdlAudio::reap() const {
  std::vector<std::unique_ptr<Voice>> gone;
  // Copies of what the mix keeps of each voice's reads, said once unlocked.
  struct Reads {
    Voice* voice;
    bool stalled;
    bool heard;
  };
  std::vector<Reads> reads;
  bool lost = false;
  {
    VoiceLock lock(options_.device, device_);
    // A device that has stopped taking sound never calls the mix again.
    if (options_.device && device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) {
      lost = !warnedLost_;
      warnedLost_ = true;
      for (auto& v : voices_) v->done = true;
    }
    for (auto& v : voices_) {
      if (v->feed) reads.push_back({v.get(), v->stalled, v->heard});
    }
    for (auto& v : voices_) {
      if (v->done) gone.push_back(std::move(v));
    }
    std::erase_if(voices_, [](const auto& v) { return !v; });
  }
  if (lost) logError("audio", "the sound device stopped taking sound (it is gone, or its writes fail); the client plays on silent");
  for (const Reads& r : reads) sayAndKeep(*r.voice, r.stalled, r.heard);
  for (const auto& v : gone) {
    if (v->feed) v->feed->stop();
    if (v->failed) markBroken(v->name, "its decoding failed");
  }
}

void SdlAudio::sayAndKeep(Voice& v, bool stalled, bool heard) const {
  const SoundFeed& feed = *v.feed;
  const SoundFeed::State state = feed.state();
  // The lookup fills in the file on the feed's thread; until then it is the sound's name.
  const std::string file = state == SoundFeed::State::kLooking ? v.name : feed.found().file.string();
  if (!v.lookupKept && state != SoundFeed::State::kLooking) {
    v.lookupKept = true;
    // The first of the voices that looked it up says what it found.
    if (!known(v.name)) remember(v.name, feed.found());
  }
  if (v.cut) return;
  // Said per sound, not per voice: the voices that start again while its
  // reads are slow add nothing.
  if (stalled && stalledSounds_.insert(v.name).second) {
    logError("audio", "the sound " + v.name + ": " + file + " stalls (its reads are too slow); silent until they come back");
  } else if (!stalled && heard && stalledSounds_.erase(v.name)) {
    logError("audio", "the sound " + v.name + ": " + file + " plays again (its reads are in time)");
  }
  if (state == SoundFeed::State::kFailed && !v.saidFailure) {
    // Said once; the next start looks for the sound again.
    v.saidFailure = true;
    logError("audio", "the sound " + v.name + " stops: " + file + " " + feed.failure());
    auto it = sounds_.find(v.name);
    if (it != sounds_.end() && !it->second->samples) it->second->stale = true;
  }
}

bool SdlAudio::sounding(std::uint32_t handle) const {
  if (handle == 0) return false;
  reap();
  VoiceLock lock(options_.device, device_);
  return std::any_of(voices_.begin(), voices_.end(), [&](const auto& v) { return live(v, handle); });
}

std::optional<int> SdlAudio::playedMs(std::uint32_t handle) const {
  VoiceLock lock(options_.device, device_);
  for (const auto& v : voices_) {
    if (!live(v, handle)) continue;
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
  bool sounded = false;
  const bool inlineReads = !readsOnThread();
  for (auto& v : voices_) {
    if (v->done) continue;
    sounded = true;
    if (inlineReads && v->feed) v->feed->pump(frames);
    // Nothing thrown leaves the mix (the device's thread runs it): the voice
    // ends, and the client's thread logs its sound when it reaps it.
    try {
      mix(*v, out, frames);
    } catch (...) {
      v->failed = true;
      v->done = true;
    }
  }
  if (sounded && options_.device) soundedAt_ = now();
  for (std::size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// Adds up to `frames` frames of one voice to out, with its fades and the gain.
// Only what the voice's feed has read is mixed: nothing here waits on a file.
void SdlAudio::mix(Voice& v, float* out, int frames) {
  const int fade = fadeFrames(options_.rate);
  if (!v.samples && v.feed) {
    switch (v.feed->state()) {
      case SoundFeed::State::kKept:
        v.samples = v.feed->found().samples;
        break;
      case SoundFeed::State::kMissing:
        v.done = true;
        return;
      case SoundFeed::State::kFailed:
        // What is left of it fades out; the client's thread says why.
        if (!v.mixed) {
          v.done = true;
          return;
        }
        if (v.fadeOutLeft < 0) v.fadeOutLeft = fade;
        break;
      default:
        break;
    }
  }
  const int want = v.fadeOutLeft >= 0 ? std::min(frames, v.fadeOutLeft) : frames;
  int filled = 0;
  int real = 0;
  v.mixed = true;
  while (filled < want && !v.done) {
    const int ask = want - filled;
    int n = 0;
    float* into = scratch_.data() + static_cast<std::size_t>(filled) * kChannels;
    if (v.samples) {
      const auto total = static_cast<std::int64_t>(v.samples->size() / kChannels);
      n = static_cast<int>(std::clamp<std::int64_t>(total - v.at, 0, ask));
      std::copy_n(v.samples->data() + v.at * kChannels, static_cast<std::size_t>(n) * kChannels, into);
      v.at += n;
      real += n;
    } else {
      n = v.feed->take(into, ask, v.at, real);
    }
    filled += n;
    if (n < ask) {
      // A streamed sound's reads loop it themselves.
      if (!v.samples || !v.loop || v.at == 0) {
        v.done = true;
      } else {
        v.at = 0;
      }
    }
  }
  // Reads behind for a tenth of a second make a stall; the first frames read
  // after it fade in.
  if (real > 0) {
    if (v.starved > 0) v.fadedIn = 0;
    v.heard = true;
    v.stalled = false;
    v.starved = 0;
  } else if (!v.done) {
    v.starved += filled;
    if (v.starved >= options_.rate / 10) v.stalled = true;
  }
  // Linear ramps: a fade-out and a fade-in that start together sum to one.
  for (int i = 0; i < filled; ++i) {
    float g = gain_;
    if (v.fadedIn < fade) g *= static_cast<float>(v.fadedIn++) / static_cast<float>(fade);
    if (v.fadeOutLeft >= 0) g *= static_cast<float>(v.fadeOutLeft--) / static_cast<float>(fade);
    out[2 * i] += g * scratch_[2 * static_cast<std::size_t>(i)];
    out[2 * i + 1] += g * scratch_[2 * static_cast<std::size_t>(i) + 1];
  }
  if (v.fadeOutLeft == 0) v.done = true;
}

}  // namespace rt::sdl
