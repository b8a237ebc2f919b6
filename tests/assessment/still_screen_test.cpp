// A question screen that waits on the student, through the whole client
// against the platform simulator: its stopwatch runs on every frame, yet the
// screen counts no change of what is shown (so the window draws nothing),
// while the student's answer does.

#include "tests/shell/shell_fixture.h"

#include "assessment/evaluacion.h"
#include "content/assessments.h"
#include "runtime/display/display.h"
#include "shell/unit_menu.h"

namespace {

class StillQuestionScreen : public shelltest::ShellFixture {};

TEST_F(StillQuestionScreen, TheStopwatchRunsWithoutAChangeAndAnAnswerIsOne) {
  struct Row {
    const char* button;
    const char* ruta;
    const char* name;
    // The first screen that waits on the student.
    rt::Frame (*screen)(const content::AssessmentRow&);
    // The student's first move there.
    const char* answer;
    const char* typed;
  };
  const Row rows[] = {
      {"btn_posttest1", "POSTTEST/Polvane_Posttest2", "Polvane_Posttest2",
       [](const content::AssessmentRow& r) { return r.preguntas[0].show; }, "botonOpcionCorrecta", nullptr},
      {"btn_quiz1", "U4/evaluacion1", "evaluacion1", [](const content::AssessmentRow& r) { return r.answerScreen; },
       "respuesta1a", "a"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    client.reset();
    startClient();
    ASSERT_TRUE(drive().framesUntil([&] { return frame() == shell::kFrameLogin; }, 600));
    signIn("elena", "elena2024");
    ASSERT_TRUE(click("btn_unidad.btn_press"));
    ASSERT_TRUE(until([&] { return frame() == shell::kFrameMenuEnd && frameOf("animaMano1") != 1; }));
    ASSERT_TRUE(click(std::string(r.button) + ".btn_press"));
    const content::AssessmentRow& row = *content::assessmentByRuta(r.ruta);
    const std::string root = std::string("shell.loader.") + r.name;
    const rt::Frame screen = r.screen(row);
    ASSERT_TRUE(until([&] {
      rt::Clip* c = drive().clip(root);
      return c && c->currentFrame() == screen && !c->isPlaying();
    }));
    auto* run = drive().clip(root)->behaviour<assessment::EvaluacionSesion>();
    ASSERT_NE(run, nullptr);
    settle();

    // Two seconds of frames: the stopwatch moves on, nothing shown changes.
    const std::string started = run->v_cronometro;
    const std::uint64_t still = rt::changes::display();
    drive().frames(48);
    EXPECT_NE(run->v_cronometro, started);
    EXPECT_EQ(rt::changes::display(), still);

    const std::string answer = root + "." + r.answer;
    if (r.typed) {
      ASSERT_TRUE(drive().type(answer, r.typed));
    } else {
      ASSERT_TRUE(drive().click(answer));
    }
    drive().frames(1);
    EXPECT_NE(rt::changes::display(), still);
  }
}

}  // namespace
