// The window's costs, each with the renderer the window really uses (under
// CTest the dummy video driver; under a display, whatever SdlVideo picks
// there; the label names it):
//  - start to first frame: SDL video up, the window and renderer opened, the
//    client core built and its first frame presented, in this process and as
//    the client's own process from its start (aim: 50 ms);
//  - CPU per drawn frame with the largest page (L4P3) on the busiest frame of
//    its word game, threads of the renderer included (aim: 1.5 ms);
//  - a still screen after the opening sequence (the login screen): wake-ups
//    a second (context switches of all the process's threads) and CPU as %
//    of one core (aims: 2 a second, 0.1 %);
//  - a still evaluation question screen with its stopwatch running: drawn
//    pictures a second, wake-ups a second of the client's process and CPU as
//    % of one core (aims: 1 a second, 26 a second, 0.3 %);
//  - PSS of the client's own process at the login screen and with L4P3 on
//    its busiest frame (aim: 25 MB);
//  - L1P2 in the client's own process with a five-minute 24-bit WAV as its
//    dialogue, on the disk audio driver: frames a second, the longest frame
//    and the sound starts in 200 frames (aims: 24, 60 ms, 3);
//  - a page-sized frame on an off-screen canvas, for comparison.

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/client_core.h"
#include "bench/client_session.h"
#include "bench/studio_dialogue.h"
#include "bench/wakeups.h"
#include "content/assessments.h"
#include "runtime/sdl/video.h"
#include "runtime/sdl/window_loop.h"

extern char** environ;

namespace {

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::string rendererName(rt::sdl::SdlVideo& video) {
  SDL_RendererInfo info{};
  SDL_Renderer* r = SDL_GetRenderer(video.window());
  if (!r || SDL_GetRendererInfo(r, &info) != 0) return "?";
  return std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?") + "/" + info.name;
}

// The video driver a client process started now would use, as far as the
// environment names one.
std::string videoDriverName() {
  const char* named = std::getenv("SDL_VIDEODRIVER");
  return named ? named : (std::getenv("DISPLAY") ? "x11" : "default video");
}

// SDL video for the length of a benchmark.
struct VideoUp {
  bool up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  ~VideoUp() {
    if (up) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

// The window, or nullptr with the benchmark skipped.
std::unique_ptr<rt::sdl::SdlVideo> openVideo(benchmark::State& state) {
  std::string error;
  auto video = rt::sdl::SdlVideo::open("bench", &error);
  if (!video) state.SkipWithError(error.c_str());
  return video;
}

// The window's renderer and the client on the simulator, at the login screen.
struct WindowedClient {
  VideoUp sdl;
  std::unique_ptr<rt::sdl::SdlVideo> video;
  benchsession::ClientSession session;
  // False (and the benchmark skipped) when any part did not start.
  bool open(benchmark::State& state) {
    std::string error = sdl.up ? "" : SDL_GetError();
    if (sdl.up) video = rt::sdl::SdlVideo::open("bench", &error);
    if (!video || !session.start(&error)) {
      state.SkipWithError(error.c_str());
      return false;
    }
    video->painter().setAssetRoot(app::defaultAssetRoot());
    return true;
  }
};

// The client core as the window runs it: the SDL clock, no sound.
struct WindowCore {
  rt::sdl::SdlClock clock;
  rt::sdl::SdlExit exit;
  rt::Stage stage{{nullptr, &clock, nullptr, nullptr, &exit}};
  rt::MainLoop loop{stage};
  std::unique_ptr<app::ClientCore> core = app::buildClientCore(stage, loop, {});
  ~WindowCore() { core.reset(); }
};

// The benchmarks' build of the client started as a process of its own with
// `args`: its output lines, and when the first came (ms from the start).
struct ProbeRun {
  std::vector<std::string> lines;
  double firstLineMs = 0;
  std::string error;  // empty when it ran and ended by itself
};

// `env` ("NAME=value") is the environment of this process with those set.
ProbeRun runProbe(const std::vector<std::string>& args, std::chrono::milliseconds bound,
                  const std::vector<std::string>& env = {}) {
  ProbeRun run;
  int out[2];
  if (pipe(out) != 0) {
    run.error = "no pipe";
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> all{CLIENT_BENCH_PROBE_EXE};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> vars(env);
  for (char** e = environ; *e; ++e) {
    const std::string var = *e;
    const std::string name = var.substr(0, var.find('=') + 1);
    if (std::none_of(env.begin(), env.end(), [&](const std::string& v) { return v.rfind(name, 0) == 0; })) {
      vars.push_back(var);
    }
  }
  std::vector<char*> envp;
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  auto t0 = std::chrono::steady_clock::now();
  int spawned = posix_spawn(&pid, CLIENT_BENCH_PROBE_EXE, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    run.error = "the client did not start";
    return run;
  }
  std::string pending;
  bool ended = false;
  while (!ended) {
    auto left = bound - std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    pollfd p{out[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buf[512];
    ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) {
      ended = true;
      break;
    }
    pending.append(buf, static_cast<std::size_t>(n));
    for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
      if (run.lines.empty()) {
        run.firstLineMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      }
      run.lines.push_back(pending.substr(0, nl));
    }
  }
  close(out[0]);
  if (!ended) {
    kill(pid, SIGKILL);
    run.error = "the client did not end in time";
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (ended && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) run.error = "the client failed";
  return run;
}

// The number after the word `key` in the probe's lines, or -1.
double probeValue(const ProbeRun& run, const std::string& key) {
  for (const auto& line : run.lines) {
    std::istringstream words(line);
    for (std::string w; words >> w;) {
      double v = 0;
      if (w == key && words >> v) return v;
    }
  }
  return -1;
}

// The simulator on the demo data, or nullptr with the benchmark skipped.
std::unique_ptr<sim::PlatformSim> demoPlatform(benchmark::State& state) {
  std::string error;
  auto sim = sim::PlatformSim::startOn(SIM_DEMO_DATA, SIM_CERT_DIR, &error);
  if (!sim) state.SkipWithError(error.c_str());
  return sim;
}

// In this process: SDL video up, the window and renderer opened, the client
// core built and its first frame presented. As a process of its own (the
// client's real start): from starting the client's executable, its libraries
// loaded and SDL set up, to its first frame presented.
void BM_StartToFirstFrame(benchmark::State& state) {
  std::string label;
  double first = 0;
  double processMs = 0;
  int processRuns = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      state.SkipWithError(SDL_GetError());
      return;
    }
    {
      auto video = openVideo(state);
      if (!video) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
      }
      WindowCore c;
      video->painter().setAssetRoot(app::defaultAssetRoot());
      c.loop.step(c.clock.millis());
      video->present(c.stage);
      double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      state.SetIterationTime(took);
      if (first == 0) first = took * 1000;
      label = rendererName(*video);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ProbeRun run = runProbe({"first-frame"}, std::chrono::seconds(10));
    if (!run.error.empty() || run.lines.empty()) {
      state.SkipWithError(run.error.empty() ? "the client showed no frame" : run.error.c_str());
      return;
    }
    processMs += run.firstLineMs;
    ++processRuns;
  }
  state.SetLabel(label);
  // The first start also loads the renderer's libraries, as a real start does.
  state.counters["first_start_ms"] = first;
  state.counters["process_start_to_first_frame_ms"] = processMs / processRuns;
  state.counters["goal_ms"] = 50;
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The client with L4P3 loaded, drawn into the window over and over.
void BM_CpuPerDrawnFrameL4P3(benchmark::State& state) {
  WindowedClient w;
  if (!w.open(state)) return;
  std::string error;
  auto& s = w.session;
  auto& video = w.video;
  // As the student sees it: the word game on, its letters, slots and timer.
  if (!s.toUnitMenu(&error) || !s.load("L4P3", &error) || !s.toBusiestFrame(150, 340, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  video->present(s.stage());  // the first frame fills the caches
  double cpu0 = cpuSeconds();
  std::int64_t frames = 0;
  for (auto _ : state) {
    video->present(s.stage());
    ++frames;
  }
  state.counters["cpu_ms_per_frame"] = 1000.0 * (cpuSeconds() - cpu0) / static_cast<double>(frames);
  state.counters["goal_ms"] = 1.5;
  state.counters["page_frame"] = s.busiestFrame();
  state.counters["objects_shown"] = benchsession::shownObjects(s.stage());
  state.SetLabel(rendererName(*video));
}
BENCHMARK(BM_CpuPerDrawnFrameL4P3)->Unit(benchmark::kMillisecond);

// The window loop on the login screen, after the opening sequence has run
// (stepped headless), standing still for 3 s.
void BM_IdleAfterOpening(benchmark::State& state) {
  VideoUp sdl;
  if (!sdl.up) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  auto video = openVideo(state);
  if (!video) return;
  WindowCore c;
  auto& [clock, exit, stage, loop, core] = c;
  video->painter().setAssetRoot(app::defaultAssetRoot());
  for (int i = 0; i < 600 && core->shell() && stage.childAt(0) &&
                  static_cast<rt::Clip*>(stage.childAt(0))->currentFrame() != shell::kFrameLogin;
       ++i) {
    loop.stepNow();
  }
  for (auto _ : state) {
    // The first draws happen before the measured run.
    rt::sdl::runWindowLoop(*video, loop, clock, exit, {clock.millis() + 300});
    double cpu0 = cpuSeconds();
    long switches0 = benchsession::contextSwitchesSoFar();
    std::uint64_t t0 = clock.millis();
    auto stats = rt::sdl::runWindowLoop(*video, loop, clock, exit, {t0 + 3000});
    double wall = static_cast<double>(clock.millis() - t0) / 1000.0;
    state.counters["idle_cpu_pct"] = 100.0 * (cpuSeconds() - cpu0) / wall;
    state.counters["idle_cpu_goal_pct"] = 0.1;
    state.counters["wakeups_per_s"] = static_cast<double>(benchsession::contextSwitchesSoFar() - switches0) / wall;
    state.counters["wakeups_goal_per_s"] = 2;
    state.counters["loop_steps_per_s"] = static_cast<double>(stats.steps) / wall;
    state.counters["ticks"] = static_cast<double>(stats.ticks);
    state.counters["draws"] = static_cast<double>(stats.draws);
  }
  state.SetLabel(rendererName(*video));
}
BENCHMARK(BM_IdleAfterOpening)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A question screen of an evaluation waiting on the student, in the client's
// own process (the window client against the simulator in this process),
// for 3 s once a second has passed there: its stopwatch runs every frame,
// nothing shown changes. Arg: 1 evaluation 1 (its 14 typed answers on one
// screen), 3 evaluation 3 (its first choice question).
void BM_StillEvaluationQuestion(benchmark::State& state) {
  auto sim = demoPlatform(state);
  if (!sim) return;
  const std::string id = "evaluacion" + std::to_string(state.range(0));
  const content::AssessmentRow& row = *content::assessmentByRuta("U4/" + id);
  const rt::Frame screen = row.answerScreen ? row.answerScreen : row.firstShow;
  for (auto _ : state) {
    ProbeRun run = runProbe({"still", sim->discoveryUrl(), std::string(SIM_CERT_DIR) + "/ca.pem", id,
                             std::to_string(screen), "3"},
                            std::chrono::seconds(60));
    double ms = probeValue(run, "still_ms");
    if (!run.error.empty() || ms <= 0) {
      state.SkipWithError(run.error.empty() ? "the client did not reach the question" : run.error.c_str());
      return;
    }
    state.counters["cpu_pct"] = 100.0 * probeValue(run, "cpu_ms") / ms;
    state.counters["cpu_goal_pct"] = 0.3;
    state.counters["draws_per_s"] = 1000.0 * probeValue(run, "draws") / ms;
    state.counters["draws_goal_per_s"] = 1;
    state.counters["wakeups_per_s"] = 1000.0 * probeValue(run, "wakeups") / ms;
    // The stopwatch's handler runs on every display frame (24 a second), SDL
    // waits in full once a second, and one to spare, as on the login screen.
    state.counters["wakeups_goal_per_s"] = 26;
  }
  state.SetLabel(id + ", client process, " + videoDriverName());
}
BENCHMARK(BM_StillEvaluationQuestion)->Arg(1)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// PSS of the client's own process (the window client against the simulator
// in this process): at the login screen, and with L4P3 on the busiest frame
// of its word game, found first on a headless client here.
void BM_PssLoginAndL4P3(benchmark::State& state) {
  benchsession::ClientSession s;
  std::string error;
  if (!s.start(&error) || !s.toUnitMenu(&error) || !s.load("L4P3", &error) || !s.toBusiestFrame(150, 340, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    ProbeRun run = runProbe({"pss", s.discoveryUrl(), std::string(SIM_CERT_DIR) + "/ca.pem", "L4P3",
                             std::to_string(s.busiestFrame()), std::to_string(s.busiestObjects())},
                            std::chrono::seconds(120));
    double login = probeValue(run, "pss_login_kb");
    double page = probeValue(run, "pss_content_kb");
    if (!run.error.empty() || login < 0 || page < 0) {
      state.SkipWithError(run.error.empty() ? "the client did not reach L4P3" : run.error.c_str());
      return;
    }
    state.counters["pss_login_mb"] = login / 1024.0;
    state.counters["pss_l4p3_mb"] = page / 1024.0;
  }
  state.counters["goal_mb"] = 25;
  state.counters["page_frame"] = s.busiestFrame();
  state.SetLabel("client process, " + videoDriverName());
}
BENCHMARK(BM_PssLoginAndL4P3)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// L1P2 in the client's own process (the window client against the simulator
// in this process) with its dialogue a five-minute 48 kHz stereo 24-bit WAV,
// sounding on SDL's disk driver (which takes the mix at the device's pace and
// writes it to nowhere): over 200 frames of the dialogue clip from when it
// shows, its frames a second, the longest wait for its next frame and the
// sound starts since the page was opened.
void BM_L1P2WithA24BitDialogueInTheClient(benchmark::State& state) {
  auto sim = demoPlatform(state);
  if (!sim) return;
  benchsounds::StudioDialogue sounds(CLIENT_SOUND_DIR, "bench_window_dialogue");
  constexpr int kFrames = 200;
  for (auto _ : state) {
    ProbeRun run = runProbe({"dialogue", sim->discoveryUrl(), std::string(SIM_CERT_DIR) + "/ca.pem", "L1P2",
                             std::to_string(kFrames), sounds.dir().string()},
                            std::chrono::seconds(90), {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null"});
    const double frames = probeValue(run, "dialogue_frames");
    const double ms = probeValue(run, "dialogue_ms");
    if (!run.error.empty() || frames <= 0 || ms <= 0) {
      state.SkipWithError(run.error.empty() ? "the client did not play the dialogue" : run.error.c_str());
      return;
    }
    state.counters["frames_per_s"] = 1000.0 * frames / ms;
    state.counters["worst_frame_ms"] = probeValue(run, "worst_frame_ms");
    state.counters["sound_starts"] = probeValue(run, "sound_starts");
  }
  state.counters["goal_frames_per_s"] = 24;
  state.counters["goal_frame_ms"] = 60;
  state.counters["goal_sound_starts"] = 3;
  state.SetLabel("client process, disk audio, " + videoDriverName());
}
BENCHMARK(BM_L1P2WithA24BitDialogueInTheClient)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

template <class T>
T* placeAt(rt::Container& in, rt::Rect box, double x, double y) {
  auto obj = std::make_unique<T>();
  obj->setBox(box);
  obj->setPosition(x, y);
  return in.add(std::move(obj));
}

// A page-sized display list with wrapped HTML text, typed into every frame,
// on an off-screen canvas.
void BM_OffscreenFrameWhileTyping(benchmark::State& state) {
  rt::Stage stage;
  auto* page = placeAt<rt::Clip>(stage, {}, 0, 0);
  placeAt<rt::Shape>(*page, {0, 0, 1024, 600}, 0, 0)->fill = 0x203040;
  for (int i = 0; i < 40; ++i) {
    auto* s = placeAt<rt::Shape>(*page, {0, 0, 90, 34}, 30 + (i % 10) * 98, 420 + (i / 10) * 40);
    s->caption = "item " + std::to_string(i);
  }
  for (int i = 0; i < 12; ++i) {
    auto* t = placeAt<rt::TextField>(*page, {0, 0, 300, 80}, 30 + (i % 3) * 330, 70 + (i / 3) * 90);
    t->multiline = true;
    t->wordWrap = true;
    t->setHtmlText("<p><b>Dialogue.</b> Good <i>morning</i>, Mr. Smith. How are you today?</p>");
  }
  auto* field = placeAt<rt::TextField>(stage, {0, 0, 300, 30}, 600, 300);
  field->input = true;
  auto canvas = rt::sdl::OffscreenCanvas::make();
  if (!canvas) {
    state.SkipWithError("no off-screen canvas");
    return;
  }
  stage.setFocus(field);
  int n = 0;
  for (auto _ : state) {
    field->typeText(n++ % 20 == 19 ? " " : "a");
    if (field->text().size() > 30) field->setText("");
    canvas->draw(stage);
  }
  state.counters["goal_ms"] = 1.5;
}
BENCHMARK(BM_OffscreenFrameWhileTyping)->Unit(benchmark::kMillisecond);

}  // namespace
