#pragma once

// Test names for the rows of table tests, taken from a text field of each row,
// so that listings and results name every row the same way on every build.
// A row type still needs a PrintTo of its own beside it (found by ADL): without
// one GoogleTest prints the row's raw bytes, pointers and all.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace tablerows {

// `text` as a test name: each character other than a letter or a digit becomes '_'.
// Note: two rows whose texts differ only there get one name, which GoogleTest refuses.
inline std::string testName(std::string_view text) {
  std::string name(text);
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// Name generator for a table whose rows carry their name in `name`.
struct ByName {
  template <class Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
    return testName(info.param.name);
  }
};

// Name generator for a table whose rows are named by `field` (`&Case::what`).
template <class Row, class Text>
auto nameBy(Text Row::*field) {
  return [field](const ::testing::TestParamInfo<Row>& info) { return testName(info.param.*field); };
}

}  // namespace tablerows
