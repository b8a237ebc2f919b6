// The school's proxy: a real tinyproxy started here, named by the proxy
// variables that libcurl reads, between the client and the simulator.

#include "tests/shell/shell_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/soap_call.h"
#include "runtime/curl/curl_http.h"

// posix_spawn takes the child's environment as an argument, so tinyproxy gets the variables as
// they stand when TinyProxy is constructed.
extern char** environ;

namespace shelltest {
namespace {

// A loopback port that nothing listens on once this returns.
std::uint16_t freePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays zero from this initialisation, so bind lets the kernel pick a free one and
  // getsockname reads back which it was.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  // Back to host byte order, because callers print the number in URLs and accepts() applies htons
  // itself.
  return ntohs(a.sin_port);
}

bool accepts(std::uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

// tinyproxy in the foreground with a config of its own: loopback only, and
// CONNECT to any port (no ConnectPort line).
class TinyProxy {
 public:
  // port_ is declared first among the members, so it is already chosen when the body writes it
  // into the config.
  TinyProxy() : port_(freePort()) {
    // mkdtemp overwrites the X characters in place, so this has to be a writable array.
    char dir[] = "/tmp/proxy-test-XXXXXX";
    dir_ = ::mkdtemp(dir);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // config before tinyproxy is started to read it.
    std::ofstream(dir_ + "/tinyproxy.conf") << "Port " << port_ << "\nListen 127.0.0.1\nAllow 127.0.0.1\n"
                                            << "LogFile \"" << dir_ << "/tinyproxy.log\"\nLogLevel Info\n";
    std::string conf = dir_ + "/tinyproxy.conf";
    const char* argv[] = {TINYPROXY_PROGRAM, "-d", "-c", conf.c_str(), nullptr};
    // posix_spawn returns an error number. A pid_ of 0 then stands for "no child" in the loop, in
    // running() and in the destructor, where kill on pid 0 would signal the test's own process
    // group.
    if (::posix_spawn(&pid_, TINYPROXY_PROGRAM, nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = 0;
    // Up to 500 tries 10 ms apart, so about five seconds. The loop ends the same way on success
    // and on timeout; callers ask running() to tell them apart.
    for (int i = 0; i < 500 && pid_ != 0 && !accepts(port_); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // The child is reaped before its directory goes, so it is no longer writing its log there and
  // leaves no zombie.
  ~TinyProxy() {
    if (pid_ != 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    std::filesystem::remove_all(dir_);
  }
  bool running() const { return pid_ != 0 && accepts(port_); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string log() const {
    std::ostringstream text;
    text << std::ifstream(dir_ + "/tinyproxy.log").rdbuf();
    return text.str();
  }

 private:
  std::uint16_t port_;
  std::string dir_;
  pid_t pid_ = 0;
};

// The proxy variables as a school's machine sets them, for this test only;
// loopback is exempted only by `noProxy`.
class ProxyVariables {
 public:
  // Without noProxy the variable is removed, not left as the machine had it. NO_PROXY is cleared
  // as well because libcurl reads both spellings.
  explicit ProxyVariables(const std::string& proxy, std::optional<std::string> noProxy = std::nullopt) {
    set("https_proxy", proxy);
    set("http_proxy", proxy);
    set("no_proxy", noProxy);
    set("NO_PROXY", std::nullopt);
  }
  ~ProxyVariables() {
    // Undone in reverse, so a name set twice would end on its oldest value. An empty optional
    // means the variable did not exist and is unset again.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first.c_str());
      }
    }
  }

 private:
  void set(const char* name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name);
    // The old value is copied before setenv runs, since that call may invalidate the pointer
    // getenv returned.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

using Proxy = ShellFixture;

TEST_F(Proxy, SignInGoesThroughTheSchoolsProxyAndTheCertificateIsStillVerified) {
  TinyProxy proxy;
  ASSERT_TRUE(proxy.running());
  // The client already exists from SetUp; this still reaches it because libcurl looks the proxy
  // variables up when a transfer starts.
  ProxyVariables variables(proxy.url());
  signIn("ana", "ana2024");
  EXPECT_EQ(frame(), shell::kFrameMain);
  const std::string connect = "CONNECT 127.0.0.1:" + std::to_string(sim->httpsPort());
  EXPECT_NE(proxy.log().find(connect), std::string::npos) << proxy.log();

  // The tunnel carries TLS to the platform itself: a CA that did not sign the
  // platform's certificate is refused through the proxy too.
  rt::HttpOptions other = testHttp();
  other.caFile = std::string(SIM_CERT_DIR) + "/other-ca.pem";
  rt::CurlHttp http(other);
  platform::SoapCall call(http);
  std::optional<platform::SoapOutcome> got;
  bool security = false;
  testing::internal::CaptureStderr();
  call.send(sim->discoveryUrl(), "obtieneWSUsuario", {platform::xmlValue("usuario", "ana")},
            [&](const platform::SoapOutcome& o) { got = o; }, {[&] { security = true; }, {}});
  // This CurlHttp is separate from the fixture's client, so the test has to drive its transfers
  // itself.
  for (int i = 0; i < 500 && !got; ++i) {
    http.poll();
    http.wait(10ms);
  }
  // Capturing ends before the first assertion that could leave the test early.
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->kind, platform::SoapOutcome::Kind::TransferFailure);
  EXPECT_TRUE(security);
  EXPECT_NE(err.find("through proxy 127.0.0.1:"), std::string::npos) << err;
  EXPECT_NE(err.find("SSL certificate problem"), std::string::npos) << err;
}

TEST_F(Proxy, ADownProxyShowsTheTransferFailurePopUpAndALineNamingIt) {
  const std::uint16_t down = freePort();
  ProxyVariables variables("http://127.0.0.1:" + std::to_string(down));
  testing::internal::CaptureStderr();
  signIn("ana", "ana2024");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(frame(), shell::kFrameLogin);
  EXPECT_EQ(frameOf("popMensajes"), shell::kPopupReintento);
  // Nothing arrived at all, so the client did not fall back to a direct connection.
  EXPECT_TRUE(sim->requests().empty());
  const std::string line = "error [platform]: obtieneWSUsuario to 127.0.0.1:" + std::to_string(sim->httpsPort()) +
                           " through proxy 127.0.0.1:" + std::to_string(down) +
                           " failed: Couldn't connect to server";
  EXPECT_NE(err.find(line), std::string::npos) << err;
}

TEST_F(Proxy, AHostThatNoProxyNamesIsReachedDirectly) {
  // The named proxy has no listener, so any answer from the simulator, even the 500 below, shows
  // that the request went direct.
  ProxyVariables variables("http://127.0.0.1:" + std::to_string(freePort()), "localhost,127.0.0.1");
  sim->addFault({sim::Fault::Status500, "obtieneWSUsuario", 1, {}});
  testing::internal::CaptureStderr();
  signIn("ana", "ana2024");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(frameOf("popMensajes"), shell::kPopupReintento);
  // Compared whole, unlike the searches above: exactly one line, and no "through proxy" part in
  // it.
  EXPECT_EQ(err, "error [platform]: obtieneWSUsuario to 127.0.0.1:" + std::to_string(sim->httpsPort()) +
                     " failed: HTTP status 500\n");
  ASSERT_TRUE(click("login_btn"));  // the next attempt, on the fields as typed
  EXPECT_TRUE(until([&] { return frame() == shell::kFrameMain; }));
}

}  // namespace
}  // namespace shelltest
