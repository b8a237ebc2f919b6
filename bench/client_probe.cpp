#include "bench/client_probe.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>

#include "bench/shown_objects.h"
#include "bench/wakeups.h"
#include "shell/shell.h"
#include "tools/drive/runner.h"

namespace probe {

namespace {

// The opening and the content are played at this rate until what is measured
// stands; the display's own rate is put back then.
constexpr double kFastFrameRate = 10000;

// The dialogue's steps, after the lesson list.
constexpr int kDialogueShows = 10;
constexpr int kDialogueFrames = 11;

long pssKb() {
  std::ifstream in("/proc/self/smaps_rollup");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Pss:", 0) == 0) return std::atol(line.c_str() + 4);
  }
  return 0;
}

double cpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

double nowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

bool shown(rt::Stage& stage, const std::string& path) {
  rt::DisplayObject* obj = rt::findPath(stage, path);
  return obj && obj->visibleOnStage();
}

// A student's press and release at the centre of the named object.
bool click(rt::Stage& stage, const std::string& path) {
  if (!shown(stage, path)) return false;
  rt::Rect b = rt::findPath(stage, path)->DisplayObject::stageBounds();
  rt::Point at{b.x + b.w / 2, b.y + b.h / 2};
  stage.pointerDown(at);
  stage.pointerUp(at);
  return true;
}

bool type(rt::Stage& stage, const std::string& path, const std::string& text) {
  if (!click(stage, path)) return false;
  stage.textInput(text);
  return true;
}

rt::Clip* clipAt(rt::Stage& stage, const std::string& path) {
  return dynamic_cast<rt::Clip*>(rt::findPath(stage, path));
}

// What the probe has seen and counted, shared by its poller and the loop's
// after-draw hook.
struct Progress {
  int step = 0;
  int draws = 0;
  int settled = 0;
  double since = 0;
  double cpuSince = 0;
  int drawsSince = 0;
  long switchesSince = 0;
  // dialogue: the starts counted when the content was opened, and the
  // dialogue clip's frames as they were first seen.
  int startsBefore = 0;
  int firstFrame = 0;
  int lastFrame = 0;
  double lastAt = 0;
  double worstMs = 0;
};

}  // namespace

Plan planFrom(int argc, char** argv, app::CoreConfig& config) {
  Plan plan;
  if (argc > 1) plan.mode = argv[1];
  const bool dialogue = plan.mode == "dialogue";
  if (!(plan.mode == "pss" || plan.mode == "still" || dialogue) || argc <= 6) return plan;
  config.discoveryUrl = argv[2];
  rt::HttpOptions http;
  http.caFile = argv[3];
  config.http = http;
  plan.content = argv[4];
  if (dialogue) {
    plan.amount = std::atoi(argv[5]);
    plan.sounds = argv[6];
  } else {
    plan.frame = std::atoi(argv[5]);
    plan.amount = std::atoi(argv[6]);
  }
  return plan;
}

rt::sdl::WindowLoopOptions follow(const Plan& plan, rt::MainLoop& loop, app::ClientCore& core,
                                  rt::sdl::SdlExit& exit, const benchsounds::CountedStarts& audio) {
  rt::sdl::WindowLoopOptions options;
  if (plan.mode == "first-frame") {
    options.afterDraw = [&exit] {
      if (exit.requested()) return;
      say("first frame");
      exit.quit();
    };
    return options;
  }
  if (plan.content.empty()) return options;
  auto seen = std::make_shared<Progress>();
  options.afterDraw = [seen] { ++seen->draws; };
  rt::Stage& stage = loop.stage();
  stage.setFrameRate(kFastFrameRate);
  loop.addPoller([&stage, &core, &exit, &audio, plan, seen] {
    Progress& p = *seen;
    if (exit.requested()) return;
    // Once the content stands, the poller only watches the time: what it
    // costs counts against the client.
    shell::Shell* shell = p.step < 4 ? core.shell() : nullptr;
    if (p.step < 4 && !shell) return;
    switch (p.step) {
      case 0:  // the login screen
        if (shell->timeline().currentFrame() != shell::kFrameLogin || !shown(stage, "shell.login_btn")) return;
        if (plan.mode == "pss") say("pss_login_kb " + std::to_string(pssKb()));
        if (type(stage, "shell.user", "ana") && type(stage, "shell.pass", "ana2024") &&
            click(stage, "shell.login_btn")) {
          ++p.step;
        }
        return;
      case 1:  // the main screen
        if (shell->timeline().currentFrame() == shell::kFrameMain && click(stage, "shell.btn_unidad.btn_press")) {
          ++p.step;
        }
        return;
      case 2:  // the lesson list
        if (rt::Clip* list = clipAt(stage, "shell.loading_lecciones_mc"); !list || list->currentFrame() != 2) return;
        if (plan.mode == "dialogue") {
          stage.setFrameRate(rt::kDefaultFrameRate);
          p.startsBefore = audio.starts;
        }
        drive::openAsModuleButton(*shell, "U4/" + plan.content);
        p.step = plan.mode == "dialogue" ? kDialogueShows : p.step + 1;
        return;
      case kDialogueShows: {  // its clip shows
        rt::Clip* c = clipAt(stage, "shell.loader." + plan.content + ".video1");
        if (!c || !c->visibleOnStage()) return;
        p.firstFrame = p.lastFrame = c->currentFrame();
        p.since = p.lastAt = nowMs();
        ++p.step;
        return;
      }
      case kDialogueFrames: {  // its frames as they come
        rt::Clip* c = clipAt(stage, "shell.loader." + plan.content + ".video1");
        if (!c) return;
        const double now = nowMs();
        if (c->currentFrame() == p.lastFrame) return;
        p.worstMs = std::max(p.worstMs, now - p.lastAt);
        p.lastAt = now;
        p.lastFrame = c->currentFrame();
        if (p.lastFrame - p.firstFrame < plan.amount) return;
        say("dialogue_frames " + std::to_string(p.lastFrame - p.firstFrame) + " dialogue_ms " +
            std::to_string(now - p.since) + " worst_frame_ms " + std::to_string(p.worstMs) + " sound_starts " +
            std::to_string(audio.starts - p.startsBefore));
        exit.quit();
        return;
      }
      case 3: {  // the content on its frame
        rt::Clip* c = clipAt(stage, "shell.loader." + plan.content);
        if (!c || c->currentFrame() != plan.frame) return;
        if (plan.mode == "pss" && benchsession::shownObjects(stage) < plan.amount) return;
        if (plan.mode == "still" && c->isPlaying()) return;
        stage.setFrameRate(rt::kDefaultFrameRate);
        p.since = nowMs();
        ++p.step;
        return;
      }
      case 4:  // a few frames (pss) or a second (still) at the display's rate
        if (plan.mode == "pss") {
          if (++p.settled < 12) return;
          say("pss_content_kb " + std::to_string(pssKb()));
          exit.quit();
          return;
        }
        if (nowMs() - p.since < 1000) return;
        p.since = nowMs();
        p.cpuSince = cpuMs();
        p.drawsSince = p.draws;
        p.switchesSince = benchsession::contextSwitchesSoFar();
        ++p.step;
        return;
      default:  // still: the measured stretch
        if (nowMs() - p.since < plan.amount * 1000.0) return;
        say("still_ms " + std::to_string(nowMs() - p.since) + " draws " + std::to_string(p.draws - p.drawsSince) +
            " cpu_ms " + std::to_string(cpuMs() - p.cpuSince) + " wakeups " +
            std::to_string(benchsession::contextSwitchesSoFar() - p.switchesSince));
        exit.quit();
    }
  });
  return options;
}

}  // namespace probe

namespace {

// The benchmarks' build follows the plan of its command line and counts the
// sound starts of the client's mixer.
class BenchWatcher final : public app::Watcher {
 public:
  void prepare(int argc, char** argv, app::CoreConfig& config, std::filesystem::path& sounds) override {
    plan_ = probe::planFrom(argc, argv, config);
    if (!plan_.sounds.empty()) sounds = plan_.sounds;
  }
  rt::AudioBackend& audio(rt::AudioBackend& device) override { return counted_.emplace(device); }
  rt::sdl::WindowLoopOptions follow(rt::MainLoop& loop, app::ClientCore& core, const app::ShippedFiles&,
                                    rt::sdl::SdlExit& exit) override {
    return probe::follow(plan_, loop, core, exit, *counted_);
  }

 private:
  probe::Plan plan_;
  std::optional<benchsounds::CountedStarts> counted_;
};

}  // namespace

app::Watcher& app::watcher() {
  static BenchWatcher watcher;
  return watcher;
}
