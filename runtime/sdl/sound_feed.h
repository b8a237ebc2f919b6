#pragma once
// One voice's sound, read ahead of the voice. A thread of the feed's own (or,
// without one, the caller of pump()) looks the sound up, opens its file,
// seeks and decodes into a queue of chunks; the audio callback takes what has
// been read and never waits for more. Where reads have fallen behind the
// voice is silent and keeps its time: the reads skip ahead to where it is.
// While it plays the file is watched: once it is gone, replaced or rewritten
// (its device, inode, size or modification time differ from when it was
// opened) nothing more of it is read, and the feed fails with a reason.

#include <sys/stat.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace rt::sdl {

class SoundReader;

// What stands at `path` when it is no regular file one can read ("a
// directory", "a FIFO", ...); empty for a readable file, and for nothing there.
std::string notAReadableFile(const std::filesystem::path& path);

class SoundFeed {
 public:
  // What a lookup found: a short sound decoded whole (`samples`), a file to
  // stream, or nothing (with why).
  struct Found {
    std::filesystem::path file;
    std::int64_t frames = 0;
    std::shared_ptr<const std::vector<float>> samples;
    std::string why;
    // The line naming both files where a name has an .ogg and a .wav; empty otherwise.
    std::string both;
  };
  enum class State { kLooking, kKept, kStreaming, kEnded, kFailed, kMissing };

  // Streams `file` from output frame `from`; with a lookup, finds the sound first.
  SoundFeed(std::filesystem::path file, int rate, std::int64_t from, bool loop,
            std::function<Found()> lookup = nullptr);
  ~SoundFeed();
  SoundFeed(const SoundFeed&) = delete;
  SoundFeed& operator=(const SoundFeed&) = delete;

  // Runs the reads on a thread of their own, which keeps the feed alive until
  // it ends (stopped, at the end of the sound, or failed).
  static bool startThread(const std::shared_ptr<SoundFeed>& feed);
  // Reads on the caller's thread until `frames` frames past what has been taken are queued.
  void pump(int frames);
  // Asks the reads to end (any thread); a read under way finishes first.
  void stop();
  // Waits up to `ms` for the feed's thread to end; false if it is still in a read.
  bool waitEnded(int ms);

  State state() const { return state_.load(std::memory_order_acquire); }
  // What the lookup found; valid once state() is no longer kLooking.
  const Found& found() const { return found_; }
  // Why reading failed (state() kFailed): "was deleted", "is a FIFO", ...
  const std::string& failure() const { return failure_; }

  // For the audio callback: fills `frames` stereo frames into out, zeros
  // where nothing has been read; `soundAt` follows the sound's position.
  // Returns the frames filled (fewer at the end of the sound) and adds the
  // frames of them that were read to `real`.
  int take(float* out, int frames, std::int64_t& soundAt, int& real);

 private:
  static constexpr int kChunkFrames = 1024;
  static constexpr int kChunks = 32;  // 0.68 s at 48 kHz
  struct Chunk {
    std::int64_t streamAt = 0;  // frames since the voice's start
    std::int64_t soundAt = 0;   // frames since the sound's start
    int frames = 0;
    std::array<float, kChunkFrames * 2> samples{};
  };
  struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
  };

  void run();
  // One step of reading; false when there is nothing to do now.
  bool step();
  bool openFile();
  bool unchanged();
  void fail(std::string why);

  std::function<Found()> lookup_;
  Found found_;
  int rate_;
  std::int64_t from_;
  bool loop_;
  std::atomic<State> state_;
  std::string failure_;

  // Reader side.
  std::unique_ptr<SoundReader> reader_;
  Identity opened_;
  std::int64_t nextStream_ = 0;
  std::int64_t nextSound_ = 0;
  std::int64_t loopFrames_ = 0;  // a looping sound's length, once read to its end
  std::vector<Chunk> chunks_;
  // The queue: chunks [head, tail) hold frames read and not yet taken.
  std::atomic<std::uint64_t> head_{0};
  std::atomic<std::uint64_t> tail_{0};
  // How far the voice has taken its stream (frames since its start).
  std::atomic<std::int64_t> taken_{0};
  std::int64_t takenLocal_ = 0;  // the audio callback's own copy

  std::mutex m_;
  std::condition_variable wake_;
  std::atomic<bool> stopped_{false};
  bool threaded_ = false;
  bool threadEnded_ = false;
};

}  // namespace rt::sdl
