#pragma once
// The written-answer pages (L1P3, L1P6, L1P7, L2P6, L2P7, L3P3, L3P4, L3P6,
// L4P6): the page frame with the page's row, and on top of it one of three
// flows driven by the page's table (content/written_pages.h):
// - flujoEscritoReintento: one item per screen; each stop frame wires its
//   item's check button; a wrong answer empties the field and counts, a right
//   one counts and starts the resuming respuestaBien_mc, whose end plays the
//   page on to the item's star frame;
// - flujoEscritoMarcas: every gap judged at one check; right flags stay set;
//   when all are set the done action plays the page on;
// - flujoEscritoPares: two blanks to a screen, one check button rewired at
//   each screen's stop frame; a failed check plays the hint, returns to the
//   screen's label and plays the wrong sound.
// Plus the listening clips (grupoAudio) and L3P3's speaker clips.

#include <string>
#include <string_view>
#include <vector>

#include "content/page_rows.h"
#include "content/written_pages.h"
#include "lesson/frame/page_frame.h"
#include "lesson/written/typed_answer.h"
#include "runtime/display/clip.h"
#include "runtime/content/content_registry.h"
#include "runtime/display/text_field.h"

namespace lesson {

// Classes of the written pages' own clips in their page files.
inline constexpr const char* kMarkRightClass = "marcaBien_mc";     // p1_mc ..: right mark of a gap
inline constexpr const char* kMarkWrongClass = "marcaMal_mc";      // mal1 ..: wrong mark of a gap
inline constexpr const char* kWrongAnswerClass = "respuestaMal_clip";  // respuestaMal_mc
inline constexpr const char* kWrongSoundClass = "sonidoMal_clip";      // sonidoMal
inline constexpr const char* kHintClass = "pistas_clip";               // pistas
inline constexpr const char* kStarSoundClass = "sonidoEstrellas_clip";  // sonido_estrellas
inline constexpr const char* kCounterClass = "contador_mc";            // buenas, malas, estrellas
inline constexpr const char* kNarratorClass = "hablante_mc";           // hablante2: pose 1 silent, 2 talking

// The answer key of an item of a page: its written answer under the page's rule.
TypedItem typedItemOf(const content::WrittenPage& page, const content::WrittenItem& item);

// Member names of item or gap K.
std::string fieldName(const content::WrittenPage& page, int k);  // "respuesta3a" / "respuesta3"
std::string checkName(const content::WrittenPage& page, int k);  // "check3_btn" / "check_btn"
std::string judgeName(int k);                                     // "respuestaTres"

// Shared by the flows: members of the page root and the field's text.
class WrittenFlowBase : public rt::Behaviour {
 public:
  WrittenFlowBase(rt::Clip& page, MarcoPagina& marco, const content::WrittenPage& data);
  const content::WrittenPage& data() const { return data_; }
  // The copy of item K's field taken at its last judging ("" before).
  const std::string& texto(int k) const;

 protected:
  rt::Clip* member(std::string_view name) const;
  rt::TextField* field(int k) const;
  // Copies item K's field into its texto and tells whether it matches.
  bool judge(const content::WrittenItem& item);
  void wireCheck(std::string_view button, const std::string& key, std::function<void()> handler);
  void runScript(const content::PageScript& script);

  rt::Clip& page_;
  MarcoPagina& marco_;
  const content::WrittenPage& data_;
  std::vector<std::string> texto_;  // index K
};

class FlujoEscritoReintento : public WrittenFlowBase {
 public:
  FlujoEscritoReintento(rt::Clip& page, MarcoPagina& marco, const content::WrittenPage& data);
  // The judge of item K (respuestaUno ..): right counts and starts the
  // resuming clip; wrong empties the field, counts and starts respuestaMal_mc.
  // It judges only while item K is the one waiting (the page stands on its
  // stop frame) and not yet right: any other press does nothing.
  void respuesta(int k);

 private:
  void stopFrame(std::size_t index);
  void starFrame();
  rt::Frame stopFrameOf(int k) const;
  std::vector<bool> right_;  // index K: judged right in this stay
};

class FlujoEscritoMarcas : public WrittenFlowBase {
 public:
  FlujoEscritoMarcas(rt::Clip& page, MarcoPagina& marco, const content::WrittenPage& data);
  // respuestaUno: judges every gap, then the done action or the failure clip.
  // Once the done action has run, or the page has reached its report, the
  // check does nothing.
  void respuestaUno();
  int correcta(int k) const { return correcta_[static_cast<std::size_t>(k)]; }

 private:
  std::vector<int> correcta_;  // index K
  bool done_ = false;
};

class FlujoEscritoPares : public WrittenFlowBase {
 public:
  FlujoEscritoPares(rt::Clip& page, MarcoPagina& marco, const content::WrittenPage& data);
  // The judge of screen s (1..3: respuestaUno .. respuestaTres). Once the
  // screen has passed, or the page has reached its report, it does nothing.
  void respuesta(int screen);
  int correcta(int k) const { return correcta_[static_cast<std::size_t>(k)]; }

 private:
  void stopFrame(int screen);
  std::vector<int> correcta_;  // index K
  std::vector<bool> passed_;   // index s
};

// The plain feedback classes that the page's file carries.
std::vector<const char*> plainFeedbackClasses(const content::WrittenPage& data);

// Gives a written page its frame and its flow.
void bindWrittenPage(rt::Clip& page, const content::PageRow& row, const content::WrittenPage& data,
                     const rt::BindContext& context);
// What the page's flow addresses beyond the page frame.
std::vector<rt::Addressed> writtenPageNeeds(const content::WrittenPage& data);

// A listening clip: frame 1 stops (not a speaker clip) and wires presionado
// on the clip; the last frame stops. A click restarts it from frame 2
// (restart, speaker) or plays it on from where it stands (resume), and sends
// the other members of its group to frame 1.
void bindListeningClip(rt::Clip& clip, const content::ListeningClip& data);

// Registers the written pages' root classes (over the page frame's entries,
// so call it after registerPageFrames), their feedback clips, counters,
// narrators and listening clips.
void registerWrittenPages(rt::BehaviourRegistry& registry);

}  // namespace lesson
