#pragma once
// The loading screen (scene `LOAD`, frame 565): checks the session before
// every load, hosts one content file at a time and offers content the
// shell's contract. Every failure, of the check or of the load, goes back to
// the unit menu without a message; the exit button quits at once.

#include <memory>
#include <string>

#include "platform/soap_call.h"
#include "runtime/content/content_loader.h"
#include "runtime/content/content_scope.h"
#include "shell/shell.h"

namespace shell {

// Instance name of the host's content loader on the shell's timeline.
inline constexpr const char* kLoaderName = "loader";

class HostStay : public Stay {
 public:
  explicit HostStay(Shell& shell);
  // Takes the loader, and the content it holds, off the display.
  ~HostStay() override;

  // Replaces the running page by page `id` ("L1P2"), after a new session
  // check. Safe from inside the content's own scripts.
  void goMovie(const std::string& id);
  // Ends the content and returns to the screen that `targetMenu` names.
  void exitMovie(const std::string& id);

  // The host's content loader (on the display only once content has loaded).
  rt::ContentLoader* loader() const;

 private:
  void exitApp();
  void verificaAvanceConexionAPP();
  void completeHandlerVerificaAvance(const platform::SoapOutcome& outcome);
  void cargaContenido(const std::string& ruta);
  void loadComplete();
  void errorHandler();
  // Back to the unit menu, no message.
  void toUnitMenu();
  // Removes every top-level object other than the shell, last first.
  void clearTopLevel();

  std::unique_ptr<platform::SoapCall> loaderVerificaAvance_;
  // Held here until the first load completes; then the shell's timeline owns
  // it and loaderRef_ finds it.
  std::unique_ptr<rt::ContentLoader> ownedLoader_;
  rt::Ref<rt::ContentLoader> loaderRef_;
};

}  // namespace shell
