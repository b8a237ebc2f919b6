#include "runtime/sdl/audio.h"

#include "runtime/log.h"
#include "runtime/sdl/asset_path.h"

namespace rt::sdl {

namespace {
constexpr int kChannels = 32;
}

SdlAudio::SdlAudio(std::filesystem::path root) : root_(std::move(root)) {
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      logError("audio", std::string("no sound: ") + SDL_GetError());
      return;
    }
    initedSubsystem_ = true;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    logError("audio", std::string("no sound: ") + Mix_GetError());
    return;
  }
  open_ = true;
  Mix_AllocateChannels(kChannels);
  channels_.resize(kChannels);
  int freq = 0;
  Uint16 format = 0;
  int chans = 0;
  Mix_QuerySpec(&freq, &format, &chans);
  frequency_ = freq;
  frameBytes_ = chans * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
}

SdlAudio::~SdlAudio() {
  if (open_) {
    Mix_HaltChannel(-1);
    for (auto& use : channels_) {
      if (use.offsetChunk) Mix_FreeChunk(use.offsetChunk);
    }
    for (auto& [name, c] : chunks_) {
      if (c) Mix_FreeChunk(c);
    }
    Mix_CloseAudio();
  }
  if (initedSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::chunk(std::string_view sound) {
  std::string key(sound);
  auto it = chunks_.find(key);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* made = nullptr;
  auto file = resolveAsset(root_, {}, sound);
  if (file) {
    bool hasExtension = file->has_extension();
    for (const char* ext : {"", ".ogg", ".wav"}) {
      if (*ext && hasExtension) break;
      std::string path = file->string() + ext;
      made = Mix_LoadWAV(path.c_str());
      if (made) break;
    }
  }
  // An unknown sound is remembered too, so it is looked for once.
  if (!made) logError("audio", "cannot load the sound " + key);
  chunks_.emplace(key, made);
  return made;
}

std::uint32_t SdlAudio::start(std::string_view sound, int offsetMs, bool loop) {
  if (!open_) return 0;
  Mix_Chunk* whole = chunk(sound);
  if (!whole) return 0;
  Mix_Chunk* offsetChunk = nullptr;
  Mix_Chunk* play = whole;
  if (offsetMs > 0 && frameBytes_ > 0) {
    // A chunk over the same decoded buffer from a whole sample frame on; it
    // does not own the buffer.
    Uint64 at = static_cast<Uint64>(offsetMs) * static_cast<Uint64>(frequency_) / 1000 *
                static_cast<Uint64>(frameBytes_);
    if (at >= whole->alen) return 0;
    offsetChunk = Mix_QuickLoad_RAW(whole->abuf + at, static_cast<Uint32>(whole->alen - at));
    if (!offsetChunk) return 0;
    play = offsetChunk;
  }
  int ch = Mix_PlayChannel(-1, play, loop ? -1 : 0);
  if (ch < 0 || ch >= static_cast<int>(channels_.size())) {
    if (offsetChunk) Mix_FreeChunk(offsetChunk);
    return 0;
  }
  ChannelUse& use = channels_[static_cast<std::size_t>(ch)];
  if (use.offsetChunk) Mix_FreeChunk(use.offsetChunk);
  use.handle = next_++;
  use.offsetChunk = offsetChunk;
  Mix_Volume(ch, static_cast<int>(gain_ * MIX_MAX_VOLUME));
  return use.handle;
}

int SdlAudio::channelOf(std::uint32_t handle) const {
  if (handle == 0) return -1;
  for (std::size_t i = 0; i < channels_.size(); ++i) {
    if (channels_[i].handle == handle) return static_cast<int>(i);
  }
  return -1;
}

void SdlAudio::stop(std::uint32_t handle) {
  int ch = channelOf(handle);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  channels_[static_cast<std::size_t>(ch)].handle = 0;
}

bool SdlAudio::sounding(std::uint32_t handle) const {
  int ch = channelOf(handle);
  return ch >= 0 && Mix_Playing(ch) != 0;
}

void SdlAudio::setGain(double gain) {
  gain_ = gain < 0 ? 0 : gain > 1 ? 1 : gain;
  if (open_) Mix_Volume(-1, static_cast<int>(gain_ * MIX_MAX_VOLUME));
}

}  // namespace rt::sdl
