#pragma once
// The tables of the two choice pages: L1P4 (one try per question, a verdict
// on the right answers) and L2P4 (retry until the right alternative). Frame
// numbers are the page timeline's and the clips' own, counting from 1.

#include <span>
#include <string_view>

#include "runtime/display/clip.h"

namespace content {

using rt::Frame;

// --- L1P4, the one-try choice page.
struct OneTryQuestion {
  int number = 0;          // 1..8
  Frame waitsAt = 0;       // cuadroEspera: the page stops, blocker opens, clock runs
  Frame clockRest = 0;     // the frame after: the clock goes back to frame 1
  Frame preguntasStep = 0; // `preguntas` steps one frame on, to question number + 1
};
std::span<const OneTryQuestion> oneTryQuestions();

inline constexpr std::string_view kOneTryPage = "L1P4";
inline constexpr std::string_view kRightAlternativeClass = "alternativabien_86";
inline constexpr std::string_view kWrongAlternativeClass = "alternativamal_84";
inline constexpr std::string_view kMalClass = "MAL_90";
inline constexpr Frame kAlternativeIn = 2;         // label "in" on both alternative kinds
inline constexpr Frame kRightAlternativeResume = 51;
inline constexpr Frame kWrongAlternativeRest = 44;
inline constexpr Frame kMalResume = 62;            // `mal` stops and resumes the page
inline constexpr Frame kValidaFrame = 985;
inline constexpr int kVerdictRightAtLeast = 6;     // 6, 7 or 8 right: "feedbackbien"
inline constexpr Frame kFeedbackBienEnd = 1049;    // both closing passages jump to "fin"
inline constexpr Frame kFeedbackMalEnd = 1177;
inline constexpr Frame kBlockerOpen = 1;
inline constexpr Frame kBlockerClosed = 2;
inline constexpr Frame kClockRest = 1;
inline constexpr Frame kClockRunning = 2;

// --- L2P4, the retry choice page.
struct RetryQuestion {
  int number = 0;     // 1..10
  Frame waitsAt = 0;  // cuadroEspera: the page stops and `preguntas` steps to number + 1
};
std::span<const RetryQuestion> retryQuestions();

inline constexpr std::string_view kRetryPage = "L2P4";
inline constexpr std::string_view kRetryRightClass = "alternativaBuena_mc_124";
inline constexpr std::string_view kRetryWrongClass = "respuestaMala_mc_128";
inline constexpr Frame kRetryRightEnd = 40;  // stops, counts, stars, resumes the page
inline constexpr Frame kRetryWrongEnd = 30;  // stops and rests

// Classes that the page files give the members of both pages (content
// names: the pages' counters, plain feedback clips, blocker and clock).
inline constexpr std::string_view kPreguntasClass = "preguntas_mc";
inline constexpr std::string_view kBuenasClass = "buenas_mc";
inline constexpr std::string_view kMalasClass = "malas_mc";
inline constexpr std::string_view kPuntajeClass = "puntaje_mc";
inline constexpr std::string_view kBienClass = "bien_mc";
inline constexpr std::string_view kEstrellasClass = "sonido_estrellas_mc";
inline constexpr std::string_view kMalMcClass = "mal_mc_clip";  // also L4P3's `mal_mc`
inline constexpr std::string_view kBloqueoClass = "bloqueo_mc";
inline constexpr std::string_view kRelojClass = "reloj_mc";

// The course's words for the questions: placeholders until the course owner
// gives them. One row per question of either page.
struct ChoiceWords {
  std::string_view question;
  std::string_view right;
  std::string_view wrong;
};
// 8 rows for L1P4, 10 for L2P4.
std::span<const ChoiceWords> choiceWords(std::string_view page);

}  // namespace content
