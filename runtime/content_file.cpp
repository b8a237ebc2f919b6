/*
 * Turns content XML into a ContentDoc using pugixml. readContentFile loads the bytes and
 * parseContent gives them to a Reader, which walks the symbols and their children, taking values
 * through Attrs, and then checks the document as a whole. Problems go two ways: notes pile up,
 * while of the errors only the first is kept, in one slot that Reader and Attrs share. Reading
 * goes on after a bad value with a fallback in its place, so the document is meaningful only when
 * no error is set.
 */
#include "runtime/content_file.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

#include <pugixml.hpp>

namespace rt {

// The pointer leads into the symbols vector, so adding a symbol may leave it dangling. Null when
// no class matches.
const ContentSymbol* ContentDoc::symbol(std::string_view className) const {
  for (const auto& s : symbols) {
    if (s.className == className) return &s;
  }
  return nullptr;
}

// Accepts relative, slash-separated paths only. The allowed characters leave out the backslash and
// the colon, so Windows separators and drive prefixes are refused as well.
bool safeContentPath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  for (char c : path) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '/' || c == '.' || c == '-';
    if (!ok) return false;
  }
  // Goes segment by segment: "ui/a.png" yields "ui", then "a.png", which has no slash and ends the
  // loop. "ui/../a" fails at its second segment, and "ui//a" at the empty one.
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    if (seg.empty() || seg == "." || seg == "..") return false;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
    if (path.empty()) return false;  // a trailing slash names no file
  }
  return true;
}

namespace {

// Reads one element's attributes, remembering which were asked for so the
// rest can be noted as unknown. The first malformed value is the error.
class Attrs {
 public:
  // The error slot belongs to the Reader and is shared by the Attrs of all its elements.
  Attrs(pugi::xml_node node, std::optional<ContentError>& error) : node_(node), error_(error) {}

  // Marks the name as known even if the attribute is absent. Every getter passes through here,
  // which is what keeps its attribute out of the unknown notes. An attribute with an empty value
  // still counts as present.
  bool has(const char* name) {
    seen_.insert(name);
    return !node_.attribute(name).empty();
  }
  std::string text(const char* name, std::string fallback = {}) {
    if (!has(name)) return fallback;
    return node_.attribute(name).value();
  }
  // The whole value must be a number: for "12px" from_chars stops at the p, so end falls short and
  // the value is refused. An empty value or one outside min to max fails too.
  int integer(const char* name, int fallback, int min = -1000000, int max = 1000000) {
    if (!has(name)) return fallback;
    std::string_view v = node_.attribute(name).value();
    int out = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    if (ec != std::errc{} || end != v.data() + v.size() || out < min || out > max) {
      fail(std::string("bad number in '") + name + "': \"" + std::string(v) + "\"");
      return fallback;
    }
    return out;
  }
  double number(const char* name, double fallback) {
    if (!has(name)) return fallback;
    std::string_view v = node_.attribute(name).value();
    double out = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    // from_chars also accepts "inf" and "nan" for a double, so finiteness needs its own test.
    if (ec != std::errc{} || end != v.data() + v.size() || !std::isfinite(out)) {
      fail(std::string("bad number in '") + name + "': \"" + std::string(v) + "\"");
      return fallback;
    }
    return out;
  }
  // Nullopt means absent. A malformed value gives 0, with the error recorded.
  std::optional<double> optNumber(const char* name) {
    if (!has(name)) return std::nullopt;
    return number(name, 0);
  }
  bool flag(const char* name, bool fallback) {
    if (!has(name)) return fallback;
    std::string_view v = node_.attribute(name).value();
    if (v == "1") return true;
    if (v == "0") return false;
    fail(std::string("'") + name + "' must be 0 or 1, not \"" + std::string(v) + "\"");
    return fallback;
  }
  std::optional<std::uint32_t> colour(const char* name) {
    if (!has(name)) return std::nullopt;
    std::string_view v = node_.attribute(name).value();
    std::uint32_t out = 0;
    // The length is tested first because the parse below reads up to the seventh character. In
    // "#12G456" the parse stops at the G, end is not at 7, and the value is refused.
    bool ok = v.size() == 7 && v[0] == '#';
    if (ok) {
      auto [end, ec] = std::from_chars(v.data() + 1, v.data() + 7, out, 16);
      ok = ec == std::errc{} && end == v.data() + 7;
    }
    if (!ok) {
      fail(std::string("'") + name + "' must be #RRGGBB, not \"" + std::string(v) + "\"");
      return std::nullopt;
    }
    return out;
  }
  void fail(std::string message) {
    // A later failure is often a result of the first, so the first stays. The offset is that of
    // the element, not of the attribute.
    if (!error_) error_ = ContentError{std::move(message), static_cast<std::ptrdiff_t>(node_.offset_debug())};
  }
  // Notes every attribute that was never asked for.
  void noteUnknown(std::vector<ContentNote>& notes, const std::string& where) {
    // Call this after the last getter: an attribute read later would already have been noted as
    // unknown.
    for (pugi::xml_attribute a : node_.attributes()) {
      if (!seen_.count(a.name())) {
        notes.push_back({"unknown attribute '" + std::string(a.name()) + "' on " + where,
                         static_cast<std::ptrdiff_t>(node_.offset_debug())});
      }
    }
  }

 private:
  pugi::xml_node node_;
  std::optional<ContentError>& error_;
  std::set<std::string, std::less<>> seen_;
};

// Good for one read, since the result is moved out of out_ at the end.
class Reader {
 public:
  ContentRead read(std::string_view xml) {
    pugi::xml_document doc;
    // By default pugixml drops a DOCTYPE without a trace; parse_doctype keeps it as a node, so
    // that the loop below can find and refuse it.
    pugi::xml_parse_result r =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
    if (!r) return failed(r.description(), r.offset);
    for (pugi::xml_node n : doc.children()) {
      if (n.type() == pugi::node_doctype) return failed("a content file may not declare a DOCTYPE", n.offset_debug());
    }
    pugi::xml_node top = doc.document_element();
    if (std::string_view(top.name()) != "content") return failed("the document element is not <content>", top.offset_debug());
    Attrs attrs(top, out_.error);
    out_.doc.root = attrs.text("root");
    attrs.noteUnknown(out_.doc.notes, "<content>");
    if (out_.doc.root.empty()) return failed("<content> has no root class", top.offset_debug());
    for (pugi::xml_node n : top.children()) {
      if (n.type() != pugi::node_element) continue;
      if (std::string_view(n.name()) == "symbol") {
        readSymbol(n);
      } else {
        note("unknown element <" + std::string(n.name()) + "> in <content>", n);
      }
    }
    // check() assigns the error slot directly, so running it after an earlier error could replace
    // the first one.
    if (!out_.error) check(top);
    return std::move(out_);
  }

 private:
  ContentRead failed(std::string message, std::ptrdiff_t offset) {
    if (!out_.error) out_.error = ContentError{std::move(message), offset};
    return std::move(out_);
  }
  void note(std::string message, pugi::xml_node n) {
    out_.doc.notes.push_back({std::move(message), static_cast<std::ptrdiff_t>(n.offset_debug())});
  }
  void fail(std::string message, pugi::xml_node n) {
    if (!out_.error) out_.error = ContentError{std::move(message), static_cast<std::ptrdiff_t>(n.offset_debug())};
  }

  // The symbol's own attributes come before its children, because frames bounds their spans and
  // supplies the default for last.
  void readSymbol(pugi::xml_node node) {
    ContentSymbol sym;
    sym.offset = node.offset_debug();
    Attrs a(node, out_.error);
    sym.className = a.text("class");
    sym.frames = a.integer("frames", 1, 1, 100000);
    sym.box = {a.number("x", 0), a.number("y", 0), a.number("w", 0), a.number("h", 0)};
    std::string where = "<symbol class=\"" + sym.className + "\">";
    a.noteUnknown(out_.doc.notes, where);
    if (sym.className.empty()) fail("<symbol> has no class", node);
    // The symbol being read is not in the document yet, so a match is always an earlier one.
    if (out_.doc.symbol(sym.className)) fail("symbol " + sym.className + " is given twice", node);
    // Counts places only, as their default depth: the third <place> gets 2 unless it gives its
    // own, whatever labels or sounds stand between.
    int order = 0;
    for (pugi::xml_node n : node.children()) {
      if (n.type() != pugi::node_element) continue;
      std::string_view tag = n.name();
      Attrs c(n, out_.error);
      if (tag == "label") {
        FrameLabel l{c.text("name"), c.integer("frame", 1)};
        c.noteUnknown(out_.doc.notes, "<label> in " + where);
        if (l.name.empty()) fail("<label> has no name", n);
        if (l.frame < 1 || l.frame > sym.frames) fail("label " + l.name + " lies outside the timeline", n);
        sym.labels.push_back(std::move(l));
      } else if (tag == "scene") {
        auto [name, first, last] = readSpan(n, c, "scene", sym.frames, where);
        sym.scenes.push_back({std::move(name), first, last});
      } else if (tag == "sound") {
        auto [name, first, last] = readSpan(n, c, "sound", sym.frames, where);
        sym.sounds.push_back({std::move(name), first, last});
      } else if (tag == "place") {
        sym.places.push_back(readPlace(n, c, sym, order++, where));
      } else {
        note("unknown element <" + std::string(tag) + "> in " + where, n);
      }
    }
    // Stored even after an error, so that a later symbol of the same class is still seen as a
    // duplicate.
    out_.doc.symbols.push_back(std::move(sym));
  }

  struct NamedSpan {
    std::string name;
    Frame first;
    Frame last;
  };
  // A <scene> or a <sound>: a name on a span that defaults to the whole timeline.
  NamedSpan readSpan(pugi::xml_node n, Attrs& c, const std::string& tag, Frame frames, const std::string& where) {
    NamedSpan s{c.text("name"), c.integer("first", 1), c.integer("last", frames)};
    c.noteUnknown(out_.doc.notes, "<" + tag + "> in " + where);
    if (s.name.empty()) fail("<" + tag + "> has no name", n);
    if (!spanOk(s.first, s.last, frames)) fail(tag + " " + s.name + " lies outside the timeline", n);
    return s;
  }

  // Both ends are inclusive: on a timeline of 10 frames, 3 to 3 is one frame and fits, while 8 to
  // 11 does not.
  static bool spanOk(Frame first, Frame last, Frame frames) {
    return first >= 1 && first <= last && last <= frames;
  }

  // Asks for an attribute only if the place's kind uses it. A caption on a text place is therefore
  // never asked for and ends up in the unknown notes.
  ContentPlace readPlace(pugi::xml_node n, Attrs& a, const ContentSymbol& sym, int order, const std::string& in) {
    ContentPlace p;
    p.offset = n.offset_debug();
    p.name = a.text("name");
    p.className = a.text("class");
    std::string kind = a.text("kind", "clip");
    if (kind == "clip") {
      p.kind = ContentPlace::Kind::Clip;
    } else if (kind == "box") {
      p.kind = ContentPlace::Kind::Box;
    } else if (kind == "text") {
      p.kind = ContentPlace::Kind::Text;
    } else if (kind == "button") {
      p.kind = ContentPlace::Kind::Button;
    } else {
      fail("unknown kind \"" + kind + "\"", n);
    }
    if (!p.className.empty() && p.kind != ContentPlace::Kind::Clip) fail("only a clip takes a class", n);
    p.first = a.integer("first", 1);
    p.last = a.integer("last", sym.frames);
    if (!spanOk(p.first, p.last, sym.frames)) fail("place " + p.name + " lies outside the timeline", n);
    p.depth = a.integer("depth", order);
    p.x = a.number("x", 0);
    p.y = a.number("y", 0);
    p.w = a.optNumber("w");
    p.h = a.optNumber("h");
    p.visible = a.flag("visible", true);
    p.pointer = a.flag("pointer", true);
    using K = ContentPlace::Kind;
    if (p.kind == K::Box || p.kind == K::Button) {
      if (auto f = a.colour("fill")) {
        // fillGiven records that the colour came from the file, which fill alone cannot show when
        // it equals the default.
        p.fill = *f;
        p.fillGiven = true;
      }
      p.caption = a.text("caption");
      p.captionColor = a.colour("captionColor").value_or(0x000000);
      // Without the attribute, size keeps the default of ContentPlace. The 16 is returned only for
      // a malformed value, beside the error.
      if (a.has("size")) p.size = a.integer("size", 16, 1, 500);
      p.image = a.text("image");
      // checkContentDoc joins this path to the content directory, where an absolute path or a ".."
      // segment would lead out of it.
      if (!p.image.empty() && !safeContentPath(p.image)) fail("image path \"" + p.image + "\" is not allowed", n);
    }
    if (p.kind == K::Box) {
      p.filled = a.flag("filled", true);
      p.outline = a.colour("outline");
    }
    if (p.kind == K::Text) {
      p.text = a.text("text");
      p.html = a.flag("html", false);
      p.input = a.flag("input", false);
      p.masked = a.flag("masked", false);
      p.multiline = a.flag("multiline", false);
      p.wrap = a.flag("wrap", false);
      p.selectable = a.flag("selectable", false);
      p.maxChars = a.integer("maxChars", 0, 0, 1000000);
      if (a.has("size")) p.size = a.integer("size", 12, 1, 500);
      p.color = a.colour("color").value_or(0x000000);
      p.bold = a.flag("bold", false);
      p.background = a.colour("background");
      p.border = a.flag("border", false);
    }
    // Has to follow all the branches above, as each of them adds names to the known ones.
    a.noteUnknown(out_.doc.notes, "<place name=\"" + p.name + "\"> in " + in);
    return p;
  }

  // Whole-file rules: the root exists, classes name symbols, no symbol
  // contains itself.
  void check(pugi::xml_node top) {
    const ContentDoc& d = out_.doc;
    if (!d.symbol(d.root)) return fail("the root class " + d.root + " has no symbol", top);
    // Comes before the walk below, which dereferences the result of symbol() for every class it
    // follows.
    for (const auto& s : d.symbols) {
      for (const auto& p : s.places) {
        if (!p.className.empty() && !d.symbol(p.className)) {
          out_.error = ContentError{"class " + p.className + " of " + p.name + " has no symbol", p.offset};
          return;
        }
      }
    }
    // Depth-first walk over "places a clip of" edges; a grey node met again is a cycle.
    std::map<std::string, int, std::less<>> state;  // 1 visiting, 2 done
    // If A places B and B places A, visit(A) marks A 1 and visit(B) then finds A at 1, which is
    // the error. A symbol placed by two parents is at 2 by the second meeting and is not walked
    // again. A std::function is used so that the lambda can call itself by name.
    std::function<bool(const ContentSymbol&)> visit = [&](const ContentSymbol& s) {
      state[s.className] = 1;
      for (const auto& p : s.places) {
        if (p.className.empty()) continue;
        // operator[] adds a missing class with 0, which stands for not visited.
        int st = state[p.className];
        if (st == 1) {
          out_.error = ContentError{"symbol " + p.className + " contains itself", p.offset};
          return false;
        }
        if (st == 0 && !visit(*d.symbol(p.className))) return false;
      }
      state[s.className] = 2;
      return true;
    };
    // Starts from every symbol, not just the root, so a cycle that the root never reaches is found
    // too.
    for (const auto& s : d.symbols) {
      if (state[s.className] == 0 && !visit(s)) return;
    }
  }

  ContentRead out_;
};

}  // namespace

ContentRead parseContent(std::string_view xml) { return Reader().read(xml); }

ContentRead readContentFile(const std::filesystem::path& file) {
  std::error_code ec;
  // On some platforms a directory can be opened as a stream, so the file type is tested before
  // opening.
  if (!std::filesystem::is_regular_file(file, ec)) {
    ContentRead r;
    r.error = ContentError{std::filesystem::exists(file, ec) ? "not a readable file: " + file.string()
                                                              : "no such file: " + file.string()};
    return r;
  }
  // Binary mode avoids newline translation, so the offsets in errors and notes count the bytes of
  // the file.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  if (in.is_open()) text << in.rdbuf();
  // An empty file passes this test and is refused by the parser, for want of a document element.
  if (!in.is_open() || in.bad()) {
    ContentRead r;
    r.error = ContentError{"cannot read " + file.string()};
    return r;
  }
  return parseContent(text.str());
}

}  // namespace rt
