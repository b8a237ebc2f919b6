/*
 * Installs a poller on the client's main loop through app::watcher(): follow() only registers it
 * and returns default window options, and the poller later reads the shell and stage until it can
 * report.
 */
#include "tests/install/login_probe.h"

#include <cstdio>
#include <filesystem>

#include "runtime/display/display.h"
#include "shell/shell.h"

namespace probe {

void watchForLogin(rt::MainLoop& loop, app::ClientCore& core, const app::ShippedFiles& files, rt::sdl::SdlExit& exit) {
  // `files` is copied into the closure, but `loop`, `core` and `exit` are references and must
  // outlive the poller; `seen` persists between calls, so polls after quit() print nothing more.
  loop.addPoller([&loop, &core, files, &exit, seen = false]() mutable {
    if (seen) return;
    shell::Shell* shell = core.shell();
    if (!shell || shell->timeline().currentFrame() != shell::kFrameLogin) return;
    rt::DisplayObject* button = rt::findPath(loop.stage(), "shell.login_btn");
    if (!button || !button->visibleOnStage()) return;
    seen = true;
    std::error_code ec;
    // With `ec`, a failed lookup yields false and prints as missing instead of throwing.
    bool caReadable = !files.caFile.empty() && std::filesystem::is_regular_file(files.caFile, ec);
    std::printf("login screen\nassets %s\nsounds %s\nca %s%s\n", files.assets.c_str(), files.sounds.c_str(),
                files.caFile.empty() ? "(system store)" : files.caFile.c_str(),
                files.caFile.empty() ? "" : (caReadable ? " (present)" : " (missing)"));
    // Piped output is usually block-buffered, so flushing hands over the report before shutdown
    // starts.
    std::fflush(stdout);
    exit.quit();
  });
}

}  // namespace probe

namespace {

// The install test's build watches for the login screen, then quits.
class LoginWatcher final : public app::Watcher {
 public:
  rt::sdl::WindowLoopOptions follow(rt::MainLoop& loop, app::ClientCore& core, const app::ShippedFiles& files,
                                    rt::sdl::SdlExit& exit) override {
    probe::watchForLogin(loop, core, files, exit);
    return {};
  }
};

}  // namespace

app::Watcher& app::watcher() {
  static LoginWatcher watcher;
  return watcher;
}
