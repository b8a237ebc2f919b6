/*
 * Turns the dialogue, glossary and tap-clip tables into place lines and symbol definitions for one
 * page. dialoguePageXml runs pageContent once for each pair of lessons; that picks the table
 * entries whose page equals the row's id and hands each to its writer. The writers append to the
 * same PageExtras, so several entries for one page add up, and a page with no match keeps both
 * strings empty. Each writer adds a place and the symbol of the same class together, and the two
 * must stay paired.
 */
#include "tools/gen-pages/dialogue_pages_xml.h"

#include <algorithm>
#include <span>
#include <sstream>

#include "content/dialogue_clip.h"
#include "content/presentation_tables.h"
#include "content/tap_clips.h"
#include "lesson/dialogue/dialogue34_pages.h"
#include "lesson/dialogue/dialogue_pages.h"

namespace genpages {
namespace {

// The dialogue clip comes onto the page right after the page frame's start
// frame, before every dialogue page's wait frame.
constexpr content::Frame kVideoFirst = content::kVideoShownAt;

// Speakers are numbered 1 and 2 but stored from index 0, so a speaker of 0 would index out of
// range. Callers ask hasSpeaker first.
std::string speakerClass(const content::DialogueClipData& clip, int speaker) {
  return lesson::speakerClassOf(clip.speakers[static_cast<std::size_t>(speaker - 1)]);
}

// The highest pose that the speaker's cues use, but at least 2, so that there is always one silent
// and one talking pose. Cues with poses 1, 4 and 3 give 4; a speaker without cues gets 2.
int posesOf(const content::DialogueClipData& clip, int speaker) {
  int poses = 1;
  for (const content::TalkCue& c : clip.cues) {
    if (c.speaker == speaker) poses = std::max(poses, c.pose);
  }
  return std::max(poses, 2);
}

// Writes the clip's place, its own symbol, and one symbol per speaker it has. Class, speaker and
// button names go into the XML unescaped, so the table must hold names without special characters.
void dialogueClip(const content::DialogueClipData& clip, const content::PageRow& row, PageExtras& out) {
  const std::string cls(clip.className);
  std::ostringstream p;
  p << "    <place name=\"video1\" class=\"" << cls << "\" first=\"" << kVideoFirst << "\" last=\""
    << row.totalFrames << "\" x=\"40\" y=\"20\"/>\n";
  out.places += p.str();

  // The clip's timeline and its sound share this length, so the sound spans every frame of the
  // clip.
  const content::Frame e = clip.endFrame;
  std::ostringstream s;
  s << "  <!-- The dialogue clip: " << clip.cues.size() << " talk cues, end frame " << e
    << ". Placeholders: the dialogue's sound and the speakers' poses. -->\n";
  s << "  <symbol class=\"" << cls << "\" frames=\"" << e << "\" w=\"740\" h=\"420\">\n";
  s << "    <sound name=\"" << content::dialogueSoundName(row.id) << "\" first=\"1\" last=\"" << e << "\"/>\n";
  s << "    <place name=\"escena\" kind=\"box\" w=\"740\" h=\"420\" fill=\"#DCE6F0\"/>\n";
  for (int speaker = 1; speaker <= 2; ++speaker) {
    // The symbol loop below makes the same test; the two must agree, or a speaker would be placed
    // without a symbol or defined without a place.
    if (!clip.hasSpeaker(speaker)) continue;
    s << "    <place name=\"" << clip.speakers[static_cast<std::size_t>(speaker - 1)] << "\" class=\""
      << speakerClass(clip, speaker) << "\" x=\"" << (speaker == 1 ? 80 : 420) << "\" y=\"40\"/>\n";
  }
  // Names and captions are matched by index, so both arrays must keep the same order and length.
  // Only the back button's name varies from clip to clip. Captions are written as they stand,
  // which is why the last one is already an XML entity.
  const std::string_view buttons[] = {"adelantar_btn", clip.backButton, "parar_btn", "avanzar_btn"};
  const char* captions[] = {"+100", "-100", "II", "&gt;"};
  for (int i = 0; i < 4; ++i) {
    // The 80-wide buttons step by 90, leaving gaps of 10: x is 200, 290, 380 and 470.
    s << "    <place name=\"" << buttons[i] << "\" kind=\"button\" x=\"" << 200 + i * 90
      << "\" y=\"370\" w=\"80\" h=\"40\" caption=\"" << captions[i] << "\" fill=\"#E0E0E0\" size=\"18\"/>\n";
  }
  s << "  </symbol>\n";
  for (int speaker = 1; speaker <= 2; ++speaker) {
    if (!clip.hasSpeaker(speaker)) continue;
    const int poses = posesOf(clip, speaker);
    const std::string name(clip.speakers[static_cast<std::size_t>(speaker - 1)]);
    s << "  <symbol class=\"" << speakerClass(clip, speaker) << "\" frames=\"" << poses << "\" w=\"240\" h=\"300\">\n";
    // Pose n is shown on frame n alone, so a cue's pose number can serve directly as the frame to
    // go to.
    for (int pose = 1; pose <= poses; ++pose) {
      // Odd poses are silent, even ones talking.
      s << "    <place name=\"pose\" kind=\"box\" first=\"" << pose << "\" last=\"" << pose
        << "\" w=\"240\" h=\"300\" fill=\"" << (pose % 2 ? "#B8C4D6" : "#F2C14E") << "\" caption=\"" << name << " "
        << pose << "\" size=\"20\"/>\n";
    }
    s << "  </symbol>\n";
  }
  out.symbols += s.str();
}

// The panel stands below the shell's exit button (y 16 to 56 on the right)
// and, open, above the page frame's bar (from y 540).
constexpr int kGlossaryTop = 64;
// With the top at 64 this ends at y 534, 6 above the bar. Raising it by more than 6 makes the open
// panel overlap the bar.
constexpr int kGlossaryHeight = 470;

// The closed panel is just its button on frame 1. On frame 2 a button as large as the panel lies
// first, with the words and the close button after it; the words have the pointer switched off, so
// they don't take clicks meant for what lies beneath.
void glossary(const lesson::DialogueGlossary& g, const content::PageRow& row, PageExtras& out) {
  const std::string cls(g.className);
  std::ostringstream p;
  p << "    <place name=\"glosario\" class=\"" << cls << "\" first=\"" << kVideoFirst << "\" last=\"" << row.totalFrames
    << "\" x=\"800\" y=\"" << kGlossaryTop << "\" depth=\"900\"/>\n";
  out.places += p.str();
  std::ostringstream s;
  s << "  <!-- The glossary panel: frame 1 closed, frame 2 open. Placeholder: the glossary's words. -->\n";
  s << "  <symbol class=\"" << cls << "\" frames=\"2\" w=\"200\" h=\"" << kGlossaryHeight << "\">\n"
    << "    <place name=\"btn\" kind=\"button\" first=\"1\" last=\"1\" w=\"200\" h=\"40\" caption=\"Glosario\" "
       "fill=\"#E0E0E0\" size=\"18\"/>\n"
    << "    <place name=\"parche\" kind=\"button\" first=\"2\" last=\"2\" w=\"200\" h=\"" << kGlossaryHeight
    << "\" fill=\"#FFFFFF\"/>\n"
    << "    <place name=\"palabras\" kind=\"text\" first=\"2\" last=\"2\" x=\"10\" y=\"50\" w=\"180\" h=\""
    << kGlossaryHeight - 100 << "\" "
       "multiline=\"1\" wrap=\"1\" size=\"16\" color=\"#1F3A5F\" pointer=\"0\" text=\"Glosario de la página "
    << row.id << " (pendiente)\"/>\n"
    << "    <place name=\"cerrar_btn\" kind=\"button\" first=\"2\" last=\"2\" x=\"150\" w=\"50\" h=\"40\" "
       "caption=\"X\" fill=\"#E0E0E0\" size=\"18\"/>\n"
    << "  </symbol>\n";
  out.symbols += s.str();
}

// Here index is the clip's position among the page's own taps, from 0. It sets the column, with x
// at 40, 122, 204 and so on, and the caption, which counts from 1.
void tapClip(const content::TapClip& tap, int index, const content::PageRow& row, PageExtras& out) {
  const std::string cls(tap.className);
  std::ostringstream p;
  // Unnamed: no code of the page addresses them.
  p << "    <place class=\"" << cls << "\" first=\"" << kVideoFirst << "\" last=\"" << row.totalFrames << "\" x=\""
    << 40 + index * 82 << "\" y=\"460\"/>\n";
  out.places += p.str();
  // Splits the timeline in three: with a last frame of 10, frame 1 is at rest, 2 to 9 play and 10
  // is the final look. A last frame below 3 would leave the middle range empty or reversed.
  const content::Frame n = tap.lastFrame;
  std::ostringstream s;
  s << "  <symbol class=\"" << cls << "\" frames=\"" << n << "\" w=\"60\" h=\"60\">\n"
    << "    <place name=\"reposo\" kind=\"box\" first=\"1\" last=\"1\" w=\"60\" h=\"60\" fill=\"#F2C14E\" caption=\""
    << index + 1 << "\"/>\n"
    << "    <place name=\"animacion\" kind=\"box\" first=\"2\" last=\"" << n - 1
    << "\" w=\"60\" h=\"60\" fill=\"#E07A5F\" caption=\"" << index + 1 << "\"/>\n"
    << "    <place name=\"final\" kind=\"box\" first=\"" << n << "\" last=\"" << n
    << "\" w=\"60\" h=\"60\" fill=\"#81B29A\" caption=\"" << index + 1 << "\"/>\n"
    << "  </symbol>\n";
  out.symbols += s.str();
}

// What the tables give the page: its dialogue clip, its panel and its
// tap-to-play clips.
void pageContent(const content::PageRow& row, std::span<const content::DialogueClipData> clips,
                 std::span<const lesson::DialogueGlossary> glossaries, std::span<const content::TapClip> taps,
                 PageExtras& out) {
  for (const content::DialogueClipData& clip : clips) {
    if (clip.page == row.id) dialogueClip(clip, row, out);
  }
  for (const lesson::DialogueGlossary& g : glossaries) {
    if (g.page == row.id) glossary(g, row, out);
  }
  // Advances only on a match, so other pages' entries leave no gaps in the row. It restarts with
  // each call, so a page's taps should all come from one table; a second table would start again
  // at x 40.
  int index = 0;
  for (const content::TapClip& tap : taps) {
    if (tap.page == row.id) tapClip(tap, index++, row, out);
  }
}

}  // namespace

PageExtras dialoguePageXml(const content::PageRow& row) {
  PageExtras out;
  // The written pages L1P3, L1P6, L2P6, L3P6 and L4P6 carry a copy of a dialogue clip.
  pageContent(row, content::lessonDialogueClipsL12(), lesson::dialogueGlossaries(), content::tapClips(), out);
  // Appends to what the first call left in the result, so this call must not be given a fresh one.
  pageContent(row, content::lessonDialogueClipsL34(), lesson::dialogueGlossariesL34(), content::silencingTapClips(),
              out);
  return out;
}

}  // namespace genpages
