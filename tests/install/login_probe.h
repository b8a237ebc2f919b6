#pragma once
// The observation hook of the install test's build of the client: the same
// main as the shipped client, with a watcher that prints where the client
// found its files once the login screen stands, then quits.

#include "app/client_core.h"
#include "app/watcher.h"
#include "runtime/display/main_loop.h"
#include "runtime/sdl/services.h"

namespace probe {

// Each frame, looks for the shell at its login frame with the login button on
// the stage; then prints one "login screen" line with the folders in use and
// asks the client to quit.
void watchForLogin(rt::MainLoop& loop, app::ClientCore& core, const app::ShippedFiles& files, rt::sdl::SdlExit& exit);

}  // namespace probe
