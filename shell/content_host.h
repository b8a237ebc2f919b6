#pragma once
// The loading screen (scene `LOAD`, frame 565): checks the session before
// every load, hosts one content file at a time and offers content the
// shell's contract.

#include "shell/shell.h"

namespace shell {

class HostStay : public Stay {
 public:
  explicit HostStay(Shell& shell);
  ~HostStay() override;

  void goMovie(const std::string& id);
  void exitMovie(const std::string& id);
};

}  // namespace shell
