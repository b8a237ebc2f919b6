#pragma once
// The page bench with what drag tests need: committed page files and drags
// by instance name.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/lesson_dialogue/page_bench.h"

namespace dragtest {

struct Bench : dialoguetest::Bench {
  // Loads a committed page file, "U4/L2P3".
  void loadAsset(const std::string& file, const rt::BehaviourRegistry& registry) {
    std::ifstream in(std::string(CLIENT_ASSETS_DIR) + "/" + file + ".xml", std::ios::binary);
    ASSERT_TRUE(in) << file;
    std::ostringstream text;
    text << in.rdbuf();
    load(text.str(), file, registry);
  }

  rt::Point centreOf(const std::string& path) { return drive.centre("page." + path).value_or(rt::Point{-1, -1}); }
  // Presses the piece and lets it go at the centre of `onto`.
  bool dragOnto(const std::string& piece, const std::string& onto) { return drive.drag("page." + piece, centreOf(onto)); }
  bool dragTo(const std::string& piece, rt::Point to) { return drive.drag("page." + piece, to); }
};

}  // namespace dragtest
