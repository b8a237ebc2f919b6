#pragma once
// The choice pages (L1P4 one try per question, L2P4 retry until right) and
// the letter game (L4P3): the page steps they add on top of the page frame
// and the classes of their clips.

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/display/clip.h"
#include "runtime/content/content_registry.h"

namespace lesson {

// L1P4's page state: the right answers given so far, read by the verdict.
class EleccionUnIntento : public rt::Behaviour {
 public:
  explicit EleccionUnIntento(rt::Clip& page) : page_(page) {}
  // Frame 985: "feedbackbien" for 6 to 8 right answers, else "feedbackmal".
  void valida();
  std::int32_t sumaBuenas = 0;

 private:
  rt::Clip& page_;
};

// The class of slot K of word W on L4P3 ("casilla3_5"); each shows its own letter.
std::string slotClassOf(int word, int slot);

// Registers the page roots of L1P4, L2P4 and L4P3 (the page frame with the
// pages' own steps; call after registerPageFrames, whose entries these
// replace) and every class of their clips.
void registerChoicePages(rt::BehaviourRegistry& registry);
void registerLetterGame(rt::BehaviourRegistry& registry);
// Both of the above.
void registerChoiceLetterPages(rt::BehaviourRegistry& registry);

}  // namespace lesson
