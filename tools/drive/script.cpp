/*
 * Turns script text into a list of checked steps, one line at a time. Each line is trimmed, split
 * into arguments and matched against kOps for its command and argument count. Only then does it
 * reach readArguments, which indexes the arguments without checking how many there are. tokenize
 * and readArguments return an error text, or nullopt on success; parseScript adds the line number
 * and drops the steps read so far.
 */
#include "tools/drive/script.h"

#include <charconv>
#include <optional>

namespace drive {

namespace {

struct OpInfo {
  std::string_view name;
  Step::Op op;
  int required;  // arguments after the command
  int optional;
};

// The one optional argument is MAX on the waits, always third. readArguments relies on that shape,
// so a command with another optional argument needs a change there too.
constexpr OpInfo kOps[] = {
    {"type", Step::Op::Type, 2, 0},           {"click", Step::Op::Click, 1, 0},
    {"wait-frame", Step::Op::WaitFrame, 2, 1}, {"wait-label", Step::Op::WaitLabel, 2, 1},
    {"wait-text", Step::Op::WaitText, 2, 1},   {"frames", Step::Op::Frames, 1, 0},
    {"expect-text", Step::Op::ExpectText, 2, 0}, {"expect-frame", Step::Op::ExpectFrame, 2, 0},
    {"expect-visible", Step::Op::ExpectVisible, 2, 0}, {"screenshot", Step::Op::Screenshot, 1, 0},
};

// Splits a line into arguments; an error text when a quote is left open or
// holds an escape other than \", \\ and \n.
std::optional<std::string> tokenize(std::string_view line, std::vector<std::string>& out) {
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string token;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // A backslash that ends the line has nothing to escape: it is kept as a plain character
        // and the loop ends with the quote still open, which is the error reported.
        if (c == '\\' && i < line.size()) {
          char e = line[i++];
          if (e != 'n' && e != '"' && e != '\\') {
            return std::string("unknown escape \\") + e + " in a quoted argument (\\\", \\\\ and \\n are known)";
          }
          token += e == 'n' ? '\n' : e;
        } else {
          token += c;
        }
      }
      if (!closed) return "unclosed quote";
      if (i < line.size() && line[i] != ' ' && line[i] != '\t') return "text right after a closing quote";
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') token += line[i++];
    }
    // Reached for an empty quoted argument too, so "" counts as an argument.
    out.push_back(std::move(token));
  }
  return std::nullopt;
}

// from_chars stops at the first character it cannot use, so "12x" parses as 12 but fails the end
// check. Empty text, a leading + or space, and a value too large for int are refused as well.
std::optional<int> number(const std::string& s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || end != s.data() + s.size() || v < 0) return std::nullopt;
  return v;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Fills the step's arguments; an error text when one is wrong.
std::optional<std::string> readArguments(Step& step, const std::vector<std::string>& args) {
  auto needNumber = [&](std::size_t at, int& into, const char* what) -> std::optional<std::string> {
    auto n = number(args[at]);
    if (!n) return std::string(what) + " must be a whole number, got \"" + args[at] + "\"";
    into = *n;
    return std::nullopt;
  };
  using Op = Step::Op;
  switch (step.op) {
    case Op::Click:
      step.path = args[1];
      break;
    case Op::Screenshot:
      step.path = args[1];
      // The length test runs first because size() - 4 would wrap on a shorter name; it also
      // refuses a bare ".png". The match is case-sensitive.
      if (step.path.size() < 5 || step.path.substr(step.path.size() - 4) != ".png") {
        return std::string("a screenshot is written as .png");
      }
      break;
    case Op::Frames:
      return needNumber(1, step.number, "the frame count");
    case Op::Type:
    case Op::ExpectText:
    case Op::WaitLabel:
    case Op::WaitText:
      step.path = args[1];
      step.text = args[2];
      break;
    case Op::WaitFrame:
    case Op::ExpectFrame:
      step.path = args[1];
      if (auto e = needNumber(2, step.number, "the frame")) return e;
      break;
    case Op::ExpectVisible:
      step.path = args[1];
      if (args[2] != "0" && args[2] != "1") return std::string("visibility is 0 or 1");
      step.number = args[2] == "1" ? 1 : 0;
      break;
  }
  // Four entries are the command, its two required arguments and MAX. Without MAX the step keeps
  // its default bound.
  if (args.size() == 4) {
    if (auto e = needNumber(3, step.maxFrames, "MAX")) return e;
    if (step.maxFrames < 1) return std::string("MAX must be at least 1");
  }
  return std::nullopt;
}

}  // namespace

ParseResult parseScript(std::string_view script) {
  ParseResult result;
  int lineNo = 0;
  std::size_t pos = 0;
  // <= gives an empty script, or the empty rest after a final newline, one more pass as a blank
  // line; pos then becomes size + 1 and the loop ends.
  while (pos <= script.size()) {
    ++lineNo;
    std::size_t nl = script.find('\n', pos);
    std::size_t end = nl == std::string_view::npos ? script.size() : nl;
    std::string_view line = trim(script.substr(pos, end - pos));
    pos = end + 1;
    auto fail = [&](std::string what) {
      result.error = std::move(what);
      result.errorLine = lineNo;
      result.steps.clear();
      return result;
    };
    // Past this point the trimmed line starts with a non-blank character, so tokenize yields at
    // least one argument and args[0] exists. A # later in a line is ordinary text: "click a # b"
    // has three arguments and is refused.
    if (line.empty() || line.front() == '#') continue;
    std::vector<std::string> args;
    if (auto e = tokenize(line, args)) return fail(*e);
    const OpInfo* info = nullptr;
    for (const auto& o : kOps) {
      if (o.name == args[0]) info = &o;
    }
    if (!info) return fail("unknown step \"" + args[0] + "\"");
    int given = static_cast<int>(args.size()) - 1;
    // For wait-frame, with 2 required and 1 optional, 2 or 3 arguments pass, while 1 or 4 fail.
    if (given < info->required || given > info->required + info->optional) {
      return fail(std::string(info->name) + " takes " + std::to_string(info->required) +
                  (info->optional ? " or " + std::to_string(info->required + info->optional) : std::string()) +
                  " arguments, got " + std::to_string(given) + " (quote a text with spaces)");
    }
    Step step;
    step.op = info->op;
    step.line = lineNo;
    step.source = std::string(line);
    if (auto e = readArguments(step, args)) return fail(*e);
    result.steps.push_back(std::move(step));
  }
  return result;
}

}  // namespace drive
