// Writes the assessment files under the given asset directory:
// U4/evaluacion1.xml .. U4/evaluacion4.xml and POSTTEST/Polvane_Posttest2.xml.

#include <filesystem>
#include <fstream>
#include <iostream>

#include "content/assessments.h"
#include "tools/gen-assessments/assessment_xml.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: gen-assessments ASSET_DIR\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  for (const content::AssessmentRow& row : content::assessmentRows()) {
    const std::filesystem::path file = dir / (std::string(row.ruta) + ".xml");
    // The stream does not create directories, so the parent has to exist first. One that is
    // already there is no error.
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps line ends as written on every platform.
    std::ofstream out(file, std::ios::binary);
    out << genassess::assessmentXml(row);
    // Also catches a failed open, since writing to such a stream leaves it failed.
    if (!out) {
      std::cerr << "cannot write " << file << "\n";
      return 1;
    }
    std::cout << file.string() << "\n";
  }
  return 0;
}
