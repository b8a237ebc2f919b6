/*
 * Builds the extra XML of a drag-and-drop page from its table entry: place lines for the page's
 * own symbol, and the symbol definitions those places refer to. dragPageXml fills two streams side
 * by side, so each class it places also gets its symbol, and the helpers write single elements to
 * the stream they are handed. Order in the place stream matters, because later places lie over
 * earlier ones: targets and marks, then shared feedback clips, then pieces, then the right-answer
 * clip. Nothing is kept between calls.
 */
#include "tools/gen-pages/activity_drag.h"

#include <sstream>
#include <string>

#include "content/drag_pages.h"
#include "lesson/activities/drag_pages.h"
#include "platform/xml_writer.h"

namespace genpages {
namespace {

using content::DragForm;
using content::Frame;

// Pieces and targets have their position point at the centre of their box,
// so a dragged piece lies under the pointer and sits centred on its target.
constexpr int kPieceW = 160;
constexpr int kPieceH = 40;
constexpr int kTargetW = 180;
constexpr int kTargetH = 50;
constexpr int kPieceX = 200;
constexpr int kTargetX = 700;
constexpr Frame kShownFrom = 3;
constexpr Frame kPieceFrames = 8;     // 1 at rest, 2..8 the placed look
constexpr Frame kFeedbackFrames = 12;  // 1 at rest, 2..12 the feedback
constexpr Frame kCounterFrames = 12;  // counts 0..11
constexpr Frame kBienFrames = 54;     // respuestaBien_mc

// Text for an attribute (or element) value: the platform's XML escaping.
std::string escaped(std::string_view text) {
  std::string out;
  platform::appendEscapedAttribute(out, text);
  return out;
}

// Writes the pointer attribute only to switch it off; the live pieces are the one call that keeps
// the default. Name and class go in unescaped, so they must hold no XML special characters, unlike
// captions, which pass through escaped().
void place(std::ostringstream& o, std::string_view name, const std::string& cls, Frame first, Frame last, int x, int y,
           bool pointer = true) {
  o << "    <place name=\"" << name << "\" class=\"" << cls << "\" first=\"" << first << "\" last=\"" << last
    << "\" x=\"" << x << "\" y=\"" << y << "\"" << (pointer ? "" : " pointer=\"0\"") << "/>\n";
}

// A clip at rest on frame 1 (nothing shown) that shows a box on frames 2..frames.
void feedbackSymbol(std::ostringstream& o, const std::string& cls, Frame frames, int w, int h, const char* fill,
                    std::string_view caption, std::string_view sound) {
  // Frame 1 gets no place at all, which is what makes the clip invisible at rest. The sound starts
  // on frame 2 together with the box, and an empty sound name leaves the element out. Half the
  // size is taken off each side to centre the box: 60 by 30 starts at -30, -15.
  o << "  <symbol class=\"" << cls << "\" frames=\"" << frames << "\">\n";
  if (!sound.empty()) o << "    <sound name=\"" << sound << "\" first=\"2\" last=\"" << frames << "\"/>\n";
  o << "    <place name=\"arte\" kind=\"box\" first=\"2\" last=\"" << frames << "\" x=\"" << -w / 2 << "\" y=\""
    << -h / 2 << "\" w=\"" << w << "\" h=\"" << h << "\" fill=\"" << fill << "\" caption=\"" << escaped(caption)
    << "\" size=\"18\"/>\n"
    << "  </symbol>\n";
}

// Both looks use the same box and text, so only the colour changes when the piece leaves frame 1.
// The green look runs from frame 2 to the end, so frames must be at least 2. The class comes from
// the piece's name alone, so two pieces of one page sharing a name would define the same class
// twice.
void pieceSymbol(std::ostringstream& o, const content::DragPiece& p, Frame frames) {
  o << "  <symbol class=\"" << lesson::piezaClass(p.name) << "\" frames=\"" << frames << "\">\n"
    << "    <place name=\"reposo\" kind=\"box\" first=\"1\" last=\"1\" x=\"" << -kPieceW / 2 << "\" y=\""
    << -kPieceH / 2 << "\" w=\"" << kPieceW << "\" h=\"" << kPieceH << "\" fill=\"#F2C14E\" outline=\"#1F3A5F\" caption=\""
    << escaped(p.text) << "\" size=\"18\"/>\n"
    << "    <place name=\"colocada\" kind=\"box\" first=\"2\" last=\"" << frames << "\" x=\"" << -kPieceW / 2
    << "\" y=\"" << -kPieceH / 2 << "\" w=\"" << kPieceW << "\" h=\"" << kPieceH
    << "\" fill=\"#6BBF59\" outline=\"#1F3A5F\" caption=\"" << escaped(p.text) << "\" size=\"18\"/>\n"
    << "  </symbol>\n";
}

void targetSymbol(std::ostringstream& o, const content::DragPiece& p) {
  o << "  <symbol class=\"" << lesson::destinoClass(p.name) << "\" frames=\"1\">\n"
    << "    <place name=\"marco\" kind=\"box\" x=\"" << -kTargetW / 2 << "\" y=\"" << -kTargetH / 2 << "\" w=\""
    << kTargetW << "\" h=\"" << kTargetH << "\" fill=\"#FFFFFF\" outline=\"#1F3A5F\" caption=\""
    << escaped(p.targetText) << "\" captionColor=\"#8A8F98\" size=\"16\"/>\n"
    << "  </symbol>\n";
}

// Rows of a round: pieces top to bottom at home, targets in reverse order.
int rowY(int index, int count) {
  // Up to three rows stand 120 apart, starting at 120: 120, 240, 360. From four rows on, 440 is
  // divided among them, starting at 70: four rows give 70, 180, 290, 400. The integer division
  // gives 55 for eight rows but 48 for nine, less than the target height of 50, so nine targets
  // would overlap. A count of zero never reaches the division.
  const int spacing = count > 3 ? 440 / count : 120;
  return 70 + (count > 3 ? 0 : 50) + index * spacing;
}

// The frames a round's clips are shown: from its opening to the next round's stop.
Frame shownUntil(const content::DragPage& page, std::size_t round, Frame last) {
  // Ends one frame before the next round's stop frame, so the ranges of two rounds don't overlap:
  // a next stop on 40 gives 39. This needs the rounds to be in ascending order of stopFrame.
  return round + 1 < page.rounds.size() ? page.rounds[round + 1].stopFrame - 1 : last;
}

}  // namespace

PageExtras dragPageXml(const content::PageRow& row) {
  PageExtras out;
  const content::DragPage* page = content::findDragPage(row.id);
  if (!page) return out;
  const Frame last = row.totalFrames;
  const bool act = page->form == DragForm::Act;
  std::ostringstream p;
  std::ostringstream s;
  s << "  <!-- The drag-and-drop activity. Placeholders: the words on the pieces and targets (content/drag_pages.cpp)"
       " and the feedback sounds. -->\n";

  for (const content::DragRound& round : page->rounds) {
    // Rounds without a label write nothing. The label sits on labelFrame, while the visibility of
    // the round's clips follows stopFrame.
    if (!round.label.empty()) p << "    <label name=\"" << round.label << "\" frame=\"" << round.labelFrame << "\"/>\n";
  }
  // Targets, then the feedback clips, then the live pieces on top.
  for (std::size_t r = 0; r < page->rounds.size(); ++r) {
    const content::DragRound& round = page->rounds[r];
    // The first round starts at kShownFrom instead of its own stop frame; each later one starts on
    // its stop frame, right after the previous round's clips end.
    const Frame first = r == 0 ? kShownFrom : round.stopFrame;
    const Frame until = shownUntil(*page, r, last);
    const int n = static_cast<int>(round.pieces.size());
    for (int i = 0; i < n; ++i) {
      const content::DragPiece& piece = round.pieces[static_cast<std::size_t>(i)];
      // Counting from the bottom puts a piece and its target on different rows: of three pieces,
      // the first lies at y 120 and its target at 360. With an odd count the middle pair still
      // shares a row.
      const int ty = rowY(n - 1 - i, n);
      place(p, std::string(piece.name) + "Target", lesson::destinoClass(piece.name), first, until, kTargetX, ty, false);
      targetSymbol(s, piece);
      // Act pages have no mark per piece, so their targets stand alone; the rest of the loop body
      // is for the other form.
      if (act) continue;
      place(p, std::string(piece.name) + "ok", lesson::okClass(piece.name), first, until, kTargetX + 130, ty, false);
      feedbackSymbol(s, lesson::okClass(piece.name), kFeedbackFrames, 40, 40, "#6BBF59", "ok", {});
      place(p, std::string(piece.name) + "_2", lesson::marcaClass(piece.name), first, until, kPieceX - 130,
            rowY(i, n), false);
      // Two frames are enough here: at rest, and the mark shown. It stands on the piece's home
      // row, left of the piece, so it stays beside the empty place once the piece has moved.
      feedbackSymbol(s, lesson::marcaClass(piece.name), 2, 30, 30, "#6BBF59", "v", {});
    }
  }
  // Both forms get one right-drop and one wrong-drop clip, shared by all rounds and therefore
  // shown to the page's last frame. The member names and the right-drop class differ by form, so a
  // renamed member must be changed in its own branch.
  if (act) {
    place(p, "sonido_btn", lesson::kSonidoBienClass, kShownFrom, last, 850, 90, false);
    feedbackSymbol(s, lesson::kSonidoBienClass, kFeedbackFrames, 60, 30, "#6BBF59", "bien", "placeholder/arrastre_bien");
    place(p, "audioMal_mc", lesson::kSonidoMalClass, kShownFrom, last, 850, 130, false);
    feedbackSymbol(s, lesson::kSonidoMalClass, kFeedbackFrames, 60, 30, "#C8553D", "mal", "placeholder/arrastre_mal");
  } else {
    place(p, "btn", lesson::kBienComunClass, kShownFrom, last, 850, 90, false);
    feedbackSymbol(s, lesson::kBienComunClass, kFeedbackFrames, 60, 30, "#6BBF59", "bien", "placeholder/arrastre_bien");
    place(p, "sonido_mal", lesson::kSonidoMalClass, kShownFrom, last, 850, 130, false);
    feedbackSymbol(s, lesson::kSonidoMalClass, kFeedbackFrames, 60, 30, "#C8553D", "mal", "placeholder/arrastre_mal");
    int x = 300;
    for (const char* counter : {"estrellas", "buenas", "malas"}) {
      const std::string cls = lesson::contadorClass(counter);
      place(p, counter, cls, kShownFrom, last, x, 30, false);
      s << "  <symbol class=\"" << cls << "\" frames=\"" << kCounterFrames << "\">\n";
      // One box per frame, captioned with the frame number less one: frame 1 reads 0 and frame 12
      // reads 11. A count n is therefore shown by frame n + 1.
      for (Frame f = 1; f <= kCounterFrames; ++f) {
        s << "    <place name=\"cuenta\" kind=\"box\" first=\"" << f << "\" last=\"" << f
          << "\" x=\"-80\" y=\"-18\" w=\"160\" h=\"36\" fill=\"#DCE6F0\" caption=\"" << counter << ": " << f - 1
          << "\" size=\"16\"/>\n";
      }
      s << "  </symbol>\n";
      x += 180;
    }
  }
  // A second pass over the rounds, so that every piece comes after all targets and feedback clips.
  // The frame range and rowY arguments must match those of the first pass, or pieces and their
  // marks drift apart.
  for (std::size_t r = 0; r < page->rounds.size(); ++r) {
    const content::DragRound& round = page->rounds[r];
    const Frame first = r == 0 ? kShownFrom : round.stopFrame;
    const Frame until = shownUntil(*page, r, last);
    const int n = static_cast<int>(round.pieces.size());
    for (int i = 0; i < n; ++i) {
      const content::DragPiece& piece = round.pieces[static_cast<std::size_t>(i)];
      place(p, piece.name, lesson::piezaClass(piece.name), first, until, kPieceX, rowY(i, n));
      pieceSymbol(s, piece, act ? kPieceFrames : 2);
    }
  }
  // An empty class name means the page has no right-answer clip, and then neither the place nor
  // the symbol is written.
  const std::string_view bien = lesson::respuestaBienClass(row.id);
  if (!bien.empty()) {
    // Above the pieces: it shows only once every piece lies placed.
    place(p, "respuestaBien_mc", std::string(bien), kShownFrom, last, 512, 270, false);
    feedbackSymbol(s, std::string(bien), kBienFrames, 400, 120, "#FFFFFF", "¡Muy bien!", "placeholder/respuesta_bien");
  }
  out.places = p.str();
  out.symbols = s.str();
  return out;
}

}  // namespace genpages
