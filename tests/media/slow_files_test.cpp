// Sound files that turn slow, stall or become a FIFO while a clip plays them
// on a real audio thread (SDL's disk driver): the client's thread never waits
// on them, the clip keeps its time, and the sound comes back with its reads.
//
// The slow reads are made inside this program: it defines fread, which SDL's
// file streams and libvorbisfile reach through the dynamic linker, and holds
// back the reads of files in a folder named "slow". A FIFO cannot stand in
// for a slow file (a sound that is no regular file is never read), and a slow
// disk or a network share needs root.

#include <gtest/gtest.h>

#include <SDL.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/display/clip.h"
#include "runtime/base/log.h"
#include "runtime/sdl/audio.h"
#include "runtime/display/stage.h"
#include "tests/media/ear.h"
#include "tests/table_rows.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How reads of the slow folder's files behave now.
std::atomic<int> delayMs{0};       // each read waits this long
std::atomic<Clock::rep> stallUntil{0};  // reads wait until then (a share that stalls)
std::atomic<bool> blocked{false};  // reads wait until this is cleared
std::atomic<int> readsWaiting{0};

bool inSlowFolder(std::FILE* f) {
  char link[64];
  char target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", ::fileno(f));
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  if (n <= 0) return false;
  target[n] = '\0';
  return std::strstr(target, "/slow/") != nullptr;
}

void holdBack(std::FILE* f) {
  if (delayMs == 0 && stallUntil == 0 && !blocked) return;
  if (!inSlowFolder(f)) return;
  ++readsWaiting;
  std::this_thread::sleep_until(Clock::time_point(Clock::duration(stallUntil.load())));
  if (const int delay = delayMs.load()) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  while (blocked) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  --readsWaiting;
}

}  // namespace

extern "C" std::size_t fread(void* into, std::size_t size, std::size_t count, std::FILE* f) {
  using Read = std::size_t (*)(void*, std::size_t, std::size_t, std::FILE*);
  static const Read real = reinterpret_cast<Read>(::dlsym(RTLD_NEXT, "fread"));
  holdBack(f);
  return real(into, size, count, f);
}

namespace {

// True when a heard frame code names `frame`, give or take `slack` frames. A
// window that is not aligned to the sound's frames may hear the low code of
// one frame with the high code of the next, so each code is matched alone.
bool heardNear(int heard, int frame, int slack) {
  if (heard < 0) return false;
  bool low = false;
  bool high = false;
  for (int f = frame - slack; f <= frame + slack; ++f) {
    low = low || heard % 8 == ((f % 8) + 8) % 8;
    high = high || heard / 8 == ((f / 8) % 16 + 16) % 16;
  }
  return low && high;
}

// Ends the program when the client's thread has been stuck for a minute, so
// a frozen client fails the test instead of hanging it.
class Watchdog {
 public:
  Watchdog()
      : thread_([this] {
          std::unique_lock lock(m_);
          if (!done_.wait_for(lock, std::chrono::seconds(60), [this] { return over_; })) {
            std::fprintf(stderr, "the client's thread has been stuck for a minute\n");
            std::_Exit(1);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(m_);
      over_ = true;
    }
    done_.notify_all();
    thread_.join();
  }

 private:
  std::mutex m_;
  std::condition_variable done_;
  bool over_ = false;
  std::thread thread_;
};

struct SlowFiles : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("slow-files-" + std::to_string(::getpid()));
  fs::path sounds = dir / "slow";
  fs::path talk = sounds / "talk.wav";
  fs::path device = dir / "device.raw";

  void SetUp() override {
    fs::create_directories(sounds);
    ear::writeWav(talk, ear::frameCoded(40, ear::kRate), ear::kRate);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", device.c_str(), 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_TIMER), 0) << SDL_GetError();
  }
  void TearDown() override {
    delayMs = 0;
    stallUntil = 0;
    blocked = false;
    SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_TIMER);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // The frame of the talk the device played last, as it is in the file now.
  int heardLast() const {
    std::ifstream in(device, std::ios::binary | std::ios::ate);
    const auto bytes = static_cast<std::streamoff>(in.tellg());
    const std::streamoff window = ear::kFrame * 2 * static_cast<std::streamoff>(sizeof(float));
    if (bytes < window) return -1;
    std::vector<float> last(ear::kFrame * 2);
    in.seekg(bytes / (2 * sizeof(float)) * (2 * sizeof(float)) - window);
    in.read(reinterpret_cast<char*>(last.data()), window);
    return ear::heardFrame(last);
  }
};

// A client at 24 frames a second on this thread, over the talk on a clip.
struct Client {
  explicit Client(const fs::path& sounds) : audio(sounds, {.rate = ear::kRate, .device = true}) {
    auto t = std::make_shared<rt::Timeline>();
    t->totalFrames = 1000;
    t->sounds.push_back({"talk", 1, 1000});
    clip = stage.add(std::make_unique<rt::Clip>(t));
    clip->setSoundOwner(1);
    clip->start();
    next = Clock::now();
  }
  // Plays `frames` display frames, each due 1/24 s after the one before.
  void play(int frames) {
    for (int i = 0; i < frames; ++i) {
      std::this_thread::sleep_until(next);
      const auto began = Clock::now();
      late = std::max(late, std::chrono::duration<double, std::milli>(began - next).count());
      stage.tick();
      longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - began).count());
      next += std::chrono::microseconds(41667);
    }
  }
  // Starts the talk again from 24 frames on, as a jump of the clip does.
  void restart() {
    const auto began = Clock::now();
    clip->gotoAndPlay(clip->currentFrame() + 24);
    longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - began).count());
  }
  rt::sdl::SdlAudio audio;
  rt::Mixer mixer{audio};
  rt::Stage stage{rt::Services{&mixer}};
  rt::Clip* clip = nullptr;
  Clock::time_point next;
  double longest = 0;  // the longest call on the client's thread, ms
  double late = 0;     // the latest a frame began after it was due, ms
};

struct Trouble {
  const char* name;
  std::function<void(SlowFiles&)> begin;
  bool restartInside;  // the clip jumps while the trouble lasts
  std::function<void(SlowFiles&)> end;
  bool restartAfter;  // the clip jumps once it is over
  std::vector<std::string> says;  // the log's lines, one each
};

void PrintTo(const Trouble& t, std::ostream* os) { *os << t.name; }

const fs::path kAside = "talk.aside";

const Trouble kTroubles[] = {
    {"a FIFO put where the recording was",
     [](SlowFiles& t) {
       fs::rename(t.talk, t.sounds / kAside);
       ASSERT_EQ(::mkfifo(t.talk.c_str(), 0644), 0);
     },
     true,
     [](SlowFiles& t) {
       fs::remove(t.talk);
       fs::rename(t.sounds / kAside, t.talk);
     },
     true, {"is a FIFO"}},
    {"every read 200 ms slow", [](SlowFiles&) { delayMs = 200; }, true, [](SlowFiles&) { delayMs = 0; }, false,
     {"stalls", "plays again"}},
    {"reads stalled 5 s",
     [](SlowFiles&) { stallUntil = (Clock::now() + std::chrono::seconds(5)).time_since_epoch().count(); }, false,
     [](SlowFiles&) {}, false,
     {"stalls", "plays again"}},
};

struct SlowFileCases : SlowFiles, ::testing::WithParamInterface<Trouble> {};

TEST_P(SlowFileCases, TheClientNeverWaitsAndTheSoundComesBackInStep) {
  Watchdog watchdog;
  const unsigned errorsBefore = rt::errorCount();
  ::testing::internal::CaptureStderr();
  {
    Client client(sounds);
    ASSERT_TRUE(client.audio.open());
    client.play(24);
    GetParam().begin(*this);
    if (GetParam().restartInside) client.restart();
    client.play(144);
    GetParam().end(*this);
    if (GetParam().restartAfter) client.restart();
    client.play(48);
    const int frame = client.clip->currentFrame();
    const int heard = heardLast();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_LT(client.longest, 20) << "the longest call of the client's thread, ms";
    EXPECT_LT(client.late, 40) << "the latest frame, ms";
    EXPECT_EQ(frame, 1 + 24 + 144 + 48 + 24 * (GetParam().restartInside + GetParam().restartAfter)) << "the page went on";
    EXPECT_TRUE(heardNear(heard, frame - 1, 3)) << "heard frame " << heard << " at clip frame " << frame;
    for (const std::string& line : GetParam().says) {
      EXPECT_NE(log.find(talk.string() + " " + line), std::string::npos) << log;
    }
    EXPECT_EQ(rt::errorCount() - errorsBefore, GetParam().says.size()) << log;
  }
}

INSTANTIATE_TEST_SUITE_P(Device, SlowFileCases, ::testing::ValuesIn(kTroubles), tablerows::ByName());

// A client asked to quit while a read is blocked for good ends at once: its
// sound backend does not wait for the read.
TEST_F(SlowFiles, ItsBackendEndsWhileAReadIsBlocked) {
  Watchdog watchdog;
  ::testing::internal::CaptureStderr();
  auto client = std::make_unique<Client>(sounds);
  client->play(12);
  blocked = true;
  client->restart();
  for (int i = 0; i < 400 && readsWaiting == 0; ++i) client->play(1);
  ASSERT_GT(readsWaiting, 0) << "a read is blocked";
  const auto began = Clock::now();
  client.reset();
  const double took = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
  ::testing::internal::GetCapturedStderr();
  EXPECT_LT(took, 500) << "ms to end the backend";
  blocked = false;
  for (int i = 0; i < 200 && readsWaiting > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace
