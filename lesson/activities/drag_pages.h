#pragma once
// The drag-and-drop pages L2P3, L3P7, L4P4 and L4P7: the page frame with the
// page's row, and on each round's stop frame the round start of
// rondaArrastre with the page's hooks:
// - act_ pages (L2P3, L3P7, L4P7): a right drop plays the piece from frame 2
//   and `sonido_btn`; a wrong drop plays `audioMal_mc`; the last right drop
//   resumes the page (L2P3) or starts `respuestaBien_mc`, whose end resumes it.
// - L4P4 (three plain rounds on frames 190, 334, 454): a right drop plays
//   `btn`, shows the piece's frame 2, steps `estrellas` and `buenas`, plays
//   the piece's "ok" clip and shows its "_2" mark; a wrong drop plays
//   `sonido_mal` and steps `malas`; the last right drop of round N jumps to
//   `buenaN` and plays.
// The page's last round does its work once: its done action takes its pieces
// out of play.

#include <memory>
#include <vector>

#include "content/drag_pages.h"
#include "content/page_rows.h"
#include "lesson/activities/drag_round.h"
#include "runtime/content/content_registry.h"

namespace lesson {

class PaginaArrastre : public rt::Behaviour {
 public:
  PaginaArrastre(rt::Clip& page, const content::DragPage& data);

  // The round that starts on the page's k-th stop frame (0-based).
  RondaArrastre& ronda(int k) { return *rondas_[static_cast<std::size_t>(k)]; }
  int rondas() const { return static_cast<int>(rondas_.size()); }

 private:
  GanchosArrastre ganchos(const content::DragRound& round);

  rt::Clip& page_;
  const content::DragPage& data_;
  std::vector<std::unique_ptr<RondaArrastre>> rondas_;
};

// What a drag page's root addresses beyond the page frame: each round's
// pieces, targets and feedback members on its stop frame, and its labels.
std::vector<rt::Addressed> dragPageNeeds(const content::DragPage& data);

// Class names that the page files give the clips of these pages.
std::string piezaClass(std::string_view piece);    // "pieza_act_btn1a"
std::string destinoClass(std::string_view piece);  // "destino_act_btn1a"
std::string okClass(std::string_view piece);       // "ok_btn1a"
std::string marcaClass(std::string_view piece);    // "marca_btn1a"
inline constexpr const char* kSonidoBienClass = "sonidoBien_arrastre";
inline constexpr const char* kSonidoMalClass = "sonidoMal_arrastre";
inline constexpr const char* kBienComunClass = "bienComun_arrastre";
// The counters of L4P4: "contador_estrellas", "contador_buenas", "contador_malas".
std::string contadorClass(std::string_view member);
// The right-answer clip of a page: respuestaBien_mccopy_55 on L2P3 (at rest
// there), respuestaBien_mc_113 elsewhere; "" on L4P4.
std::string_view respuestaBienClass(std::string_view page);

// Registers the four pages' roots (page frame plus rounds, replacing the
// plain page frame entry: call after registerPageFrames) and their clips.
void registerDragPages(rt::BehaviourRegistry& registry);

}  // namespace lesson
