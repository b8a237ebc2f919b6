/*
 * Gives feedback clips and counters their stops and lets pages drive them through small helpers
 * that accept null. A feedback clip waits on frame 1 until iniciarRespuesta sends it to frame 2,
 * and the resuming kind hands control back to the page timeline at its end. The register functions
 * tie these binders to a page's file, the resuming ones by looking the page up in a table.
 */
#include "lesson/written/feedback_clips.h"

#include <algorithm>
#include <string>

#include "lesson/presentation/presentation.h"
#include "shell/shell_clips.h"

namespace lesson {

namespace {

constexpr std::string_view kBienPages[] = {"L1P6", "L2P6", "L3P6", "L3P7", "L4P7"};
constexpr std::string_view kBienCopy55Pages[] = {"L2P3"};
constexpr std::string_view kBienCopy53Pages[] = {"L3P3"};
constexpr std::string_view kMalPages[] = {"L1P4"};

// The frame number in a row is only what registration declares as needed; the binder takes the
// clip's own totalFrames as its last frame.
constexpr ResumingFeedback kResuming[] = {
    {"respuestaBien_mc_113", "respuestaBien_mc", 54, kBienPages},
    {"respuestaBien_mccopy_55", "respuestaBien_mc", 54, kBienCopy55Pages},
    {"respuestaBien_mccopy_53", "respuestaBien_mc", 50, kBienCopy53Pages},
    {"MAL_90", "mal", 62, kMalPages},
};

}  // namespace

std::span<const ResumingFeedback> resumingFeedbackClips() { return kResuming; }

void bindRespuestaReanuda(rt::Clip& clip) {
  clip.setFrameScript(kRespuestaReposo, [&clip] { clip.stop(); });
  clip.setFrameScript(clip.totalFrames(), [&clip] {
    clip.stop();
    resumePage(clip);
  });
}

void bindRespuestaSimple(rt::Clip& clip) {
  clip.setFrameScript(kRespuestaReposo, [&clip] { clip.stop(); });
  clip.setFrameScript(clip.totalFrames(), [&clip] { clip.stop(); });
}

void bindContador(rt::Clip& clip) { shell::stopOnEveryFrame(clip); }

void iniciarRespuesta(rt::Clip* clip) {
  // Frame 2 lies past the resting stop, so the script on frame 1 does not halt the start.
  if (clip) clip->gotoAndPlay(kRespuestaInicio);
}

void avanzarContador(rt::Clip* clip) {
  if (clip) clip->nextFrame();
}

void retrocederContador(rt::Clip* clip) {
  if (clip) clip->prevFrame();
}

std::vector<rt::Addressed> respuestaReanudaNeeds(rt::Frame frames) { return {rt::needsFrame(frames)}; }

void registerResumingFeedback(rt::BehaviourRegistry& registry, std::string_view page) {
  for (const ResumingFeedback& f : kResuming) {
    // A page absent from a row's list skips that row: "L1P6" gets only respuestaBien_mc_113,
    // needing frame 54, and "L1P3" gets nothing.
    if (std::find(f.pages.begin(), f.pages.end(), page) == f.pages.end()) continue;
    registry.add(pageFile(page), std::string(f.className), [](rt::Clip& clip, const rt::BindContext&) {
      bindRespuestaReanuda(clip);
    }, respuestaReanudaNeeds(f.frames));
  }
}

void registerPlainFeedback(rt::BehaviourRegistry& registry, std::string_view page, std::string_view className) {
  // Only the start frame is declared, since the end is read from the clip when it is bound.
  registry.add(pageFile(page), std::string(className),
               [](rt::Clip& clip, const rt::BindContext&) { bindRespuestaSimple(clip); },
               {rt::needsFrame(kRespuestaInicio)});
}

void registerCounter(rt::BehaviourRegistry& registry, std::string_view page, std::string_view className) {
  registry.add(pageFile(page), std::string(className),
               [](rt::Clip& clip, const rt::BindContext&) { bindContador(clip); });
}

}  // namespace lesson
