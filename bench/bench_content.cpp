// Loading and unloading a page-sized content file (about 500 display
// objects: boxes, texts, buttons and nested clips), as one page change does:
// read and parse the file, build the timelines, make and start the content,
// then unload and destroy it.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/content_loader.h"
#include "runtime/main_loop.h"

namespace {

std::string pageText() {
  std::string s = "<content root=\"Page\">\n<symbol class=\"Page\" frames=\"400\">\n";
  s += "  <label name=\"espera\" frame=\"212\"/>\n  <sound name=\"narration\" first=\"1\" last=\"200\"/>\n";
  for (int i = 0; i < 150; ++i) {
    std::string n = std::to_string(i);
    s += "  <place name=\"box" + n + "\" kind=\"box\" x=\"" + n + "\" y=\"10\" w=\"40\" h=\"20\" fill=\"#336699\" caption=\"Caption " + n + "\"/>\n";
    s += "  <place name=\"text" + n + "\" kind=\"text\" x=\"" + n + "\" y=\"40\" w=\"200\" h=\"20\" html=\"1\" text=\"&lt;b&gt;Word&lt;/b&gt; " + n + "\"/>\n";
  }
  for (int i = 0; i < 50; ++i) {
    std::string n = std::to_string(i);
    s += "  <place name=\"btn" + n + "\" kind=\"button\" x=\"" + n + "\" y=\"80\" w=\"60\" h=\"20\" caption=\"Go\"/>\n";
  }
  for (int i = 0; i < 25; ++i) {
    std::string n = std::to_string(i);
    s += "  <place name=\"act_btn" + n + "a\" class=\"Piece\" x=\"" + n + "\" y=\"300\"/>\n";
  }
  s += "</symbol>\n<symbol class=\"Piece\" frames=\"2\" w=\"40\" h=\"40\">\n";
  for (int i = 0; i < 6; ++i) {
    s += "  <place name=\"art" + std::to_string(i) + "\" kind=\"box\" w=\"40\" h=\"40\" fill=\"#FF0000\"/>\n";
  }
  s += "</symbol>\n</content>\n";
  return s;
}

void BM_LoadAndUnloadPage(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / ("bench_content_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "U4");
  std::ofstream(dir / "U4/L2P3.xml") << pageText();
  rt::ManualClock clock;
  rt::Scheduler scheduler(clock);
  rt::Stage stage(rt::Services{nullptr, &clock});
  rt::MainLoop loop(stage);
  scheduler.attach(loop);
  rt::BehaviourRegistry registry;
  rt::ContentSetup setup;
  setup.directory = dir;
  setup.scheduler = &scheduler;
  setup.registry = &registry;
  auto* loader = stage.add(std::make_unique<rt::ContentLoader>(setup));
  std::uint32_t before = rt::objects::liveCount();
  std::uint32_t made = 0;
  for (auto _ : state) {
    loader->load("U4/L2P3", nullptr, nullptr);
    loop.poll();  // delivers: builds, places and starts the page
    made = rt::objects::liveCount() - before;
    loader->unload();
  }
  state.counters["objects"] = made;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadAndUnloadPage)->Unit(benchmark::kMillisecond);

}  // namespace
