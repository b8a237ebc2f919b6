/*
 * Turns one page row into XML text: presentationPlaces writes what stands on the page's timeline,
 * and presentationSymbols writes the symbols behind it. Both take row.id to the same content
 * tables, and a page without a curtain, clip or glossary there gets no text for it. Class names
 * and frame counts come from the same table rows in both halves, which is what keeps each place
 * pointing at a symbol that exists, so a change to one half usually needs its twin in the other.
 * Values go into the XML as they are, without escaping.
 */
#include "tools/gen-pages/presentation_pages.h"

#include <sstream>

#include "content/dialogue_clip.h"
#include "content/presentation_tables.h"

namespace genpages {

namespace {

using content::Frame;

// Poses of a speaker figure: 1 at rest, then the talking and silent poses
// that the cue lists name (up to 5).
constexpr Frame kPoses = 5;
// One colour for each pose, read as kPoseFill[p - 1]. Raising kPoses without adding a colour here
// would read past the end of the array.
constexpr const char* kPoseFill[] = {"#9AA5B1", "#E4A548", "#C9A36B", "#5B8DB8", "#D96C4F"};

// Null when the page has no such clip; both callers test for that before they use it.
const content::DialogueClipData* videoOf(const content::PageRow& row) {
  return content::findDialogueClip(row.id, "pelicula_1");
}

// The lesson number in the title is the second character of the page id: "L3P1" gives "Lesson 3".
// It therefore has to be a single digit, and the id has to start with a single letter.
void curtainSymbol(std::ostringstream& o, const content::CurtainRow& c) {
  o << "  <symbol class=\"" << content::kCurtainClass << "\" frames=\"" << c.lastFrame << "\" w=\"1024\" h=\"530\">\n"
    << "    <sound name=\"" << content::curtainSoundName(c.page) << "\" first=\"1\" last=\"" << c.lastFrame << "\"/>\n"
    << "    <place name=\"telon\" kind=\"box\" w=\"1024\" h=\"530\" fill=\"#7A1F2B\"/>\n"
    << "    <place name=\"titulo\" kind=\"box\" x=\"212\" y=\"200\" w=\"600\" h=\"80\" filled=\"0\" caption=\"Lesson "
    << c.page.substr(1, 1) << "\" captionColor=\"#FFFFFF\" size=\"40\"/>\n"
    << "  </symbol>\n";
}

// Both figures use the one speaker class and differ only in place name and x, so the speaker
// symbol is written once, after the clip's own symbol has closed.
void videoSymbols(std::ostringstream& o, const content::DialogueClipData& d) {
  o << "  <symbol class=\"" << d.className << "\" frames=\"" << d.endFrame << "\" w=\"800\" h=\"440\">\n"
    << "    <sound name=\"" << content::dialogueSoundName(d.page) << "\" first=\"1\" last=\"" << d.endFrame << "\"/>\n"
    << "    <place name=\"escena\" kind=\"box\" w=\"800\" h=\"440\" fill=\"#DDE6EE\"/>\n"
    << "    <place name=\"" << d.speakers[0] << "\" class=\"" << content::kSpeakerClass << "\" x=\"140\" y=\"80\"/>\n"
    << "    <place name=\"" << d.speakers[1] << "\" class=\"" << content::kSpeakerClass << "\" x=\"520\" y=\"80\"/>\n";
  // The captions are already XML entities because they are written out unescaped; a bare < here
  // would break the attribute.
  const struct {
    std::string_view name;
    const char* caption;
  } buttons[] = {{d.backButton, "&lt;&lt;"}, {"parar_btn", "II"}, {"avanzar_btn", "&gt;"}, {"adelantar_btn", "&gt;&gt;"}};
  int x = 260;
  for (const auto& b : buttons) {
    o << "    <place name=\"" << b.name << "\" kind=\"button\" x=\"" << x << "\" y=\"390\" w=\"60\" h=\"40\" caption=\""
      << b.caption << "\" size=\"18\"/>\n";
    // The buttons are 60 wide, so a step of 72 leaves a gap of 12: they stand at 260, 332, 404 and
    // 476.
    x += 72;
  }
  o << "  </symbol>\n";
  o << "  <symbol class=\"" << content::kSpeakerClass << "\" frames=\"" << kPoses << "\" w=\"140\" h=\"260\">\n";
  // Each box lives on a single frame, so the frame number of the speaker symbol is the pose
  // number.
  for (Frame p = 1; p <= kPoses; ++p) {
    o << "    <place name=\"pose" << p << "\" kind=\"box\" first=\"" << p << "\" last=\"" << p
      << "\" w=\"140\" h=\"260\" fill=\"" << kPoseFill[p - 1] << "\"/>\n";
  }
  o << "  </symbol>\n";
}

void speakerButtonSymbols(std::ostringstream& o, const content::PageRow& row) {
  for (const auto& b : content::speakerButtonsOf(row.id)) {
    // A stop-after button cuts every sound right after its jump to frame 2:
    // its phrase starts on frame 3 so that the cut never reaches it.
    Frame phraseFrom = b.variant == content::SpeakerVariant::StopAfter ? 3 : 2;
    // Frame 1 is the idle box and frames 2 to the last the lit one. The lit box starts on 2 in
    // every variant, even where the phrase waits for frame 3.
    o << "  <symbol class=\"" << b.className << "\" frames=\"" << b.lastFrame << "\" w=\"40\" h=\"40\">\n"
      << "    <sound name=\"" << content::phraseSoundName(row.id, b.className) << "\" first=\"" << phraseFrom
      << "\" last=\"" << b.lastFrame << "\"/>\n"
      << "    <place name=\"altavoz\" kind=\"box\" first=\"1\" last=\"1\" w=\"40\" h=\"40\" fill=\"#3D6E99\"/>\n"
      << "    <place name=\"altavoz_on\" kind=\"box\" first=\"2\" last=\"" << b.lastFrame
      << "\" w=\"40\" h=\"40\" fill=\"#F2C14E\"/>\n"
      << "  </symbol>\n";
  }
}

// Frame 1 is the closed button; each later frame is one open page, so frames = 4 gives pages 1 to
// 3. The sheet's offsets are negative because the symbol stands at 660, 490 on the page: its
// corner lands at 20, 110. The patch over it ends at y -20, just where the two turn buttons begin.
void glossarySymbols(std::ostringstream& o, const content::GlossaryRow& g) {
  const Frame last = g.frames;
  o << "  <symbol class=\"" << g.panelClass << "\" frames=\"" << last << "\" w=\"150\" h=\"40\">\n"
    << "    <place name=\"btn\" kind=\"button\" first=\"1\" last=\"1\" w=\"150\" h=\"40\" caption=\"Glossary\" "
       "size=\"18\"/>\n"
    << "    <place name=\"hoja\" kind=\"box\" first=\"2\" last=\"" << last
    << "\" x=\"-640\" y=\"-380\" w=\"790\" h=\"420\" fill=\"#FFFFFF\" outline=\"#1F3A5F\"/>\n"
    << "    <place name=\"parche\" kind=\"button\" first=\"2\" last=\"" << last
    << "\" x=\"-640\" y=\"-380\" w=\"790\" h=\"360\" fill=\"#FFFFFF\"/>\n";
  for (Frame p = 2; p <= last; ++p) {
    // Placeholder glossary pages, to be replaced by the course's own.
    o << "    <place name=\"pagina\" kind=\"text\" first=\"" << p << "\" last=\"" << p
      << "\" x=\"-600\" y=\"-340\" w=\"700\" h=\"300\" multiline=\"1\" wrap=\"1\" size=\"20\" text=\"[placeholder] "
      << g.page << " glossary page " << p - 1 << "\"/>\n";
  }
  o << "    <place name=\"cerrar_btn\" kind=\"button\" first=\"2\" last=\"2\" w=\"150\" h=\"40\" caption=\"Close\" "
       "size=\"18\"/>\n"
    << "    <place name=\"anterior\" class=\"" << g.pageBackClass << "\" x=\"-640\" y=\"-20\"/>\n"
    << "    <place name=\"siguiente\" class=\"" << g.pageOnClass << "\" x=\"-560\" y=\"-20\"/>\n"
    << "  </symbol>\n";
  // The two turn symbols differ only in their arrow, which the comparison with pageOnClass picks.
  for (std::string_view turn : {g.pageBackClass, g.pageOnClass}) {
    o << "  <symbol class=\"" << turn << "\" frames=\"1\" w=\"60\" h=\"40\">\n"
      << "    <place name=\"flecha\" kind=\"box\" w=\"60\" h=\"40\" fill=\"#1F3A5F\" caption=\""
      << (turn == g.pageOnClass ? "&gt;" : "&lt;") << "\" captionColor=\"#FFFFFF\"/>\n"
      << "  </symbol>\n";
  }
}

}  // namespace

std::string presentationPlaces(const content::PageRow& row) {
  std::ostringstream o;
  const Frame last = row.totalFrames;
  if (const auto* c = content::findCurtain(row.id)) {
    o << "    <place class=\"" << content::kCurtainClass << "\" first=\"" << c->shownAt << "\" last=\"" << last
      << "\" x=\"0\" y=\"0\"/>\n";
  }
  if (const auto* d = videoOf(row)) {
    o << "    <place name=\"video1\" class=\"" << d->className << "\" first=\"" << content::kVideoShownAt
      << "\" last=\"" << last << "\" x=\"20\" y=\"40\"/>\n";
    int i = 0;
    for (const auto& b : content::speakerButtonsOf(row.id)) {
      const int col = i % 3, line = i / 3;
      o << "    <place class=\"" << b.className << "\" first=\"" << content::kVideoShownAt << "\" last=\"" << last
        << "\" x=\"" << 840 + col * 56 << "\" y=\"" << 70 + line * 52 << "\"/>\n";
      ++i;
    }
  }
  if (content::findGlossary(row.id)) {
    // On the page from frame 1, before the video comes. The open sheet overlaps the video's area,
    // and this is the only place here that is given a depth.
    o << "    <place name=\"glosario\" class=\"" << content::findGlossary(row.id)->panelClass << "\" first=\"1\" last=\""
      << last << "\" x=\"660\" y=\"490\" depth=\"900\"/>\n";
  }
  return o.str();
}

// Makes the same lookups as presentationPlaces; a part added there needs its symbol written here.
std::string presentationSymbols(const content::PageRow& row) {
  std::ostringstream o;
  if (const auto* c = content::findCurtain(row.id)) curtainSymbol(o, *c);
  if (const auto* d = videoOf(row)) videoSymbols(o, *d);
  speakerButtonSymbols(o, row);
  if (const auto* g = content::findGlossary(row.id)) glossarySymbols(o, *g);
  return o.str();
}

}  // namespace genpages
