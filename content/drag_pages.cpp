#include "content/drag_pages.h"

namespace content {
namespace {

// Placeholders: the words on the pieces and targets are the course's; the
// bracketed texts below stand in for them until the course owner gives them.
constexpr DragPiece kSevenPieces[] = {
    {"act_btn1a", "[pieza 1]", "[destino 1]"}, {"act_btn2a", "[pieza 2]", "[destino 2]"},
    {"act_btn3a", "[pieza 3]", "[destino 3]"}, {"act_btn4a", "[pieza 4]", "[destino 4]"},
    {"act_btn5a", "[pieza 5]", "[destino 5]"}, {"act_btn6a", "[pieza 6]", "[destino 6]"},
    {"act_btn7a", "[pieza 7]", "[destino 7]"},
};
constexpr std::span<const DragPiece> kFivePieces{kSevenPieces, 5};

constexpr DragPiece kRound1[] = {
    {"btn1a", "[pieza 1a]", "[destino 1a]"}, {"btn2a", "[pieza 2a]", "[destino 2a]"}, {"btn3a", "[pieza 3a]", "[destino 3a]"}};
constexpr DragPiece kRound2[] = {
    {"btn1b", "[pieza 1b]", "[destino 1b]"}, {"btn2b", "[pieza 2b]", "[destino 2b]"}, {"btn3b", "[pieza 3b]", "[destino 3b]"}};
constexpr DragPiece kRound3[] = {{"btn1c", "[pieza 1c]", "[destino 1c]"}, {"btn2c", "[pieza 2c]", "[destino 2c]"}};

using D = DragDone;

constexpr DragRound kL2P3[] = {{1, 'a', 212, kSevenPieces, 7, D::ResumePage, {}, 0}};
// L3P7's slot list has an eighth entry that no piece owns and no sum reads.
constexpr DragRound kL3P7[] = {{1, 'a', 275, kSevenPieces, 8, D::RespuestaBien, {}, 0}};
// Each label lies after its round's stop frame and before the next one.
constexpr DragRound kL4P4[] = {
    {1, 'a', 190, kRound1, 3, D::JumpToLabel, "buena1", 300},
    {2, 'b', 334, kRound2, 3, D::JumpToLabel, "buena2", 420},
    {3, 'c', 454, kRound3, 2, D::JumpToLabel, "buena3", 580},
};
constexpr DragRound kL4P7[] = {{1, 'a', 275, kFivePieces, 5, D::RespuestaBien, {}, 0}};

constexpr DragPage kPages[] = {
    {"L2P3", DragForm::Act, kL2P3},
    {"L3P7", DragForm::Act, kL3P7},
    {"L4P4", DragForm::Plain, kL4P4},
    {"L4P7", DragForm::Act, kL4P7},
};

}  // namespace

std::span<const DragPage> dragPages() { return kPages; }

const DragPage* findDragPage(std::string_view id) {
  for (const DragPage& p : kPages) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

}  // namespace content
