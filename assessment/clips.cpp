// Binding of the assessments into the registry: the run on the root class of
// each assessment file, and the clips that the files place: answer buttons,
// summary and review buttons, the title clip, the review icons, the save
// pop-up with its retry button and countdown, and the resting clips.

#include "assessment/evaluacion.h"
#include "shell/shell.h"
#include "shell/shell_clips.h"

namespace assessment {

namespace {

using content::Flujo;
using content::kPreguntas;
using rt::Clip;
using rt::needsFrame;
using rt::needsInstanceAt;
using rt::needsLabel;

// A clip that wires its click handler `presionado` on itself when its first
// frame shows; wiring again replaces the same key, so it runs once per click.
rt::Binder selfWired(std::function<void(EvaluacionSesion&)> action) {
  // The action is copied into the binder, the frame script and the listener, since the caller
  // passes a temporary. The run is looked up at click time, and a click on a clip with no run
  // above it does nothing.
  return [action](Clip& clip, const rt::BindContext&) {
    clip.setFrameScript(1, [&clip, action] {
      clip.stop();
      clip.addListener(rt::Event::Click, "presionado", [&clip, action](const rt::PointerEvent&) {
        if (EvaluacionSesion* run = sesionOf(clip)) action(*run);
      });
    });
  };
}

// Rests on frame 1 and stops on its last frame after playing from frame 2.
void bindResting(Clip& clip, const rt::BindContext&) {
  clip.setFrameScript(1, [&clip] { clip.stop(); });
  // In a one-frame clip the last frame is frame 1, which already has its stop.
  if (clip.totalFrames() > 1) clip.setFrameScript(clip.totalFrames(), [&clip] { clip.stop(); });
}

// Gives null when there is no parent or it is not a Clip, so callers test the result before
// searching in it.
Clip* popupOf(Clip& inside) { return dynamic_cast<Clip*>(inside.parent()); }

void bindPopup(Clip& clip, const rt::BindContext&) {
  shell::stopOnEveryFrame(clip);
  // The close button is wired when frame 5 shows, because that is the frame where the content file
  // must place it.
  clip.setFrameScript(kPopupErrorFinal, [&clip] {
    clip.stop();
    if (auto* close = rt::findPath(clip, "cerrar_btn")) {
      close->addListener(rt::Event::Click, "closePopup", [&clip](const rt::PointerEvent&) {
        if (EvaluacionSesion* run = sesionOf(clip)) run->closePopup();
      });
    }
  });
}

// mc_btn_reintento: frame 1 takes the tap (reIntentos plays the countdown
// from its frame 2); frame 2 takes none.
void bindReintento(Clip& clip, const rt::BindContext&) {
  shell::stopOnEveryFrame(clip);
  clip.setFrameScript(1, [&clip] {
    clip.stop();
    if (auto* hit = rt::findPath(clip, "cerrar_btn")) {
      hit->addListener(rt::Event::Click, "reIntentos", [&clip](const rt::PointerEvent&) {
        // The button and the countdown are siblings inside the pop-up, so the way from one to the
        // other goes through their parent.
        Clip* popup = popupOf(clip);
        if (auto* cuenta = popup ? shell::instance<Clip>(*popup, "animacionReintentos") : nullptr) cuenta->gotoAndPlay(2);
      });
    }
  });
}

void bindCuenta(Clip& clip, const rt::BindContext&) {
  clip.setFrameScript(1, [&clip] { clip.stop(); });
  // As the countdown begins it sends the retry button to its frame 2, which takes no tap. Another
  // tap therefore cannot throw the countdown back to its beginning while it runs towards frame
  // 330.
  clip.setFrameScript(2, [&clip] {
    Clip* popup = popupOf(clip);
    if (auto* boton = popup ? shell::instance<Clip>(*popup, "mc_btn_reintento") : nullptr) boton->gotoAndStop(2);
  });
  clip.setFrameScript(kCuentaFinal, [&clip] {
    clip.stop();
    EvaluacionSesion* run = sesionOf(clip);
    // After the leave the countdown's end sends nothing.
    if (!run || run->dejada()) return;
    // The record goes out first and the pop-up closes after it. The countdown gets here only by
    // playing on from frame 2, since frame 1 holds it at rest.
    run->saveEvaluacion();
    run->closePopup();
  });
}

void bindTitulo(Clip& clip, const rt::BindContext&) {
  clip.setFrameScript(1, [&clip] {
    clip.stop();
    clip.addListener(rt::Event::Click, "titulo", [&clip](const rt::PointerEvent&) {
      if (EvaluacionSesion* run = sesionOf(clip)) run->tituloPresionado();
    });
  });
}

}  // namespace

// Lists what the run will look up by name, label or frame number, with the frame where each
// instance must be. A name changed in EvaluacionSesion has to change here too, or the list no
// longer describes what the run uses.
std::vector<rt::Addressed> evaluacionNeeds(const content::AssessmentRow& row) {
  std::vector<rt::Addressed> needs;
  needs.push_back(needsInstanceAt("btnUnload", 2));
  needs.push_back(needsInstanceAt("sonidoboton", row.summary));
  needs.push_back(needsInstanceAt("intru", row.dataFrame));
  needs.push_back(needsInstanceAt("popMensajes", row.saveFrame));
  needs.push_back(needsLabel("back"));
  for (rt::Frame f : {row.dataFrame, row.saveFrame, row.summary, row.review1, row.review2, row.resume, row.exitFrame}) {
    needs.push_back(needsFrame(f));
  }
  for (const char* name : {"respuestas_buenas_eval", "respuestas_malas_eval", "botontext"}) {
    needs.push_back(needsInstanceAt(name, row.summary));
  }
  for (int n = 1; n <= kPreguntas; ++n) {
    // The split matches paginaRevision: questions 1 to 7 on the first page, 8 to 14 on the second.
    // Question 9, for example, needs container_pregunta_09 at review2.
    const rt::Frame page = n <= 7 ? row.review1 : row.review2;
    const std::string nn = dosDigitos(n);
    for (const char* stem : {"container_pregunta_", "respuesta_plataforma_", "respuesta_usuario_", "icono_"}) {
      needs.push_back(needsInstanceAt(stem + nn, page));
    }
  }
  // Here all 14 fields share one answer screen and the tally is a single frame, so the list ends
  // early, without the per-question labels or "final".
  if (row.flujo == Flujo::EscritoTodos) {
    needs.push_back(needsInstanceAt("check_btn", row.answerScreen));
    needs.push_back(needsInstanceAt("mensajeVacio", row.answerScreen));
    for (int n = 1; n <= kPreguntas; ++n) needs.push_back(needsInstanceAt("respuesta" + std::to_string(n) + "a", row.answerScreen));
    needs.push_back(needsFrame(row.tally));
    return needs;
  }
  needs.push_back(needsLabel("final"));
  for (int n = 1; n <= kPreguntas; ++n) {
    const content::QuestionFrames& q = row.preguntas[static_cast<std::size_t>(n - 1)];
    needs.push_back(needsLabel(content::AssessmentRow::etiquetaBien(n)));
    needs.push_back(needsLabel(content::AssessmentRow::etiquetaMal(n)));
    // cuadroSalto jumps only to the question after the current one, so labels are needed from
    // question 2 on; question 1 is entered from the data frame.
    if (n > 1) needs.push_back(needsLabel(content::AssessmentRow::etiquetaPregunta(n)));
    if (row.flujo == Flujo::EscritoPorPantalla) {
      needs.push_back(needsInstanceAt("respuesta" + std::to_string(n) + "a", q.show));
      needs.push_back(needsInstanceAt("check" + std::to_string(n) + "_btn", q.show));
      needs.push_back(needsInstanceAt("mensajeVacio", q.show));
    } else {
      for (int k = 0; k < row.alternativas; ++k) {
        needs.push_back(needsInstanceAt(k == 0 ? "alternativaA" : k == 1 ? "alternativaB" : "alternativaC", q.show));
      }
      // The same class test stands in muestraPregunta, which writes the title only for this
      // assessment.
      if (row.rootClass == "Polvane_Posttest2") needs.push_back(needsInstanceAt("titulo_pregunta", q.show));
    }
  }
  return needs;
}

// Each row is one content file, and the clip classes are bound again for each file. The binder of
// the root class keeps a reference to its row, as does the run it attaches, so the table of rows
// must outlive both.
void registerAssessments(rt::BehaviourRegistry& registry) {
  for (const content::AssessmentRow& row : content::assessmentRows()) {
    const std::string file(row.ruta);
    registry.add(
        file, std::string(row.rootClass),
        [&row](Clip& root, const rt::BindContext& context) { root.attach<EvaluacionSesion>(root, row, context); },
        evaluacionNeeds(row));
    registry.add(file, kClaseTitulo, bindTitulo);
    if (row.flujo == Flujo::Opciones) {
      registry.add(file, kClaseBien, selfWired([](EvaluacionSesion& run) { run.presionadoCorrecta(); }));
      // The number is the position of the alternative in the question's list, so kClaseMal2 passes
      // 1 and records the text shown in alternativaB. The third class is bound only where there
      // are three alternatives.
      registry.add(file, kClaseMal1, selfWired([](EvaluacionSesion& run) { run.presionadoIncorrecta(0); }));
      registry.add(file, kClaseMal2, selfWired([](EvaluacionSesion& run) { run.presionadoIncorrecta(1); }));
      if (row.alternativas == 3) {
        registry.add(file, kClaseMal3, selfWired([](EvaluacionSesion& run) { run.presionadoIncorrecta(2); }));
      }
    }
    registry.add(file, kClaseContinuar, selfWired([](EvaluacionSesion& run) { run.botonContinuar(); }));
    registry.add(file, kClaseSiguiente, selfWired([](EvaluacionSesion& run) { run.botonSiguiente(); }));
    registry.add(file, kClaseAnterior, selfWired([](EvaluacionSesion& run) { run.botonAnterior(); }));
    // The retry button and its countdown belong to pop-up frame 4, the close button to frame 5.
    registry.add(file, kClasePopup, bindPopup,
                 {needsInstanceAt("mc_btn_reintento", kPopupReintento),
                  needsInstanceAt("animacionReintentos", kPopupReintento),
                  needsInstanceAt("cerrar_btn", kPopupErrorFinal)});
    registry.add(file, kClaseReintento, bindReintento, {needsInstanceAt("cerrar_btn", 1), needsFrame(2)});
    registry.add(file, kClaseCuenta, bindCuenta, {needsFrame(kCuentaFinal)});
    // paginaRevision sends the icon to frame 2 or 3, so the clip must reach frame 3 and hold
    // wherever it is put.
    registry.add(file, kClaseIcono, [](Clip& c, const rt::BindContext&) { shell::stopOnEveryFrame(c); },
                 {needsFrame(kIconoMal)});
    registry.add(file, kClaseCheck, [](Clip& c, const rt::BindContext&) { shell::stopOnEveryFrame(c); });
    // Frame 2 is required because the run starts these clips with gotoAndPlay(2).
    for (const char* resting : {kClaseSonido, kClaseIntru, kClaseVacio}) {
      registry.add(file, resting, bindResting, {needsFrame(2)});
    }
  }
}

}  // namespace assessment
