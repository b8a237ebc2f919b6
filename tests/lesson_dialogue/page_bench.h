#pragma once
// A bare stage with a recording mixer and a driver, and a page built on it
// from a small inline content document with the client's bindings.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/content/content_library.h"
#include "runtime/display/driver.h"
#include "runtime/display/main_loop.h"

namespace dialoguetest {

struct Bench {
  rt::RecordingAudio audio;
  rt::Mixer mixer{audio};
  rt::ManualClock clock;
  rt::Stage stage{rt::Services{&mixer, &clock}};
  rt::MainLoop loop{stage};
  rt::Driver drive{loop, clock};
  std::shared_ptr<rt::ContentLibrary> library;
  rt::Clip* page = nullptr;

  // Builds the document as content path `file` and places its root on the
  // stage as "page", started on its frame 1.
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
  rt::Clip* clip(const std::string& path) { return drive.clip("page." + path); }
  int frameOf(const std::string& path) { return drive.frame("page." + path); }
  bool click(const std::string& path) { return drive.click("page." + path); }
};

}  // namespace dialoguetest
