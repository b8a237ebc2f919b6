#pragma once
// The content checker: every content file parses, carries no unknown
// attribute or element, places no two children of one name on one frame,
// names only images that exist, and for every class with bound behaviour
// carries the class and every instance, label and frame that the behaviour
// declares it addresses.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/content_file.h"
#include "runtime/content_registry.h"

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

// One line per issue: "file: message".
std::string formatIssues(const std::vector<CheckIssue>& issues);

}  // namespace rt
