#pragma once
// A bare stage with a driver, and content built on it from a document with
// a registry's bindings, its root placed on the stage as "page" at (0, 0).

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "runtime/content_library.h"
#include "runtime/driver.h"
#include "runtime/main_loop.h"

namespace dragtest {

struct Bench {
  rt::RecordingAudio audio;
  rt::Mixer mixer{audio};
  rt::ManualClock clock;
  rt::Stage stage{rt::Services{&mixer, &clock}};
  rt::MainLoop loop{stage};
  rt::Driver drive{loop, clock};
  std::shared_ptr<rt::ContentLibrary> library;
  rt::Clip* page = nullptr;

  void load(const std::string& xml, const std::string& file, const rt::BehaviourRegistry& registry) {
    auto read = rt::parseContent(xml);
    ASSERT_TRUE(read) << read.error->message;
    library = rt::ContentLibrary::build(std::move(read.doc), file, &registry, {});
    auto root = library->makeRoot();
    ASSERT_NE(root, nullptr);
    root->setName("page");
    page = stage.add(std::move(root));
    page->start();
  }
  // Loads a committed page file, "U4/L2P3".
  void loadAsset(const std::string& file, const rt::BehaviourRegistry& registry) {
    std::ifstream in(std::string(CLIENT_ASSETS_DIR) + "/" + file + ".xml", std::ios::binary);
    ASSERT_TRUE(in) << file;
    std::ostringstream text;
    text << in.rdbuf();
    load(text.str(), file, registry);
  }

  rt::Clip* clip(const std::string& path) { return drive.clip("page." + path); }
  int frameOf(const std::string& path) { return drive.frame("page." + path); }
  rt::Point centreOf(const std::string& path) { return drive.centre("page." + path).value_or(rt::Point{-1, -1}); }
  // Presses the piece and lets it go at the centre of `onto`.
  bool dragOnto(const std::string& piece, const std::string& onto) { return drive.drag("page." + piece, centreOf(onto)); }
  bool dragTo(const std::string& piece, rt::Point to) { return drive.drag("page." + piece, to); }
};

}  // namespace dragtest
