// A CA file the build names is the only trust anchor: two CAs made here with
// openssl, the simulator serving a certificate of each, and libcurl's default
// CA directory holding the second CA in a mount namespace of this process
// alone (nothing is written to the system's directory).

#include <gtest/gtest.h>
#include <curl/curl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/soap_call.h"
#include "runtime/curl/curl_http.h"
#include "tools/platform-sim/platform_sim.h"

using namespace std::chrono_literals;
using Kind = platform::SoapOutcome::Kind;
namespace fs = std::filesystem;

namespace {

bool openssl(const std::string& dir, const std::string& args) {
  return std::system(("cd '" + dir + "' && '" OPENSSL_PROGRAM "' " + args + " >/dev/null 2>&1").c_str()) == 0;
}

// ca.pem, and server.pem/server.key for 127.0.0.1 signed by it, in `dir`.
bool makeCa(const std::string& dir, const std::string& name) {
  fs::create_directories(dir);
  const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
  std::ofstream(dir + "/server.ext") << "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n"
                                        "subjectAltName=IP:127.0.0.1,DNS:localhost\n";
  return openssl(dir, "req -x509 " + ec + " -keyout ca.key -out ca.pem -days 2 -subj '/CN=" + name +
                          "' -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign") &&
         openssl(dir, "req -new " + ec + " -keyout server.key -out server.csr -subj /CN=127.0.0.1") &&
         openssl(dir, "x509 -req -in server.csr -CA ca.pem -CAkey ca.key -set_serial 7 -days 2 "
                      "-extfile server.ext -out server.pem");
}

// What libcurl reads when a transfer sets no CA of its own.
struct CurlDefaults {
  std::string caPath;
  std::string caInfo;
};

CurlDefaults curlDefaults() {
  CurlDefaults d;
  CURL* easy = curl_easy_init();
  char* path = nullptr;
  char* info = nullptr;
  if (curl_easy_getinfo(easy, CURLINFO_CAPATH, &path) == CURLE_OK && path) d.caPath = path;
  if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &info) == CURLE_OK && info) d.caInfo = info;
  curl_easy_cleanup(easy);
  return d;
}

// `dir` seen at `target` by this process alone, until destroyed: a mount
// namespace of its own whose mounts are private, so nothing reaches the
// machine. Where the process may not have one, `why` says so.
class OwnView {
 public:
  OwnView(const std::string& dir, const std::string& target) : target_(target) {
    if (::unshare(CLONE_NEWNS) != 0 && !ownUserNamespace()) {
      why_ = "no mount namespace of its own (needs root or user namespaces)";
      return;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      why_ = "mounts could not be made private";
      return;
    }
    if (::mount(dir.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      why_ = "bind mount refused";
      return;
    }
    mounted_ = true;
  }
  ~OwnView() {
    if (mounted_) ::umount2(target_.c_str(), MNT_DETACH);
  }
  const std::string& why() const { return why_; }

 private:
  // Without root: a user namespace mapping this user to its root.
  static bool ownUserNamespace() {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    return true;
  }
  std::string target_;
  std::string why_;
  bool mounted_ = false;
};

class Trust : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/trust-test-XXXXXX";
    dir_ = ::mkdtemp(dir);
    ASSERT_TRUE(makeCa(dir_ + "/first", "First CA") && makeCa(dir_ + "/second", "Second CA"));
    std::string error;
    first_ = sim::PlatformSim::startOn(SIM_DEMO_DATA, dir_ + "/first", &error);
    ASSERT_TRUE(first_) << error;
    second_ = sim::PlatformSim::startOn(SIM_DEMO_DATA, dir_ + "/second", &error);
    ASSERT_TRUE(second_) << error;
  }
  void TearDown() override {
    first_.reset();
    second_.reset();
    fs::remove_all(dir_);
  }

  struct Case {
    const char* name;
    bool secondServer;  // the server's certificate is of the second CA
    bool caFile;        // the client trusts the first CA's file (else the system's store)
    Kind kind;
  };

  // One discovery call of a fresh client; its outcome and what it logged.
  void check(const Case& c) {
    rt::HttpOptions options;
    options.connectTimeout = 2000ms;
    options.totalTimeout = 5000ms;
    options.caFile = c.caFile ? dir_ + "/first/ca.pem" : "";
    rt::CurlHttp http(options);
    platform::SoapCall call(http);
    std::optional<platform::SoapOutcome> got;
    sim::PlatformSim& server = c.secondServer ? *second_ : *first_;
    testing::internal::CaptureStderr();
    call.send(server.discoveryUrl(), "obtieneWSUsuario", {platform::xmlValue("usuario", "ana")},
              [&](const platform::SoapOutcome& o) { got = o; });
    for (int i = 0; i < 500 && !got; ++i) {
      http.poll();
      http.wait(10ms);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(got) << c.name;
    EXPECT_EQ(got->kind, c.kind) << c.name << ": " << got->detail;
    if (c.kind == Kind::TransferFailure) {
      EXPECT_NE(err.find("failed: SSL peer certificate or SSH remote key was not OK: SSL certificate problem: "
                         "unable to get local issuer certificate"),
                std::string::npos)
          << c.name << ": " << err;
    }
  }

  std::string dir_;
  std::unique_ptr<sim::PlatformSim> first_;
  std::unique_ptr<sim::PlatformSim> second_;
};

}  // namespace

TEST_F(Trust, TheCaFileAloneDecides) {
  const Case cases[] = {
      {"server of the first CA", false, true, Kind::Reply},
      {"server of the second CA", true, true, Kind::TransferFailure},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(Trust, TheDefaultCaDirectoryIsNotSearchedBesideTheCaFile) {
  const CurlDefaults defaults = curlDefaults();
  if (defaults.caPath.empty()) GTEST_SKIP() << "this libcurl has no default CA directory to search";
  // The directory as it would be with the second CA installed in it, and
  // libcurl's default CA file (when it lies there) as it is.
  const std::string view = dir_ + "/view";
  fs::create_directories(view);
  fs::copy_file(dir_ + "/second/ca.pem", view + "/second-ca.pem");
  ASSERT_TRUE(openssl(view, "rehash ."));
  const fs::path info(defaults.caInfo);
  if (!defaults.caInfo.empty() && info.parent_path() == fs::path(defaults.caPath) && fs::exists(info)) {
    fs::copy_file(info, view / info.filename());
  }
  OwnView own(view, defaults.caPath);
  if (!own.why().empty()) GTEST_SKIP() << own.why();
  const Case cases[] = {
      {"second CA in the directory, the first CA's file", true, true, Kind::TransferFailure},
      // The empty setting keeps the system's store, its directory included.
      {"second CA in the directory, the system's store", true, false, Kind::Reply},
      {"server of the first CA, the first CA's file", false, true, Kind::Reply},
  };
  for (const Case& c : cases) check(c);
}
