#pragma once
// The login screen: user name and password, discovery of the user's service
// address, the login itself and the session check, each failure shown by one
// frame of the screen's message pop-up.

#include <memory>

#include "platform/soap_call.h"
#include "shell/shell.h"

namespace shell {

class LoginStay : public Stay {
 public:
  explicit LoginStay(Shell& shell);

  // Click of `login_btn`.
  void pressBtn();

 private:
  void validaLogin();
  void validaUrlUsuario();
  void validaDatosLogin();
  void verificaConexionAPP();
  void completeHandlerUrlUsuario(const platform::SoapOutcome& outcome);
  void completeHandlerLogin(const platform::SoapOutcome& outcome);
  void completeHandlerVerifica(const platform::SoapOutcome& outcome);
  // The attempt ends: the busy indicator goes idle, the pop-up shows `frame`.
  void fail(rt::Frame frame);
  void busy(bool on);

  std::unique_ptr<platform::SoapCall> discovery_;
  std::unique_ptr<platform::SoapCall> loginCall_;
  std::unique_ptr<platform::SoapCall> verifyCall_;
};

}  // namespace shell
