// The board's rules as tables: flags, done-steps lists with their marks and
// counts, and the lesson, evaluation and posttest state rules line by line.

#include <gtest/gtest.h>

#include "shell/board.h"

namespace {

using shell::EstadoFila;
using shell::Flag;
using shell::Mano;
using shell::Valor;

// An absent value is not the same as an empty text: readFlag takes "" as Zero but an absent value
// as Neither, so the tables below carry both.
const Valor kAbsent = std::nullopt;

// The whole text has to read as one decimal number once outer blanks are dropped, and it is
// compared by value: "1.0", "+1" and "1e0" are all One. Blank text counts as zero, while "1x",
// "0x1" and "inf" are no numbers at all.
TEST(Board, FlagsReadAsDecimalNumbers) {
  struct Row {
    Valor value;
    Flag flag;
  };
  for (const Row& r : {Row{"1", Flag::One}, Row{" 1 ", Flag::One}, Row{"1.0", Flag::One}, Row{"+1", Flag::One},
                       Row{"1e0", Flag::One}, Row{"0", Flag::Zero}, Row{"", Flag::Zero}, Row{"  ", Flag::Zero},
                       Row{"0.0", Flag::Zero}, Row{"-0", Flag::Zero}, Row{"2", Flag::Neither},
                       Row{"yes", Flag::Neither}, Row{"1x", Flag::Neither}, Row{"0x1", Flag::Neither},
                       Row{"inf", Flag::Neither}, Row{".", Flag::Neither}, Row{kAbsent, Flag::Neither}}) {
    EXPECT_EQ(shell::readFlag(r.value), r.flag) << r.value.value_or("(absent)");
  }
}

TEST(Board, DoneStepsListsGiveTheirMarksAndCounts) {
  struct Row {
    // The list comes back as it was written, blanks and bad entries included; an absent list alone
    // turns into "0".
    Valor pasos;
    std::string list;  // validaPasosModulos
    // Counts the pieces between commas, not the pages done: "2,2,9,x" gives 4 although only page 2
    // is marked, ",," gives 3 and "" gives 1. A list that is just "0" gives 0.
    int count;         // sacaTotalPasos
    // Each piece is compared as a number, so repeats mark a page once, and pieces outside 1 to 8
    // or without a number mark nothing. In "0,4.0,-1" only 4.0 matches, which marks page 4.
    std::string marks;  // page k done: character k-1 is 'x'
  };
  for (const Row& r : {
           Row{"1,3,8", "1,3,8", 3, "x.x....x"},
           Row{" 3 ", " 3 ", 1, "..x....."},
           Row{"0", "0", 0, "........"},
           Row{"", "", 1, "........"},
           Row{kAbsent, "0", 0, "........"},
           Row{"2,2,9,x", "2,2,9,x", 4, ".x......"},
           Row{"2, 3,9,x", "2, 3,9,x", 4, ".xx....."},
           Row{"1,1,1,1,1,1,1,1", "1,1,1,1,1,1,1,1", 8, "x......."},
           Row{"8,7,6,5,4,3,2,1", "8,7,6,5,4,3,2,1", 8, "xxxxxxxx"},
           Row{",,", ",,", 3, "........"},
           Row{"0,4.0,-1", "0,4.0,-1", 3, "...x...."},
       }) {
    std::string label = r.pasos.value_or("(absent)");
    EXPECT_EQ(shell::validaPasosModulos(r.pasos), r.list) << label;
    EXPECT_EQ(shell::sacaTotalPasos(r.pasos), r.count) << label;
    std::string marks;
    // Joining the flags into one text also checks how many there are, since a missing or extra
    // page would change its length.
    for (bool done : shell::paginasHechas(r.pasos)) marks += done ? 'x' : '.';
    EXPECT_EQ(marks, r.marks) << label;
  }
  // An empty list holds nothing; in the second list the entry that is no number is passed over and
  // the blanks around 3 are ignored.
  EXPECT_FALSE(shell::findInArray(3, {}));
  EXPECT_TRUE(shell::findInArray(3, {"x", "\t3 "}));
}

// Columns of a row: cursar_modulo, modulo_cursado, modulo_aprobado.
EstadoFila fila(Valor cursar, Valor cursado, Valor aprobado) { return {cursar, cursado, aprobado}; }

// The digit that opens each label is the rule line the row exercises. Earlier lines win: an open,
// approved lesson with 3 steps done gives frame 4, not the 3 of a begun lesson.
TEST(Board, LessonRuleEveryLine) {
  struct Row {
    const char* line;
    EstadoFila fila;
    // Only 1 to 7 count as begun. Both 0 and 8 fall through to the sequential or free choice, so
    // with libre "0" a total of 7 gives frame 3 but 8 gives frame 2.
    int total;
    // Sequential needs a value that reads as zero, "0" or empty text; absent or unreadable values
    // count as free.
    Valor libre;
    int frame;
  };
  for (const Row& r : {
           Row{"1 open approved", fila("1", "0", "1"), 0, "0", 4},
           Row{"1 open approved, taken too", fila("1", "1", "1"), 3, "0", 4},
           Row{"2 begun: one page", fila("1", "0", "0"), 1, "0", 3},
           Row{"2 begun: seven pages", fila("1", "0", "0"), 7, "0", 3},
           Row{"3 sequential, none done", fila("1", "0", "0"), 0, "0", 2},
           Row{"3 sequential, eight done", fila("1", "0", "0"), 8, "0", 2},
           Row{"3 sequential by empty text", fila("1", "0", kAbsent), 0, "", 2},
           Row{"4 free, none done", fila("1", "0", "0"), 0, "1", 3},
           Row{"4 free, eight done", fila("1", "0", "0"), 8, "1", 3},
           Row{"4 unidad_libre absent counts as free", fila("1", "0", "0"), 0, kAbsent, 3},
           Row{"4 unidad_libre no number counts as free", fila("1", "0", "0"), 0, "x", 3},
           Row{"5 closed, failed", fila("0", "1", "0"), 8, "1", 5},
           Row{"5 closed, failed by empty text", fila("0", "1", ""), 8, "1", 5},
           Row{"6 closed, passed", fila("0", "1", "1"), 8, "1", 6},
           Row{"6 closed, approval absent", fila("0", "1", kAbsent), 8, "1", 6},
           Row{"6 closed, approval no number", fila("0", "1", "si"), 8, "1", 6},
           Row{"7 neither open nor closed", fila("0", "0", "1"), 3, "1", 1},
           Row{"7 empty row", fila(kAbsent, kAbsent, kAbsent), 0, "0", 1},
           Row{"7 open written 2", fila("2", "0", "0"), 3, "1", 1},
       }) {
    EXPECT_EQ(shell::estadoLeccion(r.fila, r.total, r.libre), r.frame) << r.line;
  }
}

// Uses the same frames as the lesson rule, but what holds back an open evaluation in a sequential
// unit is the lesson's approval instead of a step count.
TEST(Board, EvaluationRuleEveryLine) {
  struct Row {
    const char* line;
    EstadoFila fila;
    // Absent stands for a lesson without a row and holds the evaluation back just as "0" does.
    Valor leccionAprobada;
    Valor libre;
    int frame;
  };
  for (const Row& r : {
           Row{"1 open approved", fila("1", "0", "1"), "0", "0", 4},
           Row{"2 lesson approved, sequential", fila("1", "0", "0"), "1", "0", 3},
           Row{"3 lesson not approved, sequential", fila("1", "0", "0"), "0", "0", 2},
           Row{"3 lesson without a row, sequential", fila("1", "0", "0"), kAbsent, "0", 2},
           Row{"4 lesson not approved, free", fila("1", "0", "0"), "0", "1", 3},
           Row{"4 unidad_libre absent counts as free", fila("1", "0", "0"), "0", kAbsent, 3},
           Row{"5 closed, failed", fila("0", "1", "0"), "1", "0", 5},
           Row{"6 closed, passed", fila("0", "1", "1"), "1", "0", 6},
           Row{"6 closed, approval absent", fila(kAbsent, "1", kAbsent), "1", "0", 6},
           Row{"7 neither", fila("0", "0", "0"), "1", "1", 1},
           Row{"7 empty row", fila(kAbsent, kAbsent, kAbsent), "1", "1", 1},
       }) {
    EXPECT_EQ(shell::estadoEvaluacion(r.fila, r.leccionAprobada, r.libre), r.frame) << r.line;
  }
}

// The unlock flag is decided first. Once unlocked, the module's own columns settle the frame;
// while locked, an open module depends on libre and its approval is not looked at, so an approved
// one in a sequential unit still gives frame 2.
TEST(Board, PosttestRuleEveryLine) {
  struct Row {
    const char* line;
    Valor aprueba;
    // Stricter here than in the other two rules: for a locked, open module, "2" or an absent value
    // is not taken as free but yields no result.
    Valor libre;
    EstadoFila modulo;
    int frame;  // 0: button and hand unchanged
    // Anima is expected only for an unlocked, open module not yet approved. In rows with frame 0
    // this value is a filler that is never compared.
    Mano mano;
  };
  for (const Row& r : {
           Row{"a unlocked, open, approved", "1", "0", fila("1", "1", "1"), 4, Mano::Fin},
           Row{"b unlocked, open", "1", "0", fila("1", "0", "0"), 3, Mano::Anima},
           Row{"c unlocked, closed failed", "1", "1", fila("0", "1", "0"), 5, Mano::Fin},
           Row{"c unlocked, closed failed by empty text", "1", kAbsent, fila("0", "1", ""), 5, Mano::Fin},
           Row{"d unlocked, closed passed", "1", "0", fila("0", "1", "1"), 6, Mano::Fin},
           Row{"d unlocked, closed, approval absent", "1", "0", fila("0", "1", kAbsent), 6, Mano::Fin},
           Row{"e unlocked, neither", "1", "1", fila("0", "0", "0"), 1, Mano::Fin},
           Row{"f locked, open, sequential", "0", "0", fila("1", "0", "0"), 2, Mano::Fin},
           Row{"f locked, open, sequential by empty text", kAbsent, "", fila("1", "0", "1"), 2, Mano::Fin},
           Row{"g locked, open, free", "0", "1", fila("1", "0", "0"), 3, Mano::Fin},
           Row{"h locked, open, unidad_libre 2", "0", "2", fila("1", "0", "0"), 0, Mano::Fin},
           Row{"h locked, open, unidad_libre absent", "0", kAbsent, fila("1", "1", "1"), 0, Mano::Fin},
           Row{"i locked and closed", "0", "1", fila("0", "1", "0"), 1, Mano::Fin},
           Row{"i nothing known", kAbsent, kAbsent, fila(kAbsent, kAbsent, kAbsent), 1, Mano::Fin},
       }) {
    auto got = shell::reglaPosttest(r.aprueba, r.libre, r.modulo);
    if (r.frame == 0) {
      EXPECT_FALSE(got.has_value()) << r.line;
      continue;
    }
    // The lines below dereference the result, so an empty one has to end the test here instead of
    // just being recorded.
    ASSERT_TRUE(got.has_value()) << r.line;
    EXPECT_EQ(got->boton, r.frame) << r.line;
    EXPECT_EQ(got->mano, r.mano) << r.line;
  }
}

}  // namespace
