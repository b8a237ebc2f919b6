// Cost of the display tick on the heaviest real page, L1P3, loaded by the
// whole client the way a lesson button loads it (against the platform
// simulator in-process): the first frames after the load, and the median
// tick while the page plays on to where it waits for its answers.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/client_session.h"
#include "runtime/display/clip.h"
#include "runtime/content/content_file.h"
#include "runtime/display/stage.h"

namespace {

constexpr int kFirstFrames = 5;
constexpr int kLoads = 15;

double microsOf(const std::function<void()>& fn) {
  auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// One step as the window makes it: outcomes polled, the clock moved a frame,
// then the timed tick.
double timedStep(benchsession::ClientSession& s, rt::ManualClock& clock) {
  clock.advance(42);
  s.loop().poll();
  return microsOf([&] { s.stage().tick(); });
}

// The same for the first frames after a load: its own function, so that a
// profiler can count those frames apart (callgrind --toggle-collect='*firstFrameStep*').
[[gnu::noinline]] double firstFrameStep(benchsession::ClientSession& s, rt::ManualClock& clock) {
  return timedStep(s, clock);
}

void BM_TickL1P3(benchmark::State& state) {
  benchsession::ClientSession s;
  std::string error;
  if (!s.start(&error) || !s.toUnitMenu(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto& clock = dynamic_cast<rt::ManualClock&>(s.stage().clock());
  std::vector<double> firstMax;   // per load: the dearest of its first frames
  std::vector<double> firstAll;   // every first frame of every load
  std::vector<double> playing;    // the ticks after those, until the page waits
  for (auto _ : state) {
    for (int load = 0; load < kLoads; ++load) {
      if (!s.load("L1P3", &error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      double worst = 0;
      for (int i = 0; i < kFirstFrames; ++i) {
        double us = firstFrameStep(s, clock);
        firstAll.push_back(us);
        worst = std::max(worst, us);
      }
      firstMax.push_back(worst);
      for (int i = 0; i < 400 && s.page() && s.page()->isPlaying(); ++i) playing.push_back(timedStep(s, clock));
    }
  }
  state.counters["tick_median_us"] = median(playing);
  state.counters["tick_median_goal_us"] = 5;
  state.counters["first_frames_median_us"] = median(firstAll);
  state.counters["first_frames_goal_us"] = 20;
  // The dearest of the first frames is the one on which the page's own
  // objects come on stage (on L1P3 about 128 placements made, 64 objects
  // more on stage), each built and placed as the content file asks: about
  // 0.14 us a placement, 17 to 18 us on a quiet machine and up to 25 us
  // while the machine is busy. The tick's own work on those frames once
  // scanned every child for each placement (42 to 131 us); 30 us leaves room
  // for the objects built and still fails such a scan. The median over 15
  // loads keeps a load or two that the machine slowed from deciding it.
  state.counters["first_frames_max_us"] = median(firstMax);
  state.counters["first_frames_max_goal_us"] = 30;
  state.counters["ticks_timed"] = static_cast<double>(playing.size());
}
BENCHMARK(BM_TickL1P3)->Iterations(1)->Unit(benchmark::kMillisecond);

// Starting the largest clip a content file may make (one object short of the
// bound): its children are placed one after another in depth order, which
// must cost each placement the same whatever came before it.
void BM_StartClipAtTheObjectBound(benchmark::State& state) {
  auto timeline = std::make_shared<rt::Timeline>();
  timeline->totalFrames = 1;
  for (std::uint64_t i = 1; i < rt::kMaxContentObjects; ++i) {
    rt::Placement p;
    p.first = 1;
    p.last = 1;
    p.depth = static_cast<int>(i);
    p.make = [] { return std::make_unique<rt::Shape>(); };
    timeline->placements.push_back(std::move(p));
  }
  for (auto _ : state) {
    rt::Stage stage;
    rt::Clip* clip = stage.add(std::make_unique<rt::Clip>(timeline));
    clip->start();
    benchmark::DoNotOptimize(clip->numChildren());
  }
  state.counters["children"] = static_cast<double>(rt::kMaxContentObjects - 1);
  state.counters["goal_ms"] = 20;
}
BENCHMARK(BM_StartClipAtTheObjectBound)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
