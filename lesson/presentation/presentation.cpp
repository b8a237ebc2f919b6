/*
 * Finds the page a clip sits on and acts on it: resumes its timeline, silences it, or looks up one
 * of its members by name. Registration walks the content tables and hands each row to the
 * registrar for its kind.
 */
#include "lesson/presentation/presentation.h"

#include "content/dialogue_clip.h"
#include "content/presentation_tables.h"
#include "lesson/presentation/curtain.h"
#include "lesson/presentation/dialogue_clip.h"
#include "lesson/presentation/glossary.h"
#include "lesson/presentation/speaker_button.h"
#include "runtime/display/stage.h"

namespace lesson {

std::string pageFile(std::string_view page) { return "U4/" + std::string(page); }

rt::Clip* pageOf(rt::DisplayObject& object) {
  // A missing root, a root that is not page content and a content root that is no Clip all give
  // null, so callers need one test.
  rt::DisplayObject* root = object.root();
  return root && root->isContentRoot() ? dynamic_cast<rt::Clip*>(root) : nullptr;
}

rt::Clip* pageMember(rt::DisplayObject& object, std::string_view name) {
  rt::Clip* page = pageOf(object);
  return page ? dynamic_cast<rt::Clip*>(page->childByName(name)) : nullptr;
}

void resumePage(rt::DisplayObject& object) {
  if (rt::Clip* page = pageOf(object)) page->play();
}

void stopAllSounds(rt::DisplayObject& object) {
  rt::Stage* stage = object.stage();
  if (rt::Mixer* mixer = stage ? stage->mixer() : nullptr) mixer->stopAll();
}

void silencePage(rt::Clip& page) {
  stopAllSounds(page);
  rt::forEachInTree(page, [](rt::DisplayObject& obj) {
    if (auto* clip = dynamic_cast<rt::Clip*>(&obj)) clip->endTimelineSounds();
  });
}

void registerPresentation(rt::BehaviourRegistry& registry) {
  for (const auto& row : content::curtainRows()) registerCurtain(registry, row);
  for (const auto& clip : content::narratedDialogueClips()) {
    registerDialogueClip(registry, clip);
    // The speaker class goes in once per narrated clip, under that clip's page.
    registerSpeakerClass(registry, clip.page, content::kSpeakerClass);
  }
  for (const auto& row : content::speakerButtonRows()) registerSpeakerButton(registry, row);
  for (const auto& row : content::glossaryRows()) registerGlossary(registry, row);
}

}  // namespace lesson
