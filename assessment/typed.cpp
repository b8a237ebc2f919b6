// The accepted forms of the typed assessments' questions and their judge.

#include <algorithm>

#include "assessment/evaluacion.h"

namespace assessment {

namespace {

std::string mayusculas(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// E, E + one blank, E in upper case, and that form + one blank.
void reglaCuatroFormas(const std::string& e, std::vector<std::string>& out) {
  const std::string upper = mayusculas(e);
  for (const std::string& f : {e, e + " ", upper, upper + " "}) out.push_back(f);
}

}  // namespace

std::vector<std::string> formasPregunta(const content::AssessmentRow& row, int n) {
  const std::size_t i = static_cast<std::size_t>(n - 1);
  std::vector<std::string> forms;
  for (const std::string& escrita : row.escritas[i]) reglaCuatroFormas(escrita, forms);
  forms.insert(forms.end(), row.extras[i].begin(), row.extras[i].end());
  return forms;
}

bool aceptaPregunta(const content::AssessmentRow& row, int n, const std::string& texto) {
  const std::vector<std::string> forms = formasPregunta(row, n);
  return std::find(forms.begin(), forms.end(), texto) != forms.end();
}

}  // namespace assessment
