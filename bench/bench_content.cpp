// Page changes on the real content files, the way the unit's host does one:
// stop the sounds, unload the page shown, load the next one through the
// loader the shell's services set up, and deliver it from the loop's poll
// (build, place and start the page with its real behaviours bound).
//
// BM_PageChange: from L4P2 to L4P3, the heaviest page, read for the first
// time or again. BM_FirstLoad and BM_Reload give one row per content file
// under assets/ (the unit's pages, evaluations and the posttest): the load of
// a file read for the first time in the run, and of one read before.
// BM_HostileMessage reads 4 MiB platform messages built to make the
// safe-HTML reader search its open tags on every close.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/client_core.h"
#include "runtime/content/content_loader.h"
#include "runtime/text/html_text.h"
#include "runtime/display/main_loop.h"
#include "shell/shell.h"

namespace {

constexpr double kFirstLoadGoalMs = 1.0;
constexpr double kReloadGoalMs = 0.3;
constexpr double kHostileMessageGoalMs = 50.0;

// A headless client on its opening sequence, with a loader of its own that
// is set up as the host's is and placed where the host places it.
class Client {
 public:
  Client() : stage_(rt::Services{nullptr, &clock_}), loop_(stage_), core_(app::buildClientCore(stage_, loop_, {})) {
    loop_.poll();  // starts the shell
    shell::Shell* shell = core_->shell();
    if (!shell) return;
    shell_ = shell;
    auto loader = std::make_unique<rt::ContentLoader>(shell->app().content);
    loader_ = loader.get();
    shell->timeline().addAt(std::move(loader), 1);
  }
  ~Client() {
    if (loader_) loader_->unload();
    loop_.poll();
    core_.reset();
  }
  bool ready() const { return loader_ != nullptr; }

  // One page change as the host makes it; true when the page arrived.
  bool change(const std::string& path) {
    unload();
    return load(path);
  }
  void unload() {
    rt::Mixer* mixer = stage_.mixer();
    if (mixer) mixer->stopAll();
    loader_->unload();
    if (mixer) mixer->setVolume(1);
  }
  bool load(const std::string& path) {
    bool done = false;
    loader_->load(path, [&done] { done = true; }, nullptr);
    loop_.poll();  // delivers the load
    return done;
  }

  // Forgets the files read so far, so the next load of each is a first one.
  void forgetFiles() { shell_->app().content.files->clear(); }

 private:
  rt::ManualClock clock_;
  rt::Stage stage_;
  rt::MainLoop loop_;
  std::unique_ptr<app::ClientCore> core_;
  shell::Shell* shell_ = nullptr;
  rt::ContentLoader* loader_ = nullptr;
};

// One row of the table: the load of `path` (the unload of the page before
// it is not timed), with the file read before or not.
void load(benchmark::State& state, const std::string& path, bool first) {
  Client client;
  if (!client.ready() || !client.change(path)) {
    state.SkipWithError(("cannot load " + path).c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    client.unload();
    if (first) client.forgetFiles();
    state.ResumeTiming();
    if (!client.load(path)) {
      state.SkipWithError(("cannot load " + path).c_str());
      break;
    }
  }
  state.counters["goal_ms"] = first ? kFirstLoadGoalMs : kReloadGoalMs;
}

// From the page before to the heaviest page: the unload of L4P2 and the load
// of L4P3 are timed; L4P3 read before or not.
void pageChange(benchmark::State& state, bool first) {
  Client client;
  if (!client.ready() || !client.change("U4/L4P3")) {
    state.SkipWithError("cannot load U4/L4P3");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    bool before = client.change("U4/L4P2");
    if (first) client.forgetFiles();
    state.ResumeTiming();
    if (!before || !client.change("U4/L4P3")) {
      state.SkipWithError("cannot change to U4/L4P3");
      break;
    }
  }
  state.counters["goal_ms"] = first ? kFirstLoadGoalMs : kReloadGoalMs;
}
BENCHMARK_CAPTURE(pageChange, L4P2_to_L4P3_first, true)->Name("BM_PageChange/U4/L4P2_to_L4P3/first")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pageChange, L4P2_to_L4P3_again, false)->Name("BM_PageChange/U4/L4P2_to_L4P3/again")->Unit(benchmark::kMicrosecond);

// The content paths of every file the host can load: assets/U4 and
// assets/POSTTEST (the shell's own file and the test files are not pages).
std::vector<std::string> contentPaths() {
  std::vector<std::string> out;
  const std::filesystem::path root = app::defaultAssetRoot();
  for (const char* dir : {"U4", "POSTTEST"}) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root / dir, ec)) {
      if (entry.path().extension() != ".xml") continue;
      out.push_back(std::string(dir) + "/" + entry.path().stem().string());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A hostile message of `size` bytes: `open` repeated, then as many `close`
// (each closing what was never opened).
std::string hostileMessage(std::size_t size, std::string_view open, std::string_view close) {
  std::string s;
  s.reserve(size + 1);
  const std::size_t pairs = size / (open.size() + close.size());
  for (std::size_t k = 0; k < pairs; ++k) s += open;
  for (std::size_t k = 0; k < pairs; ++k) s += close;
  return s + "x";
}

// Reading the platform's message through the safe-HTML reader: 4 MiB of
// one open tag then of a close tag that matches none (same_tag), and of two
// alternating open tags (mixed).
void hostile(benchmark::State& state, std::string_view open, std::string_view close) {
  const std::string message = hostileMessage(4u << 20, open, close);
  std::size_t runs = 0;
  for (auto _ : state) {
    rt::StyledText text = rt::parseHtmlSubset(message);
    runs = text.runs.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["bytes"] = static_cast<double>(message.size());
  state.counters["runs"] = static_cast<double>(runs);
  state.counters["goal_ms"] = kHostileMessageGoalMs;
}
BENCHMARK_CAPTURE(hostile, same_tag, "<b>", "</i>")->Name("BM_HostileMessage/same_tag")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hostile, mixed, "<b><i>", "</u>")->Name("BM_HostileMessage/mixed")->Unit(benchmark::kMillisecond);

const bool registered = [] {
  for (const std::string& path : contentPaths()) {
    benchmark::RegisterBenchmark(("BM_FirstLoad/" + path).c_str(),
                                 [path](benchmark::State& s) { load(s, path, true); })
        ->Unit(benchmark::kMicrosecond);
  }
  for (const std::string& path : contentPaths()) {
    benchmark::RegisterBenchmark(("BM_Reload/" + path).c_str(),
                                 [path](benchmark::State& s) { load(s, path, false); })
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
