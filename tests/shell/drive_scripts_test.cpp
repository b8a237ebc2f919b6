// Every scenario script under tools/drive/scripts runs green exactly as
// `drive SCRIPT --discovery URL` runs it by hand: the drive program itself,
// from a fresh client, against a fresh simulator. And the runner never
// prints what is typed into, or expected of, a masked field.

#include <sys/wait.h>

#include <cstdio>
#include <sstream>

#include "tests/shell/shell_fixture.h"
#include "tests/table_rows.h"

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

class DriveScript : public ShellFixture, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override { startSim(); }
};

TEST_P(DriveScript, RunsGreenAsTheDriveProgram) {
  std::string command = std::string("'") + DRIVE_PROGRAM + "' '" + DRIVE_SCRIPTS_DIR + "/" + GetParam() +
                        "' --discovery '" + sim->discoveryUrl() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr) << command;
  std::string out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << out;
  EXPECT_EQ(WEXITSTATUS(status), 0) << command << "\n" << out;
  EXPECT_NE(out.find("all steps passed"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Scripts, DriveScript, ::testing::ValuesIn(scripts()), [](const auto& info) {
  return tablerows::testName(info.param.substr(0, info.param.find('.')));
});

struct SecretRow {
  const char* name;
  const char* script;
  bool passes;
};

// The name only: the script holds the masked field's text.
void PrintTo(const SecretRow& r, std::ostream* os) { *os << r.name; }

class DriveSecrets : public ShellFixture, public ::testing::WithParamInterface<SecretRow> {
 protected:
  void SetUp() override {
    startSim();
    startClient();  // fresh: the login screen is not there yet
  }
};

TEST_P(DriveSecrets, NeverPrintTheMaskedFieldsText) {
  const SecretRow& row = GetParam();
  std::ostringstream out;
  EXPECT_EQ(client->runScript(row.script, out), row.passes) << out.str();
  EXPECT_EQ(out.str().find("ana2024"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("shell.pass (hidden text)"), std::string::npos) << out.str();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, DriveSecrets,
    ::testing::Values(
        SecretRow{"typed_before_the_field_exists", "type shell.pass ana2024\n", false},
        SecretRow{"typed_into_the_field", "wait-frame shell 463 600\ntype shell.pass ana2024\n", true},
        SecretRow{"expected_of_the_field",
                  "wait-frame shell 463 600\ntype shell.pass ana2024\nexpect-text shell.pass ana2024\n", true},
        SecretRow{"seen_in_a_failed_expectation",
                  "wait-frame shell 463 600\ntype shell.pass ana2024\nexpect-text shell.pass other\n", false},
        SecretRow{"seen_in_a_failed_wait",
                  "wait-frame shell 463 600\ntype shell.pass ana2024\nwait-text shell.pass other 3\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shelltest
