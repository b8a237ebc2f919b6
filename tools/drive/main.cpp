// drive SCRIPT [--discovery URL]: runs a script of steps on the client core
// without a window and prints each step's result. Exit status: 0 when every
// step passed, 1 at the first failing step, 2 when the script cannot be read
// or holds no step.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/drive/runner.h"

int main(int argc, char** argv) {
  std::string scriptFile;
  app::CoreConfig config;
  config.assetRoot = app::defaultAssetRoot();
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--discovery" && i + 1 < argc) {
      config.discoveryUrl = argv[++i];
    } else if (scriptFile.empty() && !arg.starts_with("--")) {
      scriptFile = arg;
    } else {
      scriptFile.clear();
      break;
    }
  }
  if (scriptFile.empty()) {
    std::fprintf(stderr, "usage: drive SCRIPT [--discovery URL]\n");
    return 2;
  }
  std::error_code ec;
  std::ifstream in(scriptFile, std::ios::binary);
  if (!in || std::filesystem::is_directory(scriptFile, ec)) {
    std::fprintf(stderr, "drive: cannot read %s%s\n", scriptFile.c_str(), in ? ": it is a folder" : "");
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    std::fprintf(stderr, "drive: cannot read %s\n", scriptFile.c_str());
    return 2;
  }
  drive::ParseResult parsed = drive::parseScript(text.str());
  if (!parsed.ok()) {
    std::fprintf(stderr, "%s:%d: %s\n", scriptFile.c_str(), parsed.errorLine, parsed.error.c_str());
    return 2;
  }
  // A script without steps checks nothing, so it cannot pass.
  if (parsed.steps.empty()) {
    std::fprintf(stderr, "drive: %s holds no steps\n", scriptFile.c_str());
    return 2;
  }
  drive::HeadlessClient client(config);
  bool passed = client.runSteps(parsed.steps, std::cout);
  std::cout << (passed ? "all steps passed" : "stopped at the first failure") << std::endl;
  return passed ? 0 : 1;
}
