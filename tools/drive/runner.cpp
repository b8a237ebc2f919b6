/*
 * Turns parsed script steps into calls on the headless driver and reports how each one went. A
 * script goes from runScript through the parser to runSteps, which hands the steps one by one to
 * run and prints a line for each. The waiting steps go through waitFor, which lets the driver run
 * until a condition holds, while the expecting steps compare once and do not wait. The steps share
 * one stage, so each starts from the state the one before it left.
 */
#include "tools/drive/runner.h"

#include <chrono>
#include <optional>
#include <ostream>

#include "runtime/display/dispatch.h"
#include "shell/shell.h"

namespace drive {

void openAsModuleButton(shell::Shell& shell, const std::string& ruta, const std::string& pasos) {
  rt::dispatch("lesson button", [&] {
    shell.v_cursoApp = "301";
    shell.v_id_unidadApp = "4";
    shell.v_id_moduloApp = "11";
    shell.v_id_unidad_moduloApp = "21";
    shell.v_modulo_pasosLeccionesApp = pasos;
    shell.rutaContenido = ruta;
    // Back on the menu first when content is shown, as a student would be.
    if (shell.timeline().currentScene() && shell.timeline().currentScene()->name == "LOAD") {
      // The fields are already set when either jump is asked for, so code on the LOAD scene finds
      // this module's values.
      shell.timeline().gotoAndStop(1, "unidad2");
    }
    shell.timeline().gotoAndPlay(1, "LOAD");
  });
}

namespace {

// Real-time bound on a wait, for replies of a platform over loopback.
constexpr std::chrono::seconds kWaitBound{30};

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

// The services are declared before stage_ in the class, so they exist when the stage gets their
// addresses. The core is built in the body, once loop_ is ready too, and gets config_, the member
// copy, because the caller's object may not outlive this call.
HeadlessClient::HeadlessClient(const app::CoreConfig& config, CoreBuilder build)
    : config_(config), stage_({&mixer_, &clock_, &calendar_, &opener_, &exit_}) {
  core_ = build(stage_, loop_, config_);
}

// Ends the core before any member goes. Left to member order, canvas_, declared after core_, would
// go first.
HeadlessClient::~HeadlessClient() { core_.reset(); }

// The canvas is made at the first screenshot and kept; if making it fails, canvas_ stays null and
// the next screenshot tries again.
StepResult HeadlessClient::screenshot(const std::string& file) {
  if (!canvas_) {
    canvas_ = rt::sdl::OffscreenCanvas::make();
    if (!canvas_) return {false, "cannot make an off-screen surface"};
    canvas_->painter().setAssetRoot(config_.assetRoot);
  }
  canvas_->draw(stage_);
  std::string error;
  if (!canvas_->savePng(file, &error)) return {false, "cannot write " + file + ": " + error};
  return {true, {}};
}

// `seen` is called only after the wait has failed, so it describes the state at the end of the
// wait.
StepResult HeadlessClient::waitFor(const Step& step, const std::function<bool()>& done,
                                   const std::function<std::string()>& seen) {
  if (driver_.runUntil(done, step.maxFrames, kWaitBound)) return {true, {}};
  return {false, "after " + std::to_string(step.maxFrames) + " frames: " + seen()};
}

StepResult HeadlessClient::run(const Step& step) {
  using Op = Step::Op;
  rt::Driver& d = driver_;
  const std::string& path = step.path;
  auto missing = [&]() -> std::optional<StepResult> {
    if (!d.find(path)) return StepResult{false, "no object at " + path};
    return std::nullopt;
  };
  auto needClip = [&]() -> std::optional<StepResult> {
    if (!d.clip(path)) return StepResult{false, d.find(path) ? path + " is not a clip" : "no clip at " + path};
    return std::nullopt;
  };
  bool input = step.op == Op::Click || step.op == Op::Type;
  // Only click and type are refused after a quit; the other steps still run, so a script can check
  // what the quit left.
  if (input && d.quitAsked()) return {false, "the client has quit: no input is handled"};
  switch (step.op) {
    case Op::Click:
      if (auto m = missing()) return *m;
      if (!d.click(path)) return {false, path + " is not under the pointer at its centre (covered or hidden)"};
      return {true, {}};
    case Op::Type: {
      if (auto m = missing()) return *m;
      auto* field = dynamic_cast<rt::TextField*>(d.find(path));
      if (!field || !field->input) return {false, path + " is not an input field"};
      if (!d.type(path, step.text)) return {false, path + " did not take the focus"};
      return {true, {}};
    }
    case Op::Frames:
      d.frames(step.number);
      return {true, {}};
    // The wait steps skip missing() because the object may appear during the wait.
    case Op::WaitFrame:
      return waitFor(
          step, [&] { return d.frame(path) == step.number; },
          [&] { return d.clip(path) ? "frame " + std::to_string(d.frame(path)) : "no clip at " + path; });
    case Op::WaitLabel:
      return waitFor(
          step, [&] { return d.clip(path) && d.label(path) == step.text; },
          [&] { return d.clip(path) ? "label " + quoted(d.label(path)) : "no clip at " + path; });
    case Op::WaitText:
      return waitFor(
          step, [&] { return d.find(path) && d.text(path) == step.text; },
          [&] { return d.find(path) ? "text " + shownText(path) : "no object at " + path; });
    case Op::ExpectText:
      if (auto m = missing()) return *m;
      if (d.text(path) != step.text) return {false, "text is " + shownText(path)};
      return {true, {}};
    case Op::ExpectFrame:
      if (auto m = needClip()) return *m;
      if (d.frame(path) != step.number) return {false, "frame is " + std::to_string(d.frame(path))};
      return {true, {}};
    case Op::ExpectVisible: {
      if (auto m = missing()) return *m;
      bool shown = d.visible(path);
      // A number of 1 expects a visible object, another number a hidden one: with 0, a visible
      // object gives true != false and fails.
      if (shown != (step.number == 1)) return {false, shown ? "it is visible" : "it is hidden"};
      return {true, {}};
    }
    case Op::Screenshot:
      return screenshot(path);
  }
  return {false, "unknown step"};
}

bool HeadlessClient::masked(const std::string& path) {
  auto* field = dynamic_cast<rt::TextField*>(driver_.find(path));
  return field && field->masked;
}

std::string HeadlessClient::shownText(const std::string& path) {
  return masked(path) ? std::string("(hidden text)") : quoted(driver_.text(path));
}

bool HeadlessClient::runSteps(const std::vector<Step>& steps, std::ostream& out) {
  for (const Step& step : steps) {
    // The text of a step is never echoed when it may be a masked field's:
    // typed into one, or into a field not there to tell (the login screen
    // before it shows); expected of one, before or after the step.
    bool typed = step.op == Step::Op::Type;
    bool expected = step.op == Step::Op::WaitText || step.op == Step::Op::ExpectText;
    auto* field = dynamic_cast<rt::TextField*>(driver_.find(step.path));
    // Worked out before the step runs, since the step may replace the screen; `field` must not be
    // used after run for the same reason.
    bool hide = (typed && (!field || field->masked)) || (expected && masked(step.path));
    StepResult r = run(step);
    // Asked again because a field absent before a wait may be there, and masked, after it. Once
    // true, `hide` stays true.
    hide = hide || ((typed || expected) && masked(step.path));
    // Keeps the source up to its first space: "type a.b xyz" is printed as "type a.b (hidden
    // text)".
    std::string shown = hide ? step.source.substr(0, step.source.find(' ')) + " " + step.path + " (hidden text)"
                             : step.source;
    out << step.line << ": " << shown << " ... " << (r.ok ? "ok" : "FAIL: " + r.detail) << '\n';
    if (!r.ok) return false;
  }
  return true;
}

// The whole script is parsed first, so an error on its last line keeps the first step from
// running.
bool HeadlessClient::runScript(std::string_view script, std::ostream& out) {
  ParseResult parsed = parseScript(script);
  if (!parsed.ok()) {
    out << parsed.errorLine << ": " << parsed.error << '\n';
    return false;
  }
  return runSteps(parsed.steps, out);
}

}  // namespace drive
