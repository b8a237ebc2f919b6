/*
 * Enters the dialogue clips, speakers, tap-to-play clips and glossary panels into the registry,
 * each under its page's file and class name. The three helpers take their data as spans, so
 * lessons 3 and 4 reuse them with other tables. The registry receives binders that run later, on a
 * clip, so what each binder captures must still be valid then.
 */
#include "lesson/dialogue/dialogue_pages.h"

#include "content/dialogue_clip.h"
#include "lesson/dialogue/dialogue34_pages.h"
#include "lesson/presentation/dialogue_clip.h"
#include "lesson/presentation/presentation.h"

namespace lesson {
namespace {

// Lesson 2's dialogue pages carry the panel of lesson 1's page of the same
// number, under the same class name in their own files.
constexpr DialogueGlossary kGlossaries[] = {
    {"L1P5", "glosariocopy2_9", kGlossaryFreezesDialogue},
    {"L2P5", "glosariocopy2_9", kGlossaryFreezesDialogue},
    {"L1P8", "glosariocopy3_131", kGlossaryCutsSound},
    {"L2P8", "glosariocopy3_131", kGlossaryCutsSound},
};

}  // namespace

std::span<const DialogueGlossary> dialogueGlossaries() { return kGlossaries; }

std::string speakerClassOf(std::string_view speaker) { return "pose_" + std::string(speaker); }

void registerDialogueClips(rt::BehaviourRegistry& registry, std::span<const content::DialogueClipData> clips) {
  for (const content::DialogueClipData& clip : clips) {
    registerDialogueClip(registry, clip);
    for (std::string_view speaker : clip.speakers) {
      // An empty entry in the speakers list names nobody and gets no class.
      if (!speaker.empty()) registerSpeakerClass(registry, clip.page, speakerClassOf(speaker));
    }
  }
}

void registerTapClips(rt::BehaviourRegistry& registry, std::span<const content::TapClip> taps, bool silencesFirst) {
  for (const content::TapClip& tap : taps) {
    // The binder keeps a reference to the table entry, so `taps` must view data that outlives the
    // registry.
    registry.add(
        pageFile(tap.page), std::string(tap.className),
        [&tap, silencesFirst](rt::Clip& clip, const rt::BindContext&) { bindClipToque(clip, tap, silencesFirst); },
        {rt::needsFrame(tap.lastFrame)});
  }
}

void registerDialogueGlossaries(rt::BehaviourRegistry& registry, std::span<const DialogueGlossary> glossaries) {
  for (const DialogueGlossary& g : glossaries) {
    // Steps are copied into the binder, so the table is not needed after this call. The needs
    // match the frames on which bindDialogueGlossary looks up its buttons: btn on 1, cerrar_btn on
    // 2.
    registry.add(
        pageFile(g.page), std::string(g.className),
        [steps = g.steps](rt::Clip& clip, const rt::BindContext&) { bindDialogueGlossary(clip, steps); },
        {rt::needsInstanceAt("btn", 1), rt::needsInstanceAt("cerrar_btn", 2), rt::needsInstance("parche")});
  }
}

void registerDialoguePages(rt::BehaviourRegistry& registry) {
  registerDialogueClips(registry, content::lessonDialogueClipsL12());
  registerTapClips(registry, content::tapClips(), false);
  registerDialogueGlossaries(registry, kGlossaries);
  registerDialoguePagesL34(registry);
}

}  // namespace lesson
