#pragma once
// rondaArrastre, the drag-and-drop round of the activity pages: a few pieces,
// each with one target of its own (the root child named after it with
// "Target" added), all direct children of the page root. The round starts on
// a stop frame of the page: slots to 0, home positions noted, pieces
// registered, cursor "hand". A press drags the piece with its position point
// on the pointer (cursor "button"). The release is judged for the live piece
// lying topmost under the pointer: a right drop (its box overlaps its own
// target's box) snaps it onto the target, sets its slot, runs the page's
// right-drop feedback and, once every slot is set, the done action; a wrong
// drop sends it home and runs the wrong-drop feedback. Either way the drag
// ends and the cursor goes "auto". The round shows nothing of its own: the
// page fills its three hooks.
//
// Two forms: plain (names without prefix; a placed piece stays live and can
// be dropped again) and act_ (a placed piece ignores the pointer for the
// rest of the page, so the done action runs once).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "content/drag_pages.h"
#include "runtime/display/clip.h"

namespace lesson {

struct GanchosArrastre {
  std::function<void(rt::Clip& piece)> bien;  // right-drop feedback, after the snap and the slot
  std::function<void(rt::Clip& piece)> mal;   // wrong-drop feedback, after the piece is back home
  std::function<void()> hecho;                // done action, after the right drop that fills the last slot
};

class RondaArrastre {
 public:
  // `slots` may exceed the piece count: the extra entries are never set and
  // never summed.
  RondaArrastre(rt::Clip& root, content::DragForm form, int number, char letter, std::vector<std::string> pieces,
                int slots, GanchosArrastre hooks);

  // The round start, run by the page on its stop frame after the stop. Run
  // again, it zeroes the slots and notes the homes where the pieces lie then.
  void iniciar();

  // dragObjekN / act_dragObjek1: a press on each piece runs startdrag, a
  // release over it runs stopdrag. Registering a piece again adds nothing.
  void dragObjek(const std::vector<rt::Clip*>& pieces);
  // Takes the round's pieces out of play: presses on them no longer drag,
  // releases over them no longer judge. Run again by iniciar, they come back.
  void cerrar();
  // startdragN: the piece follows the pointer (it keeps its display order).
  void startdrag(rt::Clip& piece);
  // stopdragN: judges the drop of the piece that received the release.
  void stopdrag(rt::Clip& piece);

  // The piece of this round that a release at stage point p reaches (the
  // topmost live object there, if it is a registered piece of this round),
  // or null.
  rt::Clip* pieceUnder(rt::Point p) const;

  // Names on the page: "dragObjek2", "act_startdrag1", "suma_arr3", "pos2cX".
  std::string name(std::string_view base) const;
  std::string homeName(int piece, char axis) const;

  content::DragForm form() const { return form_; }
  const std::vector<std::string>& pieces() const { return pieces_; }

  // suma_arrN: slot k - 1 is 1 once piece k lies placed.
  std::vector<int> suma_arr;
  // sumaN: the sum of the pieces' slots, worked out after each right drop.
  int suma = 0;
  // posKxX, posKxY: where each piece lay at the round start, exactly as read.
  std::vector<rt::Point> pos;

 private:
  rt::Clip* piece(int index) const;
  int indexOf(const rt::DisplayObject& piece) const;

  rt::Clip& root_;
  content::DragForm form_;
  int number_;
  char letter_;
  std::vector<std::string> pieces_;
  GanchosArrastre hooks_;
};

// A release that reaches no registered piece of any of the rounds, while one
// of their pieces is dragged, ends that drag where the piece was let go,
// judges nothing and sets the cursor "auto". Listens on the root; call once.
void soltarFueraDePiezas(rt::Clip& root, std::vector<const RondaArrastre*> rounds);

// The direct child of `root` that holds the topmost live object at stage
// point p, or null.
rt::DisplayObject* rootChildUnder(rt::Clip& root, rt::Point p);

}  // namespace lesson
