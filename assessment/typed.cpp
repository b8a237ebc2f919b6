// The typed assessments' questions judged by the shared typed-answer matcher:
// each question is an item under the four-form rule.

#include "assessment/evaluacion.h"
#include "lesson/written/typed_answer.h"

namespace assessment {

namespace {

lesson::TypedItem itemOf(const content::AssessmentRow& row, int n) {
  const std::size_t i = static_cast<std::size_t>(n - 1);
  return {lesson::Regla::reglaCuatroFormas, row.escritas[i], row.extras[i]};
}

}  // namespace

std::vector<std::string> formasPregunta(const content::AssessmentRow& row, int n) {
  return lesson::formasRespuesta(itemOf(row, n));
}

bool aceptaPregunta(const content::AssessmentRow& row, int n, const std::string& texto) {
  return lesson::coincideRespuesta(texto, itemOf(row, n));
}

}  // namespace assessment
