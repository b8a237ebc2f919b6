#include "content/assessments.h"

#include <utility>

namespace content {

namespace {

using Q = QuestionFrames;

// Question frames of evaluacion3 and evaluacion4: entry / show / right / jump / wrong.
constexpr std::array<Q, kPreguntas> kFramesEval34{{
    {204, 227, 228, 233, 234}, {240, 284, 285, 291, 292}, {298, 341, 342, 347, 348},
    {353, 395, 396, 402, 403}, {410, 449, 450, 454, 455}, {460, 504, 505, 509, 510},
    {517, 562, 563, 567, 568}, {574, 617, 618, 624, 625}, {632, 675, 676, 680, 681},
    {686, 729, 730, 737, 738}, {743, 787, 788, 793, 794}, {798, 841, 842, 849, 850},
    {857, 899, 900, 906, 907}, {912, 954, 955, 961, 962},
}};

// The posttest's frames lie 12 after those of evaluacion3 and evaluacion4.
std::array<Q, kPreguntas> framesPosttest() {
  std::array<Q, kPreguntas> f = kFramesEval34;
  for (Q& q : f) q = {q.entry + 12, q.show + 12, q.right + 12, q.jump + 12, q.wrong + 12};
  return f;
}

// evaluacion2 differs in question 1 and in the entries of questions 2 and 3.
std::array<Q, kPreguntas> framesEval2() {
  std::array<Q, kPreguntas> f = kFramesEval34;
  f[0] = {204, 227, 241, 246, 247};
  f[1].entry = 267;
  f[2].entry = 312;
  return f;
}

// Right positions (A = 0, B = 1, C = 2).
constexpr std::array<int, kPreguntas> kPosicionPosttest{1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 1, 1, 0, 1};
constexpr std::array<int, kPreguntas> kPosicionEval3{1, 2, 2, 0, 2, 1, 2, 0, 2, 0, 2, 2, 0, 2};

// evaluacion4's pairs stand "FALSE" first except in questions 4, 6 and 8.
std::vector<std::string> parVerdad(int n) {
  if (n == 4 || n == 6 || n == 8) return {"TRUE", "FALSE"};
  return {"FALSE", "TRUE"};
}

std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}


// ---------------------------------------------------------------------------
// PLACEHOLDERS. The course's question texts and answers of the posttest and
// the evaluations are not known to the client's developers; every text below
// that begins or contains "placeholder" stands in for the course's own words
// and is to be replaced by the course owner. Everything the client relies on
// (14 questions, the number of alternatives, where the right one stands, the
// four-form rule and its extra forms, evaluacion1's titles) is kept.
// ---------------------------------------------------------------------------

// posttest: gap sentences and alternatives A, B.
std::string posttestTitulo(int n) { return "Placeholder sentence " + std::to_string(n) + " with a ______ gap."; }
std::vector<std::string> posttestAlternativas(int n) {
  return {"placeholder " + std::to_string(n) + "a", "placeholder " + std::to_string(n) + "b"};
}
// evaluacion1: the expected word of each gap (question 11: two words).
constexpr std::array<const char*, kPreguntas> kEval1Respuestas{
    "alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf",
    "hotel", "india", "juliett", "kilo lima", "mike", "november", "oscar"};
// evaluacion2: passages with a gap and the expected phrase (question 12 with
// a typographic apostrophe, U+2019).
std::string eval2Titulo(int n) { return "Placeholder passage " + std::to_string(n) + ": the phrase is __________ here."; }
constexpr std::array<const char*, kPreguntas> kEval2Respuestas{
    "placeholder phrase one", "placeholder two", "placeholder phrase three", "placeholder four",
    "placeholder phrase five", "placeholder six", "placeholder phrase seven", "placeholder eight",
    "placeholder phrase nine", "placeholder ten", "placeholder phrase eleven",
    "it\u2019s placeholder twelve", "placeholder phrase thirteen", "placeholder fourteen"};
// evaluacion3: gap sentences and alternatives A, B, C (the course's own
// texts hold typographic quotation marks and an acute accent for an
// apostrophe; the placeholders keep one of each).
std::string eval3Titulo(int n) { return "Placeholder \u2018sentence\u2019 " + std::to_string(n) + " ______."; }
std::vector<std::string> eval3Alternativas(int n) {
  std::string k = std::to_string(n);
  return {"placeholder " + k + "a", "placeholder\u00b4s " + k + "b", "\u2018placeholder\u2019 " + k + "c"};
}
// evaluacion4: statements to judge true or false.
std::string eval4Titulo(int n) { return "Placeholder statement " + std::to_string(n) + "."; }

// ---------------------------------------------------------------------------

AssessmentRow posttest() {
  AssessmentRow r;
  r.ruta = "POSTTEST/Polvane_Posttest2";
  r.rootClass = "Polvane_Posttest2";
  r.flujo = Flujo::Opciones;
  r.alternativas = 2;
  r.nombrepaso = "evaluacion";
  r.exitId = "pre2";
  r.dataFrame = 216;
  r.firstShow = 239;
  r.saveFrame = 987;
  r.summary = 997;
  r.review1 = 1004;
  r.review2 = 1005;
  r.resume = 1006;
  r.exitFrame = 1126;
  r.preguntas = framesPosttest();
  for (int n = 1; n <= kPreguntas; ++n) {
    r.titulos[n - 1] = posttestTitulo(n);
    r.respuestas[n - 1] = posttestAlternativas(n);
  }
  r.posicionCorrecta = kPosicionPosttest;
  return r;
}

AssessmentRow evaluacion1() {
  AssessmentRow r;
  r.ruta = "U4/evaluacion1";
  r.rootClass = "evaluacion1";
  r.flujo = Flujo::EscritoTodos;
  r.nombrepaso = "evaluacion1";
  r.exitId = "eval1";
  r.dataFrame = 249;
  r.firstShow = 277;
  r.answerScreen = 277;
  r.tally = 278;
  r.saveFrame = 291;
  r.summary = 301;
  r.review1 = 308;
  r.review2 = 309;
  r.resume = 310;
  r.exitFrame = 420;
  for (int n = 1; n <= kPreguntas; ++n) {
    r.titulos[n - 1] = "______________";
    r.respuestas[n - 1] = {kEval1Respuestas[n - 1]};
    r.escritas[n - 1] = r.respuestas[n - 1];
  }
  return r;
}

AssessmentRow evaluacion2() {
  AssessmentRow r;
  r.ruta = "U4/evaluacion2";
  r.rootClass = "evaluacion2";
  r.flujo = Flujo::EscritoPorPantalla;
  r.nombrepaso = "evaluacion2";
  r.exitId = "eval2";
  r.dataFrame = 204;
  r.firstShow = 227;
  r.saveFrame = 975;
  r.summary = 985;
  r.review1 = 992;
  r.review2 = 993;
  r.resume = 994;
  r.exitFrame = 1124;
  r.preguntas = framesEval2();
  for (int n = 1; n <= kPreguntas; ++n) {
    r.titulos[n - 1] = eval2Titulo(n);
    r.respuestas[n - 1] = {kEval2Respuestas[n - 1]};
    r.escritas[n - 1] = r.respuestas[n - 1];
  }
  // Question 2 also takes E in upper case after exactly one leading blank.
  r.extras[1] = {" " + upper(r.respuestas[1][0])};
  // Question 12 is written with the typographic apostrophe and with the plain one.
  std::string plain = r.respuestas[11][0];
  const std::string typographic = "\u2019";
  for (std::size_t at = plain.find(typographic); at != std::string::npos; at = plain.find(typographic)) {
    plain.replace(at, typographic.size(), "'");
  }
  r.escritas[11].push_back(plain);
  return r;
}

AssessmentRow evaluacion3() {
  AssessmentRow r;
  r.ruta = "U4/evaluacion3";
  r.rootClass = "evaluacion3";
  r.flujo = Flujo::Opciones;
  r.alternativas = 3;
  r.nombrepaso = "evaluacion3";
  r.exitId = "eval3";
  r.dataFrame = 204;
  r.firstShow = 227;
  r.saveFrame = 975;
  r.summary = 985;
  r.review1 = 992;
  r.review2 = 993;
  r.resume = 994;
  r.exitFrame = 1104;
  r.preguntas = kFramesEval34;
  for (int n = 1; n <= kPreguntas; ++n) {
    r.titulos[n - 1] = eval3Titulo(n);
    r.respuestas[n - 1] = eval3Alternativas(n);
  }
  r.posicionCorrecta = kPosicionEval3;
  return r;
}

AssessmentRow evaluacion4() {
  AssessmentRow r = evaluacion3();
  r.ruta = "U4/evaluacion4";
  r.rootClass = "evaluacion4";
  r.alternativas = 2;
  r.nombrepaso = "evaluacion4";
  r.exitId = "eval4";
  for (int n = 1; n <= kPreguntas; ++n) {
    r.titulos[n - 1] = eval4Titulo(n);
    r.respuestas[n - 1] = parVerdad(n);
  }
  // The same right positions as the posttest.
  r.posicionCorrecta = kPosicionPosttest;
  return r;
}

std::vector<AssessmentRow> makeRows() {
  std::vector<AssessmentRow> rows{posttest(), evaluacion1(), evaluacion2(), evaluacion3(), evaluacion4()};
  // The label "back" stands on the frame after the resume frame.
  for (AssessmentRow& r : rows) r.back = r.resume + 1;
  return rows;
}

}  // namespace

const std::string& AssessmentRow::esperada(int n) const {
  const auto& data = respuestas[static_cast<std::size_t>(n - 1)];
  if (flujo != Flujo::Opciones) return data.front();
  return data[static_cast<std::size_t>(posicionCorrecta[static_cast<std::size_t>(n - 1)])];
}

const std::vector<AssessmentRow>& assessmentRows() {
  static const std::vector<AssessmentRow> rows = makeRows();
  return rows;
}

const AssessmentRow* assessmentByRuta(std::string_view ruta) {
  for (const AssessmentRow& r : assessmentRows()) {
    if (r.ruta == ruta) return &r;
  }
  return nullptr;
}

}  // namespace content
