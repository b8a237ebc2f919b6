/*
 * Builds one playable page in memory and gives the tests handles to step it and look into it. The
 * constants hold the test tables and the document, whose class names, instance names and frame
 * counts have to agree with each other. PresentationPage registers the behaviours, builds a
 * library from the document, puts the root clip on the stage and starts it. Tests then move time
 * on through drive and read the state back from the clips and the recorded audio.
 */
#pragma once
// A page made from a small inline content document on a bare stage: the
// page timeline ("page", 20 frames, stopping on its wait frame 11) shows
// video1 from frame 3, a glossary panel and three speaker buttons. Behaviour
// comes from the presentation's registration helpers over test tables.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/dialogue_clip.h"
#include "content/presentation_tables.h"
#include "lesson/presentation/dialogue_clip.h"
#include "lesson/presentation/glossary.h"
#include "lesson/presentation/presentation.h"
#include "lesson/presentation/speaker_button.h"
#include "runtime/content/content_library.h"
#include "tests/content/content_fixtures.h"

namespace fixture {

inline constexpr std::string_view kPage = "T1P2";
// video1 comes on at page frame 3 and steps along with the page, so it shows its frame 9 when the
// page stops here (11 - 3 + 1) and plays its other 291 frames over a standing page.
inline constexpr rt::Frame kWaitFrame = 11;

// Poses: both to 4 on frame 2; a run of speaker 1 (50..70); one of speaker 2
// (150..160); one of speaker 1 (250..260); E = 300.
inline constexpr content::TalkCue kCues[] = {{2, 2, 4},   {2, 1, 4},   {50, 1, 2},  {60, 1, 2}, {70, 1, 1},
                                             {150, 2, 2}, {160, 2, 1}, {250, 1, 2}, {260, 1, 1}};

// The speaker and button names are instance names inside pelicula_1 in kDoc, and endFrame is that
// symbol's length, so they change together.
inline content::DialogueClipData clipData(content::Wiring wiring, content::ClipEnd end, bool backPosesFirst = false) {
  content::DialogueClipData d;
  d.page = kPage;
  d.className = "pelicula_1";
  d.endFrame = 300;
  d.wiring = wiring;
  d.speakers = {"hablante1", "hablante2"};
  d.backButton = "renicio_btn";
  d.end = end;
  d.backResetsPosesFirst = backPosesFirst;
  d.cues = kCues;
  return d;
}

inline constexpr content::SpeakerButtonRow kButtons[] = {
    {kPage, "parlante1_1", 20, content::SpeakerVariant::StopFirst},
    {kPage, "parlante2_2", 20, content::SpeakerVariant::NoStop},
    {kPage, "parlante3_3", 20, content::SpeakerVariant::StopAfter},
};
inline constexpr content::GlossaryRow kGlossary{kPage, "glosariocopy_110", "botonfalso1_140", "botonfalso22_155", 4};

// frase3 starts one frame later than the other phrases: a click puts a speaker button on frame 2,
// which is still silent for sp3, so after its cut nothing sounds until frame 3. sig and ant have
// no frame range and so can be clicked on the closed panel too.
inline constexpr const char* kDoc = R"(<content root="Page">
  <symbol class="Page" frames="20">
    <place name="video1" class="pelicula_1" first="3" last="20" x="0" y="0"/>
    <place name="glosario" class="glosariocopy_110" x="900" y="0"/>
    <place name="sp1" class="parlante1_1" x="100" y="500"/>
    <place name="sp2" class="parlante2_2" x="200" y="500"/>
    <place name="sp3" class="parlante3_3" x="300" y="500"/>
  </symbol>
  <symbol class="pelicula_1" frames="300" w="800" h="400">
    <sound name="dialogo" first="1" last="300"/>
    <place name="hablante1" class="poseHablante" x="100" y="50"/>
    <place name="hablante2" class="poseHablante" x="400" y="50"/>
    <place name="adelantar_btn" kind="button" x="0" y="350" w="40" h="40"/>
    <place name="renicio_btn" kind="button" x="50" y="350" w="40" h="40"/>
    <place name="parar_btn" kind="button" x="100" y="350" w="40" h="40"/>
    <place name="avanzar_btn" kind="button" x="150" y="350" w="40" h="40"/>
  </symbol>
  <symbol class="poseHablante" frames="5" w="50" h="80"/>
  <symbol class="parlante1_1" frames="20" w="40" h="40"><sound name="frase1" first="2" last="20"/></symbol>
  <symbol class="parlante2_2" frames="20" w="40" h="40"><sound name="frase2" first="2" last="20"/></symbol>
  <symbol class="parlante3_3" frames="20" w="40" h="40"><sound name="frase3" first="3" last="20"/></symbol>
  <symbol class="glosariocopy_110" frames="4" w="100" h="100">
    <place name="btn" kind="button" first="1" last="1" x="0" y="0" w="40" h="40"/>
    <place name="cerrar_btn" kind="button" first="2" last="2" x="0" y="0" w="40" h="40"/>
    <place name="parche" kind="button" first="2" last="4" x="0" y="50" w="100" h="50"/>
    <place name="sig" class="botonfalso1_140" x="60" y="0"/>
    <place name="ant" class="botonfalso22_155" x="60" y="20"/>
  </symbol>
  <symbol class="botonfalso1_140" frames="2" w="30" h="15"/>
  <symbol class="botonfalso22_155" frames="2" w="30" h="15"/>
</content>)";

struct PresentationPage : World {
  content::DialogueClipData data;
  rt::BehaviourRegistry registry;
  std::shared_ptr<rt::ContentLibrary> library;
  rt::Clip* page = nullptr;

  explicit PresentationPage(content::DialogueClipData d) : data(d) {
    // Registers from the member, which lives as long as the page, and not from the parameter,
    // which ends with the constructor.
    lesson::registerDialogueClip(registry, data);
    lesson::registerSpeakerClass(registry, kPage, "poseHablante");
    for (const auto& row : kButtons) lesson::registerSpeakerButton(registry, row);
    lesson::registerGlossary(registry, kGlossary);
    auto read = rt::parseContent(kDoc);
    // EXPECT and not ASSERT, because a fatal assertion returns from its function in a way that
    // does not compile in a constructor.
    EXPECT_TRUE(read.ok()) << (read.error ? read.error->message : "");
    library = rt::ContentLibrary::build(std::move(read.doc), lesson::pageFile(kPage), &registry, {});
    auto root = library->makeRoot();
    root->setName("page");
    // r still points at the clip after root is moved into the stage, since the move hands over
    // ownership and leaves the clip in place.
    root->setFrameScript(kWaitFrame, [r = root.get()] { r->stop(); });
    page = stage.add(std::move(root));
    page->start();
  }
  // Only for page frames 3 to 20: before that there is no video1 to dereference, which is why
  // playTo tests the clip first.
  rt::Clip& video() { return *drive.clip("page.video1"); }
  int pose(int speaker) { return drive.frame(speaker == 1 ? "page.video1.hablante1" : "page.video1.hablante2"); }
  // Steps frames until video1 shows `f` (it must be ahead).
  void playTo(rt::Frame f) { ASSERT_TRUE(drive.framesUntil([&] { return drive.clip("page.video1") && video().currentFrame() == f; }, 400)); }
  bool sounding(std::string_view sound) const {
    auto now = audio.soundingNow();
    return std::find(now.begin(), now.end(), sound) != now.end();
  }
};

}  // namespace fixture
