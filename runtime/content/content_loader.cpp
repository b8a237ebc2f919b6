/*
 * Finds the file of a content path and keeps at most one loaded content as a child. load reads the
 * file and posts the outcome; deliver, run by the scheduler, builds the library and its root clip,
 * reports, then starts the clip. unload takes this down again and also runs before an accepted
 * load and on destruction. serial_ links the steps: load and unload both advance it, and an
 * outcome carrying an older number is dropped.
 */
#include "runtime/content/content_loader.h"

#include "runtime/display/dispatch.h"
#include "runtime/base/log.h"

#ifndef CLIENT_ASSETS_DIR
#define CLIENT_ASSETS_DIR "assets"
#endif

namespace rt {

std::filesystem::path defaultContentDirectory() { return CLIENT_ASSETS_DIR; }

std::optional<std::filesystem::path> contentFileOf(const std::filesystem::path& directory, std::string_view path) {
  if (!safeContentPath(path) || directory.empty()) return std::nullopt;
  std::error_code ec;
  std::filesystem::path base = std::filesystem::weakly_canonical(directory, ec);
  if (ec) return std::nullopt;
  std::filesystem::path file = std::filesystem::weakly_canonical(base / (std::string(path) + ".xml"), ec);
  if (ec) return std::nullopt;
  // A link inside the directory may still lead out of it.
  std::filesystem::path rel = file.lexically_relative(base);
  // An empty result means the two paths share no root; a leading ".." means the file lies outside,
  // as when base is /a/assets and a link leads to /a/other/x.xml, giving ../other/x.xml.
  if (rel.empty() || *rel.begin() == "..") return std::nullopt;
  return file;
}

ContentLoader::ContentLoader(ContentSetup setup) : setup_(std::move(setup)) { setName("loader"); }

ContentLoader::~ContentLoader() { unload(); }

Clip* ContentLoader::content() const { return root_.get(); }

Mixer* ContentLoader::mixer() const {
  if (setup_.services.mixer) return setup_.services.mixer;
  Stage* s = stage();
  return s ? s->mixer() : nullptr;
}

bool ContentLoader::load(std::string_view path, Complete onComplete, Failed onError) {
  auto file = contentFileOf(setup_.directory, path);
  // Checked before unload, so a refused path leaves the shown content in place.
  if (!file || !setup_.scheduler) {
    debugLine("content load refused", path);
    return false;
  }
  unload();
  path_ = std::string(path);
  loading_ = true;
  unsigned long long serial = ++serial_;
  if (!setup_.files) setup_.files = std::make_shared<ContentFiles>();
  ContentFiles::Read read = setup_.files->read(*file);
  // The loader may be gone by the time the task runs; the reference then yields null and the
  // outcome is dropped.
  Ref<ContentLoader> self(this);
  setup_.scheduler->post("content " + path_, [self, serial, read, onComplete, onError] {
    if (ContentLoader* loader = self.get()) loader->deliver(serial, read, onComplete, onError);
  });
  return true;
}

void ContentLoader::deliver(unsigned long long serial, const ContentFiles::Read& read, const Complete& onComplete,
                            const Failed& onError) {
  // A later load or an unload has superseded this outcome.
  if (serial != serial_ || !loading_) return;
  loading_ = false;
  if (!read.ok()) {
    std::string message = path_ + ": " + read.error->message;
    if (read.error->offset >= 0) message += " at offset " + std::to_string(read.error->offset);
    logError("content", message);
    if (onError) onError(message);
    return;
  }
  scope_ = std::make_shared<LoadScope>();
  BindContext context;
  context.services = setup_.services;
  context.scheduler = setup_.scheduler;
  context.app = setup_.app;
  const BehaviourRegistry* registry = setup_.registry ? setup_.registry : &behaviourRegistry();
  library_ = ContentLibrary::build(read.doc, path_, registry, context, scope_);
  std::unique_ptr<Clip> made = library_->makeRoot();
  Clip* root = add(std::move(made));
  root_ = Ref<Clip>(root);
  if (onComplete) onComplete();
  // onComplete may have unloaded or loaded anew: start only what is still ours.
  if (serial != serial_ || root_.get() != root) return;
  root->start();
}

void ContentLoader::unload() {
  ++serial_;
  loading_ = false;
  // Ended first, so that end hooks and listener removal run while the content still exists.
  if (scope_) scope_->end();
  if (Clip* root = root_.get()) {
    if (Stage* s = root->stage()) {
      // Climbs from the dragged object through its ancestors, so a drag of something outside this
      // content goes on.
      for (DisplayObject* d = s->dragged(); d; d = d->parent()) {
        if (d == root) {
          s->stopDrag();
          break;
        }
      }
    }
    forEachInTree(*root, [](DisplayObject& o) {
      if (o.kind() == Kind::Clip) static_cast<Clip&>(o).stop();
    });
    if (Mixer* m = mixer(); m && scope_) m->stopOwnedBy(scope_->soundOwner());
    // Detached now, destroyed once the script that asked (if any) returns.
    destroyChild(root);
  }
  // Cleared at once, though the clip itself may be destroyed later, so content() gives nullptr
  // from here on.
  root_ = {};
  library_.reset();
  scope_.reset();
  path_.clear();
}

}  // namespace rt
