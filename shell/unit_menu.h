#pragma once
// The unit menu (scene `unidad2`, frames 465..564): rebuilt from the
// platform on every entry, frame by frame.

#include "shell/shell.h"

namespace shell {

class MenuStay : public Stay {
 public:
  explicit MenuStay(Shell& shell);
  ~MenuStay() override;

  // The shell's timeline entered frame `frame` of the menu scene (466..564).
  void onFrame(rt::Frame frame);

  // The retry countdown's end: the lessons query goes out again.
  void retryQuery() override;
  // Frame 6's close: `cerrarSesion` on the menu's close pair.
  void closeSession() override;
};

}  // namespace shell
