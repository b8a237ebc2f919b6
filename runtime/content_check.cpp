/*
 * Compares parsed content with what the bound behaviours expect and gathers each mismatch as a
 * CheckIssue. checkContentTree lists the .xml files, reads each one and hands its document to
 * checkContentDoc. That copies the parser's notes, tests the places of every symbol, then resolves
 * each declared address through checkAddress and carries. An issue does not end the run, so one
 * pass can report many.
 */
#include "runtime/content_check.h"

#include <algorithm>
#include <set>

namespace rt {

namespace {

bool onFrame(const ContentPlace& p, Frame f) { return f >= p.first && f <= p.last; }

// Whether `path` (dot-separated) is placed in `sym`, its first segment on
// frame `at` (0: any frame), later ones on any frame of their symbol.
bool carries(const ContentDoc& doc, const ContentSymbol& sym, std::string_view path, Frame at) {
  // Without a dot, find gives npos and substr(0, npos) is the whole path.
  size_t dot = path.find('.');
  std::string_view name = path.substr(0, dot);
  for (const ContentPlace& p : sym.places) {
    if (p.name != name || (at != 0 && !onFrame(p, at))) continue;
    if (dot == std::string_view::npos) return true;
    const ContentSymbol* inner = p.className.empty() ? nullptr : doc.symbol(p.className);
    // The frame of the outer clip says nothing about where the inner one stands, hence 0. If this
    // place fails, the loop goes on, as another place may bear the same name on other frames. The
    // recursion ends because the parser refuses symbols that contain themselves.
    if (inner && carries(doc, *inner, path.substr(dot + 1), 0)) return true;
  }
  return false;
}

std::string withOffset(std::string message, std::ptrdiff_t offset) {
  return offset >= 0 ? message + " (offset " + std::to_string(offset) + ")" : message;
}

// Adds at most one issue per address. A label, when given, decides the frame and a.frame is not
// looked at.
void checkAddress(const ContentDoc& doc, const ContentSymbol& sym, const Addressed& a, std::string_view file,
                  std::vector<CheckIssue>& out) {
  auto issue = [&](std::string what) { out.push_back({std::string(file), sym.className + ": " + what}); };
  Frame at = a.frame;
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
  // An empty path addresses just the class, label or frame, which has passed by now.
  if (a.path.empty() || carries(doc, sym, a.path, at)) return;
  std::string where = !a.label.empty() ? " at label " + a.label : a.frame ? " on frame " + std::to_string(a.frame) : "";
  issue("no instance " + a.path + where);
}

}  // namespace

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
      // Looking only at earlier places meets each pair once, and the break limits a place to one
      // such issue.
      for (size_t j = 0; j < i; ++j) {
        const ContentPlace& q = sym.places[j];
        // Two closed spans overlap when each starts no later than the other ends: 1-5 and 5-9
        // share frame 5, 1-4 and 5-9 share none.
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
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (auto it = std::filesystem::recursive_directory_iterator(directory, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == ".xml") files.push_back(it->path());
  }
  if (ec) out.push_back({directory.string(), "cannot list the directory: " + ec.message()});
  // Directory order is unspecified; sorting keeps the report in the same order from run to run.
  std::sort(files.begin(), files.end());
  std::set<std::string> present;
  for (const auto& file : files) {
    std::filesystem::path rel = file.lexically_relative(directory);
    // Registry entries use this form: "ui/menu.xml" becomes "ui/menu", with forward slashes on
    // every platform.
    std::string contentPath = rel.replace_extension().generic_string();
    if (!safeContentPath(contentPath)) {
      out.push_back({file.string(), "the file name is not a content path that a load can take"});
      continue;
    }
    // Recorded before the read, so an unreadable file is not reported as absent too.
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
