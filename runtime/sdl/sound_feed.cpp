/*
 * Decodes a sound ahead of its playback and hands the frames to the audio callback without a lock.
 * step(), driven by run() or pump(), moves state_ from lookup to streaming to an end state and
 * fills a ring of chunks, which take() drains. The two sides share atomic counters: tail_
 * publishes filled chunks, head_ gives slots back, and taken_ tells the reads where the voice is.
 * What a state promises, such as found_ or failure_, is written before state_ is stored.
 */
#include "runtime/sdl/sound_feed.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "runtime/sdl/audio_stream.h"

namespace rt::sdl {

std::string notAReadableFile(const std::filesystem::path& path) {
  struct stat st {};
  // stat() follows symbolic links, so a link is judged by its target. Errors other than a loop
  // give an empty answer, and openFile() names them from its own stat().
  if (::stat(path.c_str(), &st) != 0) return errno == ELOOP ? "a symbolic link loop" : "";
  if (S_ISDIR(st.st_mode)) return "a directory";
  if (S_ISFIFO(st.st_mode)) return "a FIFO (a named pipe), not a sound file";
  if (S_ISSOCK(st.st_mode)) return "a socket, not a sound file";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device file, not a sound file";
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  if (::access(path.c_str(), R_OK) != 0) return "a file without read permission";
  return "";
}

// state_ tests the member lookup_, which is declared earlier and so already holds the moved
// function.
SoundFeed::SoundFeed(std::filesystem::path file, int rate, std::int64_t from, bool loop, std::function<Found()> lookup)
    : lookup_(std::move(lookup)),
      rate_(rate),
      from_(from),
      loop_(loop),
      state_(lookup_ ? State::kLooking : State::kStreaming) {
  found_.file = std::move(file);
}

// Defined here because the header only declares SoundReader, and unique_ptr needs the whole type
// to delete it.
SoundFeed::~SoundFeed() = default;

bool SoundFeed::startThread(const std::shared_ptr<SoundFeed>& feed) {
  try {
    feed->threaded_ = true;
    // The lambda's shared_ptr keeps the feed alive after the detach. If the thread cannot be made,
    // threaded_ goes back to false, so waitEnded() does not wait for it.
    std::thread([feed] { feed->run(); }).detach();
    return true;
  } catch (...) {
    feed->threaded_ = false;
    return false;
  }
}

void SoundFeed::run() {
  while (!stopped_.load()) {
    if (step()) continue;
    const State s = state();
    if (s != State::kStreaming && s != State::kLooking) break;
    std::unique_lock lock(m_);
    // take() does not notify, so a full queue is looked at again every 50 ms, well within the 32 *
    // 1024 frames it holds. stop() cuts the wait short.
    wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopped_.load(); });
  }
  // The reader goes before threadEnded_ is set, so whoever waited for the end finds it already
  // destroyed.
  reader_.reset();
  {
    std::lock_guard lock(m_);
    threadEnded_ = true;
  }
  wake_.notify_all();
}

void SoundFeed::pump(int frames) {
  // With 2048 frames asked and none taken, nextStream_ goes 0, 1024, 2048 and the loop stops. A
  // full queue or an end state stops it sooner.
  while (nextStream_ - taken_.load(std::memory_order_acquire) < frames && step()) {
  }
}

void SoundFeed::stop() {
  {
    std::lock_guard lock(m_);
    // Set under the lock, so the change cannot fall between run()'s test of stopped_ and its
    // sleep, where the wake-up would be lost.
    stopped_ = true;
  }
  wake_.notify_all();
}

bool SoundFeed::waitEnded(int ms) {
  if (!threaded_) return true;
  std::unique_lock lock(m_);
  return wake_.wait_for(lock, std::chrono::milliseconds(std::max(ms, 0)), [this] { return threadEnded_; });
}

void SoundFeed::fail(std::string why) {
  reader_.reset();
  failure_ = std::move(why);
  state_.store(State::kFailed, std::memory_order_release);
}

bool SoundFeed::openFile() {
  const std::filesystem::path& file = found_.file;
  // Tested before the open because opening a FIFO can block until a writer comes.
  if (const std::string what = notAReadableFile(file); !what.empty()) {
    fail("is " + what);
    return false;
  }
  struct stat before {};
  if (::stat(file.c_str(), &before) != 0) {
    fail(errno == ENOENT ? "was deleted" : std::string("can no longer be read: ") + std::strerror(errno));
    return false;
  }
  std::string why;
  reader_ = SoundReader::open(file, rate_, &why);
  if (!reader_) {
    fail("is " + why);
    return false;
  }
  opened_ = {before.st_dev, before.st_ino, before.st_size, before.st_mtim};
  // Opened while it was being replaced: what was opened may not be what stands there.
  if (!unchanged()) return false;
  try {
    // Sized before the first store to tail_; take() reads no chunk while head and tail are equal.
    chunks_.resize(kChunks);
  } catch (...) {
    fail("cannot be read: out of memory");
    return false;
  }
  // Reads that start after the voice has begun start a little ahead of it.
  const std::int64_t taken = taken_.load(std::memory_order_acquire);
  // The lead is 50 ms: at 48000 Hz with 4800 frames taken, reading starts at stream frame 7200,
  // and take() fills the gap with silence.
  nextStream_ = taken > 0 ? taken + rate_ / 20 : 0;
  nextSound_ = from_ + nextStream_;
  if (loop_ && reader_->frames() > 0) nextSound_ %= reader_->frames();
  if (nextSound_ > 0 && !reader_->seek(nextSound_)) {
    reader_.reset();
    state_.store(State::kEnded, std::memory_order_release);
    return false;
  }
  return true;
}

bool SoundFeed::unchanged() {
  struct stat now {};
  if (::stat(found_.file.c_str(), &now) != 0) {
    fail(errno == ENOENT ? "was deleted" : std::string("can no longer be read: ") + std::strerror(errno));
    return false;
  }
  // Identity comes first, since sizes of two different files say nothing. A rename over the path
  // changes the inode, while a write in place shows in the size or time.
  if (now.st_dev != opened_.dev || now.st_ino != opened_.ino) {
    fail("was replaced by another file");
  } else if (now.st_size < opened_.size) {
    fail("was cut short");
  } else if (now.st_size != opened_.size || now.st_mtim.tv_sec != opened_.mtime.tv_sec ||
             now.st_mtim.tv_nsec != opened_.mtime.tv_nsec) {
    fail("was written over");
  } else {
    return true;
  }
  return false;
}

bool SoundFeed::step() {
  if (stopped_.load()) return false;
  const State s = state();
  if (s == State::kLooking) {
    try {
      found_ = lookup_();
    } catch (...) {
      found_ = {};
      found_.why = "out of memory";
    }
    // Decoded samples win over a file. A lookup that threw left both empty, so it ends as kMissing
    // with its reason.
    const State next = found_.samples ? State::kKept : found_.file.empty() ? State::kMissing : State::kStreaming;
    state_.store(next, std::memory_order_release);
    return next == State::kStreaming;
  }
  if (s != State::kStreaming) return false;
  if (!reader_ && !openFile()) return false;
  // Acquire pairs with the store in take(), so a slot is filled again only after its samples were
  // copied out. tail_ is stored by this side alone and can be read relaxed.
  const std::uint64_t head = head_.load(std::memory_order_acquire);
  const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
  if (tail - head >= kChunks) return false;
  const std::int64_t taken = taken_.load(std::memory_order_acquire);
  if (nextStream_ < taken) {
    // The voice has passed what was read: read on from a little ahead of it.
    const std::int64_t skip = taken + rate_ / 20 - nextStream_;
    nextStream_ += skip;
    nextSound_ += skip;
    const std::int64_t length = loopFrames_ > 0 ? loopFrames_ : reader_->frames();
    if (loop_ && length > 0) nextSound_ %= length;
    if (!reader_->seek(nextSound_)) {
      reader_.reset();
      state_.store(State::kEnded, std::memory_order_release);
      return false;
    }
  }
  Chunk& c = chunks_[tail % kChunks];
  const int n = reader_->read(c.samples.data(), kChunkFrames);
  // What was read after the file changed is not its sound.
  if (!unchanged()) return false;
  if (n > 0) {
    c.streamAt = nextStream_;
    c.soundAt = nextSound_;
    c.frames = n;
    // Publishes the chunk, so its fields must be complete by now. Returning before this line
    // leaves the slot unseen by take().
    tail_.store(tail + 1, std::memory_order_release);
    nextStream_ += n;
    nextSound_ += n;
  }
  if (n == kChunkFrames) return true;
  // A sound of 2500 frames reads as 1024, 1024 and 452, and 2500 is kept as its measured length.
  // An empty one leaves nextSound_ at 0 and ends instead of looping forever.
  if (loop_ && nextSound_ > 0 && reader_->seek(0)) {
    loopFrames_ = nextSound_;
    nextSound_ = 0;
    return true;
  }
  reader_.reset();
  state_.store(State::kEnded, std::memory_order_release);
  return false;
}

int SoundFeed::take(float* out, int frames, std::int64_t& soundAt, int& real) {
  // The state first: once it says the reads ended, the queue holds all there is.
  const State s = state();
  std::uint64_t head = head_.load(std::memory_order_relaxed);
  const std::uint64_t tail = tail_.load(std::memory_order_acquire);
  int got = 0;
  auto silence = [&](int n) {
    std::fill_n(out + static_cast<std::ptrdiff_t>(got) * 2, static_cast<std::size_t>(n) * 2, 0.0f);
    got += n;
    takenLocal_ += n;
    soundAt += n;
  };
  while (got < frames) {
    if (head == tail) {
      // At kEnded the short count tells the caller the sound is over. In other states, failure
      // included, the rest is filled with silence.
      if (s != State::kEnded) silence(frames - got);
      break;
    }
    const Chunk& c = chunks_[head % kChunks];
    // Chunks wholly behind the voice are dropped: one at 1024 with 1024 frames goes once
    // takenLocal_ reaches 2048.
    if (c.streamAt + c.frames <= takenLocal_) {
      ++head;
      continue;
    }
    if (c.streamAt > takenLocal_) {
      silence(static_cast<int>(std::min<std::int64_t>(frames - got, c.streamAt - takenLocal_)));
      continue;
    }
    // With takenLocal_ 1500 and a chunk at 1024, copying starts at its frame 476 and 548 frames
    // remain.
    const auto from = static_cast<int>(takenLocal_ - c.streamAt);
    const int n = std::min(frames - got, c.frames - from);
    std::copy_n(c.samples.data() + static_cast<std::ptrdiff_t>(from) * 2, static_cast<std::size_t>(n) * 2,
                out + static_cast<std::ptrdiff_t>(got) * 2);
    got += n;
    real += n;
    takenLocal_ += n;
    soundAt = c.soundAt + from + n;
    if (from + n == c.frames) ++head;
  }
  // Stored after the copying, since it lets step() overwrite the slots passed.
  head_.store(head, std::memory_order_release);
  taken_.store(takenLocal_, std::memory_order_release);
  return got;
}

}  // namespace rt::sdl
