#pragma once
// The content checker: every content file parses, carries no unknown
// attribute or element, places no two children of one name on one frame,
// names only images that exist, and for every class with bound behaviour
// carries the class and every instance, label and frame that the behaviour
// declares it addresses.

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/content/content_file.h"
#include "runtime/content/content_registry.h"

namespace rt {

struct CheckIssue {
  std::string file;  // content path, or the file's path when it has none
  std::string message;
};

// Checks one document read from content path `file` against the entries of
// `registry` for that file. Images are looked for under `directory` when it
// is given.
std::vector<CheckIssue> checkContentDoc(const ContentDoc& doc, std::string_view file,
                                        const BehaviourRegistry& registry,
                                        const std::filesystem::path& directory = {});

// Reads and checks every .xml file under `directory`, and reports each
// registry entry whose content file is not there.
std::vector<CheckIssue> checkContentTree(const std::filesystem::path& directory, const BehaviourRegistry& registry);

// A clickable object and where a click reaches it, in the coordinates of the
// symbol it was looked for in.
struct HitArea {
  std::string path;  // instance path from that symbol ("glosario.btn"); "?" stands for a nameless one
  Rect box;
};

// Classes of clips that take clicks on their own box (a listener on the clip
// itself), as opposed to on buttons inside them.
using ClickingClasses = std::set<std::string, std::less<>>;

// The objects of `sym` on `frame` that take clicks: its buttons and input
// fields, its clips of a class in `clicking` (on their own box), and those of
// every clip it places there as that clip stands on its own frame 1 (nested
// clips are checked on their other frames as symbols of their own), bottom
// first. Hidden or pointer-disabled objects take none.
std::vector<HitArea> clickablesOn(const ContentDoc& doc, const ContentSymbol& sym, Frame frame,
                                  const ClickingClasses& clicking = {});

// On every frame of every symbol of `doc`, no clickable object's hit area
// overlaps another's, except for one drawn wholly inside another beneath it
// (a button on a panel that takes the clicks around it). `above` are the
// clickable objects that a host draws over the file's main timeline on all
// of its frames: they may overlap no clickable object of the main timeline's
// clips on any frame of those clips.
std::vector<CheckIssue> checkClickOverlaps(const ContentDoc& doc, std::string_view file,
                                           const std::vector<HitArea>& above = {},
                                           const ClickingClasses& clicking = {});

// The classes of `doc` with a box of their own whose behaviour in `registry`
// listens for clicks or presses on the clip itself once the clip has entered
// its frame 1 (each is made and started apart, off the display).
ClickingClasses clickingClasses(const ContentDoc& doc, std::string_view file, const BehaviourRegistry& registry);

// The content file that hosts the others, and its frame that shows them: its
// clickable objects there stand over every loaded file.
struct ContentHost {
  std::string file;  // content path ("shell")
  Frame frame = 1;
};

// Reads every .xml file under `directory` and runs checkClickOverlaps on it,
// with the host's clickable objects above the main timeline of every file but
// the host's own, and the file's clicking classes as `registry` binds them.
std::vector<CheckIssue> checkClickTree(const std::filesystem::path& directory, const ContentHost& host,
                                       const BehaviourRegistry& registry);

// One line per issue: "file: message".
std::string formatIssues(const std::vector<CheckIssue>& issues);

}  // namespace rt
