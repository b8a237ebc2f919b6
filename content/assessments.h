#pragma once
// The four lesson evaluations and the unit posttest as data: content path,
// answer flow, the frames of their timelines, the question texts and the
// answer data. The course's own words that are not known yet are marked
// placeholders, all kept in assessments.cpp.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/clip.h"

namespace content {

inline constexpr int kPreguntas = 14;

enum class Flujo {
  Opciones,            // flujoOpciones: posttest, evaluacion3, evaluacion4
  EscritoPorPantalla,  // flujoEscritoPorPantalla: evaluacion2
  EscritoTodos,        // flujoEscritoTodos: evaluacion1
};

// The five scripted frames of one question of the question step.
struct QuestionFrames {
  rt::Frame entry = 0, show = 0, right = 0, jump = 0, wrong = 0;
};

struct AssessmentRow {
  std::string_view ruta;       // content path, "U4/evaluacion1"
  std::string_view rootClass;  // class of the file's root timeline
  Flujo flujo = Flujo::Opciones;
  int alternativas = 0;          // choice flow: 2 or 3; typed flows: 0
  std::string_view nombrepaso;   // step name of the time report
  std::string_view exitId;       // id passed to exitMovie
  rt::Frame dataFrame = 0;       // question data (and question 1's entry)
  rt::Frame firstShow = 0;       // first question screen
  rt::Frame answerScreen = 0;    // evaluacion1 only: the one answer screen
  rt::Frame tally = 0;           // evaluacion1 only: records the 14 verdicts
  rt::Frame saveFrame = 0;
  rt::Frame summary = 0;
  rt::Frame review1 = 0;
  rt::Frame review2 = 0;
  rt::Frame resume = 0;
  rt::Frame exitFrame = 0;
  rt::Frame back = 0;            // where the content places the label "back"
  std::array<QuestionFrames, kPreguntas> preguntas{};  // step flows only
  std::array<std::string, kPreguntas> titulos;
  // Choice flow: the alternatives in display order. Typed flows: the
  // expected answer E as the one entry.
  std::array<std::vector<std::string>, kPreguntas> respuestas;
  std::array<int, kPreguntas> posicionCorrecta{};  // choice flow: index of the right alternative
  // Typed flows: the written variants of each answer (the first is E) and
  // the extra accepted forms.
  std::array<std::vector<std::string>, kPreguntas> escritas;
  std::array<std::vector<std::string>, kPreguntas> extras;

  // The expected answer of question n (1..14): the right alternative, or E.
  const std::string& esperada(int n) const;
  // The labels "p2".."p14", "bien1".."bien14", "mal1".."mal14".
  static std::string etiquetaBien(int n) { return "bien" + std::to_string(n); }
  static std::string etiquetaMal(int n) { return "mal" + std::to_string(n); }
  static std::string etiquetaPregunta(int n) { return "p" + std::to_string(n); }
};

// posttest, evaluacion1 .. evaluacion4, in that order.
const std::vector<AssessmentRow>& assessmentRows();
// nullptr when the path names no assessment.
const AssessmentRow* assessmentByRuta(std::string_view ruta);

}  // namespace content
