/*
 * Checks parsed content documents in two separate ways and gathers what it finds as CheckIssue
 * values, moving on to the next item after a bad one. checkContentTree hands each readable file to
 * checkContentDoc, which compares it with the registry entries bound to that file. checkClickTree
 * reads the files first to work out the host's hit areas, then passes these and the file's
 * clicking classes to checkClickOverlaps. The hit areas come from collectClickables, and their
 * bottom-first order is what tells the overlap test which of two objects lies on top.
 */
#include "runtime/content/content_check.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "runtime/content/content_library.h"

namespace rt {

namespace {

bool onFrame(const ContentPlace& p, Frame f) { return f >= p.first && f <= p.last; }

// Whether `path` (dot-separated) is placed in `sym`, its first segment on
// frame `at` (0: any frame), later ones on any frame of their symbol.
bool carries(const ContentDoc& doc, const ContentSymbol& sym, std::string_view path, Frame at) {
  size_t dot = path.find('.');
  std::string_view name = path.substr(0, dot);
  for (const ContentPlace& p : sym.places) {
    // Several places may share a name on different spans, so a mismatch or a failed inner search
    // moves on to the next place instead of ending the search.
    if (p.name != name || (at != 0 && !onFrame(p, at))) continue;
    if (dot == std::string_view::npos) return true;
    // Each level takes one segment off the path: for "menu.btn", "menu" must be on frame `at`
    // here, then "btn" is looked for in the symbol of menu's class with frame 0. A place without a
    // class, or whose class the document lacks, cannot satisfy a longer path.
    const ContentSymbol* inner = p.className.empty() ? nullptr : doc.symbol(p.className);
    if (inner && carries(doc, *inner, path.substr(dot + 1), 0)) return true;
  }
  return false;
}

// A negative offset means that no position is known, and the message stays as it is.
std::string withOffset(std::string message, std::ptrdiff_t offset) {
  return offset >= 0 ? message + " (offset " + std::to_string(offset) + ")" : message;
}

void checkAddress(const ContentDoc& doc, const ContentSymbol& sym, const Addressed& a, std::string_view file,
                  std::vector<CheckIssue>& out) {
  auto issue = [&](std::string what) { out.push_back({std::string(file), sym.className + ": " + what}); };
  Frame at = a.frame;
  // A label takes precedence over the frame number: once it is found, its frame replaces a.frame
  // for the instance search below.
  if (!a.label.empty()) {
    const FrameLabel* l = nullptr;
    for (const auto& x : sym.labels) {
      if (x.name == a.label) l = &x;
    }
    if (!l) return issue("no label " + a.label);
    at = l->frame;
  } else if (a.frame != 0 && (a.frame < 1 || a.frame > sym.frames)) {
    return issue("no frame " + std::to_string(a.frame) + " (the timeline has " + std::to_string(sym.frames) + ")");
  }
  // An address without a path asks only for its label or frame, which has been established by now.
  if (a.path.empty() || carries(doc, sym, a.path, at)) return;
  std::string where = !a.label.empty() ? " at label " + a.label : a.frame ? " on frame " + std::to_string(a.frame) : "";
  issue("no instance " + a.path + where);
}

// Places of `sym` on `frame`, in display order: by depth, then document order.
std::vector<const ContentPlace*> placesOn(const ContentSymbol& sym, Frame frame) {
  // The pointers lead into sym.places, so the result must not outlive the symbol or a change to
  // that vector.
  std::vector<const ContentPlace*> out;
  for (const ContentPlace& p : sym.places) {
    if (frame == 0 || onFrame(p, frame)) out.push_back(&p);
  }
  // The sort has to be stable: places of equal depth keep their document order, and callers read a
  // later position as lying higher.
  std::stable_sort(out.begin(), out.end(), [](const ContentPlace* a, const ContentPlace* b) { return a->depth < b->depth; });
  return out;
}

// Frame 0 of a nested clip: any of its frames.
void collectClickables(const ContentDoc& doc, const ContentSymbol& sym, Frame frame, double x, double y,
                       const std::string& prefix, const ClickingClasses& clicking, bool nestedAnyFrame,
                       std::vector<HitArea>& out) {
  for (const ContentPlace* p : placesOn(sym, frame)) {
    // Skipping a clip here skips its whole subtree too, so a button inside a hidden clip yields no
    // area.
    if (!p->visible || !p->pointer) continue;
    const std::string path = prefix + (p->name.empty() ? "?" : p->name);
    const bool clickable = p->kind == ContentPlace::Kind::Button || (p->kind == ContentPlace::Kind::Text && p->input);
    if (clickable) {
      out.push_back({path, Rect{x + p->x, y + p->y, p->w.value_or(0), p->h.value_or(0)}});
    } else if (p->kind == ContentPlace::Kind::Clip && !p->className.empty()) {
      const ContentSymbol* inner = doc.symbol(p->className);
      if (!inner) continue;
      // The clip's own area goes in before those of its children, which puts it beneath them in
      // the list. The box origin shifts the area: a clip placed at x 100 whose box starts at x -10
      // takes clicks from x 90.
      if (clicking.count(p->className)) {
        // The placement's w and h override the symbol's box.
        const Rect& b = inner->box;
        out.push_back({path, Rect{x + p->x + b.x, y + p->y + b.y, p->w.value_or(b.w), p->h.value_or(b.h)}});
      }
      // A clip comes onto the display on its frame 1.
      collectClickables(doc, *inner, nestedAnyFrame ? 0 : 1, x + p->x, y + p->y, path + ".", clicking,
                        nestedAnyFrame, out);
    }
  }
}

// Shared edges count as inside, so a box is within another of the same size and position.
bool within(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// Files under `directory` with their content paths, sorted; what cannot be
// listed or taken goes to `out`.
std::vector<std::pair<std::filesystem::path, std::string>> contentFiles(const std::filesystem::path& directory,
                                                                        std::vector<CheckIssue>& out) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (auto it = std::filesystem::recursive_directory_iterator(directory, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == ".xml") files.push_back(it->path());
  }
  if (ec) out.push_back({directory.string(), "cannot list the directory: " + ec.message()});
  // Listing order depends on the file system; sorting makes the issues come out in the same order
  // on each run.
  std::sort(files.begin(), files.end());
  std::vector<std::pair<std::filesystem::path, std::string>> taken;
  for (const auto& file : files) {
    std::filesystem::path rel = file.lexically_relative(directory);
    // Dropping the extension and using forward slashes turns "a/b.xml" into the content path "a/b"
    // on every platform.
    std::string contentPath = rel.replace_extension().generic_string();
    if (!safeContentPath(contentPath)) {
      out.push_back({file.string(), "the file name is not a content path that a load can take"});
      continue;
    }
    taken.emplace_back(file, std::move(contentPath));
  }
  return taken;
}

}  // namespace

std::vector<HitArea> clickablesOn(const ContentDoc& doc, const ContentSymbol& sym, Frame frame,
                                  const ClickingClasses& clicking) {
  std::vector<HitArea> out;
  collectClickables(doc, sym, frame, 0, 0, "", clicking, false, out);
  return out;
}

ClickingClasses clickingClasses(const ContentDoc& doc, std::string_view file, const BehaviourRegistry& registry) {
  ClickingClasses out;
  std::shared_ptr<ContentLibrary> library;
  for (const BehaviourEntry* e : registry.entries()) {
    const ContentSymbol* sym = e->file == file ? doc.symbol(e->className) : nullptr;
    if (!sym || sym->box.empty()) continue;
    // The library is built once, and only when the file has a bound class with a box to try.
    if (!library) library = ContentLibrary::build(doc, std::string(file), &registry, {});
    std::unique_ptr<Clip> clip = library->makeClip(e->className);
    if (!clip) continue;
    // Starting the clip enters frame 1 and runs that frame's script, so listeners added there are
    // seen as well as those added while the clip was made.
    clip->start();
    if (clip->hasListener(Event::Click) || clip->hasListener(Event::Press)) out.insert(e->className);
  }
  return out;
}

std::vector<CheckIssue> checkClickOverlaps(const ContentDoc& doc, std::string_view file,
                                           const std::vector<HitArea>& above, const ClickingClasses& clicking) {
  std::vector<CheckIssue> out;
  for (const ContentSymbol& sym : doc.symbols) {
    // What a frame shows changes only where a place's span begins or ends.
    std::set<Frame> frames{1};
    for (const ContentPlace& p : sym.places) {
      // Checking the frames where something changes is enough. In a 20-frame symbol, a place on
      // 5..9 adds frames 5 and 10 to frame 1; one on 5..20 adds only 5, as there is no frame 21.
      frames.insert(p.first);
      if (p.last < sym.frames) frames.insert(p.last + 1);
    }
    // Frames are visited in ascending order, so a pair that overlaps on many of them is reported
    // once, with the first checked frame where it does.
    std::set<std::pair<std::string, std::string>> reported;
    for (Frame f : frames) {
      auto report = [&](const HitArea& under, const HitArea& top) {
        // The exception works one way: a small top box inside the lower one is fine, but a large
        // top box that covers a small lower one is reported.
        if (!under.box.overlaps(top.box) || within(top.box, under.box)) return;
        if (!reported.insert({under.path, top.path}).second) return;
        out.push_back({std::string(file), sym.className + " frame " + std::to_string(f) + ": " + under.path +
                                              " lies under " + top.path + " where they overlap"});
      };
      std::vector<HitArea> areas = clickablesOn(doc, sym, f, clicking);
      // Appended last, the host's areas count as on top of everything in the main timeline.
      if (sym.className == doc.root) areas.insert(areas.end(), above.begin(), above.end());
      for (std::size_t top = 0; top < areas.size(); ++top) {
        for (std::size_t under = 0; under < top; ++under) report(areas[under], areas[top]);
      }
      if (sym.className != doc.root || above.empty()) continue;
      // The host stays over every state of the clips on the main timeline.
      std::vector<HitArea> anyState;
      // Only the nested clips are taken on any frame; the main timeline itself stays on frame f.
      // These areas are compared with the host's alone, not with one another, since two of them
      // may never show together.
      collectClickables(doc, sym, f, 0, 0, "", clicking, true, anyState);
      for (const HitArea& a : anyState) {
        for (const HitArea& h : above) report(a, h);
      }
    }
  }
  return out;
}

std::vector<CheckIssue> checkClickTree(const std::filesystem::path& directory, const ContentHost& host,
                                       const BehaviourRegistry& registry) {
  std::vector<CheckIssue> out;
  auto files = contentFiles(directory, out);
  std::vector<ContentRead> reads;
  std::vector<HitArea> hostAreas;
  bool hostFound = false;
  for (const auto& [file, contentPath] : files) {
    // A failed read is stored too, because the second pass pairs reads[i] with files[i] by index.
    reads.push_back(readContentFile(file));
    const ContentRead& read = reads.back();
    if (!read) {
      out.push_back({contentPath, withOffset("unreadable: " + read.error->message, read.error->offset)});
      continue;
    }
    if (contentPath != host.file) continue;
    if (const ContentSymbol* root = read.doc.symbol(read.doc.root)) {
      hostFound = true;
      hostAreas = clickablesOn(read.doc, *root, host.frame, clickingClasses(read.doc, contentPath, registry));
      // The prefix marks the host's objects in messages: "btn" in host "shell" becomes
      // "shell.btn".
      for (HitArea& a : hostAreas) a.path = host.file + "." + a.path;
    }
  }
  // The run goes on without host areas, so each file is still checked for overlaps within itself.
  if (!hostFound) out.push_back({host.file, "no host file with a main timeline"});
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!reads[i]) continue;
    const std::string& contentPath = files[i].second;
    auto found = checkClickOverlaps(reads[i].doc, contentPath,
                                    contentPath == host.file ? std::vector<HitArea>{} : hostAreas,
                                    clickingClasses(reads[i].doc, contentPath, registry));
    out.insert(out.end(), found.begin(), found.end());
  }
  return out;
}

std::vector<CheckIssue> checkContentDoc(const ContentDoc& doc, std::string_view file,
                                        const BehaviourRegistry& registry, const std::filesystem::path& directory) {
  std::vector<CheckIssue> out;
  std::string f(file);
  for (const ContentNote& n : doc.notes) out.push_back({f, withOffset(n.message, n.offset)});
  for (const ContentSymbol& sym : doc.symbols) {
    for (size_t i = 0; i < sym.places.size(); ++i) {
      const ContentPlace& p = sym.places[i];
      if (!directory.empty() && !p.image.empty() && !std::filesystem::is_regular_file(directory / p.image)) {
        out.push_back({f, withOffset(sym.className + ": image " + p.image + " of " + p.name + " is missing", p.offset)});
      }
      if (p.name.empty()) continue;
      for (size_t j = 0; j < i; ++j) {
        const ContentPlace& q = sym.places[j];
        // Two inclusive spans meet when each begins no later than the other ends: 1..5 and 5..9
        // share frame 5, while 1..4 and 5..9 share none. The break keeps it to one issue per
        // place, however many earlier namesakes it meets.
        if (q.name == p.name && p.first <= q.last && q.first <= p.last) {
          out.push_back({f, withOffset(sym.className + ": two children named " + p.name + " on one frame", p.offset)});
          break;
        }
      }
    }
  }
  for (const BehaviourEntry* e : registry.entries()) {
    if (e->file != file) continue;
    const ContentSymbol* sym = doc.symbol(e->className);
    if (!sym) {
      out.push_back({f, "behaviour bound to class " + e->className + ", which the file lacks"});
      continue;
    }
    for (const Addressed& a : e->addresses) checkAddress(doc, *sym, a, file, out);
  }
  return out;
}

std::vector<CheckIssue> checkContentTree(const std::filesystem::path& directory, const BehaviourRegistry& registry) {
  std::vector<CheckIssue> out;
  std::set<std::string> present;
  for (const auto& [file, contentPath] : contentFiles(directory, out)) {
    // Recorded before the read, so that an unreadable file is not also reported as missing by the
    // registry loop below.
    present.insert(contentPath);
    ContentRead read = readContentFile(file);
    if (!read) {
      out.push_back({contentPath, withOffset("unreadable: " + read.error->message, read.error->offset)});
      continue;
    }
    auto found = checkContentDoc(read.doc, contentPath, registry, directory);
    out.insert(out.end(), found.begin(), found.end());
  }
  for (const BehaviourEntry* e : registry.entries()) {
    if (!present.count(e->file)) out.push_back({e->file, "behaviour bound to class " + e->className + ", but no such file"});
  }
  return out;
}

std::string formatIssues(const std::vector<CheckIssue>& issues) {
  std::string text;
  for (const auto& i : issues) text += i.file + ": " + i.message + "\n";
  return text;
}

}  // namespace rt
