// Media costs. Reading a platform message as HTML: a message of about
// `range` bytes with paragraphs, styles, fonts, entities and links. Sound:
// the page change to L1P2 with its five-minute dialogue (against the same page
// with no sound files: goal within 1 ms), the memory that dialogue adds while
// it plays (goal at most 2 MB), how far a timeline sound stands from its clip
// after 1000 frames (goal within one frame, 42 ms), and the wake-ups of a
// still client once nothing sounds (goal at most 2 a second). A five-minute
// tone in each WAV encoding a recording tool writes, and a five-minute Ogg
// tone lying about its length, read on a thread of its own as in the client
// and pulled at the device's pace: the start on the client's thread, the
// memory it adds, the worst pull of a device buffer, a restart at 150 s and
// whether that restart is heard within four pulls (goals 1 ms, 2 MB, 1 ms,
// 1 ms, heard). L1P2 on the device with a
// five-minute 24-bit WAV in place of its dialogue, stepped at 24 frames a
// second in real time: the client's own time for a frame, at most and on
// average, and the sound starts in 200 frames (goals at most 5 ms, 1 ms and 3).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/studio_dialogue.h"
#include "lesson/frame/page_frame.h"
#include "lesson/presentation/presentation.h"
#include "runtime/display/clip.h"
#include "runtime/content/content_registry.h"
#include "runtime/content/content_loader.h"
#include "runtime/text/html_text.h"
#include "runtime/display/main_loop.h"
#include "runtime/sdl/audio.h"
#include "runtime/content/timer.h"
#include "tools/gen-sounds/ogg_pages.h"
#include "tools/gen-sounds/ogg_writer.h"
#include "tools/gen-sounds/wav_writer.h"

namespace {

std::string message(std::size_t bytes) {
  const std::string paragraph =
      "<p>Dear <b>student</b>, your <i>unit&nbsp;4</i> results are "
      "<font color=\"#CC3300\" size=\"14\">ready</font> &amp; waiting.<br>"
      "See <a href=\"https://example.invalid/\">the board</a> &#8212; "
      "<u>good luck</u>!</p>\n";
  std::string out;
  while (out.size() < bytes) out += paragraph;
  return out;
}

void BM_ParseMessage(benchmark::State& state) {
  const std::string html = message(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    rt::StyledText text = rt::parseHtmlSubset(html);
    benchmark::DoNotOptimize(text.runs.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_ParseMessage)->Arg(1 << 10)->Arg(64 << 10);

constexpr int kRate = 48000;
constexpr int kFrameSamples = kRate / 24;

// A content loader on the stage that loads with the lesson pages' classes.
rt::ContentLoader* addPageLoader(rt::Stage& stage, rt::MainLoop& loop, rt::Scheduler& scheduler,
                                 rt::BehaviourRegistry& registry) {
  scheduler.attach(loop);
  lesson::registerPageFrames(registry);
  lesson::registerPresentation(registry);
  rt::ContentSetup setup;
  setup.registry = &registry;
  setup.directory = CLIENT_ASSET_DIR;
  setup.scheduler = &scheduler;
  return stage.add(std::make_unique<rt::ContentLoader>(setup));
}

// L1P2 from the content files with the client's own classes, its sounds from
// `sounds`, mixed without a device (the mix pulled one frame at a time).
struct PageBench {
  explicit PageBench(const std::filesystem::path& sounds) : audio(sounds, {.rate = kRate, .device = false}) {
    loader = addPageLoader(stage, loop, scheduler, registry);
  }
  // Loads the page and plays its first frames on the client's thread: the
  // dialogue clip comes on frame 3 and starts its sound. The device's thread
  // mixes (and so decodes) it, not the client's.
  void change() {
    loader->load("U4/L1P2", nullptr, nullptr);
    loop.poll();
    for (int i = 0; i < 4; ++i) stage.tick();
  }
  void frame() {
    stage.tick();
    audio.render(mix.data(), kFrameSamples);
  }
  rt::sdl::SdlAudio audio;
  rt::Mixer mixer{audio};
  rt::ManualClock clock;
  rt::Scheduler scheduler{clock};
  rt::Stage stage{rt::Services{&mixer, &clock}};
  rt::MainLoop loop{stage};
  rt::BehaviourRegistry registry;
  rt::ContentLoader* loader = nullptr;
  std::vector<float> mix = std::vector<float>(kFrameSamples * 2);
};

// Arg 1: the build's sounds; arg 0: a folder without them (the same page, silent).
void BM_PageChangeToL1P2(benchmark::State& state) {
  const bool sounds = state.range(0) == 1;
  const auto empty = std::filesystem::temp_directory_path() / ("bench_media_" + std::to_string(::getpid()));
  std::filesystem::create_directories(empty);
  PageBench bench(sounds ? std::filesystem::path(CLIENT_SOUND_DIR) : empty);
  std::size_t voices = 0;  // sounding once the page has changed (before its unload)
  for (auto _ : state) {
    bench.change();
    state.PauseTiming();
    voices = bench.mixer.voiceCount();
    bench.audio.render(bench.mix.data(), kFrameSamples);
    bench.loader->unload();
    bench.loop.poll();
    state.ResumeTiming();
  }
  state.counters["voices"] = static_cast<double>(voices);
  state.counters["goal_ms_over_silent"] = 1;
  std::filesystem::remove_all(empty);
}
BENCHMARK(BM_PageChangeToL1P2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Bytes the C heap holds in use now (small blocks and mapped large ones).
// Unlike the process's PSS, it falls again when memory is freed, so what a
// step holds reads the same whatever ran before it.
double heapInUseMegabytes() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// The heap L1P2 and its dialogue hold while the dialogue plays for 10 s: the
// page's set-up (its bench, sounds found, no page yet), then the page with
// its dialogue sounding.
void BM_HeapOfL1P2WithItsDialogue(benchmark::State& state) {
  for (auto _ : state) {
    const double before = heapInUseMegabytes();
    PageBench bench(CLIENT_SOUND_DIR);
    const double setUp = heapInUseMegabytes();
    bench.change();
    for (int i = 0; i < 240; ++i) bench.frame();
    const double playing = heapInUseMegabytes();
    state.counters["setup_heap_MB"] = setUp - before;
    state.counters["page_and_dialogue_heap_MB"] = playing - setUp;
    state.counters["voices"] = static_cast<double>(bench.mixer.voiceCount());
  }
  state.counters["goal_page_and_dialogue_heap_MB"] = 2;
}
BENCHMARK(BM_HeapOfL1P2WithItsDialogue)->Iterations(1)->Unit(benchmark::kMillisecond);

// A clip carrying L1P2's dialogue plays 1000 frames while the device takes
// `range` microseconds of sound a frame: 41667 is exact, 41000 a display
// clock that truncates its frame to whole milliseconds.
void BM_DriftAfter1000Frames(benchmark::State& state) {
  const int perFrame = static_cast<int>(std::lround(state.range(0) * kRate / 1e6));
  for (auto _ : state) {
    rt::sdl::SdlAudio audio(CLIENT_SOUND_DIR, {.rate = kRate, .device = false});
    rt::Mixer mixer(audio);
    rt::Stage stage(rt::Services{&mixer});
    auto t = std::make_shared<rt::Timeline>();
    t->totalFrames = 7029;
    t->sounds.push_back({"placeholder/L1P2_dialogo", 1, 7029});
    auto* clip = stage.add(std::make_unique<rt::Clip>(t));
    clip->setSoundOwner(1);
    clip->start();
    std::vector<float> mix(static_cast<std::size_t>(perFrame) * 2);
    int worst = 0;
    for (int i = 0; i < 1000; ++i) {
      audio.render(mix.data(), perFrame);
      stage.tick();
      // The voice carrying the span is the only one: ask the backend's handle 1 and up.
      for (std::uint32_t h = 1; h < 64; ++h) {
        if (auto played = audio.playedMs(h)) {
          const int expected = static_cast<int>((clip->currentFrame() - 1) * 1000.0 / 24);
          worst = std::max(worst, std::abs(*played - expected));
        }
      }
    }
    state.counters["worst_drift_ms"] = worst;
  }
  state.counters["goal_drift_ms"] = 42;
}
BENCHMARK(BM_DriftAfter1000Frames)->Arg(41667)->Arg(41000)->Iterations(1)->Unit(benchmark::kMillisecond);

double msSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

constexpr int kPull = 1024;  // frames of a device buffer

// A dialogue file played through the backend with its reads on a thread of
// their own, as in the client, the mix pulled a device buffer at a time at
// the device's pace: the first start (on the client's thread), 3 s of pulls,
// then a restart at `restartMs` (the stop and the start on the client's
// thread) and whether the pulls hear it within four buffers.
void playDialogue(benchmark::State& state, const std::filesystem::path& dir, int restartMs) {
  const auto every = std::chrono::microseconds(std::int64_t{kPull} * 1000000 / kRate);
  std::vector<float> mix(kPull * 2);
  auto loud = [&] { return *std::max_element(mix.begin(), mix.end()) > 0.1f; };
  for (auto _ : state) {
    const double before = heapInUseMegabytes();
    rt::sdl::SdlAudio audio(dir, {.rate = kRate, .device = false, .readThread = true});
    auto t0 = std::chrono::steady_clock::now();
    std::uint32_t voice = audio.start("dialogue", 0, false);
    state.counters["start_ms"] = msSince(t0);
    auto due = std::chrono::steady_clock::now() + every;
    double worst = 0;
    bool heard = false;
    for (int i = 0; i < 3 * kRate / kPull; ++i, due += every) {
      std::this_thread::sleep_until(due);
      t0 = std::chrono::steady_clock::now();
      audio.render(mix.data(), kPull);
      worst = std::max(worst, msSince(t0));
      heard = heard || loud();
    }
    state.counters["added_MB"] = heapInUseMegabytes() - before;
    state.counters["worst_pull_ms"] = worst;
    t0 = std::chrono::steady_clock::now();
    audio.stop(voice);
    voice = audio.start("dialogue", restartMs, false);
    state.counters["restart_ms"] = msSince(t0);
    bool heardAgain = false;
    for (int i = 0; i < 4 && !heardAgain; ++i, due += every) {
      std::this_thread::sleep_until(due);
      audio.render(mix.data(), kPull);
      heardAgain = loud();
    }
    state.counters["heard"] = heard ? 1 : 0;
    state.counters["heard_after_restart"] = heardAgain ? 1 : 0;
  }
  state.counters["goal_start_ms"] = 1;
  state.counters["goal_added_MB"] = 2;
  state.counters["goal_pull_ms"] = 1;
  state.counters["goal_restart_ms"] = 1;
  state.counters["goal_min_heard_after_restart"] = 1;  // a floor: the restart must be heard
}

struct DialogueDir : benchsounds::TempDir {
  DialogueDir() : TempDir("bench_media_dialogue") {}
};

struct WavRow {
  const char* name;
  gensounds::WavFormat format;
};
const WavRow kWavRows[] = {
    {"16-bit PCM, 48 kHz stereo", {gensounds::WavEncoding::kPcm, 16, 2, 48000}},
    {"8-bit PCM, 48 kHz stereo", {gensounds::WavEncoding::kPcm, 8, 2, 48000}},
    {"24-bit PCM, 48 kHz stereo", {gensounds::WavEncoding::kPcm, 24, 2, 48000}},
    {"24-bit PCM extensible, 48 kHz stereo", {gensounds::WavEncoding::kPcm, 24, 2, 48000, true}},
    {"32-bit PCM, 48 kHz stereo", {gensounds::WavEncoding::kPcm, 32, 2, 48000}},
    {"32-bit float, 48 kHz stereo", {gensounds::WavEncoding::kFloat, 32, 2, 48000}},
    {"64-bit float, 44.1 kHz mono", {gensounds::WavEncoding::kFloat, 64, 1, 44100}},
    {"64-bit float extensible, 96 kHz stereo", {gensounds::WavEncoding::kFloat, 64, 2, 96000, true}},
    {"A-law, 8 kHz mono", {gensounds::WavEncoding::kALaw, 8, 1, 8000}},
    {"mu-law, 8 kHz mono", {gensounds::WavEncoding::kMuLaw, 8, 1, 8000}},
};

// Arg: the row of kWavRows; a five-minute 440 Hz tone at half scale.
void BM_FiveMinuteWavDialogue(benchmark::State& state) {
  const WavRow& row = kWavRows[state.range(0)];
  DialogueDir d;
  const double step = 2 * 3.14159265358979 * 440 / row.format.rate;
  gensounds::writeWav(d.dir / "dialogue.wav", row.format, 300LL * row.format.rate,
                      [&](std::int64_t i, int) { return 0.5 * std::sin(step * static_cast<double>(i % row.format.rate)); });
  state.SetLabel(row.name);
  playDialogue(state, d.dir, 150000);
}
BENCHMARK(BM_FiveMinuteWavDialogue)->DenseRange(0, std::size(kWavRows) - 1)->Iterations(1)->Unit(benchmark::kMillisecond);

// A five-minute 440 Hz tone at half scale as Ogg Vorbis at 24 kHz, written
// once (the build's dialogue is silent past its talk cues, in its first 40 s).
const std::filesystem::path& oggTone() {
  static benchsounds::TempDir dir("bench_media_ogg");
  static const std::filesystem::path file = [] {
    const std::filesystem::path f = dir.dir / "tone.ogg";
    std::vector<float> tone(300 * 24000);
    const double step = 2 * 3.14159265358979 * 440 / 24000;
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<float>(0.5 * std::sin(step * static_cast<double>(i % 24000)));
    gensounds::writeOgg(f, tone, 24000, "tone");
    return f;
  }();
  return file;
}

// A five-minute Ogg tone. Arg 0: as made; 1: its last page claims 1 s; 2:
// its last page claims a length beyond any file's.
void BM_DialogueOggLyingAboutItsLength(benchmark::State& state) {
  DialogueDir d;
  const auto file = d.dir / "dialogue.ogg";
  std::filesystem::copy_file(oggTone(), file);
  const std::uint64_t claims[] = {0, 24000, std::uint64_t{1} << 62};
  if (state.range(0) > 0 && !gensounds::setLastGranule(file, claims[state.range(0)])) {
    state.SkipWithError("no last page");
    return;
  }
  state.SetLabel(state.range(0) == 0 ? "as made" : state.range(0) == 1 ? "claims 1 s" : "claims 2^62 samples");
  playDialogue(state, d.dir, 150000);
}
BENCHMARK(BM_DialogueOggLyingAboutItsLength)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_L1P2WithA24BitDialogueOnTheDevice(benchmark::State& state) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_TIMER) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  benchsounds::StudioDialogue d(CLIENT_SOUND_DIR, "bench_media_dialogue");
  for (auto _ : state) {
    rt::sdl::SdlAudio device(d.dir(), {.rate = kRate, .device = true});
    benchsounds::CountedStarts counted(device);
    rt::Mixer mixer(counted);
    rt::ManualClock clock;
    rt::Scheduler scheduler{clock};
    rt::Stage stage{rt::Services{&mixer, &clock}};
    rt::MainLoop loop{stage};
    rt::BehaviourRegistry registry;
    rt::ContentLoader* loader = addPageLoader(stage, loop, scheduler, registry);
    loader->load("U4/L1P2", nullptr, nullptr);
    loop.poll();
    // The frames are paced as a display paces them, so that the device plays
    // in real time under them; what is measured is the client's own work in
    // each frame (the tick), not the pacing.
    const auto period = std::chrono::microseconds(41667);
    const auto t0 = std::chrono::steady_clock::now();
    double worst = 0;
    double total = 0;
    for (int i = 0; i < 200; ++i) {
      std::this_thread::sleep_until(t0 + i * period);
      clock.advance(41);
      const auto began = std::chrono::steady_clock::now();
      stage.tick();
      const double took = msSince(began);
      worst = std::max(worst, took);
      total += took;
    }
    state.counters["client_frame_max_ms"] = worst;
    state.counters["client_frame_mean_ms"] = total / 200;
    state.counters["sound_starts"] = counted.starts;
    state.counters["device"] = device.open() ? 1 : 0;
    loader->unload();
    loop.poll();
  }
  state.counters["goal_client_frame_max_ms"] = 5;
  state.counters["goal_client_frame_mean_ms"] = 1;
  state.counters["goal_sound_starts"] = 3;
  SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_TIMER);
}
BENCHMARK(BM_L1P2WithA24BitDialogueOnTheDevice)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

long contextSwitches() {
  long total = 0;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return 0;
  while (dirent* e = readdir(tasks)) {
    if (e->d_name[0] == '.') continue;
    std::string path = std::string("/proc/self/task/") + e->d_name + "/status";
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) continue;
    char line[256];
    long v = 0;
    while (std::fgets(line, sizeof line, f)) {
      if (std::sscanf(line, "voluntary_ctxt_switches: %ld", &v) == 1 ||
          std::sscanf(line, "nonvoluntary_ctxt_switches: %ld", &v) == 1) {
        total += v;
      }
    }
    std::fclose(f);
  }
  closedir(tasks);
  return total;
}

// The device after one short phrase: wake-ups a second of the whole process
// over the second after it has closed. SDL's audio is left to the backend, as
// in the client, so on a machine without a sound device (no SDL_AUDIODRIVER
// named) the row shows what a failed open leaves running.
void BM_WakeupsOnceNothingSounds(benchmark::State& state) {
  if (SDL_InitSubSystem(SDL_INIT_TIMER) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  for (auto _ : state) {
    rt::sdl::SdlAudio audio(CLIENT_SOUND_DIR, {.rate = kRate, .device = true, .idleCloseMs = 200});
    std::uint32_t phrase = audio.start("placeholder/L1P2_parlante1_132", 0, false);
    for (int i = 0; i < 400 && (audio.sounding(phrase) || audio.deviceOpen()); ++i) SDL_Delay(10);
    const long before = contextSwitches();
    SDL_Delay(1000);
    state.counters["wakeups_per_s"] = static_cast<double>(contextSwitches() - before);
    state.counters["device_open"] = audio.deviceOpen() ? 1 : 0;
  }
  state.counters["goal_wakeups_per_s"] = 2;
  SDL_QuitSubSystem(SDL_INIT_TIMER);
}
BENCHMARK(BM_WakeupsOnceNothingSounds)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
