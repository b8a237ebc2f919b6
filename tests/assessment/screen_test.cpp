// Assessments through the whole client against the platform simulator: from
// the menu's button to the saved record and back to a menu whose board shows
// the module's new state.

#include "tests/shell/shell_fixture.h"

#include "assessment/evaluacion.h"
#include "shell/board.h"
#include "shell/unit_menu.h"

namespace {

using namespace std::chrono_literals;

// Takes a student through a typed evaluation and a posttest of option buttons, and checks both
// ends: what the clips show and what the simulator stored. A test enters the menu, clicks a button
// there, waits until the loaded clip stands still on a known frame, and answers with the help of
// the content row. Faults are queued in the simulator before the request they are to hit. A run
// ends back on the rebuilt menu.
class AssessmentScreens : public shelltest::ShellFixture {
 protected:
  bool built() { return frame() == shell::kFrameMenuEnd && frameOf("animaMano1") != 1; }
  void enterMenu(const std::string& user) {
    signIn(user, user + "2024");
    ASSERT_EQ(frame(), shell::kFrameMain);
    ASSERT_TRUE(click("btn_unidad.btn_press"));
    ASSERT_TRUE(until([&] { return built(); }));
  }
  rt::Clip* root(const std::string& name) { return drive().clip("shell.loader." + name); }
  // The clip is looked up again on each poll, since it does not exist until it has been loaded.
  // Asking for a stopped clip keeps a timeline that merely passes through frame f from counting.
  bool waitsOn(const std::string& name, int f) {
    return until([&] {
      rt::Clip* r = root(name);
      return r && r->currentFrame() == f && !r->isPlaying();
    });
  }
  sim::SimUser user(const std::string& name) { return *sim->data().userByName(name); }
};

TEST_F(AssessmentScreens, EvaluationOneFromItsButtonToTheSavedRecordAndTheNewBoard) {
  enterMenu("elena");
  EXPECT_EQ(frameOf("btn_quiz1"), shell::kEstadoDisponible);
  ASSERT_TRUE(click("btn_quiz1.btn_press"));
  const content::AssessmentRow& row = *content::assessmentByRuta("U4/evaluacion1");
  ASSERT_TRUE(waitsOn("evaluacion1", row.answerScreen));
  // The session lives with the loaded clip, so its last reads come while the summary still stands,
  // before the clicks that lead away.
  auto* run = root("evaluacion1")->behaviour<assessment::EvaluacionSesion>();
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->v_id_moduloAppEval, "4201");
  // Fields 1 to 13 get the expected answer and the 14th gets "wrong", which gives the 13 right and
  // 1 wrong checked further down.
  for (int n = 1; n <= 14; ++n) {
    ASSERT_TRUE(drive().type("shell.loader.evaluacion1.respuesta" + std::to_string(n) + "a",
                             n == 14 ? "wrong" : row.esperada(n)))
        << n;
  }
  ASSERT_TRUE(click("loader.evaluacion1.check_btn"));
  ASSERT_TRUE(waitsOn("evaluacion1", row.summary));
  EXPECT_EQ(textOf("loader.evaluacion1.respuestas_buenas_eval"), "13");

  // What the platform received: the record, then the time report.
  const sim::SimUser elena = user("elena");
  ASSERT_EQ(elena.evaluations.size(), 1u);
  const sim::SimEvaluation& e = elena.evaluations[0];
  EXPECT_EQ(e.moduleId, "4201");
  EXPECT_EQ(e.startDate, run->v_fecha_iniApp);
  EXPECT_EQ(e.startTime, run->v_hora_iniApp);
  EXPECT_EQ(e.questions, 14);
  EXPECT_EQ(e.right, 13);
  EXPECT_EQ(e.wrong, 1);
  ASSERT_EQ(e.answers.size(), 14u);
  // A row holds the number, the question's text, the expected answer, the given one and the
  // verdict. Answers count from 0, so index 13 is question 14.
  EXPECT_EQ(e.answers[0], (std::vector<std::string>{"1", "______________", row.esperada(1), row.esperada(1), "Correcta"}));
  EXPECT_EQ(e.answers[13], (std::vector<std::string>{"14", "______________", row.esperada(14), "wrong", "Incorrecta"}));
  const auto record = requestsOf("registraEvaluacion");
  ASSERT_EQ(record.size(), 1u);
  EXPECT_NE(record[0].body.find("<id_unidad_modulo>411</id_unidad_modulo>"), std::string::npos);
  ASSERT_FALSE(elena.times.empty());
  const sim::SimTimeReport& t = elena.times.back();
  EXPECT_EQ(t.moduleId, "4201");
  EXPECT_EQ(t.step, "1");
  EXPECT_EQ(t.stepName, "evaluacion1");
  EXPECT_EQ(t.seconds, run->Ttotal);

  // Through the review pages and back to a board that shows the result.
  ASSERT_TRUE(click("loader.evaluacion1.botonContinuar"));
  ASSERT_TRUE(waitsOn("evaluacion1", row.review1));
  EXPECT_EQ(frameOf("loader.evaluacion1.icono_01"), assessment::kIconoBien);
  ASSERT_TRUE(click("loader.evaluacion1.botonSiguiente"));
  EXPECT_EQ(frameOf("loader.evaluacion1.icono_14"), assessment::kIconoMal);
  EXPECT_EQ(textOf("loader.evaluacion1.respuesta_usuario_14"), "wrong");
  ASSERT_TRUE(click("loader.evaluacion1.botonSiguiente"));
  ASSERT_TRUE(until([&] { return built(); }));
  EXPECT_EQ(shell().paginasVistas.back(), "eval1");
  EXPECT_EQ(frameOf("btn_quiz1"), shell::kEstadoAprobado);
}

TEST_F(AssessmentScreens, PosttestSavedAfterADroppedRecordAndItsRetry) {
  enterMenu("elena");
  EXPECT_EQ(frameOf("btn_posttest1"), shell::kEstadoDisponible);
  ASSERT_TRUE(click("btn_posttest1.btn_press"));
  const content::AssessmentRow& row = *content::assessmentByRuta("POSTTEST/Polvane_Posttest2");
  const std::string name = "Polvane_Posttest2";
  // One drop is queued, so the first record is lost and the second gets through: two requests but
  // a single stored evaluation.
  sim->addFault({sim::Fault::Drop, "registraEvaluacion", 1});
  for (int n = 1; n <= 14; ++n) {
    // An answer moves the run on, so the loop waits for the question's own frame before it clicks.
    // Question 1 is preguntas[0].
    ASSERT_TRUE(waitsOn(name, row.preguntas[static_cast<std::size_t>(n - 1)].show)) << n;
    // Questions 1 to 9 take the right option and 10 to 14 a wrong one, hence 9 right. The wrong
    // button's number is 2 where posicionCorrecta is 0, and 1 otherwise.
    ASSERT_TRUE(click("loader." + name + (n <= 9 ? ".botonOpcionCorrecta" : ".botonOpcionIncorrecta" +
                                               std::to_string(row.posicionCorrecta[static_cast<std::size_t>(n - 1)] == 0 ? 2 : 1))));
  }
  ASSERT_TRUE(until([&] { return frameOf("loader." + name + ".popMensajes") == assessment::kPopupReintento; }));
  ASSERT_TRUE(click("loader." + name + ".popMensajes.mc_btn_reintento"));
  ASSERT_TRUE(waitsOn(name, row.summary));
  EXPECT_EQ(requestsOf("registraEvaluacion").size(), 2u);
  const sim::SimUser elena = user("elena");
  ASSERT_EQ(elena.evaluations.size(), 1u);
  EXPECT_EQ(elena.evaluations[0].moduleId, "4300");
  EXPECT_EQ(elena.evaluations[0].right, 9);
  EXPECT_EQ(elena.times.back().stepName, "evaluacion");

  // Leaving from the summary hands back with the posttest's id.
  ASSERT_TRUE(click("loader." + name + ".btnUnload"));
  ASSERT_TRUE(until([&] { return built(); }));
  EXPECT_EQ(shell().paginasVistas.back(), "pre2");
  EXPECT_EQ(frameOf("btn_posttest1"), shell::kEstadoAprobado);
}

// Leaving while the retry countdown runs ends it with its pop-up: whatever
// frame of the countdown the leave comes on, the platform receives nothing
// more of the run, neither the record again nor a time report.
class LeaveDuringCountdown : public AssessmentScreens, public ::testing::WithParamInterface<int> {};

TEST_P(LeaveDuringCountdown, SendsNothingAfterTheLeave) {
  const int framesOfCountdown = GetParam();
  enterMenu("elena");
  ASSERT_TRUE(click("btn_quiz1.btn_press"));
  const content::AssessmentRow& row = *content::assessmentByRuta("U4/evaluacion1");
  ASSERT_TRUE(waitsOn("evaluacion1", row.answerScreen));
  sim->addFault({sim::Fault::Drop, "registraEvaluacion", 1});
  for (int n = 1; n <= 14; ++n) {
    ASSERT_TRUE(drive().type("shell.loader.evaluacion1.respuesta" + std::to_string(n) + "a", row.esperada(n))) << n;
  }
  ASSERT_TRUE(click("loader.evaluacion1.check_btn"));
  const std::string popup = "loader.evaluacion1.popMensajes";
  ASSERT_TRUE(until([&] { return frameOf(popup) == assessment::kPopupReintento; }));
  // The dropped record is the one request so far, so the same count at the end means the retry
  // sent nothing.
  ASSERT_EQ(requestsOf("registraEvaluacion").size(), 1u);

  // The retry's countdown shows its frame 2 from the tap on; its frame 330 sends.
  ASSERT_TRUE(click(popup + ".mc_btn_reintento"));
  // The tap already shows frame 2, so one frame less is run: a parameter of 1 runs none and stays
  // on 2, while 328 runs 327 and reaches 329, the last frame before the send.
  drive().frames(framesOfCountdown - 1);
  ASSERT_EQ(frameOf(popup + ".animacionReintentos"), 1 + framesOfCountdown);
  ASSERT_TRUE(click("loader.evaluacion1.btnUnload"));
  ASSERT_TRUE(until([&] { return built(); }));
  EXPECT_EQ(shell().paginasVistas.back(), "eval1");
  // Outlasts what the countdown had left, 328 frames at the longest, so a countdown that survived
  // the leave would have sent by now.
  settle(400);
  EXPECT_EQ(requestsOf("registraEvaluacion").size(), 1u);
  EXPECT_TRUE(requestsOf("registraTiempo").empty());
  EXPECT_TRUE(user("elena").evaluations.empty());
}

// Covers the first frame of the countdown, two in between and the last before the send. GoogleTest
// wants names of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, LeaveDuringCountdown, ::testing::Values(1, 100, 250, 328),
                         [](const auto& info) { return "after_" + std::to_string(info.param) + "_frames"; });

}  // namespace
