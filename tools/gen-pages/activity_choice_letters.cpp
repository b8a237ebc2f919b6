/*
 * Writes the activity parts of three lesson pages: two quizzes with two alternatives a question,
 * and a spelling game. choiceLetterPageXml picks the builder by the row's id, and the builder
 * fills the two streams of one Xml: places for the page timeline and the symbols those places name
 * by class. A class must be spelled the same in both, which is why the names come from shared
 * constants and tables. Frames come from the content tables too, and each question's or word's
 * clips end where the next one's begin. A row with another id gives two empty strings.
 */
#include "tools/gen-pages/activity_choice_letters.h"

#include <sstream>
#include <string>
#include <string_view>

#include "content/choice_pages.h"
#include "content/letter_game.h"
#include "lesson/activities/choice_letter_pages.h"
#include "platform/xml_writer.h"

namespace genpages {
namespace {

using content::Frame;

// Text for an attribute (or element) value: the platform's XML escaping.
std::string esc(std::string_view text) {
  std::string out;
  platform::appendEscapedAttribute(out, text);
  return out;
}

// Both streams are filled side by side by one page builder and handed back separately, so a place
// and the symbol it needs can be written next to each other in the code.
struct Xml {
  std::ostringstream places;
  std::ostringstream symbols;
};

// Serves both streams: page labels go to the places, and labels inside a symbol go to the symbols.
void label(std::ostream& o, std::string_view name, Frame frame) {
  o << "    <label name=\"" << name << "\" frame=\"" << frame << "\"/>\n";
}

void clipPlace(std::ostream& o, std::string_view name, std::string_view cls, Frame first, Frame last, int x, int y) {
  o << "    <place name=\"" << name << "\" class=\"" << cls << "\" first=\"" << first << "\" last=\"" << last
    << "\" x=\"" << x << "\" y=\"" << y << "\"/>\n";
}

// The text lets the pointer through, because it is laid over alternatives that must still get the
// click. Only the text is escaped; the name is written as given.
void textPlace(std::ostream& o, std::string_view name, std::string_view text, Frame first, Frame last, int x, int y,
               int w, int h, int size) {
  o << "    <place name=\"" << name << "\" kind=\"text\" first=\"" << first << "\" last=\"" << last << "\" x=\"" << x
    << "\" y=\"" << y << "\" w=\"" << w << "\" h=\"" << h << "\" size=\"" << size
    << "\" color=\"#1F3A5F\" pointer=\"0\" text=\"" << esc(text) << "\"/>\n";
}

// A box's caption: one size and the default colour for every caption here, so
// that a letter looks the same on every tile that carries one.
void captionOf(std::ostream& o, std::string_view caption) {
  // An empty caption writes neither attribute, so a plain box carries no stray text size.
  if (!caption.empty()) o << " caption=\"" << esc(caption) << "\" size=\"20\"";
}

// With `filled` false the `fill` colour becomes the outline and the inside stays open. That is how
// a box marks or covers something without hiding it.
void boxPlace(std::ostream& o, std::string_view name, Frame first, Frame last, int x, int y, int w, int h,
              std::string_view fill, std::string_view caption = {}, bool filled = true) {
  o << "    <place name=\"" << name << "\" kind=\"box\" first=\"" << first << "\" last=\"" << last << "\" x=\"" << x
    << "\" y=\"" << y << "\" w=\"" << w << "\" h=\"" << h << "\"";
  if (filled) {
    o << " fill=\"" << fill << "\"";
  } else {
    o << " filled=\"0\" outline=\"" << fill << "\"";
  }
  captionOf(o, caption);
  o << "/>\n";
}

// A counter symbol: frame k shows `prefix` and k - 1.
void counterSymbol(std::ostream& o, std::string_view cls, int frames, std::string_view prefix) {
  o << "  <symbol class=\"" << cls << "\" frames=\"" << frames << "\" w=\"160\" h=\"36\">\n";
  // Frame 1 shows 0, so counting up to N takes N + 1 frames.
  for (int f = 1; f <= frames; ++f) {
    o << "    <place name=\"cuenta\" kind=\"text\" first=\"" << f << "\" last=\"" << f
      << "\" w=\"160\" h=\"36\" size=\"20\" color=\"#1F3A5F\" text=\"" << esc(prefix) << (f - 1) << "\"/>\n";
  }
  o << "  </symbol>\n";
}

// A plain or resuming feedback symbol: nothing on frame 1, its art from frame 2.
void feedbackSymbol(std::ostream& o, std::string_view cls, int frames, std::string_view caption,
                    std::string_view fill) {
  o << "  <symbol class=\"" << cls << "\" frames=\"" << frames << "\" w=\"200\" h=\"50\">\n";
  boxPlace(o, "arte", 2, frames, 0, 0, 200, 50, fill, caption);
  o << "  </symbol>\n";
}

// The question clip: frame `first + k - 1` shows question k.
void questionSymbol(std::ostream& o, std::span<const content::ChoiceWords> words, int frames, int first) {
  o << "  <symbol class=\"" << content::kPreguntasClass << "\" frames=\"" << frames << "\" w=\"800\" h=\"60\">\n";
  for (std::size_t k = 0; k < words.size(); ++k) {
    // With `first` 1 question 1 is on frame 1; with `first` 2 the clip starts on a blank frame and
    // question 1 is on frame 2.
    const int f = first + static_cast<int>(k);
    o << "    <place name=\"texto\" kind=\"text\" first=\"" << f << "\" last=\"" << f
      << "\" w=\"800\" h=\"60\" size=\"26\" color=\"#1F3A5F\" text=\"" << esc(words[k].question) << "\"/>\n";
  }
  o << "  </symbol>\n";
}

// Both alternatives share this row and size. At x 160 and 580 they span 160 to 440 and 580 to 860,
// which leaves 140 between them.
constexpr int kAltY = 250;
constexpr int kAltW = 280;
constexpr int kAltH = 80;
// Which side the right alternative stands on alternates from question to question.
int rightX(int question) { return question % 2 ? 160 : 580; }
// Must stay the mirror of rightX, or the two alternatives would land on each other. Question 1 has
// the right one at 160 and the wrong one at 580; question 2 swaps them.
int wrongX(int question) { return question % 2 ? 580 : 160; }

// --- L1P4

constexpr int kClockX = 760;
constexpr int kClockY = 20;

// The clock at rest: its frame 1, and the page's picture of it before the
// first question.
void clockFace(std::ostream& o, std::string_view name, Frame first, Frame last, int x, int y) {
  // Used both for the page's picture and for the clip's first frame, so the change from one to the
  // other at the first question does not show.
  boxPlace(o, name, first, last, x, y, 100, 40, "#D0D0D0", "--");
}

// The timeline runs through the opening, the questions, the validation frame, the passage for a
// good result, the one for a poor result, and the ending up to the frame before the report. The
// texts and labels below cut it at the same constants, so they have to be changed together.
void oneTryPage(const content::PageRow& row, Xml& x) {
  auto& p = x.places;
  const auto questions = content::oneTryQuestions();
  const auto words = content::choiceWords(content::kOneTryPage);
  const Frame last = row.cuadroReporte - 1;
  // Each label stands one frame after the end of the passage before it, on the first frame of the
  // closing text it leads to.
  label(p, "feedbackbien", content::kValidaFrame + 1);
  label(p, "feedbackmal", content::kFeedbackBienEnd + 1);
  label(p, "fin", content::kFeedbackMalEnd + 1);
  textPlace(p, "titulo", "Choose the right answer. [placeholder]", 3, questions.front().waitsAt - 1, 112, 200, 800,
            60, 28);
  clipPlace(p, "preguntas", content::kPreguntasClass, 3, content::kValidaFrame, 112, 120);
  for (std::size_t i = 0; i < questions.size(); ++i) {
    const content::OneTryQuestion& q = questions[i];
    // A question's clips stand until the frame before the next question waits, and the last ones
    // until the frame before validation. If two questions wait at 20 and 45, the first ends at 44.
    // The names repeat from question to question, so the spans must not overlap.
    const Frame end = i + 1 < questions.size() ? questions[i + 1].waitsAt - 1 : content::kValidaFrame - 1;
    clipPlace(p, "alternativaBuena", content::kRightAlternativeClass, q.waitsAt, end, rightX(q.number), kAltY);
    // Inset by 20 on each side: the text is 240 by 40 inside a tile of 280 by 80.
    textPlace(p, "textoBuena", words[i].right, q.waitsAt, end, rightX(q.number) + 20, kAltY + 20, kAltW - 40, 40, 22);
    clipPlace(p, "alternativaMala", content::kWrongAlternativeClass, q.waitsAt, end, wrongX(q.number), kAltY);
    textPlace(p, "textoMala", words[i].wrong, q.waitsAt, end, wrongX(q.number) + 20, kAltY + 20, kAltW - 40, 40, 22);
  }
  // Spans all the questions and the validation frame as a single clip. From 140, 230 its 744 by
  // 140 box reaches 884, 370 and so covers both alternatives, which lie within 160 to 860 and 250
  // to 330. Moving the alternatives means moving this too.
  clipPlace(p, "bloqueo", content::kBloqueoClass, questions.front().waitsAt, content::kValidaFrame, 140, 230);
  // The clock clip is placed from the first question on: a clip placed plays
  // from its frame 1, and only the waiting frames and the answers move this
  // one. Before that the opening shows its resting face, a plain picture.
  clockFace(p, "relojQuieto", 3, questions.front().waitsAt - 1, kClockX, kClockY);
  clipPlace(p, "reloj", content::kRelojClass, questions.front().waitsAt, last, kClockX, kClockY);
  clipPlace(p, "buenas", content::kBuenasClass, 3, last, 40, 440);
  clipPlace(p, "malas", content::kMalasClass, 3, last, 220, 440);
  clipPlace(p, "puntaje", content::kPuntajeClass, 3, last, 400, 440);
  clipPlace(p, "bien", content::kBienClass, 3, last, 412, 360);
  clipPlace(p, "sonido_estrellas", content::kEstrellasClass, 3, last, 620, 440);
  clipPlace(p, "mal", content::kMalClass, 3, last, 412, 360);
  textPlace(p, "cierreBien", "Great work! [placeholder]", content::kValidaFrame + 1, content::kFeedbackBienEnd, 112,
            200, 800, 60, 28);
  textPlace(p, "cierreMal", "Keep practising! [placeholder]", content::kFeedbackBienEnd + 1,
            content::kFeedbackMalEnd, 112, 200, 800, 60, 28);
  textPlace(p, "cierreFin", "End of the quiz. [placeholder]", content::kFeedbackMalEnd + 1, last, 112, 200, 800, 60,
            28);

  auto& s = x.symbols;
  // Question k is on frame k, and the extra last frame is blank.
  questionSymbol(s, words, static_cast<int>(questions.size()) + 1, 1);
  // The right alternative: its button on every frame; the passage marks it chosen.
  s << "  <symbol class=\"" << content::kRightAlternativeClass << "\" frames=\"60\" w=\"" << kAltW << "\" h=\""
    << kAltH << "\">\n";
  // All four alternative classes of the two quizzes carry this label at the same frame, so they
  // can be addressed alike.
  label(s, "in", content::kAlternativeIn);
  s << "    <place name=\"btn\" kind=\"button\" first=\"1\" last=\"60\" w=\"" << kAltW << "\" h=\"" << kAltH
    << "\" fill=\"#E8EEF6\"/>\n";
  // Only an outline, and only from frame 2: at rest on frame 1 the alternative looks unchosen.
  boxPlace(s, "elegida", 2, 60, 0, 0, kAltW, kAltH, "#6BBF59", {}, false);
  s << "  </symbol>\n";
  s << "  <symbol class=\"" << content::kWrongAlternativeClass << "\" frames=\"" << content::kWrongAlternativeRest
    << "\" w=\"" << kAltW << "\" h=\"" << kAltH << "\">\n";
  label(s, "in", content::kAlternativeIn);
  boxPlace(s, "fondo", 1, content::kWrongAlternativeRest, 0, 0, kAltW, kAltH, "#E8EEF6");
  boxPlace(s, "elegida", 2, content::kWrongAlternativeRest, 0, 0, kAltW, kAltH, "#C8553D", {}, false);
  s << "  </symbol>\n";
  // The blocker: open on frame 1; frame 2 covers both alternatives.
  s << "  <symbol class=\"" << content::kBloqueoClass << "\" frames=\"2\">\n";
  // The outline leaves the alternatives visible. It does not let the pointer through, unlike the
  // texts, since its purpose is to keep clicks from them.
  boxPlace(s, "cubierta", 2, 2, 0, 0, 744, 140, "#9AA5B1", {}, false);
  s << "  </symbol>\n";
  // The clock: at rest on frame 1, runs from frame 2; it sets no limit.
  s << "  <symbol class=\"" << content::kRelojClass << "\" frames=\"97\" w=\"100\" h=\"40\">\n";
  clockFace(s, "esfera", 1, 1, 0, 0);
  for (int q = 0; q < 4; ++q) {
    // Four stretches of 24 frames, each with one more star: 2 to 25, 26 to 49, 50 to 73 and 74 to
    // 97. The last must end on the symbol's frame count.
    boxPlace(s, "esfera", 2 + q * 24, 25 + q * 24, 0, 0, 100, 40, "#F2C14E", std::string(static_cast<std::size_t>(q + 1), '*'));
  }
  s << "  </symbol>\n";
  // One frame more than there are questions, because the counters start at 0: four questions need
  // five frames, for 0 to 4.
  const int counts = static_cast<int>(questions.size()) + 1;
  counterSymbol(s, content::kBuenasClass, counts, "Right: ");
  counterSymbol(s, content::kMalasClass, counts, "Wrong: ");
  counterSymbol(s, content::kPuntajeClass, counts, "Score: ");
  feedbackSymbol(s, content::kBienClass, 30, "Right!", "#6BBF59");
  feedbackSymbol(s, content::kEstrellasClass, 20, "* * *", "#F2C14E");
  feedbackSymbol(s, content::kMalClass, content::kMalResume, "Wrong", "#C8553D");
}

// --- L2P4

void retryPage(const content::PageRow& row, Xml& x) {
  // Unlike the quiz with one try, this page has no blocker, clock or score, and no separate
  // passages for a good and a poor result. A single closing text follows the last question.
  auto& p = x.places;
  const auto questions = content::retryQuestions();
  const auto words = content::choiceWords(content::kRetryPage);
  const Frame last = row.cuadroReporte - 1;
  textPlace(p, "titulo", "Choose the right answer. [placeholder]", 3, questions.front().waitsAt - 1, 112, 200, 800,
            60, 28);
  clipPlace(p, "preguntas", content::kPreguntasClass, 3, last, 112, 120);
  for (std::size_t i = 0; i < questions.size(); ++i) {
    const content::RetryQuestion& q = questions[i];
    // The last question has no successor to end it, so its clips stay 20 frames past its waiting
    // frame. The closing text below starts at 21 past it, so changing one number means changing
    // the other.
    const Frame end = i + 1 < questions.size() ? questions[i + 1].waitsAt - 1 : q.waitsAt + 20;
    clipPlace(p, "alternativaBuena", content::kRetryRightClass, q.waitsAt, end, rightX(q.number), kAltY);
    textPlace(p, "textoBuena", words[i].right, q.waitsAt, end, rightX(q.number) + 20, kAltY + 20, kAltW - 40, 40, 22);
    clipPlace(p, "alternativaMala", content::kRetryWrongClass, q.waitsAt, end, wrongX(q.number), kAltY);
    textPlace(p, "textoMala", words[i].wrong, q.waitsAt, end, wrongX(q.number) + 20, kAltY + 20, kAltW - 40, 40, 22);
  }
  clipPlace(p, "buenas", content::kBuenasClass, 3, last, 40, 440);
  clipPlace(p, "malas", content::kMalasClass, 3, last, 220, 440);
  clipPlace(p, "sonido_estrellas", content::kEstrellasClass, 3, last, 620, 440);
  clipPlace(p, "mal_mc", content::kMalMcClass, 3, last, 412, 360);
  textPlace(p, "cierre", "Well done! [placeholder]", questions.back().waitsAt + 21, last, 112, 200, 800, 60, 28);

  auto& s = x.symbols;
  // Starts at frame 2, so frame 1 is blank and the last question falls on the last frame.
  questionSymbol(s, words, static_cast<int>(questions.size()) + 1, 2);
  s << "  <symbol class=\"" << content::kRetryRightClass << "\" frames=\"" << content::kRetryRightEnd << "\" w=\""
    << kAltW << "\" h=\"" << kAltH << "\">\n";
  label(s, "in", content::kAlternativeIn);
  boxPlace(s, "fondo", 1, content::kRetryRightEnd, 0, 0, kAltW, kAltH, "#E8EEF6");
  // The mark stays to the last frame, since a right answer needs no second try.
  boxPlace(s, "elegida", 2, content::kRetryRightEnd, 0, 0, kAltW, kAltH, "#6BBF59", {}, false);
  s << "  </symbol>\n";
  s << "  <symbol class=\"" << content::kRetryWrongClass << "\" frames=\"" << content::kRetryWrongEnd << "\" w=\""
    << kAltW << "\" h=\"" << kAltH << "\">\n";
  label(s, "in", content::kAlternativeIn);
  boxPlace(s, "fondo", 1, content::kRetryWrongEnd, 0, 0, kAltW, kAltH, "#E8EEF6");
  // The mark ends one frame early, so the clip comes to its last frame looking unchosen again and
  // the question can be tried once more.
  boxPlace(s, "elegida", 2, content::kRetryWrongEnd - 1, 0, 0, kAltW, kAltH, "#C8553D", {}, false);
  s << "  </symbol>\n";
  counterSymbol(s, content::kBuenasClass, static_cast<int>(questions.size()) + 1, "Right: ");
  // Wrong clicks have no upper bound; the counter stays on its last frame.
  counterSymbol(s, content::kMalasClass, 41, "Wrong: ");
  feedbackSymbol(s, content::kEstrellasClass, 20, "* * *", "#F2C14E");
  feedbackSymbol(s, content::kMalMcClass, 24, "Try again", "#C8553D");
}

// --- L4P3

constexpr int kTile = 52;
// The slots take y 170 to 222 and the tiles 330 to 382, so the two rows stay well apart.
constexpr int kSlotY = 170;
constexpr int kTileY = 330;

// Frames on which word W's clips stand: from the frame after the previous
// word's resume frame (the opening for word 1) to its own resume frame.
Frame wordFirst(const content::RondaPalabra& r) {
  // Words count from 1 and the table from 0, so the previous word is at word - 2: word 3 reads
  // index 1, which is word 2. Word 1 has no predecessor and starts ten frames before its own stop
  // frame.
  return r.word == 1 ? content::rondasPalabra().front().stopFrame - 10
                     : content::rondasPalabra()[static_cast<std::size_t>(r.word - 2)].resumeFrame() + 1;
}

// A distractor's letter, shown the way a letter tile shows its own: the
// caption of a tile-sized box over the distractor, with no fill or outline of
// its own and letting the pointer through to the distractor beneath.
void distractorLetter(std::ostream& o, std::string_view name, std::string_view letter, Frame first, Frame last,
                      int x, int y) {
  o << "    <place name=\"" << name << "\" kind=\"box\" first=\"" << first << "\" last=\"" << last << "\" x=\"" << x
    << "\" y=\"" << y << "\" w=\"" << kTile << "\" h=\"" << kTile << "\" filled=\"0\" pointer=\"0\"";
  captionOf(o, letter);
  o << "/>\n";
}

// Each round places its timer, counter, slots, tiles and distractors for its own span of frames,
// and writes the symbols of its slots and tiles. Timers, counters and the shared distractor are
// defined after that. Rounds and words are separate tables joined by the word number, so a round's
// letter count must agree with its word and its tile classes, which are indexed by it.
void letterPage(const content::PageRow& row, Xml& x) {
  auto& p = x.places;
  auto& s = x.symbols;
  const auto rondas = content::rondasPalabra();
  const auto words = content::letterWords();
  textPlace(p, "titulo", "Spell the word before the time runs out. [placeholder]", 3, wordFirst(rondas.front()) - 1,
            112, 200, 800, 60, 28);
  clipPlace(p, "mal_mc", content::kMalMcClass, 3, row.cuadroReporte - 1, 412, 460);
  for (const content::RondaPalabra& r : rondas) {
    const std::string_view word = words[static_cast<std::size_t>(r.word - 1)].word;
    const std::string_view distractors = words[static_cast<std::size_t>(r.word - 1)].distractors;
    const Frame first = wordFirst(r);
    const Frame last = r.resumeFrame();
    // This is also the frame on which the next word's clips begin, so running out of time leads on
    // to the next word.
    label(p, content::timeOutLabel(r.word), r.resumeFrame() + 1);
    clipPlace(p, "reloj", r.timerClass, first, last, 760, 20);
    clipPlace(p, content::counterName(r.word), r.counterClass, first, last, 40, 40);
    const int n = r.letters;
    const int pieces = n + static_cast<int>(distractors.size());
    // Centres a row of cells 58 wide, tile plus gap, around x 512. Five letters start at 512 - 145
    // = 367, and the last one starts at 599. The row of tiles below is centred the same way over
    // all its pieces.
    const int slotX = 512 - n * (kTile + 6) / 2;
    const int tileX = 512 - pieces * (kTile + 6) / 2;
    for (int k = 1; k <= n; ++k) {
      clipPlace(p, content::slotName(r.word, k), lesson::slotClassOf(r.word, k), first, last,
                slotX + (k - 1) * (kTile + 6), kSlotY);
    }
    // Tiles and distractors in a fixed shuffled order: position (i * 7) mod pieces.
    for (int i = 0; i < pieces; ++i) {
      // Each piece gets its own position as long as the number of pieces is not a multiple of 7.
      // Nine pieces land on 0, 7, 5, 3, 1, 8, 6, 4, 2; with seven they would all land on 0.
      const int at = (i * 7) % pieces;
      const int px = tileX + at * (kTile + 6);
      // The first n pieces are the word's letters in order, each with a tile class of its own. The
      // rest are distractors, and i - n picks their letter.
      if (i < n) {
        clipPlace(p, "ficha" + std::to_string(r.word) + "_" + std::to_string(i + 1),
                  r.tileClasses[static_cast<std::size_t>(i)], first, last, px, kTileY);
      } else {
        const std::string name = "malo" + std::to_string(r.word) + "_" + std::to_string(i - n + 1);
        clipPlace(p, name, content::kDistractorClass, first, last, px, kTileY);
        // All distractors share one class, whose symbol has no caption, so each letter has to be
        // placed on the page over its distractor.
        distractorLetter(p, "letra_" + name, std::string(1, distractors[static_cast<std::size_t>(i - n)]), first,
                         last, px, kTileY);
      }
    }
    for (int k = 1; k <= n; ++k) {
      const std::string letter(1, word[static_cast<std::size_t>(k - 1)]);
      s << "  <symbol class=\"" << lesson::slotClassOf(r.word, k) << "\" frames=\"2\" w=\"" << kTile << "\" h=\""
        << kTile << "\">\n";
      // Frame 1 is the empty slot; frame 2 shows it filled with its letter.
      boxPlace(s, "casilla", 1, 1, 0, 0, kTile, kTile, "#1F3A5F", {}, false);
      boxPlace(s, "casilla", 2, 2, 0, 0, kTile, kTile, "#FFFFFF", letter);
      s << "  </symbol>\n";
      s << "  <symbol class=\"" << r.tileClasses[static_cast<std::size_t>(k - 1)] << "\" frames=\""
        << content::kTileLastFrame << "\" w=\"" << kTile << "\" h=\"" << kTile << "\">\n";
      boxPlace(s, "ficha", 1, 1, 0, 0, kTile, kTile, "#F2C14E", letter);
      // From frame 2 on the tile is grey but keeps its letter, so a used tile is told apart from
      // one still to be played.
      boxPlace(s, "ficha", 2, content::kTileLastFrame, 0, 0, kTile, kTile, "#D0D0D0", letter);
      s << "  </symbol>\n";
    }
  }
  for (const content::RondaPalabra& r : rondas) {
    s << "  <symbol class=\"" << r.timerClass << "\" frames=\"" << content::kTimerFrames << "\" w=\"100\" h=\"40\">\n";
    constexpr int kQuarters = 4;
    const int span = content::kTimerFrames / kQuarters;
    for (int q = 0; q < kQuarters; ++q) {
      // The bar shrinks by quarters, 100, 80, 60 and 40 wide, and the last one is red. With 240
      // frames the quarters would be 1 to 60, 61 to 120 and so on. The frame count must divide by
      // 4, or the last frames would show no bar.
      boxPlace(s, "tiempo", 1 + q * span, (q + 1) * span, 0, 0, 100 - q * 20, 40, q < 3 ? "#6BBF59" : "#C8553D");
    }
    s << "  </symbol>\n";
  }
  // Counter symbols are written from the list of classes, not once per round, because the rounds
  // only name the class they use.
  for (const content::CounterClass& c : content::counterClasses()) {
    s << "  <symbol class=\"" << c.className << "\" frames=\"" << c.stepFrame + 4 << "\" w=\"200\" h=\"36\">\n";
    // The numbers stop one short of the full count: with five letters, frames 1 to 5 read "0 / 5"
    // to "4 / 5". The finished word is shown by the "Complete!" box instead.
    for (int f = 1; f <= c.letters; ++f) {
      s << "    <place name=\"cuenta\" kind=\"text\" first=\"" << f << "\" last=\"" << f
        << "\" w=\"200\" h=\"36\" size=\"20\" color=\"#1F3A5F\" text=\"" << (f - 1) << " / " << c.letters
        << "\"/>\n";
    }
    // The box ends at stepFrame + 4, the same sum as the symbol's frame count above, so it stays
    // up to the last frame.
    boxPlace(s, "completa", c.completeFrame(), c.stepFrame + 4, 0, 0, 200, 36, "#6BBF59", "Complete!");
    s << "  </symbol>\n";
  }
  s << "  <symbol class=\"" << content::kDistractorClass << "\" frames=\"1\" w=\"" << kTile << "\" h=\"" << kTile
    << "\">\n";
  // The same colour and size as an unused letter tile, so that looks do not give a distractor
  // away.
  boxPlace(s, "ficha", 1, 1, 0, 0, kTile, kTile, "#F2C14E");
  s << "  </symbol>\n";
  feedbackSymbol(s, content::kMalMcClass, 24, "Wrong letter", "#C8553D");
}

}  // namespace

PageExtras choiceLetterPageXml(const content::PageRow& row) {
  Xml x;
  if (row.id == content::kOneTryPage) oneTryPage(row, x);
  if (row.id == content::kRetryPage) retryPage(row, x);
  if (row.id == content::kLetterGamePage) letterPage(row, x);
  return {x.places.str(), x.symbols.str()};
}

}  // namespace genpages
