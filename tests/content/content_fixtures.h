#pragma once
// Shared by the content tests: a scratch content directory and a stage with
// a recording mixer, a manual clock, a main loop and a scheduler.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "runtime/content/content_loader.h"
#include "runtime/display/driver.h"

namespace fixture {

// A directory of its own per test (tests run in parallel processes).
class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("content_") + (info ? info->name() : "x") + "_" + std::to_string(::getpid());
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_ / "content");
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // The content directory; its parent is scratch space outside it.
  std::filesystem::path content() const { return path_ / "content"; }
  std::filesystem::path outside() const { return path_; }
  // Writes content path `path` (".xml" added) under the content directory.
  void write(std::string_view path, std::string_view text) const { writeFile(content() / (std::string(path) + ".xml"), text); }
  static void writeFile(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

 private:
  std::filesystem::path path_;
};

struct World {
  rt::RecordingAudio audio;
  rt::Mixer mixer{audio};
  rt::ManualClock clock;
  // Before the stage: timers that content owns end with the stage.
  rt::Scheduler scheduler{clock};
  rt::Stage stage{rt::Services{&mixer, &clock}};
  rt::MainLoop loop{stage};
  rt::Driver drive{loop, clock};
  World() { scheduler.attach(loop); }
};

}  // namespace fixture
