/*
 * Turns a parsed content document into timelines and makes clips and other display objects from
 * them. build prepares one record per document symbol, at the same index, and gives each placement
 * a callback that later calls makePlaced. Clips with a class name, whether asked for by name, as
 * the root or by a placement, go through makeClipOf, where the registry's binder is run. Nested
 * content is therefore made step by step, as the callbacks run, and not by build. On destruction,
 * placement steps go back to the document for reuse.
 */
#include "runtime/content/content_library.h"

#include "runtime/display/text_field.h"

namespace rt {

namespace {
// Differs from -1, which is an answer in itself, so a place without a symbol is not looked up
// again on each make.
constexpr std::ptrdiff_t kUnresolved = -2;
}  // namespace

std::shared_ptr<ContentLibrary> ContentLibrary::build(ContentDoc doc, std::string file,
                                                      const BehaviourRegistry* registry, BindContext context,
                                                      std::shared_ptr<LoadScope> scope) {
  return build(std::make_shared<const ContentDoc>(std::move(doc)), std::move(file), registry, context,
               std::move(scope));
}

std::shared_ptr<ContentLibrary> ContentLibrary::build(std::shared_ptr<const ContentDoc> doc, std::string file,
                                                      const BehaviourRegistry* registry, BindContext context,
                                                      std::shared_ptr<LoadScope> scope) {
  std::shared_ptr<ContentLibrary> lib(new ContentLibrary());
  lib->doc_ = std::move(doc);
  lib->file_ = std::move(file);
  lib->registry_ = registry;
  lib->context_ = context;
  // The context holds only a view of the path, so it must point at the library's own string, set
  // above, and not at the parameter.
  lib->context_.file = lib->file_;
  lib->scope_ = std::move(scope);
  if (lib->scope_) lib->context_.scope = lib->scope_.get();
  // Weak, because the library owns the timelines and they own the callbacks: a strong pointer
  // would close a cycle and the library would never be destroyed.
  std::weak_ptr<const ContentLibrary> weak = lib;
  const std::vector<ContentSymbol>& symbols = lib->doc_->symbols;
  const auto& keptSteps = lib->doc_->placementSteps;
  lib->symbolMakes_.resize(symbols.size());
  for (std::size_t k = 0; k < symbols.size(); ++k) {
    const ContentSymbol& sym = symbols[k];
    auto t = std::make_shared<Timeline>();
    if (k < keptSteps.size()) t->givePlacementSteps(keptSteps[k]);
    t->totalFrames = sym.frames;
    t->labels = sym.labels;
    t->scenes = sym.scenes;
    t->sounds = sym.sounds;
    t->placements.reserve(sym.places.size());
    for (const ContentPlace& p : sym.places) {
      Placement pl;
      pl.name = p.name;
      pl.first = p.first;
      pl.last = p.last;
      pl.depth = p.depth;
      pl.x = p.x;
      pl.y = p.y;
      // The document outlives nothing that the library does not: a pointer
      // into it is safe while the weak lock holds.
      const ContentPlace* place = &p;
      // The symbol a clip place names is looked up on its first make.
      pl.make = [weak, place, symbol = kUnresolved]() mutable -> std::unique_ptr<DisplayObject> {
        auto self = weak.lock();
        if (!self) return nullptr;
        if (symbol == kUnresolved) symbol = place->className.empty() ? -1 : self->doc_->indexOf(place->className);
        return self->makePlaced(*place, symbol);
      };
      t->placements.push_back(std::move(pl));
    }
    SymbolMake& m = lib->symbolMakes_[k];
    m.symbol = &sym;
    m.timeline = t;
    // Both pointers start out equal; the loop below may redirect timeline, while own stays with
    // this symbol.
    m.own = std::move(t);
  }
  // A class is found through the document's index (its first symbol); of a
  // class given twice, the last symbol's timeline is the class's.
  for (std::size_t k = 0; k < symbols.size(); ++k) {
    std::ptrdiff_t first = lib->doc_->indexOf(symbols[k].className);
    // With one class at indexes 1 and 4, k = 1 finds itself and is skipped, then k = 4 gives its
    // timeline to entry 1. Ascending order lets the last duplicate win.
    if (first >= 0 && static_cast<std::size_t>(first) != k) {
      lib->symbolMakes_[static_cast<std::size_t>(first)].timeline = lib->symbolMakes_[k].own;
    }
  }
  return lib;
}

ContentLibrary::~ContentLibrary() {
  // Keeps the placement steps its clips made with the document, for the next
  // library of it (a symbol's steps follow from the document alone).
  if (!doc_) return;
  auto& kept = doc_->placementSteps;
  for (std::size_t k = 0; k < symbolMakes_.size(); ++k) {
    const SymbolMake& m = symbolMakes_[k];
    // Read from own, not timeline: for a class given twice the latter may come from another
    // symbol, and its steps would land in the wrong slot.
    auto steps = m.own ? m.own->madePlacementSteps() : nullptr;
    if (!steps) continue;
    if (kept.size() < symbolMakes_.size()) kept.resize(symbolMakes_.size());
    if (!kept[k]) kept[k] = std::move(steps);
  }
}

std::shared_ptr<const Timeline> ContentLibrary::timeline(std::string_view className) const {
  std::ptrdiff_t k = doc_->indexOf(className);
  return k < 0 ? nullptr : symbolMakes_[static_cast<std::size_t>(k)].timeline;
}

std::unique_ptr<Clip> ContentLibrary::makeClip(std::string_view className) const {
  std::ptrdiff_t k = doc_->indexOf(className);
  return k < 0 ? nullptr : makeClipOf(static_cast<std::size_t>(k));
}

std::unique_ptr<Clip> ContentLibrary::makeClipOf(std::size_t symbol) const {
  const SymbolMake& m = symbolMakes_[symbol];
  const ContentSymbol& sym = *m.symbol;
  auto clip = std::make_unique<Clip>(m.timeline);
  clip->setClassName(sym.className);
  clip->setContentFile(file_);
  clip->setBox(sym.box);
  if (registry_) {
    // A null result is cached too, which is why entryKnown exists beside the pointer. A call to
    // add changes the count and forces a new look-up.
    if (!m.entryKnown || m.entryEdits != registry_->edits()) {
      m.entry = registry_->find(file_, sym.className);
      m.entryEdits = registry_->edits();
      m.entryKnown = true;
    }
    if (m.entry && m.entry->binder) m.entry->binder(*clip, context_);
  }
  return clip;
}

// The binder has already run inside makeClip, so it sees the clip before the root mark and the
// sound owner are set.
std::unique_ptr<Clip> ContentLibrary::makeRoot() const {
  auto root = makeClip(doc_->root);
  if (!root) return nullptr;
  root->setContentRoot(true);
  if (scope_) root->setSoundOwner(scope_->soundOwner());
  return root;
}

namespace {

template <class T>
void applyBox(T& obj, const ContentPlace& p) {
  // The box starts at 0,0 since the place's x and y went into its Placement; a size not given
  // counts as 0.
  obj.setBox({0, 0, p.w.value_or(0), p.h.value_or(0)});
}

}  // namespace

std::unique_ptr<DisplayObject> ContentLibrary::makePlaced(const ContentPlace& p, std::ptrdiff_t symbol) const {
  using K = ContentPlace::Kind;
  std::unique_ptr<DisplayObject> obj;
  switch (p.kind) {
    case K::Clip: {
      std::unique_ptr<Clip> clip;
      if (p.className.empty()) {
        clip = std::make_unique<Clip>();
        clip->setContentFile(file_);
      } else {
        if (symbol < 0) return nullptr;
        clip = makeClipOf(static_cast<std::size_t>(symbol));
      }
      if (p.w || p.h) {
        Rect b = clip->box();
        // A size given alone changes only that side: a symbol box of 100 by 40 with a place width
        // of 60 becomes 60 by 40.
        clip->setBox({b.x, b.y, p.w.value_or(b.w), p.h.value_or(b.h)});
      }
      obj = std::move(clip);
      break;
    }
    case K::Box: {
      auto s = std::make_unique<Shape>();
      applyBox(*s, p);
      if (p.fillGiven) s->fill = p.fill;
      s->filled = p.filled;
      s->outlined = p.outline.has_value();
      s->outline = p.outline.value_or(0);
      s->caption = p.caption;
      s->captionColor = p.captionColor;
      if (p.size) s->captionSize = *p.size;
      s->image = p.image;
      obj = std::move(s);
      break;
    }
    case K::Text: {
      auto t = std::make_unique<TextField>();
      applyBox(*t, p);
      t->input = p.input;
      t->masked = p.masked;
      t->multiline = p.multiline;
      t->wordWrap = p.wrap;
      t->selectable = p.selectable;
      t->maxChars = p.maxChars;
      t->style.color = p.color;
      t->style.bold = p.bold;
      if (p.size) t->style.size = *p.size;
      t->drawBackground = p.background.has_value();
      if (p.background) t->background = *p.background;
      t->border = p.border;
      // The base style is set first: HTML runs inherit it.
      if (p.html) {
        t->setHtmlText(p.text);
      } else {
        t->setText(p.text);
      }
      obj = std::move(t);
      break;
    }
    case K::Button: {
      auto b = std::make_unique<Button>();
      applyBox(*b, p);
      b->caption = p.caption;
      if (p.fillGiven) b->fill = p.fill;
      b->captionColor = p.captionColor;
      if (p.size) b->captionSize = *p.size;
      b->image = p.image;
      obj = std::move(b);
      break;
    }
  }
  obj->setContentFile(file_);
  // Set after a clip's binder has run, so the place's values replace what the binder chose for
  // these two.
  obj->setVisible(p.visible);
  obj->setPointerEnabled(p.pointer);
  return obj;
}

}  // namespace rt
