#pragma once
// Runs script steps on the whole client core without a window: a stage with
// silent services and a manual clock, the core that app::buildClientCore
// places on it, the headless driver, and an off-screen canvas drawn by the
// window's painter for screenshots.

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/client_core.h"
#include "runtime/display/driver.h"
#include "runtime/sdl/video.h"
#include "tools/drive/script.h"

namespace shell {
class Shell;
}

namespace drive {

// What a module button of the unit menu does, for tests and benchmarks that
// open content directly: the module's fields (lesson 1 of unit 4), its done
// steps and the content path, then the loading screen. Runs as one guarded
// step, so the screen change takes effect when it returns.
void openAsModuleButton(shell::Shell& shell, const std::string& ruta, const std::string& pasos = "0");

struct StepResult {
  bool ok = false;
  std::string detail;  // what was seen, on failure
};

class HeadlessClient {
 public:
  using CoreBuilder = std::function<std::unique_ptr<app::ClientCore>(rt::Stage&, rt::MainLoop&, const app::CoreConfig&)>;
  // Builds the client core with `build` (the application's by default).
  explicit HeadlessClient(const app::CoreConfig& config, CoreBuilder build = app::buildClientCore);
  ~HeadlessClient();
  HeadlessClient(const HeadlessClient&) = delete;
  HeadlessClient& operator=(const HeadlessClient&) = delete;

  rt::Stage& stage() { return stage_; }
  rt::Driver& driver() { return driver_; }
  rt::MainLoop& loop() { return loop_; }
  app::ClientCore& core() { return *core_; }
  const rt::RecordingUrlOpener& opener() const { return opener_; }
  // Times the client asked to quit.
  int quits() const { return exit_.quits; }

  StepResult run(const Step& step);
  // Runs the steps in order, one line each on `out` ("3: click demo.move_btn
  // ... ok" or "... FAIL: what was seen"), stopping at the first failure.
  // True when every step passed.
  bool runSteps(const std::vector<Step>& steps, std::ostream& out);
  // Parses and runs a whole script; a parse error is printed and fails.
  bool runScript(std::string_view script, std::ostream& out);

  // Draws the stage off-screen and writes it as PNG.
  StepResult screenshot(const std::string& file);

 private:
  // The named object is a masked input field.
  bool masked(const std::string& path);
  // A field's text in quotes, or "(hidden text)" for a masked field.
  std::string shownText(const std::string& path);
  StepResult waitFor(const Step& step, const std::function<bool()>& done, const std::function<std::string()>& seen);

  app::CoreConfig config_;
  rt::NullAudio audio_;
  rt::Mixer mixer_{audio_};
  rt::ManualClock clock_;
  rt::FixedCalendar calendar_;
  rt::RecordingUrlOpener opener_;
  rt::RecordingExit exit_;
  rt::Stage stage_;
  rt::MainLoop loop_{stage_};
  rt::Driver driver_{loop_, clock_};
  std::unique_ptr<app::ClientCore> core_;
  std::unique_ptr<rt::sdl::OffscreenCanvas> canvas_;
};

}  // namespace drive
