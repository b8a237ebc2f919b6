// platform-sim: the simulated course platform for the demo.
//   platform-sim --data FILE --cert FILE --key FILE [--port N] [--http-port N]
//                [--fault KIND[:OPERATION]]...
//   platform-sim --help
// Listens on 127.0.0.1 until interrupted, and prints its addresses. An
// unknown fault kind or operation stops it with status 2 and one line.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "tools/platform-sim/platform_sim.h"

namespace {

// Set by the signal handler and polled by main's wait loop. A volatile sig_atomic_t is a type that
// a handler may portably write, so the handler does nothing else and the shutdown work stays in
// main.
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

struct FaultKind {
  const char* name;
  sim::Fault fault;
  const char* what;
};

// One row per kind feeds the parser, the help text and the error message, so a kind added here
// appears in all three. The help pads names to 11 characters; a longer one would push its
// description out of line.
constexpr FaultKind kFaultKinds[] = {
    {"delay", sim::Fault::Delay, "the normal answer, 3 s late"},
    {"drop", sim::Fault::Drop, "the connection closes before the reply is complete"},
    {"status500", sim::Fault::Status500, "a SOAP fault with status 500"},
    {"soapfault", sim::Fault::SoapFault, "a SOAP fault with status 200"},
    {"header", sim::Fault::Header, "the normal answer with an empty SOAP header before its body"},
    {"malformed", sim::Fault::Malformed, "a body that is not well-formed XML"},
    {"empty", sim::Fault::Empty, "an empty body"},
    {"expired", sim::Fault::ExpiredSession, "the caller's session ends before the request is handled"},
    {"discovery0", sim::Fault::DiscoveryZero, "discovery answers \"0\""},
};

std::string kindNames() {
  std::string names;
  for (const FaultKind& k : kFaultKinds) names += std::string(names.empty() ? "" : ", ") + k.name;
  return names;
}

std::string operationNames() {
  std::string names;
  for (const char* op : sim::kOperations) names += std::string(names.empty() ? "" : ", ") + op;
  return names;
}

void printUsage(std::FILE* to) {
  std::fprintf(to,
               "usage: platform-sim --data FILE --cert FILE --key FILE [--port N] [--http-port N]\n"
               "                    [--fault KIND[:OPERATION]]...\n"
               "  --port       HTTPS port of discovery and service (default 8443)\n"
               "  --http-port  HTTP port of the service (default: any free port)\n"
               "  --fault      a fault in every request, or in one operation's; kinds:\n");
  for (const FaultKind& k : kFaultKinds) std::fprintf(to, "                 %-11s %s\n", k.name, k.what);
  std::fprintf(to, "               operations: %s\n", operationNames().c_str());
}

int usage() {
  printUsage(stderr);
  return 2;
}

// Takes decimal 0 to 65535 and leaves `port` untouched on failure. Empty text fails because strtol
// consumes nothing, "80x" because text remains, and an overlong number because strtol clamps it
// far above 65535. 0 is accepted and means any free port.
bool parsePort(const char* text, std::uint16_t& port) {
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || n < 0 || n > 65535) return false;
  port = static_cast<std::uint16_t>(n);
  return true;
}

// A fault rule from KIND[:OPERATION]; an error line naming what exists when
// the kind or the operation is unknown.
std::optional<std::string> parseFault(const std::string& text, sim::FaultRule& rule) {
  // "delay:login" splits into "delay" and "login". Without a colon, find gives npos and substr
  // then takes the whole text as the kind.
  const std::size_t colon = text.find(':');
  const std::string kind = text.substr(0, colon);
  const FaultKind* found = nullptr;
  for (const FaultKind& k : kFaultKinds) {
    if (kind == k.name) found = &k;
  }
  if (!found) return "unknown fault kind \"" + kind + "\" in --fault " + text + "; the kinds are " + kindNames();
  rule.fault = found->fault;
  rule.delay = std::chrono::milliseconds(found->fault == sim::Fault::Delay ? 3000 : 0);
  // With no colon the operation stays empty, which makes the rule apply to any request. "delay:"
  // does not count as that: its empty operation matches no name below and is reported as unknown.
  if (colon == std::string::npos) return std::nullopt;
  rule.operation = text.substr(colon + 1);
  for (const char* op : sim::kOperations) {
    if (rule.operation == op) return std::nullopt;
  }
  return "unknown operation \"" + rule.operation + "\" in --fault " + text + "; the operations are " +
         operationNames();
}

}  // namespace

int main(int argc, char** argv) {
  sim::SimOptions options;
  // Replaces the default of 0, so discovery has a known address unless --port says otherwise. The
  // HTTP port keeps 0.
  options.httpsPort = 8443;
  std::string dataFile;
  std::vector<sim::FaultRule> faults;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help") {
      printUsage(stdout);
      return 0;
    }
    // Every option but --help needs a value, so this test comes after --help and before the
    // option's name is looked at.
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
      if (auto error = parseFault(value, rule)) {
        std::fprintf(stderr, "platform-sim: %s\n", error->c_str());
        return 2;
      }
      // Kept in command-line order until there is a simulator to take them. The first matching
      // rule wins, so "--fault drop:login --fault delay" drops logins and delays the rest.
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
    // Status 1 means that loading or starting failed; bad arguments give 2.
    return 1;
  }
  options.data = std::move(*data);
  std::unique_ptr<sim::PlatformSim> sim = sim::PlatformSim::start(std::move(options), &error);
  if (!sim) {
    std::fprintf(stderr, "platform-sim: %s\n", error.c_str());
    return 1;
  }
  // Added before the addresses are printed, so whoever waits for those lines finds the faults in
  // place.
  for (const sim::FaultRule& rule : faults) sim->addFault(rule);
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  // The URLs come from the running simulator because a port requested as 0 is known only once it
  // listens.
  std::printf("platform-sim: discovery %s\n", sim->discoveryUrl().c_str());
  std::printf("platform-sim: service %s and %s\n", sim->serviceUrl(true).c_str(),
              sim->serviceUrl(false).c_str());
  // Output to a pipe or file is normally held in a buffer, so without the flush a waiting script
  // might not see the addresses while the simulator runs.
  std::fflush(stdout);
  while (stopRequested == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::printf("platform-sim: stopped after %zu requests\n", sim->requests().size());
  return 0;
}
