#pragma once
// Pieces of the small inline pages that these tests build.

#include <string>

#include "tests/lesson_dialogue/page_bench.h"

namespace choicetest {

inline std::string place(const std::string& name, const std::string& cls, int first, int last, int x, int y) {
  return "<place name=\"" + name + "\" class=\"" + cls + "\" first=\"" + std::to_string(first) + "\" last=\"" +
         std::to_string(last) + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/>";
}

// A symbol with a 100 x 40 box of its own (its hit area) unless `box` is false.
inline std::string symbol(const std::string& cls, int frames, const std::string& inner = {}, bool box = true) {
  return "<symbol class=\"" + cls + "\" frames=\"" + std::to_string(frames) + "\"" +
         (box ? " w=\"100\" h=\"40\"" : "") + ">" + inner + "</symbol>";
}

}  // namespace choicetest
