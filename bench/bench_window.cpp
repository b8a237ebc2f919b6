// The window's costs, each with the renderer the window really uses (under
// CTest the dummy video driver; under a display, whatever SdlVideo picks
// there; the label names it):
//  - start to first frame: SDL video up, the window and renderer opened, the
//    client core built and its first frame presented (aim: 50 ms);
//  - CPU per drawn frame with the largest page (L4P3) loaded, threads of the
//    renderer included (aim: 1.5 ms);
//  - a still screen after the opening sequence (the login screen): wake-ups
//    a second and CPU as % of one core (aims: 2 a second, 0.1 %);
//  - PSS at the login screen and with L4P3 loaded (aim: 25 MB);
//  - a page-sized frame on an off-screen canvas, for comparison.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include "app/client_core.h"
#include "assessment/evaluacion.h"
#include "bench/client_session.h"
#include "content/assessments.h"
#include "runtime/sdl/video.h"
#include "runtime/sdl/window_loop.h"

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

void BM_StartToFirstFrame(benchmark::State& state) {
  std::string label;
  double first = 0;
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
  }
  state.SetLabel(label);
  // The first start also loads the renderer's libraries, as a real start does.
  state.counters["first_start_ms"] = first;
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
  state.counters["objects_shown"] = benchsession::ClientSession::shownObjects(s.stage());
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
    std::uint64_t t0 = clock.millis();
    auto stats = rt::sdl::runWindowLoop(*video, loop, clock, exit, {t0 + 3000});
    double wall = static_cast<double>(clock.millis() - t0) / 1000.0;
    state.counters["idle_cpu_pct"] = 100.0 * (cpuSeconds() - cpu0) / wall;
    state.counters["idle_cpu_goal_pct"] = 0.1;
    state.counters["wakeups_per_s"] = static_cast<double>(stats.steps) / wall;
    state.counters["wakeups_goal_per_s"] = 2;
    state.counters["ticks"] = static_cast<double>(stats.ticks);
    state.counters["draws"] = static_cast<double>(stats.draws);
  }
  state.SetLabel(rendererName(*video));
}
BENCHMARK(BM_IdleAfterOpening)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The clock of the window loop for a client built on the headless driver's
// manual clock: real time, which it also gives to the client's own clock, so
// that what the client times (the stopwatch) runs as in the window.
class RealTimeFor final : public rt::Clock {
 public:
  explicit RealTimeFor(rt::Clock& client) : client_(static_cast<rt::ManualClock&>(client)), origin_(client.millis()) {}
  std::uint64_t millis() const override {
    std::uint64_t now = origin_ + real_.millis();
    client_.set(now);
    return now;
  }

 private:
  rt::ManualClock& client_;
  std::uint64_t origin_;
  rt::sdl::SdlClock real_;
};

// A question screen of an evaluation waiting on the student, in the window
// loop for 3 s: its stopwatch runs every frame, nothing shown changes. Arg:
// 1 evaluation 1 (its 14 typed answers on one screen), 3 evaluation 3 (its
// first choice question).
void BM_StillEvaluationQuestion(benchmark::State& state) {
  WindowedClient w;
  if (!w.open(state)) return;
  std::string error;
  auto& s = w.session;
  const std::string id = "evaluacion" + std::to_string(state.range(0));
  const content::AssessmentRow& row = *content::assessmentByRuta("U4/" + id);
  const rt::Frame screen = row.answerScreen ? row.answerScreen : row.firstShow;
  if (!s.toUnitMenu(&error) || !s.load(id, &error) ||
      !s.until([&] { return s.page() && s.page()->currentFrame() == screen && !s.page()->isPlaying(); })) {
    state.SkipWithError(error.empty() ? "no question screen" : error.c_str());
    return;
  }
  auto* run = s.page()->behaviour<assessment::EvaluacionSesion>();
  RealTimeFor clock(s.stage().clock());
  rt::sdl::SdlExit exit;
  for (auto _ : state) {
    // The first draws happen before the measured run.
    rt::sdl::runWindowLoop(*w.video, s.loop(), clock, exit, {clock.millis() + 300});
    const std::string stopwatch = run ? run->v_cronometro : "";
    double cpu0 = cpuSeconds();
    std::uint64_t t0 = clock.millis();
    auto stats = rt::sdl::runWindowLoop(*w.video, s.loop(), clock, exit, {t0 + 3000});
    double wall = static_cast<double>(clock.millis() - t0) / 1000.0;
    state.counters["cpu_pct"] = 100.0 * (cpuSeconds() - cpu0) / wall;
    state.counters["cpu_goal_pct"] = 0.3;
    state.counters["draws_per_s"] = static_cast<double>(stats.draws) / wall;
    state.counters["draws_goal_per_s"] = 1;
    state.counters["ticks_per_s"] = static_cast<double>(stats.ticks) / wall;
    state.counters["wakeups_per_s"] = static_cast<double>(stats.steps) / wall;
    state.counters["stopwatch_ran"] = run && run->v_cronometro != stopwatch ? 1 : 0;
  }
  state.SetLabel(id + " " + rendererName(*w.video));
}
BENCHMARK(BM_StillEvaluationQuestion)->Arg(1)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// PSS of this process with the window's renderer: at the login screen, and
// with L4P3 loaded and drawn (the simulator's threads are in the figure too).
void BM_PssLoginAndL4P3(benchmark::State& state) {
  WindowedClient w;
  if (!w.open(state)) return;
  std::string error;
  auto& s = w.session;
  auto& video = w.video;
  for (auto _ : state) {
    video->present(s.stage());
    state.counters["pss_login_mb"] = benchsession::pssKb() / 1024.0;
    if (!s.toUnitMenu(&error) || !s.load("L4P3", &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    video->present(s.stage());
    state.counters["pss_l4p3_mb"] = benchsession::pssKb() / 1024.0;
  }
  state.counters["goal_mb"] = 25;
  state.SetLabel(rendererName(*video));
}
BENCHMARK(BM_PssLoginAndL4P3)->Iterations(1)->Unit(benchmark::kMillisecond);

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
