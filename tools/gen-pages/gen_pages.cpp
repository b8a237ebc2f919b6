// gen-pages [ASSETS_DIR]: writes the page frame of every lesson page,
// ASSETS_DIR/U4/L1P1.xml .. L4P8.xml, from the page rows: the frame's members
// on the whole timeline (page buttons, done marks, pause, play, leave, the
// page pop-up), the timeline's length and the label backN on cuadroSalida.
// The files are committed; run it again when a row changes, before the
// pages' own content is added to them (it overwrites the files).

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "content/page_rows.h"
#include "lesson/frame/page_frame.h"
#include "tools/gen-pages/presentation_pages.h"
#include "tools/gen-pages/dialogue_pages_xml.h"
#include "tools/gen-pages/written_pages.h"

namespace {

// Top of the bar's buttons. The bar itself starts 8 higher, at 540, and its height of 60 takes it
// to the page's bottom edge at 600; the 40-high buttons end at 588.
constexpr int kBarY = 548;

// Returns the complete file for one page. The dialogue and written extras are fetched up front
// because each has two halves that go to different spots: places inside the page's symbol, symbols
// after it.
std::string pageXml(const content::PageRow& row) {
  const std::string id(row.id);
  const int last = row.totalFrames;
  const genpages::PageExtras dialogue = genpages::dialoguePageXml(row);
  const genpages::PageExtras written = genpages::writtenPageXml(row);
  std::ostringstream o;
  o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    << "<!-- Page " << id << ": the page frame (written by tools/gen-pages from the page row).\n"
    << "     Roles: wait on";
  // The frames listed here end up in an XML comment, for people reading the file; of them, only
  // cuadroSalida is also written as an element, the label below.
  for (const content::WaitFrame& w : row.cuadroEspera) o << ' ' << w.frame;
  o << ", report on " << row.cuadroReporte << ", next on " << row.cuadroSiguiente << ", back to the menu on "
    << row.cuadroSalida << ". The page's own content is added below the frame's members. -->\n";
  o << "<content root=\"" << id << "\">\n";
  o << "  <symbol class=\"" << id << "\" frames=\"" << last << "\">\n";
  o << "    <label name=\"" << content::numberedName(content::NumberedName::Back, row.page) << "\" frame=\""
    << row.cuadroSalida << "\"/>\n";
  o << "    <place name=\"fondo_marco\" kind=\"box\" first=\"1\" last=\"" << last
    << "\" x=\"0\" y=\"0\" w=\"1024\" h=\"600\" fill=\"#F4F1E8\"/>\n";
  o << "    <place name=\"barra_marco\" kind=\"box\" first=\"1\" last=\"" << last << "\" x=\"0\" y=\"" << kBarY - 8
    << "\" w=\"1024\" h=\"60\" fill=\"#1F3A5F\"/>\n";
  // Buttons are 44 wide and step by 56: the first is at x 20, the eighth at 412, ending at 456. A
  // ninth would span 468 to 512 and run into the pause button at 500. Each mark starts 34 into its
  // button and 4 above it, so the 14-wide square sticks out over the top right corner.
  for (int k = 1; k <= content::kPagesPerLesson; ++k) {
    const int x = 20 + (k - 1) * 56;
    o << "    <place name=\"btn_p" << k << "\" kind=\"button\" first=\"1\" last=\"" << last << "\" x=\"" << x
      << "\" y=\"" << kBarY << "\" w=\"44\" h=\"40\" caption=\"" << k << "\" fill=\"#E0E0E0\" size=\"18\"/>\n";
    o << "    <place name=\"ico_btn_p" << k << "\" class=\"" << lesson::kMarkClass << "\" first=\"1\" last=\"" << last
      << "\" x=\"" << x + 34 << "\" y=\"" << kBarY - 4 << "\" pointer=\"0\"/>\n";
  }
  o << "    <place name=\"pause_btn\" kind=\"button\" first=\"1\" last=\"" << last << "\" x=\"500\" y=\"" << kBarY
    << "\" w=\"56\" h=\"40\" caption=\"II\" fill=\"#E0E0E0\" size=\"18\"/>\n";
  // The caption is written as an entity because nothing here escapes it; a bare special character
  // added to any of these literals would go straight into the file.
  o << "    <place name=\"play_btn\" kind=\"button\" first=\"1\" last=\"" << last << "\" x=\"564\" y=\"" << kBarY
    << "\" w=\"56\" h=\"40\" caption=\"&gt;\" fill=\"#E0E0E0\" size=\"18\"/>\n";
  o << "    <place name=\"btnUnload\" kind=\"button\" first=\"1\" last=\"" << last << "\" x=\"884\" y=\"" << kBarY
    << "\" w=\"120\" h=\"40\" caption=\"Menú\" fill=\"#C8553D\" captionColor=\"#FFFFFF\" size=\"18\"/>\n";
  // At x 312 the 400-wide pop-up is centred on the 1024-wide page. Its depth of 1000 is above the
  // glossary panel's 900, although the page's content is placed after it.
  o << "    <place name=\"popMensajes\" class=\"" << lesson::kPopupClass << "\" first=\"1\" last=\"" << last
    << "\" x=\"312\" y=\"150\" depth=\"1000\"/>\n";
  // Page content must be written before the symbol closes, or its places would fall outside the
  // page's timeline.
  o << genpages::presentationPlaces(row);
  o << dialogue.places;
  o << written.places;
  // The mark and pop-up symbols that follow are repeated in each page's file, since each page
  // places both.
  o << "  </symbol>\n";
  // Done mark: frame 1 not done, frame 2 done.
  o << "  <symbol class=\"" << lesson::kMarkClass << "\" frames=\"2\">\n"
    << "    <place name=\"no_hecho\" kind=\"box\" first=\"1\" last=\"1\" w=\"14\" h=\"14\" filled=\"0\" "
       "outline=\"#FFFFFF\"/>\n"
    << "    <place name=\"hecho\" kind=\"box\" first=\"2\" last=\"2\" w=\"14\" h=\"14\" fill=\"#6BBF59\" "
       "outline=\"#FFFFFF\"/>\n"
    << "  </symbol>\n";
  // Page pop-up: 1 at rest, 4 popupErrorAvance; 2, 3 and 5 are never shown by a page.
  o << "  <symbol class=\"" << lesson::kPopupClass << "\" frames=\"" << lesson::kPopupFrames << "\">\n"
    << "    <label name=\"popupErrorAvance\" frame=\"" << lesson::kPopupErrorAvance << "\"/>\n"
    << "    <place name=\"fondo_pop\" kind=\"box\" first=\"2\" last=\"5\" w=\"400\" h=\"240\" fill=\"#FFFFFF\" "
       "outline=\"#1F3A5F\"/>\n"
    << "    <place name=\"mensaje_pop\" kind=\"text\" first=\"4\" last=\"4\" x=\"20\" y=\"40\" w=\"360\" h=\"100\" "
       "multiline=\"1\" wrap=\"1\" size=\"18\" color=\"#1F3A5F\" "
       "text=\"No se pudo registrar tu avance en la plataforma. Revisa tu conexión.\"/>\n"
    << "    <place name=\"mensaje_pop\" kind=\"text\" first=\"5\" last=\"5\" x=\"20\" y=\"40\" w=\"360\" h=\"100\" "
       "multiline=\"1\" wrap=\"1\" size=\"18\" color=\"#1F3A5F\" text=\"No se pudo completar la operación.\"/>\n"
    << "    <place name=\"cerrar_btn\" kind=\"button\" first=\"4\" last=\"5\" x=\"140\" y=\"180\" w=\"120\" h=\"40\" "
       "caption=\"Cerrar\" fill=\"#E0E0E0\" size=\"18\"/>\n"
    << "  </symbol>\n";
  // The definitions for the classes placed above, in the same three groups. Leaving one group out
  // here would leave its places without a symbol.
  o << genpages::presentationSymbols(row);
  o << dialogue.symbols;
  o << written.symbols;
  o << "</content>\n";
  return o.str();
}

}  // namespace

// Exits with 2 on too many arguments, 1 when a file can't be written and 0 on success. Without an
// argument it writes to "assets" relative to the working directory, so where it is started from
// matters.
int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << "usage: gen-pages [ASSETS_DIR]\n";
    return 2;
  }
  const std::filesystem::path assets = argc == 2 ? argv[1] : "assets";
  const std::filesystem::path dir = assets / "U4";
  std::error_code ec;
  // The error code keeps this call from throwing on a file system error and isn't looked at here.
  // If the folder is missing afterwards, opening the first file fails and the check in the loop
  // reports it.
  std::filesystem::create_directories(dir, ec);
  for (const content::PageRow& row : content::pageRows()) {
    const std::filesystem::path file = dir / (std::string(row.id) + ".xml");
    // Binary mode keeps line ends as plain newlines on every platform, so the committed files
    // don't differ by where they were generated. Opening also empties an existing file.
    std::ofstream out(file, std::ios::binary);
    out << pageXml(row);
    // A file that couldn't be opened is caught here too, since the failed open leaves the stream
    // in an error state. The run stops at the first failure, and pages written before it stay on
    // disk.
    if (!out) {
      std::cerr << "gen-pages: cannot write " << file << "\n";
      return 1;
    }
  }
  std::cout << "wrote " << content::pageRows().size() << " page files under " << dir << "\n";
  return 0;
}
