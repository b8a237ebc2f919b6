// The window's costs: one frame of a page-sized display list drawn with the
// software renderer (aim: under 4 ms), and the CPU the window loop spends on a
// screen that stands still (aim: under 1% of one core).

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <ctime>
#include <memory>
#include <string>

#include "app/client_core.h"
#include "runtime/sdl/video.h"
#include "runtime/sdl/window_loop.h"

namespace {

template <class T>
T* placeAt(rt::Container& in, rt::Rect box, double x, double y) {
  auto obj = std::make_unique<T>();
  obj->setBox(box);
  obj->setPosition(x, y);
  return in.add(std::move(obj));
}

// A lesson page: full background, a frame of panels, 40 captioned boxes in
// clips, 8 buttons, 12 text fields (some wrapped HTML), 4 input fields.
void buildPage(rt::Stage& stage) {
  auto* page = placeAt<rt::Clip>(stage, {}, 0, 0);
  placeAt<rt::Shape>(*page, {0, 0, 1024, 600}, 0, 0)->fill = 0x203040;
  for (int i = 0; i < 6; ++i) placeAt<rt::Shape>(*page, {0, 0, 320, 180}, 20 + (i % 3) * 330, 60 + (i / 3) * 200);
  for (int i = 0; i < 40; ++i) {
    auto* clip = placeAt<rt::Clip>(*page, {}, 30 + (i % 10) * 98, 420 + (i / 10) * 40);
    auto* s = placeAt<rt::Shape>(*clip, {0, 0, 90, 34}, 0, 0);
    s->fill = 0x3355CC + static_cast<std::uint32_t>(i);
    s->caption = "item " + std::to_string(i);
    s->captionColor = 0xFFFFFF;
  }
  for (int i = 0; i < 8; ++i) placeAt<rt::Button>(*page, {0, 0, 40, 30}, 20 + i * 48, 10)->caption = std::to_string(i + 1);
  for (int i = 0; i < 12; ++i) {
    auto* t = placeAt<rt::TextField>(*page, {0, 0, 300, 80}, 30 + (i % 3) * 330, 70 + (i / 3) * 90);
    t->multiline = true;
    t->wordWrap = true;
    t->style.size = 14;
    if (i % 2) {
      t->setHtmlText("<p><b>Dialogue.</b> Good <i>morning</i>, Mr. Smith. <font color=\"#CC0000\">How</font> are "
                     "you today? I am fine, thank you.</p>");
    } else {
      t->setText("Read the dialogue and write the missing words in the boxes below.");
    }
  }
  for (int i = 0; i < 4; ++i) {
    auto* in = placeAt<rt::TextField>(*page, {0, 0, 200, 28}, 600 + (i % 2) * 210, 10 + (i / 2) * 0);
    in->input = true;
    in->border = true;
    in->drawBackground = true;
    in->setText("answer " + std::to_string(i));
  }
}

void BM_DrawPageFrame(benchmark::State& state) {
  rt::Stage stage;
  buildPage(stage);
  auto canvas = rt::sdl::OffscreenCanvas::make();
  if (!canvas) {
    state.SkipWithError("no off-screen canvas");
    return;
  }
  canvas->draw(stage);  // first frame fills the caches
  for (auto _ : state) {
    canvas->draw(stage);
    benchmark::DoNotOptimize(canvas->pixel(10, 10));
  }
}
BENCHMARK(BM_DrawPageFrame)->Unit(benchmark::kMillisecond);

// As above while one field changes every frame, as when typing.
void BM_DrawPageFrameWhileTyping(benchmark::State& state) {
  rt::Stage stage;
  buildPage(stage);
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
}
BENCHMARK(BM_DrawPageFrameWhileTyping)->Unit(benchmark::kMillisecond);

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The window loop on the demo screen standing still at 24 frames per second
// for 2 s (dummy video driver); reports CPU time as % of one core.
void BM_IdleWindowLoopCpu(benchmark::State& state) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  {
    std::string error;
    auto video = rt::sdl::SdlVideo::open("bench", &error);
    if (!video) {
      state.SkipWithError(error.c_str());
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return;
    }
    rt::sdl::SdlClock clock;
    rt::sdl::SdlExit exit;
    rt::Stage stage({nullptr, &clock, nullptr, nullptr, &exit});
    rt::MainLoop loop(stage);
    auto core = app::buildClientCore(stage, loop, {});
    for (auto _ : state) {
      // The first draws happen before the measured run.
      rt::sdl::runWindowLoop(*video, loop, clock, exit, {clock.millis() + 200});
      double cpu0 = cpuSeconds();
      std::uint64_t t0 = clock.millis();
      auto stats = rt::sdl::runWindowLoop(*video, loop, clock, exit, {t0 + 2000});
      double wall = static_cast<double>(clock.millis() - t0) / 1000.0;
      state.counters["idle_cpu_pct"] = 100.0 * (cpuSeconds() - cpu0) / wall;
      state.counters["ticks"] = static_cast<double>(stats.ticks);
      state.counters["draws"] = static_cast<double>(stats.draws);
    }
    core.reset();
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_IdleWindowLoopCpu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
