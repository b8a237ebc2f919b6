#pragma once
// The typed-answer matcher shared by every written-answer page and the
// typed questions of the evaluations. A typed text is right only when it
// equals, character for character, one of its item's accepted forms: no
// trimming, no folding of case or apostrophes, no tolerance.

#include <string>
#include <string_view>
#include <vector>

namespace lesson {

// How each written answer is spelled out into accepted texts.
enum class Regla {
  // W, W + " ", upper(W), upper(W) + " ".
  reglaCuatroFormas,
  // lower(W), firstCapital(W), upper(W), each bare and + " "; W's own case
  // does not matter.
  reglaSeisFormas,
};

// The answer key of one gap or question.
struct TypedItem {
  Regla regla = Regla::reglaCuatroFormas;
  // The answer as the course writes it; a second variant may differ in one
  // character (a typographic and a plain apostrophe).
  std::vector<std::string> escritas;
  // Texts accepted as they stand, beyond what the rule gives.
  std::vector<std::string> extras = {};
};

// Case conversions of the rules: only A..Z and a..z change; every other byte
// (blanks, digits, hyphens, apostrophes, UTF-8 sequences) stays.
std::string upperCase(std::string_view text);
std::string lowerCase(std::string_view text);
// The first character as a capital, every other letter small.
std::string firstCapital(std::string_view text);

// The accepted texts of one written answer under a rule, in the rule's order.
std::vector<std::string> formasDe(std::string_view escrita, Regla regla);

// The item's accepted texts: the rule's texts for each written answer, then
// the extra forms; duplicates (a number's upper case is itself) appear once.
std::vector<std::string> formasRespuesta(const TypedItem& item);

// True when `text` (the whole field, exactly as held) equals a member of the
// item's formasRespuesta. The empty text is never right.
bool coincideRespuesta(std::string_view text, const TypedItem& item);

}  // namespace lesson
