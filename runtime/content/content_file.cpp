/*
 * Turns the XML text of a content file into a ContentDoc, or into one error with a byte offset.
 * Text goes from pugixml to Reader, which walks the symbols and their children and reads each
 * element through an Attrs object; when that leaves no error, check applies the rules that span
 * the whole file. Attrs and Reader write to the same error slot, and the first failure stays in it
 * while reading goes on with fallback values. Unknown names become notes and do not fail the read.
 * ContentFiles sits on top and hands out shared parsed documents for as long as a file's size and
 * modification time stay the same.
 */
#include "runtime/content/content_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <system_error>

#include <pugixml.hpp>

namespace rt {

// The index hit is checked against the symbol itself, because `symbols` is public and can be
// changed without the index knowing. Equal sizes mean that each symbol has its own index entry, so
// a miss is final; otherwise the linear search finds symbols that were not indexed.
std::ptrdiff_t ContentDoc::indexOf(std::string_view className) const {
  auto it = byClass_.find(className);
  if (it != byClass_.end() && it->second < symbols.size() && symbols[it->second].className == className) {
    return static_cast<std::ptrdiff_t>(it->second);
  }
  // Not indexed (pushed onto `symbols` directly): searched in order.
  if (byClass_.size() == symbols.size()) return -1;
  for (std::size_t k = 0; k < symbols.size(); ++k) {
    if (symbols[k].className == className) return static_cast<std::ptrdiff_t>(k);
  }
  return -1;
}

// The pointer leads into the `symbols` vector, so adding a symbol afterwards can leave it
// dangling.
const ContentSymbol* ContentDoc::symbol(std::string_view className) const {
  std::ptrdiff_t k = indexOf(className);
  return k < 0 ? nullptr : &symbols[static_cast<std::size_t>(k)];
}

void ContentDoc::addSymbol(ContentSymbol symbol) {
  // Indexed before the push, while symbols.size() is still the position the new symbol will get
  // and its className has not been moved away. try_emplace leaves an existing entry alone, so the
  // first symbol of a class given twice stays the one found.
  byClass_.try_emplace(symbol.className, symbols.size());
  symbols.push_back(std::move(symbol));
}

bool safeContentPath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  for (char c : path) {
    // Backslash, colon, space and percent sign are outside this set, so drive letters and escaped
    // characters are refused before the segments are looked at.
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '/' || c == '.' || c == '-';
    if (!ok) return false;
  }
  // Takes one segment per turn. "U4/L1P1" yields "U4" and then "L1P1" and passes; "a//b" yields an
  // empty second segment and fails. Only whole segments of one or two dots are refused, so "a..b"
  // is a valid name.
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

// The attribute names this format knows, each with a small id.
constexpr std::string_view kAttrNames[] = {
    "background", "bold", "border", "caption", "captionColor", "class", "color", "depth", "fill", "filled",
    "first", "frame", "frames", "h", "html", "image", "input", "kind", "last", "masked", "maxChars",
    "multiline", "name", "outline", "pointer", "root", "selectable", "size", "text", "visible", "w",
    "wrap", "x", "y",
};
constexpr int kAttrCount = static_cast<int>(std::size(kAttrNames));
// An id is used as a bit position in the present_ and asked_ sets of Attrs, so a 65th name would
// need a wider mask.
static_assert(kAttrCount <= 64, "attribute sets are 64-bit masks");

// Open addressing over 256 slots, hashed on the first three characters
// (fewer for a shorter name), so a name is looked up without measuring it.
constexpr unsigned attrHash(const char* n) {
  // Each further character is read only when the one before it is not the terminator. "x" gives
  // 120 * 31 = 3720, and 3720 & 255 = 136. "caption" and "captionColor" share their first three
  // letters and so both start at slot 20 (3069 + 679 + 112 = 3860).
  unsigned h = static_cast<unsigned char>(n[0]) * 31u;
  if (n[0]) {
    h += static_cast<unsigned char>(n[1]) * 7u;
    if (n[1]) h += static_cast<unsigned char>(n[2]);
  }
  return h & 255u;
}
// Built at compile time with -1 for a free slot. A taken slot passes the name on to the next one,
// so "caption" gets slot 20 and "captionColor" slot 21. attrId has to step the same way, and its
// search for an unknown name ends because the 34 names leave most of the 256 slots free.
constexpr std::array<signed char, 256> kAttrSlots = [] {
  std::array<signed char, 256> t{};
  for (auto& slot : t) slot = -1;
  for (int id = 0; id < kAttrCount; ++id) {
    unsigned h = attrHash(kAttrNames[id].data());
    while (t[h] >= 0) h = (h + 1) & 255u;
    t[h] = static_cast<signed char>(id);
  }
  return t;
}();

// The id of a known attribute name (NUL-terminated), -1 for any other.
constexpr int attrId(const char* n) {
  if (!n[0]) return -1;
  for (unsigned h = attrHash(n);; h = (h + 1) & 255u) {
    int id = kAttrSlots[h];
    if (id < 0) return -1;
    // The known names are terminated literals: walk both to the first
    // difference.
    const char* k = kAttrNames[id].data();
    const char* m = n;
    while (*k && *k == *m) ++k, ++m;
    if (*k == '\0' && *m == '\0') return id;
  }
}

// An attribute name the reader asks for: known at compile time.
struct AttrKey {
  // The constructor runs only at compile time, where reaching the throw is a compile error. A
  // misspelt key therefore does not build, and the id of an AttrKey is valid as a bit position and
  // array index without a check at run time.
  consteval AttrKey(const char* n) : name(n), id(attrId(n)) {
    if (id < 0) throw "not a name in kAttrNames";
  }
  const char* name;
  int id;
};

std::size_t countChildren(pugi::xml_node node, const char* name) {
  std::size_t n = 0;
  for (pugi::xml_node c = node.child(name); c; c = c.next_sibling(name)) ++n;
  return n;
}

// Reads one element's attributes, remembering which were asked for so the
// rest can be noted as unknown. Of an attribute given twice the first value
// counts. The first malformed value is the error.
class Attrs {
 public:
  // One pass files the values by id, so later lookups cost no search through the element. The
  // stored pointers lead into the pugixml document, which must outlive this object. Testing the
  // present_ bit before storing is what makes the first of two equal names win.
  Attrs(pugi::xml_node node, std::optional<ContentError>& error) : node_(node), error_(error) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
      int id = attrId(a.name());
      if (id < 0) {
        otherNames_ = true;
      } else if (!(present_ & bit(id))) {
        present_ |= bit(id);
        values_[static_cast<std::size_t>(id)] = a.value();
      }
    }
  }

  bool has(AttrKey key) { return find(key) != nullptr; }
  // The fallback stands in for an absent attribute only. One given as an empty string yields the
  // empty string, so kind="" does not become "clip" and readPlace refuses it.
  std::string_view view(AttrKey key, std::string_view fallback = {}) {
    const char* v = find(key);
    return v ? std::string_view(v) : fallback;
  }
  std::string text(AttrKey key, std::string_view fallback = {}) { return std::string(view(key, fallback)); }
  int integer(AttrKey key, int fallback, int min = -1000000, int max = 1000000) {
    const char* found = find(key);
    if (!found) return fallback;
    // A quick value outside the range is not reported here but falls through to the general
    // reader, which builds the message. With frames="0" and a minimum of 1, smallWhole gives 0,
    // from_chars reads 0 again, and the range test fails and returns the fallback.
    if (int whole = 0; smallWhole(found, whole)) {
      if (whole >= min && whole <= max) return whole;
    }
    std::string_view v = found;
    int out = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    if (ec != std::errc{} || end != v.data() + v.size() || out < min || out > max) {
      fail(std::string("bad number in '") + key.name + "': \"" + std::string(v) + "\"");
      return fallback;
    }
    return out;
  }
  double number(AttrKey key, double fallback) {
    const char* found = find(key);
    if (!found) return fallback;
    if (int whole = 0; smallWhole(found, whole) && (whole != 0 || found[0] != '-')) return whole;
    std::string_view v = found;
    // Most numbers are whole: those take the integer reader, which is
    // quicker ("-0" stays the double reader's -0.0).
    int whole = 0;
    auto [wend, wec] = std::from_chars(v.data(), v.data() + v.size(), whole);
    // An empty value has already failed in from_chars, so v[0] is reached only when there is a
    // first character.
    if (wec == std::errc{} && wend == v.data() + v.size() && (whole != 0 || v[0] != '-')) return whole;
    double out = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    // from_chars accepts "inf" and "nan" as doubles, so finiteness is tested separately;
    // coordinates that get through are ordinary numbers. The whole text must be used up, which
    // refuses "12px".
    if (ec != std::errc{} || end != v.data() + v.size() || !std::isfinite(out)) {
      fail(std::string("bad number in '") + key.name + "': \"" + std::string(v) + "\"");
      return fallback;
    }
    return out;
  }
  // Keeps "not given" apart from a given 0. The fallback passed to number comes back only for a
  // malformed value, and by then the error is set.
  std::optional<double> optNumber(AttrKey key) {
    if (!has(key)) return std::nullopt;
    return number(key, 0);
  }
  bool flag(AttrKey key, bool fallback) {
    const char* found = find(key);
    if (!found) return fallback;
    if ((found[0] == '1' || found[0] == '0') && found[1] == '\0') return found[0] == '1';
    std::string_view v = found;
    fail(std::string("'") + key.name + "' must be 0 or 1, not \"" + std::string(v) + "\"");
    return fallback;
  }
  std::optional<std::uint32_t> colour(AttrKey key) {
    const char* found = find(key);
    if (!found) return std::nullopt;
    if (std::uint32_t rgb = 0; hexColour(found, rgb)) return rgb;
    std::string_view v = found;
    std::uint32_t out = 0;
    bool ok = v.size() == 7 && v[0] == '#';
    if (ok) {
      auto [end, ec] = std::from_chars(v.data() + 1, v.data() + 7, out, 16);
      ok = ec == std::errc{} && end == v.data() + 7;
    }
    if (!ok) {
      fail(std::string("'") + key.name + "' must be #RRGGBB, not \"" + std::string(v) + "\"");
      return std::nullopt;
    }
    return out;
  }
  // Only the first message is kept. Callers carry on with a fallback, so a failed read still runs
  // to the end of the element and whoever finishes it must look at the error.
  void fail(std::string message) {
    if (!error_) error_ = ContentError{std::move(message), static_cast<std::ptrdiff_t>(node_.offset_debug())};
  }
  // Notes every attribute that was never asked for, in document order;
  // `where` names the element (made only when there is something to note).
  template <class Where>
  void noteUnknown(std::vector<ContentNote>& notes, const Where& where) {
    // Call this after the last lookup, since an attribute not yet asked for counts as unknown.
    // Asking depends on the element and its kind: `fill` is a known name, but on a text place
    // nobody asks for it, so it is noted there. The test on this line spares the second walk when
    // there is nothing to report.
    if (!otherNames_ && (present_ & ~asked_) == 0) return;
    for (pugi::xml_attribute a = node_.first_attribute(); a; a = a.next_attribute()) {
      int id = attrId(a.name());
      if (id >= 0 && (asked_ & bit(id))) continue;
      notes.push_back({"unknown attribute '" + std::string(a.name()) + "' on " + where(),
                       static_cast<std::ptrdiff_t>(node_.offset_debug())});
    }
  }

 private:
  static constexpr std::uint64_t bit(int id) { return std::uint64_t{1} << id; }
  // Quick forms of the common values, read straight off the terminated
  // text; anything else goes the general way (with the same result).
  // An optional '-' and one to nine digits, nothing more: a value that
  // fits an int.
  static bool smallWhole(const char* v, int& out) {
    bool negative = *v == '-';
    const char* d = v + (negative ? 1 : 0);
    int value = 0;
    int digits = 0;
    for (; *d >= '0' && *d <= '9'; ++d) {
      // Nine digits reach at most 999999999, which fits a 32-bit int, so the sum below cannot
      // overflow. Ten or more digits go to from_chars, even when they are leading zeros.
      if (++digits > 9) return false;
      value = value * 10 + (*d - '0');
    }
    if (digits == 0 || *d != '\0') return false;
    out = negative ? -value : value;
    return true;
  }
  // '#' and six hex digits, nothing more.
  static bool hexColour(const char* v, std::uint32_t& out) {
    if (v[0] != '#') return false;
    std::uint32_t value = 0;
    for (int k = 1; k <= 6; ++k) {
      // A short value ends the loop at its terminator, which is not a hex digit, so nothing past
      // the end is read. "#203040" shifts in one digit at a time and gives 0x203040.
      char c = v[k];
      unsigned digit;
      if (c >= '0' && c <= '9') {
        digit = static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<unsigned>(c - 'A' + 10);
      } else {
        return false;
      }
      value = value << 4 | digit;
    }
    if (v[7] != '\0') return false;
    out = value;
    return true;
  }
  // The value of the attribute, or nullptr; it counts as asked for.
  const char* find(AttrKey key) {
    asked_ |= bit(key.id);
    return (present_ & bit(key.id)) ? values_[static_cast<std::size_t>(key.id)] : nullptr;
  }

  pugi::xml_node node_;
  std::optional<ContentError>& error_;
  std::array<const char*, kAttrCount> values_;  // read only where present_ has the bit
  std::uint64_t present_ = 0;
  std::uint64_t asked_ = 0;
  bool otherNames_ = false;  // an attribute this format does not know
};

// parse_default drops a DOCTYPE without a trace. parse_doctype keeps it as a node, which is what
// lets Reader::read find it and refuse the file.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_doctype;

class Reader {
 public:
  ContentRead read(std::string_view xml) {
    pugi::xml_document doc;
    return read(doc, doc.load_buffer(xml.data(), xml.size(), kParseOptions, pugi::encoding_utf8));
  }
  // Parses the text where it lies (it is changed): for a file's own buffer,
  // which nothing else reads.
  ContentRead readInPlace(char* text, std::size_t size) {
    // The document's strings lie inside `text`, so the buffer must stay alive during the read. The
    // result does not depend on it, because names and texts are copied into std::string.
    pugi::xml_document doc;
    return read(doc, doc.load_buffer_inplace(text, size, kParseOptions, pugi::encoding_utf8));
  }

 private:
  // Both entry points end here. The result is moved out of out_ on return, so a Reader serves for
  // one read.
  ContentRead read(const pugi::xml_document& doc, const pugi::xml_parse_result& r) {
    if (!r) return failed(r.description(), r.offset);
    for (pugi::xml_node n : doc.children()) {
      if (n.type() == pugi::node_doctype) return failed("a content file may not declare a DOCTYPE", n.offset_debug());
    }
    pugi::xml_node top = doc.document_element();
    if (std::string_view(top.name()) != "content") return failed("the document element is not <content>", top.offset_debug());
    Attrs attrs(top, out_.error);
    out_.doc.root = attrs.text("root");
    attrs.noteUnknown(out_.doc.notes, [] { return std::string("<content>"); });
    if (out_.doc.root.empty()) return failed("<content> has no root class", top.offset_debug());
    out_.doc.symbols.reserve(countChildren(top, "symbol"));
    for (pugi::xml_node n : top.children()) {
      if (n.type() != pugi::node_element) continue;
      if (std::string_view(n.name()) == "symbol") {
        readSymbol(n);
      } else {
        note("unknown element <" + std::string(n.name()) + "> in <content>", n);
      }
    }
    // The whole-file rules run only on a file with no error so far. That is why check may assign
    // out_.error directly without replacing an earlier message.
    if (!out_.error) check(top);
    return std::move(out_);
  }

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

  void readSymbol(pugi::xml_node node) {
    ContentSymbol sym;
    sym.offset = node.offset_debug();
    Attrs a(node, out_.error);
    sym.className = a.text("class");
    // Read before the children, because the timeline length is the default for a missing `last`
    // and the limit for labels and spans.
    sym.frames = a.integer("frames", 1, 1, 100000);
    sym.box = {a.number("x", 0), a.number("y", 0), a.number("w", 0), a.number("h", 0)};
    std::string where = "<symbol class=\"" + sym.className + "\">";
    a.noteUnknown(out_.doc.notes, [&] { return where; });
    if (sym.className.empty()) fail("<symbol> has no class", node);
    // Looked up before addSymbol below; afterwards the symbol would find itself.
    if (out_.doc.symbol(sym.className)) fail("symbol " + sym.className + " is given twice", node);
    int order = 0;
    sym.places.reserve(countChildren(node, "place"));
    for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
      if (n.type() != pugi::node_element) continue;
      std::string_view tag = n.name();
      Attrs c(n, out_.error);
      if (tag == "label") {
        FrameLabel l{c.text("name"), c.integer("frame", 1)};
        c.noteUnknown(out_.doc.notes, [&] { return "<label> in " + where; });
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
        // `order` counts <place> elements only and rises even when a place gives its own depth.
        // Three places of which the second has depth="90" get depths 0, 90 and 2.
        readPlace(sym.places.emplace_back(), n, c, sym, order++, where);
      } else {
        // The attributes of an unknown element are not listed one by one; the element gets a
        // single note.
        note("unknown element <" + std::string(tag) + "> in " + where, n);
      }
    }
    out_.doc.addSymbol(std::move(sym));
  }

  struct NamedSpan {
    std::string name;
    Frame first;
    Frame last;
  };
  // A <scene> or a <sound>: a name on a span that defaults to the whole timeline.
  NamedSpan readSpan(pugi::xml_node n, Attrs& c, const std::string& tag, Frame frames, const std::string& where) {
    // Braces evaluate their members from left to right, so a bad `first` is reported ahead of a
    // bad `last`.
    NamedSpan s{c.text("name"), c.integer("first", 1), c.integer("last", frames)};
    c.noteUnknown(out_.doc.notes, [&] { return "<" + tag + "> in " + where; });
    if (s.name.empty()) fail("<" + tag + "> has no name", n);
    if (!spanOk(s.first, s.last, frames)) fail(tag + " " + s.name + " lies outside the timeline", n);
    return s;
  }

  // Frames count from 1 and both ends belong to the span. In a timeline of 565 frames 463 to 565
  // is allowed, while 0 to 5, 6 to 5 and 463 to 566 are not.
  static bool spanOk(Frame first, Frame last, Frame frames) {
    return first >= 1 && first <= last && last <= frames;
  }

  void readPlace(ContentPlace& p, pugi::xml_node n, Attrs& a, const ContentSymbol& sym, int order,
                 const std::string& in) {
    p.offset = n.offset_debug();
    p.name = a.text("name");
    p.className = a.text("class");
    std::string_view kind = a.view("kind", "clip");
    if (kind == "clip") {
      p.kind = ContentPlace::Kind::Clip;
    } else if (kind == "box") {
      p.kind = ContentPlace::Kind::Box;
    } else if (kind == "text") {
      p.kind = ContentPlace::Kind::Text;
    } else if (kind == "button") {
      p.kind = ContentPlace::Kind::Button;
    } else {
      // The kind keeps its default, Clip, so the remaining attributes can still be read; the error
      // already makes the file unreadable.
      fail("unknown kind \"" + std::string(kind) + "\"", n);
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
    // The attributes asked for from here on depend on the kind, and this choice also decides what
    // noteUnknown reports at the end. A new attribute has to be read in the branch of each kind
    // that takes it.
    if (p.kind == K::Box || p.kind == K::Button) {
      if (auto f = a.colour("fill")) {
        p.fill = *f;
        // Tells an explicit fill="#000000" from no fill at all, since both leave the value 0.
        p.fillGiven = true;
      }
      p.caption = a.text("caption");
      p.captionColor = a.colour("captionColor").value_or(0x000000);
      // The size stays unset when it is not given, so users of the document can tell. The 16 is
      // returned only beside an error.
      if (a.has("size")) p.size = a.integer("size", 16, 1, 500);
      p.image = a.text("image");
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
    a.noteUnknown(out_.doc.notes, [&] { return "<place name=\"" + p.name + "\"> in " + in; });
  }

  // Whole-file rules: the root exists, classes name symbols, no symbol
  // contains itself, clips nest at most kMaxContentNesting deep and no clip
  // makes more than kMaxContentObjects objects. An explicit stack, not
  // recursion: a file may chain any number of symbols.
  void check(pugi::xml_node top) {
    const ContentDoc& d = out_.doc;
    if (!d.symbol(d.root)) return fail("the root class " + d.root + " has no symbol", top);
    // The symbol each place's class names, by symbol and place.
    std::vector<std::vector<std::ptrdiff_t>> placed(d.symbols.size());
    for (std::size_t k = 0; k < d.symbols.size(); ++k) {
      for (const auto& p : d.symbols[k].places) {
        // -1 marks a place without a class. The table has the same shape as the symbols and their
        // places, so the walk below follows edges by index and does no further name lookups.
        std::ptrdiff_t c = p.className.empty() ? -1 : d.indexOf(p.className);
        if (!p.className.empty() && c < 0) {
          out_.error = ContentError{"class " + p.className + " of " + p.name + " has no symbol", p.offset};
          return;
        }
        placed[k].push_back(c);
      }
    }
    // Depth-first over "places a clip of" edges; a grey node met again is a
    // cycle. Once done, a symbol knows how deep its clips nest and how many
    // objects one clip of it makes (saturating past the bound).
    enum State : unsigned char { kNew, kGrey, kDone };
    std::vector<State> state(d.symbols.size(), kNew);
    std::vector<int> depth(d.symbols.size(), 0);
    std::vector<std::uint64_t> objects(d.symbols.size(), 0);
    struct Visit {
      std::size_t symbol;
      std::size_t next;  // place to look at next
    };
    std::vector<Visit> stack;
    // Starts from each symbol and not just from the root, so symbols the root does not reach must
    // keep the rules too.
    for (std::size_t start = 0; start < d.symbols.size(); ++start) {
      if (state[start] != kNew) continue;
      state[start] = kGrey;
      stack.push_back({start, 0});
      while (!stack.empty()) {
        // push_back below may move the stack and invalidate `v`, so v.next is advanced first and
        // `v` is not used again in that turn. `s` and `p` refer to the document, which does not
        // change here.
        Visit& v = stack.back();
        const ContentSymbol& s = d.symbols[v.symbol];
        if (v.next < s.places.size()) {
          const ContentPlace& p = s.places[v.next];
          std::ptrdiff_t c = placed[v.symbol][v.next++];
          if (c < 0) continue;
          auto child = static_cast<std::size_t>(c);
          // Grey means the symbol is still open on the stack, so this edge closes a loop. A done
          // symbol met again is merely placed more than once, which is allowed, and its stored
          // depth and count are reused.
          if (state[child] == kGrey) {
            out_.error = ContentError{"symbol " + p.className + " contains itself", p.offset};
            return;
          }
          if (state[child] == kNew) {
            state[child] = kGrey;
            stack.push_back({child, 0});
          }
          continue;
        }
        // Reached once every child is done, so their figures are final. If B holds three boxes it
        // makes 1 + 3 = 4 objects; if A places B twice and adds one text, it makes 1 + 4 + 4 + 1 =
        // 10. B has depth 1 and A depth 2, as boxes and texts add no level.
        int deepest = 0;
        std::uint64_t made = 1;
        for (std::size_t k = 0; k < s.places.size(); ++k) {
          std::ptrdiff_t c = placed[v.symbol][k];
          if (c < 0) {
            ++made;
            // A plain clip (no class) is one more level of clips.
            if (s.places[k].kind == ContentPlace::Kind::Clip) deepest = std::max(deepest, 1);
          } else {
            deepest = std::max(deepest, depth[static_cast<std::size_t>(c)]);
            made += objects[static_cast<std::size_t>(c)];
          }
          // Capped at each step so the sum stays small however many places there are. Small files
          // can reach the bound: in a chain where each symbol places the next one twice, the
          // counts from the far end run 1, 3, 7 and so on, and the fifteenth symbol makes 32767.
          made = std::min(made, kMaxContentObjects + 1);
        }
        depth[v.symbol] = deepest + 1;
        objects[v.symbol] = made;
        if (depth[v.symbol] > kMaxContentNesting) {
          out_.error = ContentError{"clips of symbol " + s.className + " nest more than " +
                                        std::to_string(kMaxContentNesting) + " deep",
                                    s.offset};
          return;
        }
        if (made > kMaxContentObjects) {
          out_.error = ContentError{"a clip of symbol " + s.className + " makes more than " +
                                        std::to_string(kMaxContentObjects) + " display objects",
                                    s.offset};
          return;
        }
        state[v.symbol] = kDone;
        stack.pop_back();
      }
    }
  }

  ContentRead out_;
};

}  // namespace

ContentRead parseContent(std::string_view xml) { return Reader().read(xml); }

ContentRead readContentFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    ContentRead r;
    r.error = ContentError{std::filesystem::exists(file, ec) ? "not a readable file: " + file.string()
                                                              : "no such file: " + file.string()};
    return r;
  }
  // Read in one go into a buffer of the size the file has (not zeroed
  // first), with one byte more to see whether it grew since; a file that
  // grew is read on to its end.
  std::unique_ptr<char[]> exact;
  std::size_t exactSize = 0;
  std::string text;
  // Stays true when the size is unknown or is 1 GiB or more; then there is no exact buffer and the
  // chunked loop reads the whole file.
  bool grew = true;
  std::FILE* in = std::fopen(file.c_str(), "rb");
  bool ok = in != nullptr;
  if (in) {
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (!ec && size < (std::uintmax_t{1} << 30)) {
      exact.reset(new char[static_cast<std::size_t>(size) + 1]);
      // For a file of 100 bytes this asks for 101. Getting 100 means the buffer holds all of it;
      // getting 101 means more was written, and the loop goes on from the current position after
      // those bytes are copied to `text`. A file that shrank gives fewer bytes, and exactSize
      // records the real number.
      exactSize = std::fread(exact.get(), 1, static_cast<std::size_t>(size) + 1, in);
      grew = exactSize > size;
    }
    if (grew) {
      if (exact) text.assign(exact.get(), exactSize);
      char buffer[16384];
      std::size_t got = 0;
      while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, got);
    }
    // fread returns 0 for an error as well as at the end of the file, so ferror has to tell them
    // apart, and it must be asked before the stream is closed.
    ok = !std::ferror(in);
    std::fclose(in);
  }
  if (!ok) {
    ContentRead r;
    r.error = ContentError{"cannot read " + file.string()};
    return r;
  }
  return grew ? Reader().readInPlace(text.data(), text.size()) : Reader().readInPlace(exact.get(), exactSize);
}

ContentFiles::Read ContentFiles::read(const std::filesystem::path& file) {
  std::error_code ec;
  // The stamp is taken before the text is read. If the file changes in between, the entry carries
  // the older stamp, so the next call sees a difference and reads again.
  std::uintmax_t bytes = std::filesystem::file_size(file, ec);
  std::filesystem::file_time_type written = ec ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(file, ec);
  bool stamped = !ec;
  if (stamped) {
    auto it = entries_.find(file);
    // Kept, and still readable: a file that can no longer be opened fails.
    if (it != entries_.end() && it->second.bytes == bytes && it->second.written == written) {
      if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
        std::fclose(f);
        return {it->second.doc, {}};
      }
    }
  }
  ContentRead r = readContentFile(file);
  if (!r) {
    // Drops an entry from an earlier good read, so a file that has gone bad is not answered from
    // memory. Holders of the old document keep it through their shared_ptr.
    entries_.erase(file);
    return {nullptr, std::move(r.error)};
  }
  auto doc = std::make_shared<const ContentDoc>(std::move(r.doc));
  // Without a stamp there is nothing to compare later, so the document is returned but not kept.
  // The entry takes its own copy of the pointer before the next line moves `doc` out.
  if (stamped) entries_[file] = Entry{bytes, written, doc};
  return {std::move(doc), {}};
}

}  // namespace rt
