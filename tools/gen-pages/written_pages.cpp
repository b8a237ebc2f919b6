/*
 * Builds the XML that a written-answer page needs for its activity, as two texts: places for the
 * page's timeline and symbols for the classes they use. writtenPageXml looks the page up, sets up
 * a Writer with two empty streams and passes it to the function for the page's flow. That function
 * lays out the items and calls the Writer's helpers, some of which add to one stream and some to
 * both. Symbols shared by many places are written once per page, outside the item loops. Member
 * names are made from item numbers, so they follow the content tables and not the position on
 * screen.
 */
#include "tools/gen-pages/written_pages.h"

#include <sstream>
#include <string>

#include "content/presentation_tables.h"
#include "content/written_pages.h"
#include "lesson/written/feedback_clips.h"
#include "lesson/written/written_pages.h"

namespace genpages {
namespace {

using content::Frame;
using content::WrittenFlow;
using content::WrittenPage;

// The activity's members come onto the page with the dialogue clip.
constexpr Frame kShown = content::kVideoShownAt;
constexpr Frame kCounterFrames = 40;  // counts 0 .. 39
constexpr Frame kMarkFrames = 12;
// Also the length of the star sound clip, so the timing of the speaker clips in reintento moves
// with it.
constexpr Frame kWrongFrames = 24;
constexpr Frame kHintFrames = 48;
// The right column starts below the shell's exit button, which stands over content.
constexpr int kTop = 64;

// Gathers the two texts while a flow runs. It keeps only a reference to the row, which must
// outlive it. Text is inserted unescaped, so captions and names must already be valid inside an
// XML attribute.
struct Writer {
  const content::PageRow& row;
  std::ostringstream places;
  std::ostringstream symbols;

  // Both ends are inclusive; span(1, 1) is a single frame.
  std::string span(Frame first, Frame last) const {
    return "first=\"" + std::to_string(first) + "\" last=\"" + std::to_string(last) + "\"";
  }
  // From the frame where the activity appears, not from frame 1, to the end of the page.
  std::string whole() const { return span(kShown, row.totalFrames); }

  // A depth of 0 means none was asked for, and the attribute is left out.
  void clip(const std::string& name, const std::string& cls, const std::string& when, int x, int y, int depth = 0) {
    places << "    <place name=\"" << name << "\" class=\"" << cls << "\" " << when << " x=\"" << x << "\" y=\"" << y
           << "\"" << (depth ? " depth=\"" + std::to_string(depth) + "\"" : "") << "/>\n";
  }
  void field(const std::string& name, const std::string& when, int x, int y, int w) {
    places << "    <place name=\"" << name << "\" kind=\"text\" " << when << " x=\"" << x << "\" y=\"" << y << "\" w=\""
           << w << "\" h=\"30\" input=\"1\" size=\"18\" color=\"#1F3A5F\" border=\"1\" background=\"#FFFFFF\"/>\n";
  }
  void button(const std::string& name, const std::string& when, int x, int y, int w, const char* caption) {
    places << "    <place name=\"" << name << "\" kind=\"button\" " << when << " x=\"" << x << "\" y=\"" << y
           << "\" w=\"" << w << "\" h=\"30\" caption=\"" << caption << "\" fill=\"#E0E0E0\" size=\"16\"/>\n";
  }
  // Visible text without a place name, unlike a field or a button.
  void label(const std::string& text, const std::string& when, int x, int y) {
    places << "    <place kind=\"text\" " << when << " x=\"" << x << "\" y=\"" << y << "\" w=\"30\" h=\"30\" size=\"16\" "
           << "color=\"#1F3A5F\" pointer=\"0\" text=\"" << text << "\"/>\n";
  }
  // Names a frame of the page's timeline; it draws nothing, unlike label().
  void pageLabel(std::string_view name, Frame frame) {
    places << "    <label name=\"" << name << "\" frame=\"" << frame << "\"/>\n";
  }

  // A feedback clip: frame 1 shows nothing; frames 2..n its art and sound.
  void feedbackSymbol(std::string_view cls, Frame frames, int w, int h, const char* fill, const std::string& caption,
                      const std::string& sound) {
    symbols << "  <symbol class=\"" << cls << "\" frames=\"" << frames << "\" w=\"" << w << "\" h=\"" << h << "\">\n";
    // An empty sound name gives a silent clip, as for the hint.
    if (!sound.empty()) {
      symbols << "    <sound name=\"placeholder/" << sound << "\" first=\"2\" last=\"" << frames << "\"/>\n";
    }
    // A null fill gives a clip with sound only; its caption is then not used.
    if (fill) {
      symbols << "    <place name=\"arte\" kind=\"box\" first=\"2\" last=\"" << frames << "\" w=\"" << w << "\" h=\""
              << h << "\" fill=\"" << fill << "\" caption=\"" << caption << "\" captionColor=\"#FFFFFF\" size=\"16\" "
              << "pointer=\"0\"/>\n";
    }
    symbols << "  </symbol>\n";
  }
  // Frame f shows f - 1, so a count of n is found on frame n + 1: 0 on frame 1 and 39 on frame 40.
  void counterSymbol() {
    symbols << "  <symbol class=\"" << lesson::kCounterClass << "\" frames=\"" << kCounterFrames
            << "\" w=\"70\" h=\"40\">\n";
    for (Frame f = 1; f <= kCounterFrames; ++f) {
      symbols << "    <place name=\"cuenta\" kind=\"box\" " << span(f, f) << " w=\"70\" h=\"40\" fill=\"#FFFFFF\" "
              << "outline=\"#1F3A5F\" caption=\"" << f - 1 << "\" size=\"20\" pointer=\"0\"/>\n";
    }
    symbols << "  </symbol>\n";
  }
  // Adds both the place and the symbol, so a flow must call it at most once per page or the class
  // would be defined twice.
  void narrator() {
    clip("hablante2", lesson::kNarratorClass, whole(), 880, 450);
    symbols << "  <!-- The narrator: pose 1 silent, pose 2 talking. Placeholder art. -->\n"
            << "  <symbol class=\"" << lesson::kNarratorClass << "\" frames=\"2\" w=\"60\" h=\"80\">\n"
            << "    <place name=\"pose\" kind=\"box\" " << span(1, 1)
            << " w=\"60\" h=\"80\" fill=\"#B8C4D6\" caption=\"narr.\" size=\"14\"/>\n"
            << "    <place name=\"pose\" kind=\"box\" " << span(2, 2)
            << " w=\"60\" h=\"80\" fill=\"#F2C14E\" caption=\"narr.\" size=\"14\"/>\n"
            << "  </symbol>\n";
  }
  // Right and wrong mark of gap k, side by side with its field.
  void marks(int k, const std::string& when, int x, int y) {
    // Both marks take the same spot, which works because frame 1 of each is empty. Gap 3 gets
    // "p3_mc" and "mal3".
    clip("p" + std::to_string(k) + "_mc", lesson::kMarkRightClass, when, x, y);
    clip("mal" + std::to_string(k), lesson::kMarkWrongClass, when, x, y);
  }
  // Every gap's marks share these two classes, so this is called once per page, after the loop
  // that places them.
  void markSymbols() {
    feedbackSymbol(lesson::kMarkRightClass, kMarkFrames, 24, 30, "#6BBF59", "+", "marca_bien");
    feedbackSymbol(lesson::kMarkWrongClass, kMarkFrames, 24, 30, "#C8553D", "x", "marca_mal");
  }
  // Writes the place and its symbol together, so each clip on a page needs a class of its own. A
  // clip without a member name is placed unnamed. Frame 1 is the silent rest state; the sound and
  // the second box both run from frame 2 to the end.
  void listening(const content::ListeningClip& c, int x, int y, const std::string& when) {
    const std::string member(c.member);
    places << "    <place" << (member.empty() ? "" : " name=\"" + member + "\"") << " class=\"" << c.className << "\" "
           << when << " x=\"" << x << "\" y=\"" << y << "\"/>\n";
    symbols << "  <symbol class=\"" << c.className << "\" frames=\"" << c.lastFrame << "\" w=\"60\" h=\"60\">\n"
            << "    <sound name=\"placeholder/" << row.id << "_" << c.className << "\" first=\"2\" last=\""
            << c.lastFrame << "\"/>\n"
            << "    <place name=\"reposo\" kind=\"box\" " << span(1, 1)
            << " w=\"60\" h=\"60\" fill=\"#F2C14E\" caption=\"&#9834;\" size=\"20\"/>\n"
            << "    <place name=\"sonando\" kind=\"box\" " << span(2, c.lastFrame)
            << " w=\"60\" h=\"60\" fill=\"#E07A5F\" caption=\"&#9834;\" size=\"20\"/>\n"
            << "  </symbol>\n";
  }
};

// One row per item with its own check button, plus the counters and the feedback clips. The row
// follows the item's position and the names follow its number, so a gap in the numbering leaves no
// gap on screen. The fields here end in "a", as in "respuesta3a", which the other two flows don't
// add.
void reintento(Writer& w, const WrittenPage& page) {
  for (std::size_t i = 0; i < page.items.size(); ++i) {
    const int k = page.items[i].number;
    const int y = kTop + static_cast<int>(i) * 46;
    w.label(std::to_string(k) + ".", w.whole(), 790, y);
    w.field("respuesta" + std::to_string(k) + "a", w.whole(), 815, y, 140);
    w.button("check" + std::to_string(k) + "_btn", w.whole(), 960, y, 56, "OK");
  }
  // Three places share the one counter symbol written below.
  w.clip("buenas", lesson::kCounterClass, w.whole(), 40, 460);
  w.clip("malas", lesson::kCounterClass, w.whole(), 120, 460);
  w.clip("estrellas", lesson::kCounterClass, w.whole(), 200, 460);
  w.clip("respuestaBien_mc", std::string(page.rightClass), w.whole(), 290, 450, 800);
  w.clip("respuestaMal_mc", lesson::kWrongAnswerClass, w.whole(), 450, 450, 800);
  w.counterSymbol();
  w.symbols << "  <!-- Placeholders: the feedback clips' art and sounds. -->\n";
  w.feedbackSymbol(page.rightClass, page.rightFrames, 150, 60, "#6BBF59", "Muy bien", "respuesta_bien");
  w.feedbackSymbol(lesson::kWrongAnswerClass, kWrongFrames, 150, 60, "#C8553D", "Otra vez", "respuesta_mal");
  // The table's value serves as the place name, while the class is fixed. With no fill the symbol
  // is only a sound, so its position doesn't matter.
  if (!page.starSound.empty()) {
    w.clip(std::string(page.starSound), lesson::kStarSoundClass, w.whole(), 0, 0);
    w.feedbackSymbol(lesson::kStarSoundClass, kWrongFrames, 1, 1, nullptr, "", "estrellas");
  }
  if (!page.scripts.empty()) {
    w.narrator();
    w.places << "    <place name=\"hablante6\" kind=\"box\" " << w.whole()
             << " x=\"950\" y=\"450\" w=\"60\" h=\"80\" fill=\"#B8C4D6\" caption=\"pers.\" size=\"14\" pointer=\"0\"/>\n";
  }
  // Each speaker clip comes with its own item: once the star sound of the
  // item before has ended (it plays the star clip's frames 2 to kWrongFrames
  // from the star frame; the first clip comes with the opening frames),
  // through its own item's star frame. So its passage plays by itself while
  // its item is asked.
  std::size_t index = 0;
  // index counts this page's clips only, since the list holds those of other pages too; it picks
  // both the stop frame and the column.
  for (const content::ListeningClip& c : content::listeningClips()) {
    if (c.page != page.page) continue;
    std::string when = w.whole();
    if (index < page.stopFrames.size()) {
      // With stop frames starting at 100, the first clip runs from kShown to 101, the star frame.
      // The star sound then fills 23 frames, 101 to 123, so the second clip starts at 100 + 1 + 23
      // = 124. A clip beyond the last stop frame keeps the whole span.
      const Frame first = index == 0 ? kShown : page.stopFrames[index - 1] + 1 + (kWrongFrames - 1);
      when = w.span(first, page.stopFrames[index] + 1);
    }
    w.listening(c, 40 + 80 * static_cast<int>(index++), 40, when);
  }
}

// One check button for all the gaps, which are filled in column by column. The caller sets beside
// when the page has no listening clips.
void marcas(Writer& w, const WrittenPage& page, bool beside) {
  // Beside a dialogue clip: two narrow columns on the right; else two wide ones.
  const int perColumn = beside ? 7 : 6;
  // In the narrow layout a column takes 118: the number at 790, the field from 820 to 876, the
  // mark from 880 to 904, and the next column at 908. Widening the field means moving the columns
  // apart as well.
  const int fieldW = beside ? 56 : 220;
  for (std::size_t i = 0; i < page.items.size(); ++i) {
    const int k = page.items[i].number;
    const int col = static_cast<int>(i) / perColumn;
    const int x = beside ? 790 + col * 118 : 150 + col * 420;
    // Item index 8 is the second row of the second column when beside (908, 114), but the third
    // row of the second column otherwise (570, 142).
    const int y = (beside ? kTop : 10) + (static_cast<int>(i) % perColumn) * (beside ? 50 : 66);
    w.label(std::to_string(k), w.whole(), x, y);
    w.field("respuesta" + std::to_string(k), w.whole(), x + 30, y, fieldW);
    w.marks(k, w.whole(), x + 34 + fieldW, y);
  }
  w.button("check_btn", w.whole(), beside ? 790 : 450, beside ? 420 : 420, 120, "Revisar");
  w.markSymbols();
  // The clip's name decides its form: "sonidoMal" becomes a sound without art, parked at 0, 0, and
  // any other name a red box below the button. Place and symbol both use cls, so they can't drift
  // apart.
  const bool sound = page.failureClip == "sonidoMal";
  const char* cls = sound ? lesson::kWrongSoundClass : lesson::kWrongAnswerClass;
  w.clip(std::string(page.failureClip), cls, w.whole(), sound ? 0 : 450, sound ? 0 : 450, 800);
  if (sound) {
    w.feedbackSymbol(cls, kWrongFrames, 1, 1, nullptr, "", "sonido_mal");
  } else {
    w.feedbackSymbol(cls, kWrongFrames, 150, 60, "#C8553D", "Revisa", "respuesta_mal");
  }
  // Only pages that finish by going to this label get it. It is put halfway between the check
  // frame and the report frame, rounded down: 101 and 150 give 125. The two must be at least two
  // frames apart for it to fall strictly between them.
  if (page.done == content::DoneAction::GotoFin) w.pageLabel(content::kFinLabel, (page.checkFrame + w.row.cuadroReporte) / 2);
  if (!page.scripts.empty()) w.narrator();
  int index = 0;
  for (const content::ListeningClip& c : content::listeningClips()) {
    if (c.page == page.page) w.listening(c, 40, 20 + 80 * index++, w.whole());
  }
}

// Two gaps per screen, with the screens following one another on the page's timeline. The check
// button, the hint and the wrong sound are placed once and stay through all of them.
void pares(Writer& w, const WrittenPage& page) {
  for (std::size_t i = 0; i < page.screens.size(); ++i) {
    const content::PairScreen& screen = page.screens[i];
    // Counted from 1, because the listening clips' group numbers are compared with it.
    const int s = static_cast<int>(i) + 1;
    // Screen s stands from its label (its stop frame) until the next screen's.
    const Frame first = s == 1 ? kShown : screen.stopFrame;
    // Ends one frame before the next screen's stop frame, so two screens never overlap. With stops
    // at 60 and 110 and 150 frames in all, screen 1 runs from kShown to 109 and screen 2 from 110
    // to 150.
    const Frame last = i + 1 < page.screens.size() ? page.screens[i + 1].stopFrame - 1 : w.row.totalFrames;
    const std::string when = w.span(first, last);
    // The first screen's label also sits on its stop frame, although its fields are there from
    // kShown on.
    w.pageLabel(screen.label, screen.stopFrame);
    for (int j = 0; j < 2; ++j) {
      // Gap numbers run on across screens: screen 1 has 1 and 2, screen 2 has 3 and 4. This keeps
      // the field and mark names unique on the page.
      const int k = 2 * s - 1 + j;
      const int y = 120 + j * 140;
      w.field("respuesta" + std::to_string(k), when, 300, y, 220);
      w.marks(k, when, 530, y);
    }
    int j = 0;
    for (const content::ListeningClip& c : content::listeningClips()) {
      // Clips are 60 high and fields 30, so starting 15 higher centres each clip on its field.
      if (c.page == page.page && c.group == s) w.listening(c, 200, 105 + 140 * j++, when);
    }
  }
  w.button("check_btn", w.whole(), 300, 420, 120, "Revisar");
  w.clip("pistas", lesson::kHintClass, w.whole(), 600, 420, 800);
  w.clip("sonidoMal", lesson::kWrongSoundClass, w.whole(), 0, 0);
  w.markSymbols();
  w.feedbackSymbol(lesson::kHintClass, kHintFrames, 300, 80, "#E4A548", "Pista (pendiente)", "");
  w.feedbackSymbol(lesson::kWrongSoundClass, kWrongFrames, 1, 1, nullptr, "", "sonido_mal");
}

// Tells marcas which layout to use: listening clips stand on the left and go with the wide
// columns, and a page without them gets the narrow ones.
bool hasListening(std::string_view page) {
  for (const content::ListeningClip& c : content::listeningClips()) {
    if (c.page == page) return true;
  }
  return false;
}

}  // namespace

PageExtras writtenPageXml(const content::PageRow& row) {
  const WrittenPage* page = content::findWrittenPage(row.id);
  // Not a written-answer page: the caller gets empty extras, which is not an error.
  if (!page) return {};
  Writer w{row, {}, {}};
  w.symbols << "  <!-- The written activity's clips. Placeholders: art and sounds. -->\n";
  // There is no default case: a new flow has to be added here, or its page gets only the heading
  // comment above.
  switch (page->flow) {
    case WrittenFlow::Reintento:
      reintento(w, *page);
      break;
    case WrittenFlow::Marcas:
      marcas(w, *page, !hasListening(row.id));
      break;
    case WrittenFlow::Pares:
      pares(w, *page);
      break;
  }
  // Places first, then symbols; the order has to match the fields of PageExtras.
  return {w.places.str(), w.symbols.str()};
}

}  // namespace genpages
