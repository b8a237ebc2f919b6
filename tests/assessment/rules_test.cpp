// The assessments' rules as tables: the stopwatch text, the start stamp, the
// accepted forms of the typed questions, the request text of the record and
// the answer data of the five assessments.

#include <gtest/gtest.h>

#include <algorithm>

#include "assessment/evaluacion.h"
#include "platform/soap_envelope.h"

namespace {

using assessment::cronometroText;

// Each part drops its remainder, so 59999 ms is still 00:00:59. Hours wrap as minutes do:
// 215999999 ms gives 59:59:59, and 216000000 ms, sixty hours, starts again at 00:00:00.
TEST(Cronometro, TruncatesEachPartAndWrapsAfterSixtyHours) {
  const struct {
    std::uint32_t ms;
    const char* text;
  } cases[] = {
      {0, "00:00:00"},          {999, "00:00:00"},        {1000, "00:00:01"},
      {59999, "00:00:59"},      {60000, "00:01:00"},      {3599999, "00:59:59"},
      {3600000, "01:00:00"},    {35999999, "09:59:59"},   {215999999, "59:59:59"},
      {216000000, "00:00:00"},  {216000000u + 61001u, "00:01:01"},
  };
  for (const auto& c : cases) EXPECT_EQ(cronometroText(c.ms), c.text) << c.ms;
}

TEST(SelloInicio, TwoDigitPartsAndTheFullYear) {
  // The date goes in as year, month, day and comes out as day, month, year: {2026, 3, 5} must read
  // 05-03-2026. Day and month differ in every row, so a swap of the two shows.
  const struct {
    rt::DateTime when;
    const char* fecha;
    const char* hora;
  } cases[] = {
      {{2026, 3, 5, 21, 5, 3}, "05-03-2026", "21:05:03"},
      {{2027, 12, 1, 9, 0, 0}, "01-12-2027", "09:00:00"},
      {{2026, 10, 31, 0, 59, 59}, "31-10-2026", "00:59:59"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(assessment::fechaText(c.when), c.fecha);
    EXPECT_EQ(assessment::horaText(c.when), c.hora);
  }
  EXPECT_EQ(assessment::dosDigitos(9), "09");
  EXPECT_EQ(assessment::dosDigitos(14), "14");
}

// The typed texts are built from the stored answers, so the test follows the content when an
// answer changes. It still needs a space in question 11 of evaluacion1 and a typographic
// apostrophe in question 12 of evaluacion2.
TEST(FormasEscritas, FourFormsExactlyAndTheExtraForms) {
  const auto& e1 = *content::assessmentByRuta("U4/evaluacion1");
  const auto& e2 = *content::assessmentByRuta("U4/evaluacion2");
  const std::string w = e1.esperada(1);
  const std::string two = e1.esperada(11);
  // Without a space, the replace below would get npos as its position and throw, so the test stops
  // here first.
  ASSERT_NE(two.find(' '), std::string::npos);
  std::string upper = w;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  std::string capital = w;
  capital[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capital[0])));
  std::string twoDoubled = two;
  twoDoubled.replace(two.find(' '), 1, "  ");
  const std::string p2 = e2.esperada(2);
  std::string p2upper = p2;
  std::transform(p2upper.begin(), p2upper.end(), p2upper.begin(), [](unsigned char c) { return std::toupper(c); });
  const std::string p12 = e2.esperada(12);
  std::string p12plain = p12;
  // U+2019 takes three bytes in UTF-8, so three bytes give way to the one-byte straight
  // apostrophe.
  p12plain.replace(p12plain.find("\u2019"), 3, "'");
  std::string p12upperPlain = p12plain;
  std::transform(p12upperPlain.begin(), p12upperPlain.end(), p12upperPlain.begin(),
                 [](unsigned char c) { return std::toupper(c); });

  // The four common forms are the stored answer and its upper case, each with or without one
  // trailing blank. A capital initial, a leading blank or a second trailing blank fails. Question
  // 2 of evaluacion2 adds one form, a leading blank before the upper case, and that form takes no
  // trailing blank.
  const struct {
    const content::AssessmentRow* row;
    int n;
    std::string text;
    bool accepted;
  } cases[] = {
      {&e1, 1, w, true},          {&e1, 1, w + " ", true},       {&e1, 1, upper, true},
      {&e1, 1, upper + " ", true}, {&e1, 1, capital, false},     {&e1, 1, " " + w, false},
      {&e1, 1, w + "  ", false},   {&e1, 1, "", false},          {&e1, 11, two, true},
      {&e1, 11, twoDoubled, false}, {&e2, 2, " " + p2upper, true}, {&e2, 2, " " + p2upper + " ", false},
      {&e2, 2, " " + p2, false},   {&e2, 12, p12, true},         {&e2, 12, p12plain + " ", true},
      {&e2, 12, p12upperPlain, true}, {&e2, 1, "   ", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(assessment::aceptaPregunta(*c.row, c.n, c.text), c.accepted) << c.n << " [" << c.text << "]";
  }
  // Five is the four common forms plus the one with a leading blank. Eight matches the four forms
  // written once with each apostrophe; the table tries three of those.
  EXPECT_EQ(assessment::formasPregunta(e2, 2).size(), 5u);
  EXPECT_EQ(assessment::formasPregunta(e2, 12).size(), 8u);
  EXPECT_EQ(assessment::formasPregunta(e1, 5).size(), 4u);
}

TEST(RegistroEvaluacion, DatosCarriesMarkupInItsOrderWithCleanedValues) {
  assessment::RegistroEvaluacion r;
  r.usuario_id = "1005";
  r.curso = "301";
  r.id_unidad = "4";
  r.id_modulo = "4201";
  r.id_unidad_modulo = "411";
  r.fecha_ini = "05-03-2026";
  r.hora_ini = "21:05:03";
  r.correctas = 13;
  r.incorrectas = 1;
  r.tiempo_total = "00:02:07";
  // The filler makes up the fourteen questions the body must carry; the next two lines overwrite
  // the entries whose cleaning is checked.
  for (int n = 1; n <= 14; ++n) r.preguntas[static_cast<std::size_t>(n - 1)] = {n, "T", "x", "x", "Correcta"};
  // The ampersand must come out escaped, and the two trailing blanks of the user's answer must be
  // dropped.
  r.preguntas[0] = {1, "A & B", "fish", "fish  ", "Correcta"};
  // An answer of blanks alone trims to nothing and is written as a self-closed element.
  r.preguntas[1] = {2, "<gap>", "cat", "   ", "Incorrecta"};
  const std::string body = platform::writeEnvelope(assessment::kRegistraEvaluacion, assessment::registraEvaluacionParams(r));

  const std::string head =
      "      <datos xsi:type=\"xsd:string\">\n"
      "        <datos_usuario>\n"
      "          <usuario_id>1005</usuario_id>\n"
      "          <curso>301</curso>\n"
      "          <id_unidad>4</id_unidad>\n"
      "          <id_modulo>4201</id_modulo>\n"
      "          <id_unidad_modulo>411</id_unidad_modulo>\n"
      "          <fecha_ini>05-03-2026</fecha_ini>\n"
      "          <hora_ini>21:05:03</hora_ini>\n"
      "        </datos_usuario>\n"
      "        <preguntas total_preguntas=\"14\" total_respuestas_correctas=\"13\" total_respuestas_incorrectas=\"1\" "
      "tiempo_total=\"00:02:07\">\n"
      "          <pregunta>\n"
      "            <id_pregunta>1</id_pregunta>\n"
      "            <titulo_pregunta>A &amp; B</titulo_pregunta>\n"
      "            <respuesta_plataforma>fish</respuesta_plataforma>\n"
      "            <respuesta_usuario>fish</respuesta_usuario>\n"
      "            <valor_respuesta>Correcta</valor_respuesta>\n"
      "          </pregunta>\n"
      "          <pregunta>\n"
      "            <id_pregunta>2</id_pregunta>\n"
      "            <titulo_pregunta>&lt;gap&gt;</titulo_pregunta>\n"
      "            <respuesta_plataforma>cat</respuesta_plataforma>\n"
      "            <respuesta_usuario/>\n";
  EXPECT_NE(body.find(head), std::string::npos) << body;
  // The search starts ten characters into the datos tag, already inside its own xsi:type, so a hit
  // can come only from text after it.
  EXPECT_EQ(body.find("xsi:type", body.find("<datos ") + 10), std::string::npos) << "nothing inside datos is typed";
  std::size_t preguntas = 0;
  // The closing bracket in the pattern keeps the preguntas wrapper out of the count.
  for (std::size_t at = body.find("<pregunta>"); at != std::string::npos; at = body.find("<pregunta>", at + 1)) ++preguntas;
  EXPECT_EQ(preguntas, 14u);
  EXPECT_TRUE(body.ends_with("</soapenv:Envelope>"));
}

TEST(AnswerData, RightPositionsPairsAndExpectedAnswers) {
  const auto& post = *content::assessmentByRuta("POSTTEST/Polvane_Posttest2");
  const auto& e3 = *content::assessmentByRuta("U4/evaluacion3");
  const auto& e4 = *content::assessmentByRuta("U4/evaluacion4");
  EXPECT_EQ(post.posicionCorrecta, e4.posicionCorrecta);
  for (int n = 1; n <= 14; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    const bool trueFirst = n == 4 || n == 6 || n == 8;
    EXPECT_EQ(e4.respuestas[i], (std::vector<std::string>{trueFirst ? "TRUE" : "FALSE", trueFirst ? "FALSE" : "TRUE"}));
    EXPECT_EQ(e3.respuestas[i].size(), 3u);
    EXPECT_EQ(post.respuestas[i].size(), 2u);
    EXPECT_EQ(post.preguntas[i].show, e3.preguntas[i].show + 12);
  }
  // Question 1 of evaluacion4 is right at B: "TRUE".
  EXPECT_EQ(e4.esperada(1), "TRUE");
  // Question 4 lists TRUE first and question 2 lists FALSE first, so both are right at A, position
  // 0.
  EXPECT_EQ(e4.esperada(4), "TRUE");
  EXPECT_EQ(e4.esperada(2), "FALSE");
}

}  // namespace
