#include "shell/content_host.h"

namespace shell {

HostStay::HostStay(Shell& shell) : Stay(shell) {}

HostStay::~HostStay() = default;

void HostStay::goMovie(const std::string&) {}

void HostStay::exitMovie(const std::string&) {}

}  // namespace shell
