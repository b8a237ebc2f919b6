#pragma once
// The whole client, headless, against the platform simulator started
// in-process on ephemeral loopback ports.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <chrono>
#include <memory>
#include <string>

#include "runtime/display/dispatch.h"
#include "runtime/display/text_field.h"
#include "shell/shell.h"
#include "tools/drive/runner.h"
#include "tools/platform-sim/platform_sim.h"

namespace shelltest {

using namespace std::chrono_literals;

inline rt::HttpOptions testHttp() {
  rt::HttpOptions o;
  o.connectTimeout = 2000ms;
  o.totalTimeout = 5000ms;
  o.caFile = std::string(SIM_CERT_DIR) + "/ca.pem";
  return o;
}

class ShellFixture : public ::testing::Test {
 protected:
  // Starts the simulator and the client; `discovery` replaces the
  // simulator's discovery address when given.
  void start(std::string discovery = {}) {
    startSim();
    startClient(discovery);
    ASSERT_TRUE(drive().framesUntil([&] { return frame() == shell::kFrameLogin; }, 600));
  }
  // The simulator on its demo data.
  void startSim() {
    std::string error;
    sim = sim::PlatformSim::startOn(SIM_DEMO_DATA, SIM_CERT_DIR, &error);
    ASSERT_TRUE(sim) << error;
  }
  // A fresh client, at the start of its opening sequence.
  void startClient(const std::string& discovery = {}) {
    app::CoreConfig config;
    config.discoveryUrl = discovery.empty() ? sim->discoveryUrl() : discovery;
    config.http = testHttp();
    client = std::make_unique<drive::HeadlessClient>(config);
  }
  void SetUp() override { start(); }
  void TearDown() override {
    client.reset();
    sim.reset();
  }

  rt::Driver& drive() { return client->driver(); }
  shell::Shell& shell() { return *client->core().shell(); }
  int frame() { return drive().frame("shell"); }
  int frameOf(const std::string& path) { return drive().frame("shell." + path); }
  std::string textOf(const std::string& path) { return drive().text("shell." + path); }
  bool click(const std::string& path) { return drive().click("shell." + path); }

  // Steps frames, waiting on loopback replies, until pred holds.
  bool until(const std::function<bool()>& pred, int frames = 20000) { return drive().runUntil(pred, frames, 8000ms); }
  // Lets outcomes that may still come arrive (a bounded wait), then steps.
  void settle(int frames = 5) {
    drive().pumpUntil([] { return false; }, 150ms);
    drive().frames(frames);
  }

  void typeLogin(const std::string& user, const std::string& pass) {
    ASSERT_TRUE(drive().type("shell.user", user));
    ASSERT_TRUE(drive().type("shell.pass", pass));
  }
  // Types and presses, then waits for the attempt to end: busy indicator idle
  // or the main screen.
  void signIn(const std::string& user, const std::string& pass) {
    typeLogin(user, pass);
    ASSERT_TRUE(click("login_btn"));
    until([&] { return frame() == shell::kFrameMain || frameOf("login_datos_mc") == 1; });
  }

  // What a module button of the menu does: the module's fields, its done
  // steps and the path, then the loading screen.
  void openContent(const std::string& ruta, const std::string& pasos = "0") {
    drive::openAsModuleButton(shell(), ruta, pasos);
  }

  // The loaded page of that id ("L1P3"), or nullptr.
  rt::Clip* page(const std::string& id) { return drive().clip("shell.loader." + id); }
  // The frame the page stands on, 0 while it is not loaded.
  int pageFrame(const std::string& id) {
    rt::Clip* p = page(id);
    return p ? p->currentFrame() : 0;
  }
  // Steps (waiting on the network too) until the page stands stopped on `frame`.
  bool waitsOn(const std::string& id, int frame) {
    return until([&] { return pageFrame(id) == frame && !page(id)->isPlaying(); });
  }
  // Signs in, opens the unit menu and loads the page as a lesson button would,
  // waiting until it has run its start frame.
  void openPage(const std::string& id) {
    signIn("ana", "ana2024");
    ASSERT_TRUE(click("btn_unidad.btn_press"));
    ASSERT_TRUE(until([&] { return frameOf("loading_lecciones_mc") == 2; }));
    openContent("U4/" + id);
    ASSERT_TRUE(until([&] { return page(id) && page(id)->currentFrame() >= 2; }));
  }

  std::vector<sim::SimRequest> requestsOf(const std::string& op) {
    std::vector<sim::SimRequest> out;
    for (auto& r : sim->requests()) {
      if (r.operation == op) out.push_back(r);
    }
    return out;
  }

  std::unique_ptr<sim::PlatformSim> sim;
  std::unique_ptr<drive::HeadlessClient> client;
};

}  // namespace shelltest
