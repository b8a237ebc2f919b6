#include "shell/unit_menu.h"

namespace shell {

MenuStay::MenuStay(Shell& shell) : Stay(shell) { shell_.targetMenu = "unidad2"; }

MenuStay::~MenuStay() = default;

void MenuStay::onFrame(rt::Frame) {}

void MenuStay::retryQuery() {}

void MenuStay::closeSession() {}

}  // namespace shell
