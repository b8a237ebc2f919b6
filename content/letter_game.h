#pragma once
// The tables of the letter game on L4P3: the 14 word records (`rondaPalabra`),
// the word counter classes, the letter tile classes and the placeholder words.
// Frame numbers are the page timeline's and the clips' own, counting from 1.

#include <span>
#include <string>
#include <string_view>

#include "runtime/display/clip.h"

namespace content {

using rt::Frame;

inline constexpr std::string_view kLetterGamePage = "L4P3";
inline constexpr int kWords = 14;
inline constexpr int kLetters = 123;           // letters of the 14 words together
inline constexpr Frame kTimerFrames = 756;     // a word timer's time limit, its last frame
inline constexpr Frame kTileLastFrame = 35;    // a letter tile rests here once placed
inline constexpr Frame kTilePlacing = 2;       // the tile's frame that fills the slot
inline constexpr Frame kSlotEmpty = 1;
inline constexpr Frame kSlotFilled = 2;
inline constexpr int kFirstSoundStoppingWord = 8;  // time-outs of words 8..14 stop all sounds
inline constexpr std::string_view kDistractorClass = "btn_malo_mc_49";

// A word counter class: stops on frames 1..letters, plays on from
// letters + 1, steps the page on frame stepFrame.
struct CounterClass {
  std::string_view className;
  int letters = 0;
  Frame stepFrame = 0;
  constexpr Frame completeFrame() const { return letters + 1; }
};
std::span<const CounterClass> counterClasses();
const CounterClass* findCounterClass(std::string_view className);

// rondaPalabra: one word of the game.
struct RondaPalabra {
  int word = 0;     // 1..14
  int letters = 0;  // N: slots, tiles and counter steps of the word
  Frame stopFrame = 0;
  std::string_view timerClass;
  std::string_view counterClass;  // the class whose frames the word's counter has
  std::span<const std::string_view> tileClasses;  // slot 1..N
  constexpr Frame resumeFrame() const { return stopFrame + 1; }
  constexpr bool timeOutStopsSounds() const { return word >= kFirstSoundStoppingWord; }
};
std::span<const RondaPalabra> rondasPalabra();
// The word whose stop frame is `frame`, or null.
const RondaPalabra* wordAtStop(Frame frame);
const RondaPalabra* findWord(int word);

// "p1" .. "p14": where the page goes when word W's timer runs out.
std::string timeOutLabel(int word);
// "palabra1" .. "palabra14": the word counter; "palabra3_5": slot 5 of word 3.
std::string counterName(int word);
std::string slotName(int word, int slot);

// The course's words: placeholders until the course owner gives them. One
// word per record, of exactly its letter count, and the distractor letters
// shown beside it.
struct LetterWords {
  std::string_view word;
  std::string_view distractors;  // one letter per distractor tile
};
std::span<const LetterWords> letterWords();

}  // namespace content
