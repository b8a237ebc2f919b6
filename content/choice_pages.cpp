/*
 * Hands out the tables of two choice pages, eight questions for one and ten for the other, as
 * read-only spans. A page's numbers and its words sit in separate tables tied by row order alone,
 * so a row added, removed or moved in one needs the same change in the other.
 */
#include "content/choice_pages.h"

namespace content {
namespace {

// The first value counts from 1 while the index counts from 0: {3, 443, 444, 446} is at index 2,
// as is "[Question 3]" in kL1P4Words.
constexpr OneTryQuestion kOneTry[] = {
    {1, 219, 220, 226}, {2, 309, 310, 313}, {3, 443, 444, 446}, {4, 560, 561, 564},
    {5, 685, 686, 689}, {6, 784, 785, 787}, {7, 875, 876, 882}, {8, 965, 966, 969},
};

constexpr RetryQuestion kRetry[] = {
    {1, 178}, {2, 217}, {3, 252}, {4, 287}, {5, 327}, {6, 365}, {7, 399}, {8, 437}, {9, 473}, {10, 506},
};

// PLACEHOLDER words: the course owner replaces these rows with the unit's own
// questions and alternatives.
constexpr ChoiceWords kL1P4Words[] = {
    {"[Question 1]", "[right 1]", "[wrong 1]"}, {"[Question 2]", "[right 2]", "[wrong 2]"},
    {"[Question 3]", "[right 3]", "[wrong 3]"}, {"[Question 4]", "[right 4]", "[wrong 4]"},
    {"[Question 5]", "[right 5]", "[wrong 5]"}, {"[Question 6]", "[right 6]", "[wrong 6]"},
    {"[Question 7]", "[right 7]", "[wrong 7]"}, {"[Question 8]", "[right 8]", "[wrong 8]"},
};
constexpr ChoiceWords kL2P4Words[] = {
    {"[Question 1]", "[right 1]", "[wrong 1]"},   {"[Question 2]", "[right 2]", "[wrong 2]"},
    {"[Question 3]", "[right 3]", "[wrong 3]"},   {"[Question 4]", "[right 4]", "[wrong 4]"},
    {"[Question 5]", "[right 5]", "[wrong 5]"},   {"[Question 6]", "[right 6]", "[wrong 6]"},
    {"[Question 7]", "[right 7]", "[wrong 7]"},   {"[Question 8]", "[right 8]", "[wrong 8]"},
    {"[Question 9]", "[right 9]", "[wrong 9]"},   {"[Question 10]", "[right 10]", "[wrong 10]"},
};

}  // namespace

// The array has static storage, so the span stays valid after the call.
std::span<const OneTryQuestion> oneTryQuestions() { return kOneTry; }
std::span<const RetryQuestion> retryQuestions() { return kRetry; }

// An unknown page gives an empty span, so check the size before indexing.
std::span<const ChoiceWords> choiceWords(std::string_view page) {
  if (page == kOneTryPage) return kL1P4Words;
  if (page == kRetryPage) return kL2P4Words;
  return {};
}

}  // namespace content
