/*
 * Runs one drag-and-drop round on a page root. iniciar resets the slots, notes the homes and hands
 * the pieces it found to dragObjek, which puts a press listener on each piece and one release
 * listener on the root. A press goes to startdrag; a release goes through pieceUnder to stopdrag,
 * which judges the drop, updates suma_arr and suma, and calls the page's hooks. The press listener
 * doubles as the mark of a piece in play: cerrar removes it and pieceUnder looks for it.
 * soltarFueraDePiezas covers the releases that pieceUnder refuses in every round.
 */
#include "lesson/activities/drag_round.h"

#include <numeric>

#include "runtime/base/log.h"
#include "runtime/display/stage.h"

namespace lesson {

namespace {
constexpr const char* kActPrefix = "act_";
}

// Climbs from the hit object to the ancestor whose parent is root. A hit on root itself, or
// outside it, climbs to null.
rt::DisplayObject* rootChildUnder(rt::Clip& root, rt::Point p) {
  rt::Stage* stage = root.stage();
  rt::DisplayObject* hit = stage ? stage->hitTest(p) : nullptr;
  while (hit && hit->parent() != &root) hit = hit->parent();
  return hit;
}

// suma_arr and pos are declared before pieces_, so they take their sizes from the parameter before
// it is moved from; keep that member order.
RondaArrastre::RondaArrastre(rt::Clip& root, content::DragForm form, int number, char letter,
                             std::vector<std::string> pieces, int slots, GanchosArrastre hooks)
    : suma_arr(static_cast<std::size_t>(std::max<int>(slots, static_cast<int>(pieces.size()))), 0),
      pos(pieces.size()),
      root_(root),
      form_(form),
      number_(number),
      letter_(letter),
      pieces_(std::move(pieces)),
      hooks_(std::move(hooks)) {}

std::string RondaArrastre::name(std::string_view base) const {
  std::string out = form_ == content::DragForm::Act ? kActPrefix : "";
  out += base;
  out += std::to_string(number_);
  return out;
}

std::string RondaArrastre::homeName(int piece, char axis) const {
  std::string out = form_ == content::DragForm::Act ? kActPrefix : "";
  out += "pos" + std::to_string(piece) + letter_ + axis;
  return out;
}

// Looked up by name on each call, so the result is null while no clip of that name is a child of
// the root.
rt::Clip* RondaArrastre::piece(int index) const {
  return dynamic_cast<rt::Clip*>(root_.childByName(pieces_[static_cast<std::size_t>(index)]));
}

int RondaArrastre::indexOf(const rt::DisplayObject& piece) const {
  for (std::size_t k = 0; k < pieces_.size(); ++k) {
    if (pieces_[k] == piece.name()) return static_cast<int>(k);
  }
  return -1;
}

void RondaArrastre::iniciar() {
  std::fill(suma_arr.begin(), suma_arr.end(), 0);
  suma = 0;
  std::vector<rt::Clip*> found;
  for (int k = 0; k < static_cast<int>(pieces_.size()); ++k) {
    rt::Clip* p = piece(k);
    if (!p) {
      rt::debugLine(name("dragObjek"), "no " + pieces_[static_cast<std::size_t>(k)]);
      continue;
    }
    pos[static_cast<std::size_t>(k)] = {p->x(), p->y()};
    rt::debugLine(homeName(k + 1, 'X'), std::to_string(p->x()));
    rt::debugLine(homeName(k + 1, 'Y'), std::to_string(p->y()));
    found.push_back(p);
  }
  dragObjek(found);
  if (rt::Stage* stage = root_.stage()) stage->setCursor("hand");
}

void RondaArrastre::dragObjek(const std::vector<rt::Clip*>& pieces) {
  for (rt::Clip* p : pieces) {
    p->addListener(rt::Event::Press, name("startdrag"), [this, p](const rt::PointerEvent&) { startdrag(*p); });
  }
  // The runtime hands a release to the object that took the press; the round
  // judges the piece that lies under the pointer instead, so its release
  // handler listens on the root, which every press on the page bubbles to.
  root_.addListener(rt::Event::Release, name("stopdrag"), [this](const rt::PointerEvent& ev) {
    if (rt::Clip* p = pieceUnder(ev.stage)) stopdrag(*p);
  });
}

// The root's release listener stays; pieceUnder turns these pieces down once their press listener
// is gone.
void RondaArrastre::cerrar() {
  for (int k = 0; k < static_cast<int>(pieces_.size()); ++k) {
    if (rt::Clip* p = piece(k)) p->removeListener(rt::Event::Press, name("startdrag"));
  }
}

rt::Clip* RondaArrastre::pieceUnder(rt::Point p) const {
  auto* under = dynamic_cast<rt::Clip*>(rootChildUnder(root_, p));
  if (!under || indexOf(*under) < 0 || !under->hasListener(rt::Event::Press, name("startdrag"))) return nullptr;
  return under;
}

void RondaArrastre::startdrag(rt::Clip& piece) {
  rt::Stage* stage = piece.stage();
  if (!stage) return;
  stage->startDrag(piece, true);
  stage->setCursor("button");
}

void RondaArrastre::stopdrag(rt::Clip& piece) {
  const int k = indexOf(piece);
  if (k < 0) return;
  // A piece without its target on the page counts as a wrong drop.
  rt::DisplayObject* target = root_.childByName(piece.name() + "Target");
  if (target && rt::hitTestObjects(piece, *target)) {
    piece.setPosition(target->x(), target->y());
    suma_arr[static_cast<std::size_t>(k)] = 1;
    if (form_ == content::DragForm::Act) piece.setPointerEnabled(false);
    if (hooks_.bien) hooks_.bien(piece);
    // Sums only the slots that belong to pieces: with 3 pieces and 5 slots, the first 3 entries
    // are added and suma reaches 3 when the round is full.
    const auto owned = suma_arr.begin() + static_cast<std::ptrdiff_t>(pieces_.size());
    suma = std::accumulate(suma_arr.begin(), owned, 0);
    if (suma >= static_cast<int>(pieces_.size()) && hooks_.hecho) hooks_.hecho();
  } else {
    const rt::Point home = pos[static_cast<std::size_t>(k)];
    piece.setPosition(home.x, home.y);
    if (hooks_.mal) hooks_.mal(piece);
  }
  if (rt::Stage* stage = root_.stage()) {
    stage->stopDrag();
    stage->setCursor("auto");
  }
}

// The listener keeps root by reference and the rounds as plain pointers, so all of them must
// outlive it.
void soltarFueraDePiezas(rt::Clip& root, std::vector<const RondaArrastre*> rounds) {
  root.addListener(rt::Event::Release, "soltarFueraDePiezas", [&root, rounds](const rt::PointerEvent& ev) {
    rt::Stage* stage = root.stage();
    rt::DisplayObject* dragged = stage ? stage->dragged() : nullptr;
    if (!dragged || dragged->parent() != &root) return;
    bool ours = false;
    for (const RondaArrastre* r : rounds) {
      // A piece in play lies under the pointer, so its round's own release listener handles this
      // drop.
      if (r->pieceUnder(ev.stage)) return;
      for (const std::string& name : r->pieces()) ours = ours || name == dragged->name();
    }
    if (!ours) return;
    stage->stopDrag();
    stage->setCursor("auto");
  });
}

}  // namespace lesson
