#pragma once
// The content loader: a display object that holds at most one content file
// at a time. A load reads the file at once (a file read before in the run is
// taken as parsed then, see ContentFiles) but delivers its outcome between
// frames, from the scheduler's poll; on completion the content's main
// timeline becomes the loader's only child, then onComplete runs (the host
// places the loader), then the timeline starts at its frame 1. Each load has
// its own scope; unloading ends it, so nothing of that content runs after.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/content/content_library.h"
#include "runtime/content/timer.h"

namespace rt {

struct ContentSetup {
  std::filesystem::path directory;  // the content directory
  // Required: outcomes are delivered from its poll. Note: it must outlive
  // the loader, since timers of the content end with it.
  Scheduler* scheduler = nullptr;
  // Handed to binders. The content's sounds are stopped on this mixer, or on
  // the stage's when it is null.
  Services services;
  const BehaviourRegistry* registry = nullptr;  // null: the application's
  AppServices* app = nullptr;
  // The content files read so far: shared by every loader made from this
  // setup or a copy of it, so a file is parsed once per run.
  std::shared_ptr<ContentFiles> files = std::make_shared<ContentFiles>();
};

// The content directory of this build: the source tree's assets/.
std::filesystem::path defaultContentDirectory();

// The file of a content path inside `directory`, or nothing when the path
// cannot be taken: unsafe (see safeContentPath) or resolving, through links,
// outside the directory.
std::optional<std::filesystem::path> contentFileOf(const std::filesystem::path& directory, std::string_view path);

class ContentLoader : public Container {
 public:
  using Complete = std::function<void()>;
  using Failed = std::function<void(const std::string& message)>;

  explicit ContentLoader(ContentSetup setup);
  // Unloads.
  ~ContentLoader() override;

  // Unloads what it holds and starts loading the content at `path`. False,
  // with nothing changed and nothing to be delivered, for a path it cannot
  // take (a refused start). A missing or unreadable file is delivered to
  // onError. A pending outcome of an earlier load is dropped.
  bool load(std::string_view path, Complete onComplete, Failed onError);
  // Stops the content's timelines, sounds, timers, listeners, drag and
  // platform calls and destroys it once the current step returns; drops a
  // pending outcome. Safe from inside the content's own scripts.
  void unload();

  // The loaded content's main timeline, or nullptr.
  Clip* content() const;
  // The content path being loaded or shown, "" when none.
  const std::string& path() const { return path_; }
  bool loading() const { return loading_; }
  // The scope of the shown content, or nullptr.
  LoadScope* scope() const { return scope_.get(); }
  const ContentSetup& setup() const { return setup_; }

 private:
  void deliver(unsigned long long serial, const ContentFiles::Read& read, const Complete& onComplete,
               const Failed& onError);
  Mixer* mixer() const;

  ContentSetup setup_;
  std::string path_;
  bool loading_ = false;
  unsigned long long serial_ = 0;
  std::shared_ptr<LoadScope> scope_;
  std::shared_ptr<ContentLibrary> library_;
  Ref<Clip> root_;
};

}  // namespace rt
