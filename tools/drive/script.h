#pragma once
// Scripts for the headless runner: one step a line, arguments separated by
// spaces; an argument holding spaces (or empty) is written in double quotes,
// with \" \\ and \n inside. Lines starting with # are comments.
//
//   type PATH TEXT            focus the input field (press, release) and type
//   click PATH                press and release at the object's centre
//   wait-frame PATH N [MAX]   step frames until the clip shows frame N
//   wait-label PATH LABEL [MAX]
//   wait-text PATH TEXT [MAX]
//   frames N                  step N frames
//   expect-text PATH TEXT
//   expect-frame PATH N
//   expect-visible PATH 0|1
//   screenshot FILE.png       draw the stage off-screen and save it
//
// MAX bounds a wait in frames (default kDefaultWaitFrames).

#include <string>
#include <string_view>
#include <vector>

namespace drive {

inline constexpr int kDefaultWaitFrames = 240;

struct Step {
  enum class Op {
    Type,
    Click,
    WaitFrame,
    WaitLabel,
    WaitText,
    Frames,
    ExpectText,
    ExpectFrame,
    ExpectVisible,
    Screenshot,
  };
  Op op = Op::Frames;
  std::string path;  // instance path, or the file of a screenshot
  std::string text;  // typed or expected text, or a label
  int number = 0;    // frame number, frame count or 0/1
  int maxFrames = kDefaultWaitFrames;
  int line = 0;        // 1-based line in the script
  std::string source;  // the line as written, trimmed
};

struct ParseResult {
  std::vector<Step> steps;
  std::string error;  // "" when the whole script read
  int errorLine = 0;
  bool ok() const { return error.empty(); }
};

// Reads the whole script; the first bad line stops it with an error.
ParseResult parseScript(std::string_view script);

}  // namespace drive
