// Cost of one display tick over a page-sized tree: about 500 objects, of
// which a few dozen are playing clips with placed children.

#include <benchmark/benchmark.h>

#include <memory>

#include "runtime/stage.h"

namespace {

std::unique_ptr<rt::Clip> pageTree(int& count) {
  auto pageTl = std::make_shared<rt::Timeline>();
  pageTl->totalFrames = 200;
  auto page = std::make_unique<rt::Clip>(pageTl);
  ++count;
  auto clipTl = std::make_shared<rt::Timeline>();
  clipTl->totalFrames = 60;
  for (int i = 0; i < 4; ++i) {
    rt::Placement p;
    p.name = "part" + std::to_string(i);
    p.first = 1 + i * 10;
    p.last = 40 + i * 5;
    p.depth = i;
    p.make = [] { return std::make_unique<rt::Shape>(); };
    clipTl->placements.push_back(p);
  }
  for (int c = 0; c < 40; ++c) {
    auto clip = std::make_unique<rt::Clip>(clipTl);
    clip->setFrameScript(30, [] {});
    ++count;
    auto* raw = page->add(std::move(clip));
    for (int s = 0; s < 10; ++s) {
      raw->add(std::make_unique<rt::Shape>());
      ++count;
    }
  }
  for (int s = 0; s < 60; ++s) {
    page->add(std::make_unique<rt::TextField>());
    ++count;
  }
  return page;
}

void BM_TickPageSizedTree(benchmark::State& state) {
  rt::Stage stage;
  int count = 0;
  rt::Clip* page = stage.add(pageTree(count));
  page->start();
  for (int i = 0; i < page->numChildren(); ++i) {
    if (auto* c = dynamic_cast<rt::Clip*>(page->childAt(i))) c->start();
  }
  for (auto _ : state) stage.tick();
  state.counters["objects"] = count;
}
BENCHMARK(BM_TickPageSizedTree)->Unit(benchmark::kMicrosecond);

}  // namespace
