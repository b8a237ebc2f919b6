// Every scenario script under tools/drive/scripts runs green on the whole
// client against a fresh simulator, as `drive SCRIPT --discovery URL` would.

#include <fstream>
#include <sstream>

#include "tests/shell/shell_fixture.h"

namespace shelltest {
namespace {

std::vector<std::string> scripts() {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(DRIVE_SCRIPTS_DIR)) {
    if (e.path().extension() == ".drive") out.push_back(e.path().filename().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

class DriveScript : public ShellFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(DriveScript, RunsGreen) {
  std::ifstream in(std::string(DRIVE_SCRIPTS_DIR) + "/" + GetParam());
  std::stringstream text;
  text << in.rdbuf();
  std::ostringstream out;
  EXPECT_TRUE(client->runScript(text.str(), out)) << out.str();
}

INSTANTIATE_TEST_SUITE_P(Scripts, DriveScript, ::testing::ValuesIn(scripts()), [](const auto& info) {
  std::string n = info.param.substr(0, info.param.find('.'));
  for (auto& c : n) {
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return n;
});

}  // namespace
}  // namespace shelltest
