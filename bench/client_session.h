#pragma once
// The whole client core against the platform simulator started in-process,
// for benchmarks that need a real page on the stage: sign in as a demo
// student, open the unit menu and load a content file the way a module
// button does. Headless (manual clock); a benchmark may draw the stage with
// whatever renderer it opens.

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/shown_objects.h"
#include "shell/shell.h"
#include "tools/drive/runner.h"
#include "tools/platform-sim/platform_sim.h"

namespace benchsession {

using namespace std::chrono_literals;

class ClientSession {
 public:
  // False (with the reason) when the simulator or the client did not start.
  bool start(std::string* error) {
    sim_ = sim::PlatformSim::startOn(SIM_DEMO_DATA, SIM_CERT_DIR, error);
    if (!sim_) return false;
    app::CoreConfig config;
    config.discoveryUrl = sim_->discoveryUrl();
    rt::HttpOptions http;
    http.caFile = std::string(SIM_CERT_DIR) + "/ca.pem";
    config.http = http;
    client_ = std::make_unique<drive::HeadlessClient>(config);
    return ok(drive().framesUntil([&] { return frame() == shell::kFrameLogin; }, 600), "no login screen", error);
  }

  // Signs ana in and waits for the unit menu's lesson list.
  bool toUnitMenu(std::string* error) {
    if (!drive().type("shell.user", "ana") || !drive().type("shell.pass", "ana2024") ||
        !drive().click("shell.login_btn")) {
      return ok(false, "login screen not usable", error);
    }
    if (!until([&] { return frame() == shell::kFrameMain; })) return ok(false, "no main screen", error);
    if (!drive().click("shell.btn_unidad.btn_press")) return ok(false, "no unit button", error);
    return ok(until([&] { return drive().frame("shell.loading_lecciones_mc") == 2; }), "no lesson list", error);
  }

  // Loads content `id` of unit 4 ("L1P3") as a lesson button does and steps
  // until its main timeline stands on the loader (its frame 1 has run).
  bool load(const std::string& id, std::string* error) {
    loadedId_ = id;
    drive::openAsModuleButton(*client_->core().shell(), "U4/" + id);
    // The page under the loader goes first; then the new one appears.
    rt::Ref<rt::Clip> before = loaded_;
    loaded_ = {};
    bool shown = pumpFrames([&] {
      rt::Clip* now = drive().clip("shell.loader." + id);
      if (!now || now == before.get()) return false;
      loaded_ = rt::Ref<rt::Clip>(now);
      return true;
    });
    return ok(shown, "content " + id + " did not load", error);
  }

  // The content's main timeline shown by the last load, nullptr once gone.
  rt::Clip* page() const { return loaded_.get(); }

  // Plays the loaded page on (its timers and waits as the student meets
  // them, nobody pressing anything) to the frame between `first` and `last`
  // that shows the most objects, and leaves it standing there: the page
  // is loaded again and played to that frame's first showing.
  bool toBusiestFrame(rt::Frame first, rt::Frame last, std::string* error) {
    const std::string id = loadedId_;
    rt::Frame best = 0;
    int most = -1;
    playThrough(first, last, [&](rt::Frame f) {
      if (int n = shownObjects(stage()); n > most) {
        most = n;
        best = f;
      }
      return false;
    });
    if (best == 0) return ok(false, id + " never reached frame " + std::to_string(first), error);
    if (!load(id, error)) return false;
    bool there = playThrough(first, last, [&](rt::Frame f) { return f == best && shownObjects(stage()) == most; });
    if (!there) return ok(false, id + " did not come back to frame " + std::to_string(best), error);
    if (rt::Clip* p = page()) p->stop();
    busiest_ = best;
    busiestObjects_ = most;
    return true;
  }
  // The frame toBusiestFrame() left the page on, and the objects it shows.
  rt::Frame busiestFrame() const { return busiest_; }
  int busiestObjects() const { return busiestObjects_; }

  rt::Stage& stage() { return client_->stage(); }
  // The simulator's discovery address.
  std::string discoveryUrl() const { return sim_->discoveryUrl(); }
  rt::MainLoop& loop() { return client_->loop(); }
  rt::Driver& drive() { return client_->driver(); }
  int frame() { return drive().frame("shell"); }

  // Steps until pred holds, waiting in real time on loopback replies.
  bool until(const std::function<bool()>& pred) { return drive().runUntil(pred, 20000, 8000ms); }

  ~ClientSession() {
    client_.reset();
    sim_.reset();
  }

 private:
  // Polls outcomes and, between polls, lets frames pass one at a time, checking
  // pred after every poll and every tick (a load completes in a poll).
  bool pumpFrames(const std::function<bool()>& pred) {
    for (int i = 0; i < 2000; ++i) {
      if (drive().pumpUntil(pred, 2ms)) return true;
      drive().frames(1);
    }
    return pred();
  }
  // Steps frames while the page stands between `first` and `last` (from
  // wherever it is before `first`), calling at(frame) after each step in
  // that span until it returns true. False when it never did.
  bool playThrough(rt::Frame first, rt::Frame last, const std::function<bool(rt::Frame)>& at) {
    for (int i = 0; i < 20000; ++i) {
      rt::Clip* p = page();
      if (!p || p->currentFrame() > last) return false;
      if (p->currentFrame() >= first && at(p->currentFrame())) return true;
      drive().frames(1);
    }
    return false;
  }
  static bool ok(bool good, const std::string& why, std::string* error) {
    if (!good && error) *error = why;
    return good;
  }

  std::unique_ptr<sim::PlatformSim> sim_;
  std::unique_ptr<drive::HeadlessClient> client_;
  rt::Ref<rt::Clip> loaded_;
  std::string loadedId_;
  rt::Frame busiest_ = 0;
  int busiestObjects_ = 0;
};

// Proportional set size of this process in kB (Linux), 0 when unknown.
inline double pssKb() {
  std::ifstream in("/proc/self/smaps_rollup");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Pss:", 0) == 0) {
      std::istringstream fields(line.substr(4));
      double kb = 0;
      fields >> kb;
      return kb;
    }
  }
  return 0;
}

}  // namespace benchsession
