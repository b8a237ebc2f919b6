#pragma once
// The mixer's backend on SDL2_mixer: content-relative sound files (tried as
// named, then with .ogg and .wav), loaded once and kept, played on mixer
// channels. When the audio device cannot open, it plays nothing and every
// start fails quietly, as with no sound at all.

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/mixer.h"

namespace rt::sdl {

class SdlAudio final : public AudioBackend {
 public:
  // Sounds resolve under root; opening the device is tried at once.
  explicit SdlAudio(std::filesystem::path root);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // False when the device did not open (the backend is then silent).
  bool open() const { return open_; }

  std::uint32_t start(std::string_view sound, int offsetMs, bool loop) override;
  void stop(std::uint32_t handle) override;
  bool sounding(std::uint32_t handle) const override;
  void setGain(double gain) override;

 private:
  Mix_Chunk* chunk(std::string_view sound);
  int channelOf(std::uint32_t handle) const;

  std::filesystem::path root_;
  bool initedSubsystem_ = false;
  bool open_ = false;
  int frequency_ = 0;
  int frameBytes_ = 0;
  double gain_ = 1;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;
  // Which handle plays on each channel, with the offset chunk it plays from.
  struct ChannelUse {
    std::uint32_t handle = 0;
    Mix_Chunk* offsetChunk = nullptr;
  };
  std::vector<ChannelUse> channels_;
  std::uint32_t next_ = 1;
};

}  // namespace rt::sdl
