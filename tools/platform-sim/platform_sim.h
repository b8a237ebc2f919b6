#pragma once
// The course platform, simulated: discovery over HTTPS at /wss.php, the
// user's service at /jox/service.php over HTTPS or HTTP, every operation the
// client sends, faults on demand, and a record of every request. Listens on
// 127.0.0.1 only. Tests start it in-process on ephemeral ports.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tools/platform-sim/sim_data.h"

namespace sim {

inline constexpr const char* kDiscoveryPath = "/wss.php";
inline constexpr const char* kServicePath = "/jox/service.php";
// Every operation the simulator answers; discovery's is obtieneWSUsuario.
inline constexpr const char* kOperations[] = {"obtieneWSUsuario",  "login",          "verificaConexion",
                                              "cerrarSesion",      "obtieneDatosModulo", "registraTiempo",
                                              "registraEvaluacion"};

struct SimOptions {
  SimData data;
  std::string certFile;  // PEM server certificate (for 127.0.0.1 and localhost)
  std::string keyFile;   // PEM private key
  std::uint16_t httpsPort = 0;  // 0: any free port
  std::uint16_t httpPort = 0;   // 0: any free port
};

enum class Fault {
  Delay,           // answer normally after `delay`
  Drop,            // close the connection before the reply is complete
  Status500,       // HTTP 500 with a SOAP fault
  SoapFault,       // HTTP 200 with a SOAP fault
  Header,          // the normal answer, its envelope opening with an empty SOAP Header
  Malformed,       // HTTP 200, a body that is not well-formed XML
  Empty,           // HTTP 200, empty body
  ExpiredSession,  // the caller's session ends before the request is handled
  DiscoveryZero,   // obtieneWSUsuario answers "0"
};

struct FaultRule {
  Fault fault = Fault::Delay;
  std::string operation;  // empty: any request
  int times = -1;         // requests it applies to; -1: until cleared
  std::chrono::milliseconds delay{0};
};

struct SimRequest {
  std::string target;  // path and query
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string operation;  // empty when the envelope was not understood
};

class PlatformSim {
 public:
  // Starts listening; empty with `error` set when a port or the certificate fails.
  static std::unique_ptr<PlatformSim> start(SimOptions options, std::string* error);
  // The simulator on the data file `dataFile`, with the build's certificates
  // in `certDir` (server.pem, server.key), on any free ports.
  static std::unique_ptr<PlatformSim> startOn(const std::string& dataFile, const std::string& certDir,
                                              std::string* error);
  ~PlatformSim();  // stops both listeners and waits for them

  std::uint16_t httpsPort() const;
  std::uint16_t httpPort() const;
  std::string discoveryUrl() const;  // https://127.0.0.1:PORT/wss.php?wsdl
  std::string serviceUrl(bool https) const;

  // The first matching rule with times left applies to a request.
  void addFault(FaultRule rule);
  void clearFaults();

  std::vector<SimRequest> requests() const;
  void clearRequests();

  SimData data() const;
  void modify(const std::function<void(SimData&)>& change);

  struct Impl;

 private:
  explicit PlatformSim(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace sim
