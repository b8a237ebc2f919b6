#pragma once
// The timelines of one content file, built from its document: one Timeline
// per symbol, shared by every clip of that symbol. Placements make their
// children from the document's attributes; a clip of a class with bound
// behaviour goes through its binder before it starts.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/clip.h"
#include "runtime/content/content_file.h"
#include "runtime/content/content_registry.h"

namespace rt {

class ContentLibrary : public std::enable_shared_from_this<ContentLibrary> {
 public:
  // `file` is the content path the behaviours are keyed by; `context` is
  // handed to binders (its file is set to `file`). A null registry binds
  // nothing. The library keeps `scope` alive as long as it lives.
  // Note: placements hold the library weakly: once the last owner lets it
  // go, clips still alive make no new children.
  static std::shared_ptr<ContentLibrary> build(ContentDoc doc, std::string file,
                                               const BehaviourRegistry* registry, BindContext context,
                                               std::shared_ptr<LoadScope> scope = nullptr);
  // The same on a document shared with others (a kept content file).
  static std::shared_ptr<ContentLibrary> build(std::shared_ptr<const ContentDoc> doc, std::string file,
                                               const BehaviourRegistry* registry, BindContext context,
                                               std::shared_ptr<LoadScope> scope = nullptr);

  ~ContentLibrary();

  const ContentDoc& doc() const { return *doc_; }
  const std::string& file() const { return file_; }
  // nullptr when the file has no such symbol.
  std::shared_ptr<const Timeline> timeline(std::string_view className) const;
  // A clip of a symbol, bound and named by class, not started; nullptr when
  // the file has no such symbol.
  std::unique_ptr<Clip> makeClip(std::string_view className) const;
  // The main timeline, marked as the content root, with the scope's sound owner.
  std::unique_ptr<Clip> makeRoot() const;

 private:
  ContentLibrary() = default;
  // What making a clip of one symbol needs, worked out once per library.
  struct SymbolMake {
    const ContentSymbol* symbol = nullptr;
    std::shared_ptr<const Timeline> timeline;  // the class's (of a class given twice, the last symbol's)
    std::shared_ptr<const Timeline> own;        // the one built from this symbol
    // The registry's entry for (file, class), as of the registry's count of
    // edits in entryEdits (looked up again once the registry has changed).
    mutable const BehaviourEntry* entry = nullptr;
    mutable std::uint64_t entryEdits = 0;
    mutable bool entryKnown = false;
  };
  std::unique_ptr<Clip> makeClipOf(std::size_t symbol) const;
  // `symbol`: index of the symbol a clip place names (-1: not resolved).
  std::unique_ptr<DisplayObject> makePlaced(const ContentPlace& p, std::ptrdiff_t symbol) const;

  std::shared_ptr<const ContentDoc> doc_;
  std::string file_;
  const BehaviourRegistry* registry_ = nullptr;
  BindContext context_;
  std::shared_ptr<LoadScope> scope_;
  std::vector<SymbolMake> symbolMakes_;  // by index in the document's symbols
};

}  // namespace rt
