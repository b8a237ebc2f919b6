// The typed-answer matcher as a table of cases: every accepted form of each
// rule and the near misses around them.

#include <gtest/gtest.h>

#include <string>

#include "lesson/written/typed_answer.h"

namespace {

using lesson::coincideRespuesta;
using lesson::formasRespuesta;
using lesson::Regla;
using lesson::TypedItem;

const TypedItem kPhrase4{Regla::reglaCuatroFormas, {"good morning"}};
const TypedItem kNumber{Regla::reglaCuatroFormas, {"12"}};
const TypedItem kHyphen{Regla::reglaCuatroFormas, {"part-time"}};
const TypedItem kCapitalised4{Regla::reglaCuatroFormas, {"Nice to meet you"}};
const TypedItem kPhrase6{Regla::reglaSeisFormas, {"see you soon"}};
const TypedItem kWord6{Regla::reglaSeisFormas, {"Monday"}};
// Two written variants: typographic and plain apostrophe.
const TypedItem kApostrophe{Regla::reglaCuatroFormas, {"i\u2019m fine", "i'm fine"}};
// An extra form: upper case after exactly one blank.
const TypedItem kExtra{Regla::reglaCuatroFormas, {"thank you"}, {" THANK YOU"}};

struct Case {
  const TypedItem* item;
  std::string text;
  bool right;
};

const Case kCases[] = {
    // reglaCuatroFormas: as written and upper case, bare or with one trailing blank.
    {&kPhrase4, "good morning", true},
    {&kPhrase4, "good morning ", true},
    {&kPhrase4, "GOOD MORNING", true},
    {&kPhrase4, "GOOD MORNING ", true},
    {&kPhrase4, "", false},
    {&kPhrase4, " ", false},
    {&kPhrase4, "Good morning", false},
    {&kPhrase4, "Good Morning", false},
    {&kPhrase4, "gOOD MORNING", false},
    {&kPhrase4, "good morning  ", false},
    {&kPhrase4, " good morning", false},
    {&kPhrase4, "good  morning", false},
    {&kPhrase4, "good morning\n", false},
    {&kPhrase4, "good\nmorning", false},
    {&kPhrase4, "good morning\t", false},
    {&kPhrase4, "good morning.", false},
    {&kPhrase4, "goodmorning", false},
    {&kPhrase4, "good mornin", false},
    // Numbers: digits alone or with one blank.
    {&kNumber, "12", true},
    {&kNumber, "12 ", true},
    {&kNumber, "012", false},
    {&kNumber, "+12", false},
    {&kNumber, " 12", false},
    {&kNumber, "12  ", false},
    {&kNumber, "1 2", false},
    {&kNumber, "\uFF11\uFF12", false},
    // A hyphen is kept; a blank in its place is wrong.
    {&kHyphen, "part-time", true},
    {&kHyphen, "PART-TIME ", true},
    {&kHyphen, "part time", false},
    {&kHyphen, "parttime", false},
    // An answer written with a capital first letter: not in small letters throughout.
    {&kCapitalised4, "Nice to meet you", true},
    {&kCapitalised4, "Nice to meet you ", true},
    {&kCapitalised4, "NICE TO MEET YOU", true},
    {&kCapitalised4, "NICE TO MEET YOU ", true},
    {&kCapitalised4, "nice to meet you", false},
    {&kCapitalised4, "Nice To Meet You", false},
    // reglaSeisFormas: lower, first capital (first word only), upper; bare or + one blank.
    {&kPhrase6, "see you soon", true},
    {&kPhrase6, "See you soon", true},
    {&kPhrase6, "SEE YOU SOON", true},
    {&kPhrase6, "see you soon ", true},
    {&kPhrase6, "See you soon ", true},
    {&kPhrase6, "SEE YOU SOON ", true},
    {&kPhrase6, "See You Soon", false},
    {&kPhrase6, "see You soon", false},
    {&kPhrase6, "See you soon  ", false},
    {&kPhrase6, " see you soon", false},
    {&kPhrase6, "see  you soon", false},
    {&kPhrase6, "", false},
    // A word written with a capital: its case as written does not matter.
    {&kWord6, "monday", true},
    {&kWord6, "Monday", true},
    {&kWord6, "MONDAY", true},
    {&kWord6, "monday ", true},
    {&kWord6, "Monday ", true},
    {&kWord6, "MONDAY ", true},
    {&kWord6, "MonDay", false},
    {&kWord6, "mONDAY", false},
    {&kWord6, " Monday", false},
    {&kWord6, "Monday  ", false},
    // Both apostrophes, each in all four forms; other apostrophe-like characters are wrong.
    {&kApostrophe, "i\u2019m fine", true},
    {&kApostrophe, "i\u2019m fine ", true},
    {&kApostrophe, "I\u2019M FINE", true},
    {&kApostrophe, "I\u2019M FINE ", true},
    {&kApostrophe, "i'm fine", true},
    {&kApostrophe, "i'm fine ", true},
    {&kApostrophe, "I'M FINE", true},
    {&kApostrophe, "I'M FINE ", true},
    {&kApostrophe, "i`m fine", false},
    {&kApostrophe, "i\u00B4m fine", false},
    {&kApostrophe, "i\u2018m fine", false},
    {&kApostrophe, "im fine", false},
    // The extra form stands as it is.
    {&kExtra, " THANK YOU", true},
    {&kExtra, "thank you", true},
    {&kExtra, "THANK YOU ", true},
    {&kExtra, " thank you", false},
    {&kExtra, " THANK YOU ", false},
    {&kExtra, "  THANK YOU", false},
};

TEST(TypedAnswer, MatchesExactlyTheAcceptedForms) {
  for (const Case& c : kCases) {
    EXPECT_EQ(coincideRespuesta(c.text, *c.item), c.right) << '"' << c.text << '"';
  }
}

TEST(TypedAnswer, FormsPerRule) {
  using V = std::vector<std::string>;
  EXPECT_EQ(formasRespuesta(kPhrase4), (V{"good morning", "good morning ", "GOOD MORNING", "GOOD MORNING "}));
  EXPECT_EQ(formasRespuesta(kNumber), (V{"12", "12 "}));
  EXPECT_EQ(formasRespuesta(kPhrase6), (V{"see you soon", "see you soon ", "See you soon", "See you soon ",
                                          "SEE YOU SOON", "SEE YOU SOON "}));
  EXPECT_EQ(formasRespuesta(kApostrophe).size(), 8u);
  EXPECT_EQ(formasRespuesta(kExtra).size(), 5u);
  // Every form the item lists is accepted: the matcher and the forms agree.
  for (const TypedItem* item : {&kPhrase4, &kNumber, &kHyphen, &kCapitalised4, &kPhrase6, &kWord6, &kApostrophe,
                                &kExtra}) {
    for (const std::string& form : formasRespuesta(*item)) EXPECT_TRUE(coincideRespuesta(form, *item)) << form;
  }
}

TEST(TypedAnswer, CaseConversionsTouchOnlyBasicLatinLetters) {
  EXPECT_EQ(lesson::upperCase("caf\u00e9 i'm-12"), "CAF\u00e9 I'M-12");
  EXPECT_EQ(lesson::lowerCase("\u00c9TE MONDAY"), "\u00c9te monday");
  EXPECT_EQ(lesson::firstCapital("hELLO wORLD"), "Hello world");
  EXPECT_EQ(lesson::firstCapital(""), "");
}

}  // namespace
