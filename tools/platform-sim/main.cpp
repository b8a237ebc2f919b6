// platform-sim: the simulated course platform for the demo.
//   platform-sim --data FILE --cert FILE --key FILE [--port N] [--http-port N]
//                [--fault KIND[:OPERATION]]...
// Listens on 127.0.0.1 until interrupted, and prints its addresses.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tools/platform-sim/platform_sim.h"

namespace {

// The handler does nothing but set this flag, since little else is allowed inside a signal
// handler; main polls it.
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

int usage() {
  std::fprintf(stderr,
               "usage: platform-sim --data FILE --cert FILE --key FILE [--port N] [--http-port N]\n"
               "                    [--fault KIND[:OPERATION]]...\n"
               "  --port       HTTPS port of discovery and service (default 8443)\n"
               "  --http-port  HTTP port of the service (default: any free port)\n"
               "  --fault      delay, drop, status500, soapfault (a SOAP fault with status 200),\n"
               "               header (an empty SOAP header before the body), malformed, empty,\n"
               "               expired, discovery0; for every request, or one operation\n");
  return 2;
}

// Takes a whole decimal number from 0 to 65535. "8443x" fails because strtol stops at the x, empty
// text because nothing is consumed. 0 passes and makes the simulator bind any free port. port is
// untouched on failure.
bool parsePort(const char* text, std::uint16_t& port) {
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || n < 0 || n > 65535) return false;
  port = static_cast<std::uint16_t>(n);
  return true;
}

// Splits at the first colon: "delay:login" gives kind "delay" and operation "login", while "drop"
// leaves rule.operation as it was. The operation is stored before the kind is checked, so after a
// false return rule may be half filled and the caller must discard it.
bool parseFault(const std::string& text, sim::FaultRule& rule) {
  std::string kind = text.substr(0, text.find(':'));
  if (text.find(':') != std::string::npos) rule.operation = text.substr(text.find(':') + 1);
  static const std::pair<const char*, sim::Fault> kinds[] = {
      {"delay", sim::Fault::Delay},         {"drop", sim::Fault::Drop},
      {"status500", sim::Fault::Status500}, {"soapfault", sim::Fault::SoapFault},
      {"header", sim::Fault::Header},       {"malformed", sim::Fault::Malformed},
      {"empty", sim::Fault::Empty},
      {"expired", sim::Fault::ExpiredSession}, {"discovery0", sim::Fault::DiscoveryZero}};
  for (const auto& [name, fault] : kinds) {
    if (kind == name) {
      rule.fault = fault;
      rule.delay = std::chrono::milliseconds(fault == sim::Fault::Delay ? 3000 : 0);
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  sim::SimOptions options;
  options.httpsPort = 8443;
  std::string dataFile;
  std::vector<sim::FaultRule> faults;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Every option takes a value, so an argument with nothing after it, --help included, prints
    // the usage.
    if (i + 1 >= argc) return usage();
    const char* value = argv[++i];
    if (arg == "--data") {
      dataFile = value;
    } else if (arg == "--cert") {
      options.certFile = value;
    } else if (arg == "--key") {
      options.keyFile = value;
    } else if (arg == "--port") {
      if (!parsePort(value, options.httpsPort)) return usage();
    } else if (arg == "--http-port") {
      if (!parsePort(value, options.httpPort)) return usage();
    } else if (arg == "--fault") {
      sim::FaultRule rule;
      if (!parseFault(value, rule)) return usage();
      faults.push_back(rule);
    } else {
      return usage();
    }
  }
  if (dataFile.empty() || options.certFile.empty() || options.keyFile.empty()) return usage();

  std::string error;
  std::optional<sim::SimData> data = sim::loadSimData(dataFile, &error);
  if (!data) {
    std::fprintf(stderr, "platform-sim: %s\n", error.c_str());
    return 1;
  }
  options.data = std::move(*data);
  // start binds both ports, so a port already taken ends the program here with status 1, whereas
  // bad arguments end it with 2.
  std::unique_ptr<sim::PlatformSim> sim = sim::PlatformSim::start(std::move(options), &error);
  if (!sim) {
    std::fprintf(stderr, "platform-sim: %s\n", error.c_str());
    return 1;
  }
  // The rules go in after the servers have started but before the addresses are printed, so a
  // client that waits for the addresses meets every fault.
  for (const sim::FaultRule& rule : faults) sim->addFault(rule);
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  std::printf("platform-sim: discovery %s\n", sim->discoveryUrl().c_str());
  std::printf("platform-sim: service %s and %s\n", sim->serviceUrl(true).c_str(),
              sim->serviceUrl(false).c_str());
  // Output to a pipe is block buffered; without the flush a script waiting for the addresses would
  // see nothing while the loop runs.
  std::fflush(stdout);
  while (stopRequested == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::printf("platform-sim: stopped after %zu requests\n", sim->requests().size());
  return 0;
}
