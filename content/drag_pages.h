#pragma once
// The drag-and-drop pages' table: on which stop frames each page runs its
// rounds, the pieces of every round in the order they are registered, the
// form of the round, what the last right drop does, and the words each piece
// and target shows. Targets are named after their piece with "Target" added.

#include <span>
#include <string_view>

#include "runtime/display/clip.h"

namespace content {

// plain: a placed piece stays live; act: a placed piece ignores the pointer.
enum class DragForm { Plain, Act };

// What the right drop that fills a round's last slot does.
enum class DragDone {
  ResumePage,       // the page timeline plays on from its stop frame
  RespuestaBien,    // respuestaBien_mc plays from frame 2; its end resumes the page
  JumpToLabel,      // the page jumps to the round's label and plays
};

struct DragPiece {
  std::string_view name;        // "act_btn1a", "btn2b"
  std::string_view text;        // what the piece shows (course words)
  std::string_view targetText;  // what its target shows (course words)
};

struct DragRound {
  int number = 1;            // 1..3: ends the names of its fields and handlers
  char letter = 'a';         // the round letter of its home fields (pos1aX)
  rt::Frame stopFrame = 0;   // where the page stops and the round starts
  std::span<const DragPiece> pieces;
  int slots = 0;             // entries of the slot list; at least the piece count
  DragDone done = DragDone::ResumePage;
  std::string_view label;    // JumpToLabel: "buena1"
  rt::Frame labelFrame = 0;  // where the content places that label
};

struct DragPage {
  std::string_view id;  // "L2P3"
  DragForm form = DragForm::Act;
  std::span<const DragRound> rounds;
};

// L2P3, L3P7, L4P4, L4P7.
std::span<const DragPage> dragPages();
// Null for a page that is not a drag-and-drop page.
const DragPage* findDragPage(std::string_view id);

}  // namespace content
