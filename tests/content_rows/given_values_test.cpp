// The course's given values, written out here by hand and compared with the
// tables the client runs on: each written page's matching rule, flow, stop
// frames and page scripts; each assessment's step name, hand-back id and
// right positions; each letter-game word's letters, frames, timer and
// counter. These rows are kept apart from the tables on purpose: a table
// changed by mistake fails here even when the code that reads it still runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "content/assessments.h"
#include "content/letter_game.h"
#include "content/written_pages.h"

namespace {

using content::Frame;
using content::WrittenFlow;

// --- Written pages

struct GivenScript {
  Frame frame;
  std::string speaker;  // "": stops every sound
  int pose;
  // Compares member by member, which lets whole script lists be compared in one expectation.
  bool operator==(const GivenScript&) const = default;
};

// One layout serves the three flows. A field that a flow has no use for holds an empty string or
// false, and the test compares that too, so a stray failure clip on a Reintento page fails.
struct GivenWrittenPage {
  std::string page;
  WrittenFlow flow;
  bool sixForms;              // reglaSeisFormas, else reglaCuatroFormas
  std::vector<Frame> stops;   // Reintento: item stops; Marcas: the check frame; Pares: screen stops
  std::vector<int> items;     // item or gap numbers
  std::string failureClip;    // Marcas and Pares
  bool gotoFin;               // Marcas: done goes to the label "fin"
  std::vector<GivenScript> scripts;
};

// Shared by L1P6, L2P6 and L3P6, as are the scripts below, so an edit here changes what is
// expected of three pages at once. The eight stops go with the eight items.
const std::vector<Frame> kP6Stops{139, 182, 225, 268, 311, 353, 395, 437};
const std::vector<GivenScript> kP6Scripts{{31, "hablante2", 2}, {81, "hablante2", 1}, {444, "", 1}};
const std::vector<int> kOneToEight{1, 2, 3, 4, 5, 6, 7, 8};

// Both ends are included: numbers(2, 7) gives 2 to 7, six items for the six stops of L3P3. A last
// number below the first gives an empty list.
std::vector<int> numbers(int first, int last) {
  std::vector<int> n;
  for (int k = first; k <= last; ++k) n.push_back(k);
  return n;
}

const std::vector<GivenWrittenPage>& givenWrittenPages() {
  static const std::vector<GivenWrittenPage> pages{
      {"L1P3", WrittenFlow::Marcas, false, {142}, numbers(1, 14), "respuestaMal_mc", false, {}},
      {"L1P6", WrittenFlow::Reintento, false, kP6Stops, kOneToEight, "", false, kP6Scripts},
      {"L1P7", WrittenFlow::Marcas, false, {293}, numbers(1, 11), "sonidoMal", true, {}},
      {"L2P6", WrittenFlow::Reintento, false, kP6Stops, kOneToEight, "", false, kP6Scripts},
      {"L2P7", WrittenFlow::Marcas, false, {300}, numbers(1, 12), "sonidoMal", false, {}},
      {"L3P3", WrittenFlow::Reintento, true, {157, 190, 221, 252, 284, 316}, numbers(2, 7), "", false, {}},
      {"L3P4", WrittenFlow::Pares, true, {154, 179, 204}, numbers(1, 6), "sonidoMal", false, {}},
      {"L3P6", WrittenFlow::Reintento, false, kP6Stops, kOneToEight, "", false, kP6Scripts},
      {"L4P6", WrittenFlow::Marcas, false, {183}, numbers(1, 8), "respuestaMal_mc", false,
       {{31, "hablante2", 2}, {148, "hablante2", 1}, {200, "", 1}}},
  };
  return pages;
}

TEST(GivenValues, WrittenPagesMatchTheirRuleFlowFramesAndScripts) {
  // The loop below looks pages up by name and would not notice an extra page in the client's
  // table; the size check does.
  ASSERT_EQ(content::writtenPages().size(), givenWrittenPages().size());
  for (const GivenWrittenPage& g : givenWrittenPages()) {
    SCOPED_TRACE(g.page);
    const content::WrittenPage* page = content::findWrittenPage(g.page);
    // Ends the test here, because the rest reads through the pointer.
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->flow, g.flow);
    EXPECT_EQ(page->seisFormas, g.sixForms) << (g.sixForms ? "six-form rule" : "four-form rule");
    std::vector<int> items;
    for (const content::WrittenItem& item : page->items) items.push_back(item.number);
    EXPECT_EQ(items, g.items);
    std::vector<Frame> stops;
    // Each flow keeps its frames in a different place, so they are first gathered into one list
    // that can be compared with the given one. The table's own flow decides where to look.
    switch (page->flow) {
      case WrittenFlow::Reintento:
        stops.assign(page->stopFrames.begin(), page->stopFrames.end());
        break;
      case WrittenFlow::Marcas:
        // A Marcas page has a single check frame, so its list has one entry.
        stops = {page->checkFrame};
        break;
      case WrittenFlow::Pares:
        for (const content::PairScreen& s : page->screens) stops.push_back(s.stopFrame);
        break;
    }
    EXPECT_EQ(stops, g.stops);
    EXPECT_EQ(page->failureClip, g.failureClip);
    // Compares two yes-or-no answers: on a page not marked for "fin", whichever other action the
    // table holds passes.
    EXPECT_EQ(page->done == content::DoneAction::GotoFin, g.gotoFin);
    std::vector<GivenScript> scripts;
    // Copied into the hand-written type so that both sides can be compared and printed alike.
    for (const content::PageScript& s : page->scripts) scripts.push_back({s.frame, std::string(s.speaker), s.pose});
    EXPECT_EQ(scripts, g.scripts);
  }
}

// --- Assessments

// Right positions: A = 0, B = 1, C = 2.
constexpr std::array<int, 14> kRightPosttest{1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 1, 1, 0, 1};
// Entry n - 1 belongs to question n. Position 2 can occur here because this assessment offers
// three choices.
constexpr std::array<int, 14> kRightEval3{1, 2, 2, 0, 2, 1, 2, 0, 2, 0, 2, 2, 0, 2};

struct GivenAssessment {
  std::string ruta;
  content::Flujo flujo;
  int alternatives;
  std::string stepName;
  std::string exitId;
  // Null for the two written flows, which have no positions to compare. Otherwise it points to one
  // of the constant arrays above, which last as long as the program.
  const std::array<int, 14>* right;  // choice flow only
};

const std::vector<GivenAssessment>& givenAssessments() {
  using content::Flujo;
  // Step name and hand-back id are not derived from each other: the U4 rows pair evaluacionN with
  // evalN, but the posttest pairs "evaluacion" with "pre2". The posttest and evaluacion4 share one
  // list of right positions.
  static const std::vector<GivenAssessment> rows{
      {"POSTTEST/Polvane_Posttest2", Flujo::Opciones, 2, "evaluacion", "pre2", &kRightPosttest},
      {"U4/evaluacion1", Flujo::EscritoTodos, 0, "evaluacion1", "eval1", nullptr},
      {"U4/evaluacion2", Flujo::EscritoPorPantalla, 0, "evaluacion2", "eval2", nullptr},
      {"U4/evaluacion3", Flujo::Opciones, 3, "evaluacion3", "eval3", &kRightEval3},
      {"U4/evaluacion4", Flujo::Opciones, 2, "evaluacion4", "eval4", &kRightPosttest},
  };
  return rows;
}

TEST(GivenValues, AssessmentsSaveUnderTheirStepNameHandBackTheirIdAndKnowTheRightChoice) {
  ASSERT_EQ(content::assessmentRows().size(), givenAssessments().size());
  for (const GivenAssessment& g : givenAssessments()) {
    SCOPED_TRACE(g.ruta);
    const content::AssessmentRow* row = content::assessmentByRuta(g.ruta);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->flujo, g.flujo);
    EXPECT_EQ(row->alternativas, g.alternatives);
    EXPECT_EQ(row->nombrepaso, g.stepName);
    EXPECT_EQ(row->exitId, g.exitId);
    if (!g.right) continue;
    for (int n = 1; n <= content::kPreguntas; ++n) {
      const auto& choices = row->respuestas[static_cast<std::size_t>(n - 1)];
      const int right = (*g.right)[static_cast<std::size_t>(n - 1)];
      // Must stop the test on a mismatch, since the right position is used as an index into these
      // choices just below.
      ASSERT_EQ(choices.size(), static_cast<std::size_t>(g.alternatives)) << "question " << n;
      EXPECT_EQ(row->posicionCorrecta[static_cast<std::size_t>(n - 1)], right) << "question " << n;
      // Checks that position and text agree. In evaluacion4, question 1 has position 1 of FALSE,
      // TRUE and expects "TRUE"; question 2 has position 0 of the same pair and expects "FALSE".
      EXPECT_EQ(row->esperada(n), choices[static_cast<std::size_t>(right)]) << "question " << n;
    }
  }
  // evaluacion4 asks "TRUE" or "FALSE", "FALSE" first but in questions 4, 6 and 8.
  const content::AssessmentRow* eval4 = content::assessmentByRuta("U4/evaluacion4");
  ASSERT_NE(eval4, nullptr);
  for (int n = 1; n <= content::kPreguntas; ++n) {
    // The order of the pair matters because the right positions are stored as indexes: swapping
    // the two texts would turn the expected answer around.
    const bool trueFirst = n == 4 || n == 6 || n == 8;
    const std::vector<std::string> pair = trueFirst ? std::vector<std::string>{"TRUE", "FALSE"}
                                                    : std::vector<std::string>{"FALSE", "TRUE"};
    EXPECT_EQ(eval4->respuestas[static_cast<std::size_t>(n - 1)], pair) << "question " << n;
  }
}

// --- The letter game

struct GivenWord {
  int letters;
  Frame stop;
  std::string timerClass;
  std::vector<Frame> counterSteps;  // the frames on which its counter may step the page
  bool timeOutStopsSounds;
};

// Word W is row W - 1.
const std::vector<GivenWord>& givenWords() {
  // The timer classes cannot be worked out from the word number: word 12 has copy11 but word 13
  // has copy13. Words 3 and 6 accept either of two counter frames, the others just one.
  static const std::vector<GivenWord> words{
      {7, 140, "cronos1_47", {39}, false},          {7, 156, "cronos1copy_68", {38}, false},
      {7, 175, "cronos1copy2_86", {38, 39}, false}, {8, 190, "cronos1copy3_104", {39}, false},
      {8, 205, "cronos1copy4_123", {40}, false},    {8, 220, "cronos1copy5_142", {39, 40}, false},
      {10, 235, "cronos1copy6_163", {42}, false},   {9, 250, "cronos1copy7_185", {41}, true},
      {9, 265, "cronos1copy8_207", {41}, true},     {9, 280, "cronos1copy9_227", {41}, true},
      {10, 295, "cronos1copy10_248", {42}, true},   {11, 310, "cronos1copy11_271", {43}, true},
      {11, 325, "cronos1copy13_295", {43}, true},   {9, 340, "cronos1copy14_317", {41}, true},
  };
  return words;
}

TEST(GivenValues, EveryLetterGameWordCanBeSpelledAndTimesOutAsGiven) {
  ASSERT_EQ(content::rondasPalabra().size(), givenWords().size());
  int letters = 0;
  for (const content::RondaPalabra& r : content::rondasPalabra()) {
    SCOPED_TRACE("word " + std::to_string(r.word));
    // The word number is turned into an index below, so both bounds are asserted first.
    ASSERT_GE(r.word, 1);
    ASSERT_LE(r.word, static_cast<int>(givenWords().size()));
    // Picked by the row's own word number and not by its place in the table, so the table's order
    // does not matter here.
    const GivenWord& g = givenWords()[static_cast<std::size_t>(r.word - 1)];
    EXPECT_EQ(r.letters, g.letters);
    EXPECT_EQ(r.stopFrame, g.stop);
    EXPECT_EQ(r.timerClass, g.timerClass);
    EXPECT_EQ(r.timeOutStopsSounds(), g.timeOutStopsSounds);
    EXPECT_EQ(r.tileClasses.size(), static_cast<std::size_t>(g.letters));
    // The word's text, its tiles and its counter must agree on the length. With a tile too few or
    // a counter set too high, the word could not be completed.
    EXPECT_EQ(content::letterWords()[static_cast<std::size_t>(r.word - 1)].word.size(),
              static_cast<std::size_t>(g.letters));
    // The counter completes after exactly the word's letters, and then steps the page.
    const content::CounterClass* counter = content::findCounterClass(r.counterClass);
    // A misspelt counter class ends up here as null, before the counter is read.
    ASSERT_NE(counter, nullptr) << r.counterClass;
    EXPECT_EQ(counter->letters, g.letters) << r.counterClass;
    EXPECT_NE(std::find(g.counterSteps.begin(), g.counterSteps.end(), counter->stepFrame), g.counterSteps.end())
        << r.counterClass << " steps on " << counter->stepFrame;
    letters += r.letters;
  }
  // Guards the table as a whole: a word listed twice in place of another of a different length
  // passes the checks in the loop but changes this sum.
  EXPECT_EQ(letters, 123);
}

}  // namespace
