// The runs on their own files: the question flows with one decision per
// question, the records and counts, the stopwatch and start stamp, the save
// with its failures and retries, the summary, the review pages and the exit.

#include <gtest/gtest.h>

#include "lesson/frame/step_report.h"
#include "platform/soap_reply.h"
#include "runtime/display/text_field.h"
#include "tests/assessment/run_bench.h"

namespace {

using assessment::kCorrecta;
using assessment::kIncorrecta;
using assesstest::okReply;
using assesstest::RunBench;
using assesstest::rowOf;

// The parameters of a request body, in order: name -> text.
std::vector<std::pair<std::string, std::string>> paramsOf(const std::string& body) {
  // A body that does not read as an envelope gives an empty list, so a comparison with expected
  // parameters fails instead of crashing. On a request, response() yields the operation element,
  // whose children are the parameters.
  std::vector<std::pair<std::string, std::string>> out;
  auto envelope = platform::SoapReply::read(body);
  if (!envelope) return out;
  const platform::ReplyCursor operation = envelope->response();
  for (std::size_t i = 0; i < operation.childCount(); ++i) {
    out.emplace_back(operation.child(i).name(), operation.child(i).text());
  }
  return out;
}

// Answers question n of a choice run by pressing alternative k.
void pressChoice(RunBench& b, int n, int k) {
  // These assertions return from the helper alone; the calling test carries on and fails at its
  // own next check.
  ASSERT_TRUE(b.waitsOn(b.q(n).show)) << "question " << n << " at " << b.frame();
  ASSERT_TRUE(b.click(b.boton(n, k))) << n;
}

// Pattern: the alternative pressed on question n (right one or a wrong one).
using Pattern = std::function<int(const content::AssessmentRow&, int)>;
int rightOne(const content::AssessmentRow& r, int n) { return r.posicionCorrecta[static_cast<std::size_t>(n - 1)]; }
// Picks a wrong alternative and varies it between questions. With three alternatives and the right
// one at 1, an even n gives (1 + 1) % 3 = 2 and an odd n gives (1 + 2) % 3 = 0. With two
// alternatives the step must be 1, because a step of 2 would come back to the right one.
int wrongOne(const content::AssessmentRow& r, int n) {
  int p = rightOne(r, n);
  return n % 2 == 0 || r.alternativas == 2 ? (p + 1) % r.alternativas : (p + 2) % r.alternativas;
}

// Plays three choice runs from first question to exit: all right, all wrong, and right up to
// question 5. The expected number of right answers in each row follows from its pattern, and the
// wrong count is 14 minus that.
TEST(ChoiceRun, EachPressDecidesOneQuestionAndTheRecordsTravelToTheReview) {
  const struct {
    const char* ruta;
    Pattern pick;
    int right;
  } cases[] = {
      {"POSTTEST/Polvane_Posttest2", rightOne, 14},
      {"U4/evaluacion3", wrongOne, 0},
      {"U4/evaluacion4", [](const content::AssessmentRow& r, int n) { return n <= 5 ? rightOne(r, n) : wrongOne(r, n); }, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ruta);
    RunBench b;
    b.load(rowOf(c.ruta));
    const content::AssessmentRow& row = *b.row;
    auto& run = b.run();
    for (int n = 1; n <= 14; ++n) {
      const auto i = static_cast<std::size_t>(n - 1);
      ASSERT_TRUE(b.waitsOn(b.q(n).show)) << n;
      // Waiting: the record holds the question, its text and its answer only.
      EXPECT_EQ(run.preguntas[i].v_id_pregunta, n);
      EXPECT_EQ(run.preguntas[i].v_titulo_pregunta, row.titulos[i]);
      EXPECT_EQ(run.preguntas[i].v_respuesta_plataforma, row.esperada(n));
      EXPECT_EQ(run.preguntas[i].v_valor_respuesta, "");
      EXPECT_EQ(run.nextBien, "bien" + std::to_string(n));
      // idx counts from 0 while the question numbers and the bien labels count from 1, so question
      // 1 has idx 0 and bien1.
      EXPECT_EQ(run.idx, n - 1);
      EXPECT_EQ(b.text("alternativaA"), row.respuestas[i][0]);
      EXPECT_EQ(b.text("alternativaB"), row.respuestas[i][1]);
      if (row.alternativas == 3) {
        EXPECT_EQ(b.text("alternativaC"), row.respuestas[i][2]);
      }
      if (row.rootClass == "Polvane_Posttest2") {
        EXPECT_EQ(b.text("titulo_pregunta"), row.titulos[i]);
      }
      const int k = c.pick(row, n);
      ASSERT_TRUE(b.click(b.boton(n, k)));
      EXPECT_EQ(b.frameOf("sonidoboton"), 2) << "the click sound starts with the press";
      EXPECT_EQ(b.drive.find("run." + b.boton(n, k)), nullptr) << "the screen's buttons leave with the press";
      const bool right = k == rightOne(row, n);
      EXPECT_EQ(run.preguntas[i].v_valor_respuesta, right ? kCorrecta : kIncorrecta);
      EXPECT_EQ(run.preguntas[i].v_respuesta_usuario, row.respuestas[i][static_cast<std::size_t>(k)]);
      // Two records differ here: v_respuesta_usuario keeps the pressed text either way, while
      // respuestaUsuario stays empty for a right answer.
      EXPECT_EQ(run.respuestaUsuario[i], right ? "" : row.respuestas[i][static_cast<std::size_t>(k)]);
      // The two counts add up to n after question n, so a press that counted twice or not at all
      // would show at once.
      EXPECT_EQ(run.v_respuestas_correctas + run.v_respuestas_incorrectas, n);
    }
    ASSERT_TRUE(b.waitsOn(row.saveFrame));
    EXPECT_EQ(run.v_total_respuestas_correctas, c.right);
    ASSERT_EQ(b.http.sent().size(), 1u);
    EXPECT_EQ(b.lastOperation(), "registraEvaluacion");
    // The index is the position in the list of sent requests: 0 is the evaluation record, 1 the
    // time report.
    b.http.reply(0, okReply("registraEvaluacion"));
    // The time report goes out after the record has been answered, and the summary waits for both
    // replies. Steps between the replies prove that the first one alone does not leave the save
    // frame.
    b.drive.frames(2);
    ASSERT_EQ(b.http.sent().size(), 2u);
    EXPECT_EQ(b.frame(), row.saveFrame) << "the record's reply alone does not move on";
    b.http.reply(1, okReply("registraTiempo"));
    ASSERT_TRUE(b.waitsOn(row.summary));
    EXPECT_EQ(b.text("respuestas_buenas_eval"), std::to_string(c.right));
    EXPECT_EQ(b.text("respuestas_malas_eval"), std::to_string(14 - c.right));
    EXPECT_EQ(b.text("botontext"), "Check your answers");
    ASSERT_TRUE(b.click("botonContinuar"));
    ASSERT_TRUE(b.waitsOn(row.review1, 20));
    for (int page = 1; page <= 2; ++page) {
      // Page 1 shows questions 1 to 7 and page 2 shows 8 to 14.
      for (int n = page == 1 ? 1 : 8; n < (page == 1 ? 8 : 15); ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        const std::string nn = assessment::dosDigitos(n);
        EXPECT_EQ(b.text("container_pregunta_" + nn), std::to_string(n) + ".- " + row.titulos[i]);
        EXPECT_EQ(b.text("respuesta_plataforma_" + nn), row.esperada(n));
        EXPECT_EQ(b.text("respuesta_usuario_" + nn), run.preguntas[i].v_respuesta_usuario);
        // The icon's frame 2 marks a right answer and frame 3 a wrong one.
        EXPECT_EQ(b.frameOf("icono_" + nn), run.preguntas[i].v_valor_respuesta == kCorrecta ? 2 : 3);
      }
      ASSERT_TRUE(b.click("botonSiguiente"));
      // On page 1 the test goes forward, back and forward again, to show that the first page is
      // filled anew on return. It ends on the second page, which the next pass of the loop
      // expects; there the same button leads to the resume frame.
      if (page == 1) {
        EXPECT_EQ(b.frame(), row.review2);
        ASSERT_TRUE(b.click("botonAnterior"));
        EXPECT_EQ(b.frame(), row.review1);
        EXPECT_EQ(b.text("container_pregunta_01"), "1.- " + row.titulos[0]);
        ASSERT_TRUE(b.click("botonSiguiente"));
      }
    }
    EXPECT_EQ(b.frame(), row.resume);
    // The limit is the distance between the two frames plus 2, so the timeline has to play
    // straight to the exit without a stop.
    ASSERT_TRUE(b.waitsOn(row.exitFrame, row.exitFrame - row.resume + 2));
    EXPECT_EQ(b.http.sent().size(), 2u);
  }
}

// Types an answer per screen and checks both the judgement and the recorded text. Nine of the
// fourteen entries are right (1, 2, 6 and 8 to 13) and five are wrong (3, 4, 5, 7 and 14), which
// gives the counts at the end.
TEST(TypedPerScreen, EmptyPressesWarnAndEachQuestionIsJudgedOnce) {
  RunBench b;
  b.load(rowOf("U4/evaluacion2"));
  const content::AssessmentRow& row = *b.row;
  auto& run = b.run();
  // Sets the field's text directly instead of going through key input. A missing field ends the
  // lambda but not the test.
  auto type = [&](int n, const std::string& text) {
    auto* field = dynamic_cast<rt::TextField*>(b.drive.find("run.respuesta" + std::to_string(n) + "a"));
    ASSERT_NE(field, nullptr) << n;
    field->setText(text);
  };
  // The entries below show that tolerance differs by question: a leading space passes on question
  // 2 but not on 7, and one trailing space passes on question 1 while two fail on 4.
  const std::string e2 = row.esperada(2), e12 = row.esperada(12);
  std::string upper1 = row.esperada(1);
  // The cast to unsigned char is needed because toupper is undefined for negative char values,
  // which bytes above 127 can be.
  for (char& ch : upper1) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  std::string upper2 = e2;
  for (char& ch : upper2) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  std::string plain12 = e12;
  // The typographic apostrophe takes 3 bytes in UTF-8, hence the length. The stored answer must
  // contain one, otherwise find gives npos and replace throws.
  plain12.replace(plain12.find("\u2019"), 3, "'");
  // What is typed on each screen, and whether it is right.
  const std::vector<std::pair<std::string, bool>> typed = {
      {upper1 + " ", true},   {" " + upper2, true},           {"   ", false},
      {row.esperada(4) + "  ", false}, {"Wrong Answer ", false}, {row.esperada(6), true},
      {" " + row.esperada(7), false}, {row.esperada(8), true},  {row.esperada(9), true},
      {row.esperada(10), true}, {row.esperada(11), true},       {plain12, true},
      {row.esperada(13), true}, {"x", false},
  };
  ASSERT_TRUE(b.waitsOn(b.q(1).show));
  EXPECT_EQ(b.drive.find("run.check2_btn"), nullptr) << "question 2's button is not on screen yet";
  for (int n = 1; n <= 14; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    ASSERT_TRUE(b.waitsOn(b.q(n).show)) << n;
    const std::string check = "check" + std::to_string(n) + "_btn";
    if (n == 1) {
      // The second press shows that the warning starts over. The three frames before it give the
      // clip time to leave frame 2, so finding it there again means a restart.
      for (int press = 0; press < 2; ++press) {
        b.drive.frames(3);
        ASSERT_TRUE(b.click(check));
        EXPECT_EQ(b.frameOf("mensajeVacio"), 2) << "the warning plays from its frame 2 each time";
        EXPECT_EQ(b.frame(), b.q(1).show);
      }
      // A press on an empty field is no decision: neither count moves and the question can still
      // be answered. Three blanks, as typed on question 3, are not empty and are judged wrong.
      EXPECT_EQ(run.v_respuestas_correctas + run.v_respuestas_incorrectas, 0);
      EXPECT_EQ(run.preguntas[0].v_valor_respuesta, "");
    }
    type(n, typed[i].first);
    ASSERT_TRUE(b.click(check));
    EXPECT_NE(b.frame(), b.q(n).show);
    if (n == 1) {
      // The right frame lies 14 frames after the show frame; the jump lands there.
      EXPECT_EQ(b.frame(), b.q(1).right);
    }
    // The jump happens with the press, but the record is checked a frame later, once the target
    // frame has been entered.
    b.drive.frames(1);
    EXPECT_EQ(run.preguntas[i].v_valor_respuesta, typed[i].second ? kCorrecta : kIncorrecta) << n;
    // A right answer is recorded as the stored text whatever the case or spacing typed, while a
    // wrong one is kept exactly as typed, so "Wrong Answer " retains its trailing space.
    EXPECT_EQ(run.preguntas[i].v_respuesta_usuario, typed[i].second ? row.esperada(n) : typed[i].first) << n;
  }
  ASSERT_TRUE(b.waitsOn(row.saveFrame));
  EXPECT_EQ(run.v_respuestas_correctas, 9);
  EXPECT_EQ(run.v_respuestas_incorrectas, 5);
  EXPECT_EQ(run.preguntas[11].v_respuesta_usuario, e12) << "recorded as stored, typographic apostrophe";
}

// In this assessment all fourteen gaps share one screen and one button. The press either warns
// about an empty gap and stays, or sets the verdicts; the counts and records follow on the way to
// the save frame.
TEST(TypedAllAtOnce, AnEmptyGapHoldsTheJudgeAndTheTallyRecordsAll) {
  RunBench b;
  b.load(rowOf("U4/evaluacion1"));
  const content::AssessmentRow& row = *b.row;
  auto& run = b.run();
  ASSERT_TRUE(b.waitsOn(row.answerScreen));
  auto field = [&](int n) { return dynamic_cast<rt::TextField*>(b.drive.find("run.respuesta" + std::to_string(n) + "a")); };
  // Tries an empty gap at the start, in the middle and at the end, so stopping the search too
  // early or too late would be noticed.
  for (int empty : {1, 7, 14}) {
    for (int n = 1; n <= 14; ++n) field(n)->setText(n == empty ? "" : "typed");
    ASSERT_TRUE(b.click("check_btn"));
    EXPECT_EQ(b.frameOf("mensajeVacio"), 2);
    EXPECT_EQ(b.frame(), row.answerScreen);
    // Looks at a gap that was filled: the second when the first is empty, otherwise the first. It
    // must have no verdict, because one empty gap holds back the judgement of the others too.
    EXPECT_EQ(run.veredictos[static_cast<std::size_t>(empty == 1 ? 1 : 0)], "");
    EXPECT_EQ(field(empty == 1 ? 2 : 1)->text(), "typed") << "gaps stay as typed";
    b.drive.frames(5);
  }
  for (int n = 1; n <= 14; ++n) {
    std::string e = row.esperada(n);
    // Questions 3, 6, 9 and 12 are typed in capitals with a trailing space and still count as
    // right. Only 5 and 11 are wrong, which gives 12 and 2.
    if (n % 3 == 0) {
      for (char& ch : e) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      e += " ";
    }
    field(n)->setText(n == 5 ? "Echo" : n == 11 ? "kilo  lima" : e);
  }
  ASSERT_TRUE(b.click("check_btn"));
  EXPECT_EQ(run.veredictos[0], "bien1");
  EXPECT_EQ(run.veredictos[4], "mal5");
  EXPECT_EQ(run.v_respuestas_correctas, 0) << "counts move at the tally";
  ASSERT_TRUE(b.waitsOn(row.saveFrame, 20));
  EXPECT_EQ(run.v_respuestas_correctas, 12);
  EXPECT_EQ(run.v_respuestas_incorrectas, 2);
  for (int n = 1; n <= 14; ++n) {
    const auto& r = run.preguntas[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(r.v_id_pregunta, n);
    // A gap has no question text of its own, so the record carries this line of underscores as its
    // title.
    EXPECT_EQ(r.v_titulo_pregunta, "______________");
    EXPECT_EQ(r.v_respuesta_plataforma, row.esperada(n));
  }
  EXPECT_EQ(run.preguntas[2].v_respuesta_usuario, row.esperada(3)) << "recorded in its written form";
  EXPECT_EQ(run.preguntas[4].v_respuesta_usuario, "Echo");
  // The double space survives, so a wrong answer is not normalised before it is recorded.
  EXPECT_EQ(run.preguntas[10].v_respuesta_usuario, "kilo  lima");
}

// Runs evaluacion4 right through to its save frame.
void toSave(RunBench& b) {
  // Returns with the root stopped on the save frame. Unless the client refused the start, the
  // evaluation record is then already sent as request 0 and still unanswered.
  b.load(rowOf("U4/evaluacion4"));
  for (int n = 1; n <= 14; ++n) pressChoice(b, n, rightOne(*b.row, n));
  ASSERT_TRUE(b.waitsOn(b.row->saveFrame));
}

TEST(Save, StampStopwatchAndTheTwoRequestsCarryTheRunsValues) {
  RunBench b;
  // Starting at 1500 ms makes the rounding visible: the run begins shortly after that and Tini is
  // 2, where cutting off the fraction would give 1. The clock must be set before load, which
  // starts the run.
  b.clock.set(1500);
  toSave(b);
  auto& run = b.run();
  EXPECT_EQ(run.Tini, 2);
  // The stamp comes from the bench's calendar, day first and padded to two digits: hour 21, minute
  // 5, second 3 becomes 21:05:03.
  EXPECT_EQ(run.v_fecha_iniApp, "05-03-2026");
  EXPECT_EQ(run.v_hora_iniApp, "21:05:03");
  // The stopwatch text is one frame behind the clock at this point, so a frame's time is taken
  // off. The division is integral: 1000 / 24 is 41 ms.
  const std::uint64_t ran = b.clock.millis() - run.lastTime;
  EXPECT_EQ(run.v_cronometro, assessment::cronometroText(static_cast<std::uint32_t>(ran - 1000 / 24))) << ran;
  EXPECT_EQ(run.Tfin, lesson::wholeSeconds(b.clock.millis()));
  const auto record = paramsOf(b.http.sent()[0].body);
  ASSERT_EQ(record.size(), 1u);
  EXPECT_EQ(record[0].first, "datos");
  // The whole record travels inside the single parameter datos, so its fields are looked for in
  // the raw body, where their order and spacing count too.
  const std::string& body = b.http.sent()[0].body;
  EXPECT_NE(body.find("<id_unidad>4</id_unidad>\n          <id_modulo>4201</id_modulo>\n          <id_unidad_modulo>411"),
            std::string::npos);
  EXPECT_NE(body.find("total_preguntas=\"14\" total_respuestas_correctas=\"14\" total_respuestas_incorrectas=\"0\" "
                      "tiempo_total=\"" + run.v_cronometro + "\""),
            std::string::npos);
  EXPECT_EQ(b.http.sent()[0].url, assesstest::kUrl);
  b.http.reply(0, okReply("registraEvaluacion"));
  b.drive.frames(1);
  ASSERT_EQ(b.http.sent().size(), 2u);
  // The comparison covers order as well as values, so the time report must list its seven
  // parameters in this sequence.
  const std::vector<std::pair<std::string, std::string>> time = {
      {"usuario_id", "1005"}, {"curso", "301"}, {"id_modulo", "4201"}, {"id_unidad", "4"},
      {"paso", "1"},          {"nombre_paso", "evaluacion4"}, {"Ttotal", run.Ttotal}};
  EXPECT_EQ(paramsOf(b.http.sent()[1].body), time);
  // Ttotal is the difference of two values already in whole seconds, sent as text.
  EXPECT_EQ(run.Ttotal, std::to_string(run.Tfin - run.Tini));
}

// One save script: the outcome of each send in turn and what follows.
// Fault: a fault element in no namespace (a name only); SoapFault: a SOAP
// Fault with status 200; Header: the platform's yes after an empty SOAP
// header; Bare: a body whose response element is empty; Refused: the start
// was refused, nothing went out.
enum class Out { Ok, Fail, Unreadable, Fault, SoapFault, Header, Bare, Refused };

// Failures of the record and of the time report share one count, which a success in between does
// not reset. In the third case the record fails twice, the time report makes it three and the next
// record failure is the fourth, so frame 5 appears. A retry starts from the record again even if
// only the time report failed. An unreadable reply goes to frame 5 at once, without a retry.
TEST(Save, FailuresCountTogetherRetriesResendTheRecordAndTheFourthGivesUp) {
  struct Step {
    Out out;
    const char* op;     // the request this outcome answers
    // Frame 1 is the pop-up at rest, 4 offers the retry and 5 is the final message with a close
    // button.
    rt::Frame popup;    // the pop-up's frame after it
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
    bool summary;
    unsigned refusedStarts = 0;  // the first sends the client refuses to start
  } cases[] = {
      {"record fails four times",
       {{Out::Fail, "registraEvaluacion", 4}, {Out::Fail, "registraEvaluacion", 4},
        {Out::Fail, "registraEvaluacion", 4}, {Out::Fail, "registraEvaluacion", 5}},
       false},
      {"time report fails once",
       {{Out::Ok, "registraEvaluacion", 1}, {Out::Fail, "registraTiempo", 4}, {Out::Ok, "registraEvaluacion", 1},
        {Out::Ok, "registraTiempo", 1}},
       true},
      {"record twice, then the time report, then the record",
       {{Out::Fail, "registraEvaluacion", 4}, {Out::Fail, "registraEvaluacion", 4}, {Out::Ok, "registraEvaluacion", 1},
        {Out::Fail, "registraTiempo", 4}, {Out::Fail, "registraEvaluacion", 5}},
       false},
      {"unreadable record reply", {{Out::Unreadable, "registraEvaluacion", 5}}, false},
      {"a fault and an empty response count as readable",
       {{Out::Fault, "registraEvaluacion", 1}, {Out::Bare, "registraTiempo", 1}},
       true},
      {"unreadable time report reply", {{Out::Ok, "registraEvaluacion", 1}, {Out::Unreadable, "registraTiempo", 5}}, false},
      {"a SOAP fault with status 200 is a failure of the record, then of the time report",
       {{Out::SoapFault, "registraEvaluacion", 4}, {Out::Ok, "registraEvaluacion", 1},
        {Out::SoapFault, "registraTiempo", 4}, {Out::Ok, "registraEvaluacion", 1}, {Out::Ok, "registraTiempo", 1}},
       true},
      {"a refused start counts as a failure", {{Out::Refused, "registraEvaluacion", 4}, {Out::Ok, "registraEvaluacion", 1},
        {Out::Ok, "registraTiempo", 1}}, true, 1},
      {"the stored record goes on past an empty SOAP header",
       {{Out::Header, "registraEvaluacion", 1}, {Out::Header, "registraTiempo", 1}},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunBench b;
    // This must precede toSave, because the first record is started while that helper runs.
    b.http.refuseStarts(c.refusedStarts);
    toSave(b);
    auto& run = b.run();
    // Collects the stopwatch part of each record sent, to compare them after the steps.
    std::vector<std::string> cronos;
    std::size_t sent = 0;
    for (const Step& s : c.steps) {
      // A refused start leaves no entry in the sent list, so the counter stays and the next step
      // expects its request at the same index.
      if (s.out == Out::Refused) {
        EXPECT_EQ(b.http.sent().size(), sent) << "nothing went out";
      } else {
        ASSERT_EQ(b.http.sent().size(), sent + 1);
        EXPECT_EQ(b.lastOperation(), s.op);
        const std::string& body = b.http.sent()[sent].body;
        if (std::string(s.op) == "registraEvaluacion") {
          // Cuts 24 characters, of which the first 14 are the attribute name, the equals sign and
          // the quote. The rest is the start of the time, so comparing two cuts as strings
          // compares their times.
          cronos.push_back(body.substr(body.find("tiempo_total=\""), 24));
        } else {
          // Ttotal is the seventh and last parameter of the time report.
          EXPECT_EQ(paramsOf(body)[6].second, run.Ttotal);
          EXPECT_EQ(b.http.sent()[sent].headers.size(), 2u) << "each header once";
        }
        if (s.out == Out::Ok) b.http.reply(sent, okReply(s.op));
        if (s.out == Out::Fail) b.http.failTransfer(sent);
        if (s.out == Out::Unreadable) b.http.reply(sent, "<Envelope><Header/></Envelope>");
        // A fault outside the SOAP namespace passes as a readable answer and the run goes on to
        // the time report, whereas the SOAP fault further down counts as a failure.
        if (s.out == Out::Fault) {
          b.http.reply(sent, "<Envelope><Body><Fault><faultcode>Server</faultcode></Fault></Body></Envelope>");
        }
        if (s.out == Out::SoapFault) {
          b.http.reply(sent, "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                             "<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>"
                             "<faultstring>Operation failed</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body>"
                             "</SOAP-ENV:Envelope>");
        }
        if (s.out == Out::Header) {
          b.http.reply(sent, "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Header/><s:Body>"
                             "<ns1:" + std::string(s.op) + "Response xmlns:ns1=\"urn:wssJox\"><return>1</return></ns1:" +
                             s.op + "Response></s:Body></s:Envelope>");
        }
        // The element name is that of the time report, so this outcome suits steps that answer
        // registraTiempo.
        if (s.out == Out::Bare) b.http.reply(sent, "<Envelope><Body><registraTiempoResponse/></Body></Envelope>");
        ++sent;
      }
      // The outcome arrives through the loop's poller, so a frame has to pass before the pop-up
      // can react.
      b.drive.frames(1);
      EXPECT_EQ(b.frameOf("popMensajes"), s.popup);
      if (s.popup == 4) {
        EXPECT_EQ(b.frameOf("popMensajes.mc_btn_reintento"), 1);
        EXPECT_EQ(b.frameOf("popMensajes.animacionReintentos"), 1);
        // Thirty idle frames show that the retry waits for a click and does not start by itself.
        b.drive.frames(30);
        EXPECT_EQ(b.http.sent().size(), sent) << "nothing is sent until the retry";
        ASSERT_TRUE(b.click("popMensajes.mc_btn_reintento"));
        b.drive.frames(1);
        EXPECT_EQ(b.frameOf("popMensajes.mc_btn_reintento"), 2);
        // The countdown is pinned to the frame: 1 + 326 + 1 = 328 frames after the click the
        // record goes out, and not a frame sooner.
        b.drive.frames(326);
        EXPECT_EQ(b.http.sent().size(), sent) << "no transfer while the countdown runs";
        b.drive.frames(1);
        EXPECT_EQ(b.http.sent().size(), sent + 1) << "frame 330 sends the record again";
        EXPECT_EQ(b.frameOf("popMensajes"), 1);
      }
    }
    if (c.summary) {
      EXPECT_TRUE(b.waitsOn(b.row->summary, 20));
    } else {
      // Without a summary the run stays on the save frame. The extra frames show that no late
      // request follows, and closing the message must still leave a way out through btnUnload.
      b.drive.frames(40);
      EXPECT_EQ(b.frame(), b.row->saveFrame);
      EXPECT_EQ(b.http.sent().size(), sent) << "nothing more is sent";
      if (b.frameOf("popMensajes") == 5) {
        ASSERT_TRUE(b.click("popMensajes.cerrar_btn"));
        EXPECT_EQ(b.frameOf("popMensajes"), 1);
        ASSERT_TRUE(b.click("btnUnload"));
        EXPECT_TRUE(b.waitsOn(b.row->exitFrame, 200));
      }
    }
    // Every retry takes a fresh reading of the stopwatch, so each record must carry a later time
    // than the one before it.
    for (std::size_t i = 1; i < cronos.size(); ++i) EXPECT_GT(cronos[i], cronos[i - 1]) << "the stopwatch runs on";
  }
}

// Leaving cancels the transfer at the click itself, before another frame runs. With its outcome
// dropped, neither a pop-up nor the time report may appear on the way to the exit.
TEST(Leaving, LeavingWhileTheRecordIsUnderWayAbandonsItsOutcome) {
  RunBench b;
  toSave(b);
  ASSERT_TRUE(b.http.isLive(0));
  ASSERT_TRUE(b.click("btnUnload"));
  EXPECT_FALSE(b.http.isLive(0));
  ASSERT_TRUE(b.waitsOn(b.row->exitFrame, 200));
  EXPECT_EQ(b.frameOf("popMensajes"), 1);
  EXPECT_EQ(b.http.sent().size(), 1u) << "no time report follows";
}

TEST(Leaving, TheLeaveButtonReachesTheExitFromAnyStateWithoutSending) {
  // The value 10 leaves during the opening frames, while the root still plays; 0 selects the other
  // case, leaving on question 3 after two answers.
  for (rt::Frame at : {10, 0}) {
    RunBench b;
    b.load(rowOf("U4/evaluacion3"));
    if (at) {
      b.drive.frames(at);
      ASSERT_TRUE(b.click("tituloEvaluacion"));
      EXPECT_EQ(b.frameOf("intru"), 2);
      EXPECT_TRUE(b.root->isPlaying()) << "the title only plays the instructions";
    } else {
      pressChoice(b, 1, 0);
      pressChoice(b, 2, 1);
      ASSERT_TRUE(b.waitsOn(b.q(3).show));
    }
    ASSERT_TRUE(b.click("btnUnload"));
    // The click jumps straight to the back frame, and the timeline plays from there to the exit.
    // An unfinished run sends neither a record nor a time report.
    EXPECT_EQ(b.frame(), b.row->back);
    ASSERT_TRUE(b.waitsOn(b.row->exitFrame, 200));
    EXPECT_TRUE(b.http.sent().empty());
  }
}

}  // namespace
