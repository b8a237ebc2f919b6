/*
 * Builds the XML of one assessment as a single string. writeRoot lays the row's frames, labels and
 * members out on the root timeline, and writeSymbols then defines the classes those members use.
 * The two meet only through the class constants, so a class placed by one must be defined by the
 * other. The row decides the frames and which of three question layouts is written, while the
 * shared symbols are the same for each row. Names and extra attributes are pasted in as given;
 * text and caption values passed to the helpers are escaped.
 */
#include "tools/gen-assessments/assessment_xml.h"

#include <sstream>

#include "assessment/evaluacion.h"
#include "platform/xml_writer.h"

namespace genassess {

namespace {

using content::Flujo;
using content::kPreguntas;

// Text for an attribute (or element) value: the platform's XML escaping.
std::string esc(std::string_view text) {
  std::string out;
  platform::appendEscapedAttribute(out, text);
  return out;
}

// Collects the output. The static helpers return attribute text that begins with a space, so they
// can be chained straight after another attribute.
struct Writer {
  std::ostringstream out;

  void line(const std::string& s) { out << "    " << s << "\n"; }
  void label(const std::string& name, rt::Frame f) {
    line("<label name=\"" + name + "\" frame=\"" + std::to_string(f) + "\"/>");
  }
  static std::string span(rt::Frame first, rt::Frame last) {
    return " first=\"" + std::to_string(first) + "\" last=\"" + std::to_string(last) + "\"";
  }
  static std::string box(int x, int y, int w, int h) {
    return " x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" w=\"" + std::to_string(w) + "\" h=\"" +
           std::to_string(h) + "\"";
  }
  // No width or height is written for a clip. `extra` goes in unchanged, so it must begin with a
  // space and already be valid XML.
  void clip(const std::string& name, const char* cls, rt::Frame first, rt::Frame last, int x, int y,
            const std::string& extra = {}) {
    line("<place name=\"" + name + "\" class=\"" + cls + "\"" + span(first, last) + " x=\"" + std::to_string(x) +
         "\" y=\"" + std::to_string(y) + "\"" + extra + "/>");
  }
  void text(const std::string& name, rt::Frame first, rt::Frame last, int x, int y, int w, int h,
            const std::string& value = {}, const std::string& extra = {}) {
    // An empty value leaves the text attribute out altogether instead of writing an empty one.
    line("<place name=\"" + name + "\" kind=\"text\"" + span(first, last) + box(x, y, w, h) + " size=\"16\"" +
         (value.empty() ? std::string() : " text=\"" + esc(value) + "\"") + extra + "/>");
  }
  void input(const std::string& name, rt::Frame first, rt::Frame last, int x, int y, int w) {
    line("<place name=\"" + name + "\" kind=\"text\"" + span(first, last) + box(x, y, w, 32) +
         " input=\"1\" size=\"18\" border=\"1\" background=\"#FFFFFF\" maxChars=\"60\"/>");
  }
  void caption(const std::string& name, rt::Frame first, rt::Frame last, int x, int y, int w, int h,
               const std::string& value, const char* fill = "#F4F1E8") {
    line("<place name=\"" + name + "\" kind=\"box\"" + span(first, last) + box(x, y, w, h) + " fill=\"" + fill +
         "\" caption=\"" + esc(value) + "\" size=\"16\"/>");
  }
};

// Indexed by the alternative's row, so a row of the table may have at most three alternatives.
const char* const kLetras[] = {"A", "B", "C"};

// Writes the root timeline. Many spans end one frame before the next state begins, so the row's
// frames must rise in the order of the states: dataFrame after 3, then the questions, saveFrame,
// summary and the rest up to exitFrame.
void writeRoot(Writer& w, const content::AssessmentRow& row) {
  const rt::Frame end = row.exitFrame;
  // Members that belong to the questions end here, so none of them is left on the saving frame.
  const rt::Frame questionsEnd = row.saveFrame - 1;
  w.out << "  <symbol class=\"" << row.rootClass << "\" frames=\"" << end << "\">\n";
  // The layout with all answers on one screen has no frames per question, so it gets neither the
  // question labels nor "final".
  if (row.flujo != Flujo::EscritoTodos) {
    for (int n = 1; n <= kPreguntas; ++n) {
      const content::QuestionFrames& q = row.preguntas[static_cast<std::size_t>(n - 1)];
      // Question 1 gets no entry label; its right and wrong labels are written like the others.
      if (n > 1) w.label(content::AssessmentRow::etiquetaPregunta(n), q.entry);
      w.label(content::AssessmentRow::etiquetaBien(n), q.right);
      w.label(content::AssessmentRow::etiquetaMal(n), q.wrong);
    }
    // "final" is the frame right after the last question's wrong frame: if that is 80, the label
    // stands on 81.
    w.label("final", row.preguntas.back().wrong + 1);
  }
  w.label("back", row.back);

  // Art behind everything: the page and, per state, a heading.
  w.caption("fondo", 1, end, 0, 0, 1024, 600, "", "#E8EEF2");
  w.caption("arte_intro", 3, row.dataFrame - 1, 212, 220, 600, 120,
            "Placeholder intro art: " + std::string(row.rootClass));
  w.caption("arte_guardar", row.saveFrame, row.summary - 1, 312, 260, 400, 60, "Guardando resultados...");
  w.caption("arte_cierre", row.resume, end, 312, 260, 400, 60, "Fin de la evaluacion");
  w.clip("tituloEvaluacion", assessment::kClaseTitulo, 3, questionsEnd, 20, 16);
  w.clip("intru", assessment::kClaseIntru, 3, questionsEnd, 460, 16);

  if (row.flujo == Flujo::Opciones) {
    // The post-test has one empty title field standing through all the questions. The other
    // assessments get a fixed text for each question instead, on that question's show frame.
    const bool posttest = row.rootClass == "Polvane_Posttest2";
    if (posttest) w.text("titulo_pregunta", row.dataFrame, questionsEnd, 60, 130, 900, 60, "", " multiline=\"1\" wrap=\"1\"");
    for (int k = 0; k < row.alternativas; ++k) {
      // The rows stand at y 220, 310 and 400. The option buttons start at x 60 and are 56 wide, so
      // they end at 116, clear of the text at 130.
      w.text(std::string("alternativa") + kLetras[k], row.dataFrame, questionsEnd, 130, 220 + 90 * k, 700, 40);
    }
    for (int n = 1; n <= kPreguntas; ++n) {
      const content::QuestionFrames& q = row.preguntas[static_cast<std::size_t>(n - 1)];
      if (!posttest) {
        w.text("arte_pregunta" + std::to_string(n), q.show, q.show, 60, 130, 900, 60,
               std::to_string(n) + ". " + row.titulos[static_cast<std::size_t>(n - 1)], " multiline=\"1\" wrap=\"1\"");
      }
      // Position of the right answer, counted from 0. Wrong buttons keep the number and class of
      // their row: with the right answer at 1, the wrong ones are numbered 1 and 3, and 2 is
      // skipped.
      const int right = row.posicionCorrecta[static_cast<std::size_t>(n - 1)];
      for (int k = 0; k < row.alternativas; ++k) {
        const char* wrongClass = k == 0 ? assessment::kClaseMal1 : k == 1 ? assessment::kClaseMal2 : assessment::kClaseMal3;
        if (k == right) {
          w.clip("botonOpcionCorrecta", assessment::kClaseBien, q.show, q.show, 60, 214 + 90 * k);
        } else {
          w.clip("botonOpcionIncorrecta" + std::to_string(k + 1), wrongClass, q.show, q.show, 60, 214 + 90 * k);
        }
      }
    }
  } else if (row.flujo == Flujo::EscritoPorPantalla) {
    // Placed once across all the questions, while each input field and its check button stand only
    // on their own question's show frame.
    w.clip("mensajeVacio", assessment::kClaseVacio, row.dataFrame, questionsEnd, 212, 400);
    for (int n = 1; n <= kPreguntas; ++n) {
      const content::QuestionFrames& q = row.preguntas[static_cast<std::size_t>(n - 1)];
      const std::string k = std::to_string(n);
      w.text("arte_pregunta" + k, q.show, q.show, 60, 130, 900, 90, k + ". " + row.titulos[static_cast<std::size_t>(n - 1)],
             " multiline=\"1\" wrap=\"1\"");
      w.input("respuesta" + k + "a", q.show, q.show, 212, 260, 480);
      w.clip("check" + k + "_btn", assessment::kClaseCheck, q.show, q.show, 712, 256);
    }
  } else {
    const rt::Frame s = row.answerScreen;
    for (int n = 1; n <= kPreguntas; ++n) {
      // Seven questions to a column: question 9 gives column 1, row 1, so x 530 and y 170. The
      // seventh row ends at y 452, above the warning at 466. A fifteenth question would start a
      // third column at x 1020, at the very edge of the page.
      const int col = (n - 1) / 7, rowIn = (n - 1) % 7;
      const int x = 40 + 490 * col, y = 120 + 50 * rowIn;
      w.text("arte_hueco" + std::to_string(n), s, s, x, y, 170, 32,
             std::to_string(n) + ". " + row.titulos[static_cast<std::size_t>(n - 1)]);
      // The field starts 10 past the 170 wide label, under the same naming scheme as in the layout
      // with one question a screen.
      w.input("respuesta" + std::to_string(n) + "a", s, s, x + 180, y, 260);
    }
    w.clip("check_btn", assessment::kClaseCheck, s, s, 462, 510);
    w.clip("mensajeVacio", assessment::kClaseVacio, s, s, 312, 466);
  }

  // Summary.
  w.caption("arte_resumen", row.summary, row.summary, 312, 120, 400, 50, "Resultados");
  w.text("respuestas_buenas_eval", row.summary, row.summary, 412, 200, 200, 40);
  w.text("respuestas_malas_eval", row.summary, row.summary, 412, 260, 200, 40);
  w.clip("botonContinuar", assessment::kClaseContinuar, row.summary, row.summary, 412, 340);
  // Lies over the continue button, so it must let the pointer through or it would take the
  // button's taps.
  w.text("botontext", row.summary, row.summary, 422, 350, 180, 30, "", " pointer=\"0\"");
  // Review pages.
  for (int n = 1; n <= kPreguntas; ++n) {
    // Questions 1 to 7 go on the first page and the rest on the second, where the rows start again
    // at the top: question 8 is back at y 90. The seventh row ends at y 518, just above the page
    // buttons at 530.
    const rt::Frame page = n <= 7 ? row.review1 : row.review2;
    const int y = 90 + 62 * ((n - 1) % 7);
    const std::string nn = assessment::dosDigitos(n);
    w.text("container_pregunta_" + nn, page, page, 20, y, 520, 56, "", " multiline=\"1\" wrap=\"1\"");
    w.text("respuesta_plataforma_" + nn, page, page, 550, y, 200, 56, "", " multiline=\"1\" wrap=\"1\"");
    w.text("respuesta_usuario_" + nn, page, page, 760, y, 200, 56, "", " multiline=\"1\" wrap=\"1\"");
    w.clip("icono_" + nn, assessment::kClaseIcono, page, page, 970, y + 10);
  }
  // The next button stands on both review pages, the back button only on the second.
  w.clip("botonSiguiente", assessment::kClaseSiguiente, row.review1, row.review2, 880, 530);
  w.clip("botonAnterior", assessment::kClaseAnterior, row.review2, row.review2, 740, 530);

  // The leave button, from the start frame to the exit frame.
  w.line("<place name=\"btnUnload\" kind=\"button\"" + Writer::span(2, end) + Writer::box(16, 544, 84, 40) +
         " caption=\"Menú\" fill=\"#C8553D\" captionColor=\"#FFFFFF\" size=\"18\"/>");
  // The click sound and the pop-up span the whole timeline, so they are in place whatever state
  // the run is in.
  w.clip("sonidoboton", assessment::kClaseSonido, 1, end, 0, 0);
  w.clip("popMensajes", assessment::kClasePopup, 1, end, 312, 150);
  w.out << "  </symbol>\n";
}

void writeSymbols(Writer& w) {
  auto sym = [&](const char* cls, int frames, int wd, int h, const std::string& body) {
    w.out << "  <symbol class=\"" << cls << "\" frames=\"" << frames << "\"";
    // A width of 0 leaves the size out, which is how a symbol is written without a box of its own.
    if (wd > 0) w.out << " w=\"" << wd << "\" h=\"" << h << "\"";
    w.out << ">\n" << body << "  </symbol>\n";
  };
  auto button = [](const std::string& name, const std::string& caption, int wd, int h, rt::Frame first = 1,
                   rt::Frame last = 1) {
    return "    <place name=\"" + name + "\" kind=\"button\"" + Writer::span(first, last) + Writer::box(0, 0, wd, h) +
           " caption=\"" + esc(caption) + "\" fill=\"#DDE6EE\" size=\"16\"/>\n";
  };
  auto boxed = [](const std::string& name, const std::string& caption, int wd, int h, rt::Frame first, rt::Frame last,
                  const char* fill = "#FFF6D5") {
    return "    <place name=\"" + name + "\" kind=\"box\"" + Writer::span(first, last) + Writer::box(0, 0, wd, h) +
           " fill=\"" + fill + "\" caption=\"" + esc(caption) + "\" size=\"16\"/>\n";
  };
  sym(assessment::kClaseTitulo, 1, 420, 40, boxed("arte", "Placeholder title (tap for instructions)", 420, 40, 1, 1));
  // The instructions and the warning have no box of their own: they take no taps.
  sym(assessment::kClaseIntru, 48, 0, 0,
      "    <sound name=\"placeholder/eval_instrucciones\" first=\"2\" last=\"48\"/>\n" +
          boxed("arte", "Placeholder instructions", 440, 60, 2, 48));
  // Frame 1 carries no sound, so the clip is silent while it rests there.
  sym(assessment::kClaseSonido, 6, 1, 1, "    <sound name=\"placeholder/eval_click\" first=\"2\" last=\"6\"/>\n");
  // The four answer classes have the same look and the same inner button name; only the class
  // tells right from wrong.
  for (const char* cls : {assessment::kClaseBien, assessment::kClaseMal1, assessment::kClaseMal2, assessment::kClaseMal3}) {
    sym(cls, 1, 56, 56, button("botonGenerico", "", 56, 56));
  }
  sym(assessment::kClaseContinuar, 1, 200, 50, button("botonGenerico", "", 200, 50));
  sym(assessment::kClaseSiguiente, 1, 120, 44, button("botonGenerico", "Next >", 120, 44));
  sym(assessment::kClaseAnterior, 1, 120, 44, button("botonGenerico", "< Back", 120, 44));
  sym(assessment::kClaseCheck, 1, 120, 40, button("botonGenerico", "Check", 120, 40));
  // Frame 1 is empty, so the warning is hidden until the clip moves to frame 2.
  sym(assessment::kClaseVacio, 36, 0, 0, boxed("arte", "Placeholder: write your answer first", 400, 40, 2, 36));
  // Frame 1 is blank, 2 shows the tick and 3 the cross.
  sym(assessment::kClaseIcono, 3, 36, 36,
      boxed("bien", "\u2713", 36, 36, 2, 2, "#7BC67B") + boxed("mal", "\u2717", 36, 36, 3, 3, "#E07A6A"));
  // No box of its own: the closed pop-up takes no taps.
  sym(assessment::kClasePopup, 5, 0, 0,
      boxed("fondo4", "No se pudieron guardar los resultados.", 400, 300, 4, 4, "#FFFFFF") +
          "    <place name=\"mc_btn_reintento\" class=\"" + assessment::kClaseReintento +
          "\" first=\"4\" last=\"4\" x=\"140\" y=\"220\"/>\n"
          "    <place name=\"animacionReintentos\" class=\"" + assessment::kClaseCuenta +
          "\" first=\"4\" last=\"4\" x=\"100\" y=\"160\"/>\n" +
          boxed("fondo5", "No se pudieron guardar los resultados.", 400, 300, 5, 5, "#FFFFFF") +
          "    <place name=\"cerrar_btn\" kind=\"button\" first=\"5\" last=\"5\" x=\"140\" y=\"220\" w=\"120\" "
          "h=\"44\" caption=\"Cerrar\" fill=\"#DDE6EE\" size=\"16\"/>\n");
  // The button exists only on frame 1. Frame 2 puts a grey box in its place, so a retry cannot be
  // pressed again while the clip stands there.
  sym(assessment::kClaseReintento, 2, 120, 44,
      button("cerrar_btn", "Reintentar", 120, 44) + boxed("espera", "...", 120, 44, 2, 2, "#CCCCCC"));
  // Hidden on frame 1; the message shows from frame 2 to the last.
  sym(assessment::kClaseCuenta, 330, 200, 40, boxed("arte", "Reintentando...", 200, 40, 2, 330));
}

}  // namespace

std::string assessmentXml(const content::AssessmentRow& row) {
  Writer w;
  w.out << "<content root=\"" << row.rootClass << "\">\n";
  writeRoot(w, row);
  writeSymbols(w);
  w.out << "</content>\n";
  return w.out.str();
}

}  // namespace genassess
