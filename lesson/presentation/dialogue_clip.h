#pragma once
// clipDialogo: a dialogue clip driven by its DialogueClipData. Its frame
// scripts wire the four controls on the wiring frame, run the talk cues
// (marcaHabla) of the cue list (guionHabla), and run the end step on E.
//
// Targets outside the clip: a back jump before frame 1 lands on 1; any
// target at or past E lands on E, whose end step runs (so the page never
// waits on a clip that played past its end). A clip standing on E stays
// there when a control or a resume aims further on.

#include <string_view>
#include <vector>

#include "content/dialogue_clip.h"
#include "runtime/display/clip.h"
#include "runtime/content/content_registry.h"

namespace lesson {

class DialogueClip : public rt::Behaviour {
 public:
  // Note: `data` must outlive the clip (the content tables are static).
  DialogueClip(rt::Clip& clip, const content::DialogueClipData& data);

  // The four controls, as the buttons' click handlers run them.
  void adelantarVIDEO();
  void reinicioVIDEO();
  void pararVIDEO();
  void avanzarVIDEO();

  // Freeze: stand on the frame shown (no script runs).
  void freeze();
  // Resume from outside (the glossary's close): play on from the frame shown.
  void playOn();

  // Speaker 1 or 2 as a clip, or null when the clip has none.
  rt::Clip* speaker(int number) const;
  const content::DialogueClipData& data() const { return data_; }

  // The steps of a frame script, in order: wiring, the frame's cues, the end step.
  void runFrame(rt::Frame frame);

 private:
  void wire();
  void endStep();
  void resetPoses();
  void playFrom(rt::Frame target);

  rt::Clip& clip_;
  const content::DialogueClipData& data_;
};

// Attaches the behaviour and binds its frame scripts.
void bindDialogueClip(rt::Clip& clip, const content::DialogueClipData& data);

// What the behaviour addresses: the four buttons and the speakers on the
// wiring frame, and the end frame.
std::vector<rt::Addressed> dialogueClipAddresses(const content::DialogueClipData& data);

// Registers the clip of `data` under ("U4/" + page, class).
void registerDialogueClip(rt::BehaviourRegistry& registry, const content::DialogueClipData& data);

// A speaker clip's class: it stands on pose 1 from the moment it is made, so
// that only cues and controls move it.
void registerSpeakerClass(rt::BehaviourRegistry& registry, std::string_view page, std::string_view className);

// The glossary's freeze and resume of a page's video1: through its dialogue
// behaviour when it has one, else the plain clip steps.
void freezeVideo(rt::Clip& video);
void resumeVideo(rt::Clip& video);

}  // namespace lesson
