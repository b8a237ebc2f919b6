#pragma once
// The small clips with which activity pages answer the student.
//
// clipRespuesta, a feedback clip: rests on frame 1 until the page starts it
// (frame 2, playing), then shows or sounds its feedback once. The resuming
// kind also stops on its last frame and resumes the page timeline there;
// that is how a right answer moves a one-item page on. The plain kind never
// touches the page.
//
// clipContador, a counter clip: its frame is the count it shows (frame 1 at
// load), moved one frame per event by the page; nothing reads it back.

#include <span>
#include <string_view>
#include <vector>

#include "runtime/display/clip.h"
#include "runtime/content/content_registry.h"

namespace lesson {

inline constexpr rt::Frame kRespuestaReposo = 1;
inline constexpr rt::Frame kRespuestaInicio = 2;

// A resuming feedback clip class and where it stands.
struct ResumingFeedback {
  std::string_view className;
  std::string_view member;
  rt::Frame frames = 0;  // its last frame stops it and resumes the page
  std::span<const std::string_view> pages;
};

// respuestaBien_mc_113 (54), respuestaBien_mccopy_55 (54),
// respuestaBien_mccopy_53 (50), MAL_90 (62).
std::span<const ResumingFeedback> resumingFeedbackClips();

// Frame 1 stops; the last frame stops, then resumes the page (its content
// root plays on from where it stands; a page already playing is unchanged).
void bindRespuestaReanuda(rt::Clip& clip);
// Frame 1 and the last frame stop: at rest until started, once per start.
void bindRespuestaSimple(rt::Clip& clip);
// Stops on every frame: it moves only when stepped.
void bindContador(rt::Clip& clip);

// Start: to frame 2 and play, from wherever it stands (a start while it
// plays restarts the feedback). Null does nothing.
void iniciarRespuesta(rt::Clip* clip);
// One frame on and stay; at the last frame it stays. Null does nothing.
void avanzarContador(rt::Clip* clip);
// One frame back and stay; at frame 1 it stays. Null does nothing.
void retrocederContador(rt::Clip* clip);

// What the resuming kind addresses: its last frame.
std::vector<rt::Addressed> respuestaReanudaNeeds(rt::Frame frames);

// Registers the resuming feedback classes that the table places on `page`
// ("L1P6") under ("U4/" + page, class).
void registerResumingFeedback(rt::BehaviourRegistry& registry, std::string_view page);
// Registers a plain feedback class or a counter class of a page's file.
void registerPlainFeedback(rt::BehaviourRegistry& registry, std::string_view page, std::string_view className);
void registerCounter(rt::BehaviourRegistry& registry, std::string_view page, std::string_view className);

}  // namespace lesson
