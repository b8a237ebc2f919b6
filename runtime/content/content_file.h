#pragma once
// Content files: the reader and the plain structs it fills. XML handles stay
// in content_file.cpp; everything here is plain data.
//
// Format (data only: no scripts, no URLs). One XML file per content path
// under the content directory: content path "U4/L1P1" is `U4/L1P1.xml`; the
// shell's own timeline is `shell.xml` (content path "shell").
//
//   <content root="Shell">                  class of the symbol that is the content's main timeline
//     <symbol class="Shell" frames="565">   frames: total frame count (default 1)
//       <label name="login" frame="463"/>
//       <scene name="login" first="463" last="463"/>
//       <sound name="intro_music" first="1" last="462"/>   a sound carried by the timeline on a span
//       children placed on a span of frames; first/last default to 1..frames of the
//       symbol; depth defaults to document order:
//       <place name="bg" kind="box" first="463" last="463" x="0" y="0" w="1024" h="600" fill="#203040"/>
//       <place name="title" kind="box" x="10" y="10" w="300" h="40" filled="0" caption="Unit 4"
//              captionColor="#FFFFFF" size="24"/>
//       <place name="user" kind="text" x="400" y="200" w="220" h="30" input="1" size="18"
//              color="#000000" border="1" background="#FFFFFF"/>
//       <place name="pass" kind="text" x="400" y="240" w="220" h="30" input="1" masked="1"/>
//       <place name="msg" kind="text" x="10" y="60" w="400" h="200" html="1" multiline="1" wrap="1"
//              text="&lt;b&gt;Hi&lt;/b&gt;"/>
//       <place name="login_btn" kind="button" x="400" y="300" w="120" h="40" caption="Entrar" fill="#E0E0E0"/>
//       <place name="popMensajes" class="PopMensajes" first="463" last="565" x="312" y="150" depth="90"/>
//                                           kind="clip" implied by class
//       <place name="logo" kind="box" image="images/logo.png" x="0" y="0" w="100" h="50"/>
//                                           optional image, content-relative
//     </symbol>
//     <symbol class="PopMensajes" frames="6" w="400" h="300">   optional w/h: the clip's own box
//       <label name="popupFaltanDatos" frame="3"/>                (hit area), x/y default 0
//       <place name="bt_yes" kind="button" first="6" last="6" x="20" y="240" w="100" h="40" caption="Aceptar"/>
//     </symbol>
//   </content>
//
// Place attributes: name, kind (clip | box | text | button; clip when class
// is given, and a plain empty clip when neither is), class (a symbol of the
// same file), first, last, depth, x, y, w, h, visible (0/1), pointer (0/1:
// pointer-enabled), and per kind:
// - box: fill (#RRGGBB), filled (0/1, default 1), outline (#RRGGBB, drawn
//   when given), caption, captionColor, size, image.
// - text: text, html (0/1: rendered through the safe HTML subset), input,
//   masked, multiline, wrap, selectable, maxChars, size, color, bold,
//   background (drawn when given), border (0/1).
// - button: caption, fill, captionColor, size, image.
// - clip: w, h give its own box (else the symbol's).
// Colours are #RRGGBB; numbers are decimal. A symbol's x and y (default 0)
// place its box. Unknown attributes and elements are notes: the checker
// reports them, the loader ignores them. A malformed value, a DOCTYPE, a
// class that names no symbol of the file, a symbol that places itself
// (directly or not), a span outside the timeline or a missing root symbol
// make the file unreadable. So does a file whose clips nest deeper than
// kMaxContentNesting (a clip of the root is depth 2) or where one clip of
// any symbol would make more than kMaxContentObjects display objects with
// everything placed inside it, counting each placement once.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/display/clip.h"

namespace rt {

// Bounds on what one content file may make (the unit's own files nest 3
// deep and make at most about 1,100 objects per clip).
inline constexpr int kMaxContentNesting = 32;
inline constexpr std::uint64_t kMaxContentObjects = 20000;

struct ContentPlace {
  enum class Kind { Clip, Box, Text, Button };
  std::string name;
  Kind kind = Kind::Clip;
  std::string className;  // clips of a symbol only
  Frame first = 1;
  Frame last = 1;
  int depth = 0;
  double x = 0;
  double y = 0;
  std::optional<double> w;
  std::optional<double> h;
  bool visible = true;
  bool pointer = true;
  // box, button
  std::uint32_t fill = 0;
  bool fillGiven = false;
  bool filled = true;
  std::optional<std::uint32_t> outline;
  std::string caption;
  std::uint32_t captionColor = 0x000000;
  std::optional<int> size;
  std::string image;
  // text
  std::string text;
  bool html = false;
  bool input = false;
  bool masked = false;
  bool multiline = false;
  bool wrap = false;
  bool selectable = false;
  int maxChars = 0;
  std::uint32_t color = 0x000000;
  bool bold = false;
  std::optional<std::uint32_t> background;
  bool border = false;
  std::ptrdiff_t offset = 0;  // of the element in the file
};

struct ContentSymbol {
  std::string className;
  Frame frames = 1;
  Rect box;  // empty when not given
  std::vector<FrameLabel> labels;
  std::vector<Scene> scenes;
  std::vector<SoundSpan> sounds;
  std::vector<ContentPlace> places;
  std::ptrdiff_t offset = 0;
};

// Something the loader ignores and the checker reports.
struct ContentNote {
  std::string message;
  std::ptrdiff_t offset = 0;
};

struct ContentDoc {
  std::string root;  // class of the main timeline's symbol
  // In document order; add them through addSymbol, which indexes them.
  std::vector<ContentSymbol> symbols;
  std::vector<ContentNote> notes;
  // nullptr when the file has no symbol of that class (the first of a class
  // given twice).
  const ContentSymbol* symbol(std::string_view className) const;
  // Index of the symbol of that class in `symbols`, or -1.
  std::ptrdiff_t indexOf(std::string_view className) const;
  void addSymbol(ContentSymbol symbol);
  // By symbol index: the placement steps of its timeline, once a library of
  // this document has had them made; later libraries of it take them as
  // made. They follow from the symbol alone, so a shared document may keep
  // them.
  mutable std::vector<std::shared_ptr<const PlacementSteps>> placementSteps;

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> byClass_;
};

// An unreadable file: what and where (byte offset, -1 when not in the text).
struct ContentError {
  std::string message;
  std::ptrdiff_t offset = -1;
};

struct ContentRead {
  ContentDoc doc;
  std::optional<ContentError> error;
  bool ok() const { return !error.has_value(); }
  explicit operator bool() const { return ok(); }
};

// Reads a content document from text.
ContentRead parseContent(std::string_view xml);
// Reads a content file; a missing or unreadable file is an error.
ContentRead readContentFile(const std::filesystem::path& file);

// The content files read so far in this run. Content files do not change
// while the client runs, so each is read and parsed once and its document is
// shared by every later load of it. A file whose size or modification time
// differs from the one read is read again; a missing or unreadable file is
// never kept (it is an error on every read, as readContentFile gives it).
class ContentFiles {
 public:
  struct Read {
    std::shared_ptr<const ContentDoc> doc;  // null on error
    std::optional<ContentError> error;
    bool ok() const { return !error.has_value(); }
  };
  Read read(const std::filesystem::path& file);
  // Forgets every document kept (those in use stay alive with their users).
  void clear() { entries_.clear(); }
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::uintmax_t bytes = 0;
    std::filesystem::file_time_type written;
    std::shared_ptr<const ContentDoc> doc;
  };
  std::map<std::filesystem::path, Entry> entries_;
};

// Whether a content-relative path (a content path, an image) may be taken:
// not empty, relative, no "." or ".." segment, no empty segment, only
// [A-Za-z0-9_/.-].
bool safeContentPath(std::string_view path);

}  // namespace rt
