/*
 * Decides whether a typed text is right by spelling out the accepted forms of an item and
 * comparing the text with them one by one. formasDe expands a written answer by its rule,
 * formasRespuesta merges the expansions with the extras, and coincideRespuesta searches the
 * result, which is built anew on each call.
 */
#include "lesson/written/typed_answer.h"

#include <algorithm>

namespace lesson {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Keeps the first occurrence, so the order of the forms is the order in which they were added.
void addOnce(std::vector<std::string>& forms, std::string text) {
  if (std::find(forms.begin(), forms.end(), text) == forms.end()) forms.push_back(std::move(text));
}

}  // namespace

std::string upperCase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), upper);
  return out;
}

std::string lowerCase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

std::string firstCapital(std::string_view text) {
  // Lowering comes first, so capitals inside the text are lost: "NEW York" becomes "New york".
  std::string out = lowerCase(text);
  if (!out.empty()) out.front() = upper(out.front());
  return out;
}

std::vector<std::string> formasDe(std::string_view escrita, Regla regla) {
  std::vector<std::string> bases;
  if (regla == Regla::reglaCuatroFormas) {
    bases = {std::string(escrita), upperCase(escrita)};
  } else {
    bases = {lowerCase(escrita), firstCapital(escrita), upperCase(escrita)};
  }
  std::vector<std::string> forms;
  // With six forms "red" gives "red", "red ", "Red", "Red ", "RED", "RED "; "12" gives just "12"
  // and "12 ".
  for (const std::string& base : bases) {
    addOnce(forms, base);
    addOnce(forms, base + " ");
  }
  return forms;
}

std::vector<std::string> formasRespuesta(const TypedItem& item) {
  std::vector<std::string> forms;
  for (const std::string& escrita : item.escritas) {
    for (std::string& form : formasDe(escrita, item.regla)) addOnce(forms, std::move(form));
  }
  // Extras get no case variants and no trailing blank.
  for (const std::string& extra : item.extras) addOnce(forms, extra);
  return forms;
}

bool coincideRespuesta(std::string_view text, const TypedItem& item) {
  // An empty written answer would make the empty text right; no item has one.
  if (text.empty()) return false;
  for (const std::string& form : formasRespuesta(item)) {
    if (form == text) return true;
  }
  return false;
}

}  // namespace lesson
