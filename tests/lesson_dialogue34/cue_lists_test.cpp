// The cue lists of the lesson 3 and 4 dialogue clips against the figures of
// each dialogue: counts per speaker and pose, turns and their bounds, the
// lines inside the turns, intervals, gaps, pauses and the named cues. The
// lists are read back into turns and lines here, independently of how they
// are written. Pose 1 is the silent pose of every speaker of these clips.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "content/dialogue_clip.h"

namespace {

using content::DialogueClipData;
using content::Frame;
using content::TalkCue;

// Both ends belong to the range. Equality compares lo and hi exactly, so a measured interval meets
// its figure only when the shortest and the longest distance found are the very ones given: a
// measured 6..28 fails against 6..29.
struct Range {
  int lo;
  int hi;
  bool operator==(const Range&) const = default;
};

void PrintTo(const Range& r, std::ostream* os) { *os << r.lo << ".." << r.hi; }

// One turn: a run of cues of one speaker. Zero or -1: not given.
struct TurnFigure {
  int speaker;
  Frame first = 0;
  Frame last = 0;         // its closing pose-1 cue
  // Minus one marks a count as not given because zero is a real figure: pauses = 0 demands a turn
  // without pauses. The frame fields can use zero for that, since cue frames here are positive.
  int cues = -1;          // all its cues
  int talking = -1;       // its cues in a talking pose
  int pauses = -1;        // its pose-1 cues before the last
  Frame firstPause = 0;
  Frame lastPause = 0;
  int talkingPose = 0;    // every talking cue of the turn in this pose
};

// The fields from page to firstOfSpeaker must be filled in, as they are compared for each page. A
// speaker left out of pausesOf is expected to have no pauses; an empty optional, or an empty
// pauses or namedCues, checks nothing.
struct Figures {
  const char* page;
  int cues;
  Frame firstCue;
  Frame lastCue;
  std::vector<TurnFigure> turns;
  // Compared as a whole map, so a pair found in the list but absent here fails too. The silent
  // counts tie in with the turns: on L3P5 hablante3 has 10 pose-1 cues, 7 closing its turns and 3
  // pauses, and hablante4 has 6 for its 6 turns.
  std::map<std::pair<int, int>, int> perPose;  // (speaker, pose) -> cues
  std::map<int, Frame> firstOfSpeaker;
  std::map<int, int> pausesOf;                 // speaker -> pauses inside its turns
  std::optional<Range> inTurn = {};            // any two consecutive cues of one turn
  std::optional<Range> turnGap = {};           // a turn's closing cue to the next turn's first
  std::optional<Range> talkAgain = {};         // two talking cues of one line
  std::optional<Range> closing = {};           // a line's last talking cue to its silent cue
  std::optional<Range> lineGap = {};           // a silent cue to the next line of the same turn
  // Unlike the other ranges this one is a pair of bounds, not the exact extremes: each distance in
  // the first turn has to lie inside it, and none need touch an end.
  std::optional<Range> firstTurnInTurn = {};   // a tighter interval inside the first turn
  std::optional<int> longest = {};             // most frames between two consecutive cues
  std::optional<std::pair<Frame, Frame>> closestPair = {};  // the only pair that close
  std::vector<std::pair<Frame, Frame>> pauses = {};         // pose 1, then talking again
  std::vector<TalkCue> namedCues = {};
};

void PrintTo(const Figures& f, std::ostream* os) { *os << f.page; }

using Turn = std::vector<TalkCue>;

// Only a change of speaker opens a new turn. A silent cue does not, so pauses stay inside the
// turn, and two turns of one speaker in a row would come back as one. An empty list gives no
// turns.
std::vector<Turn> readTurns(std::span<const TalkCue> cues) {
  std::vector<Turn> turns;
  for (const TalkCue& c : cues) {
    // The empty test has to come first, since back() and front() need a turn that already holds a
    // cue; emplace_back is followed at once by a push, so no turn stays empty.
    if (turns.empty() || turns.back().front().speaker != c.speaker) turns.emplace_back();
    turns.back().push_back(c);
  }
  return turns;
}

// Widens `r` to hold `d`.
void widen(std::optional<Range>& r, int d) {
  // The first distance becomes both ends, so no starting value can leak into the extremes.
  if (!r) r = Range{d, d};
  r->lo = std::min(r->lo, d);
  r->hi = std::max(r->hi, d);
}

// Gives null for a page that is not in the table, which the test asserts on. The pointer leads
// into the table itself, so it relies on the entries outliving the call.
const DialogueClipData* clipOf(std::string_view page) {
  for (const auto& c : content::lessonDialogueClipsL34()) {
    if (c.page == page) return &c;
  }
  return nullptr;
}

class CueList : public ::testing::TestWithParam<Figures> {};

// Reads the list twice: first flat, cue against the cue before it, for order, counts and overall
// distances, then cut into turns, for what depends on where a turn opens, pauses and closes. The
// measured ranges are gathered on the way and compared at the end.
TEST_P(CueList, MeetsEveryFigure) {
  const Figures& f = GetParam();
  const DialogueClipData* clip = clipOf(f.page);
  ASSERT_NE(clip, nullptr) << f.page;
  const auto cues = clip->cues;
  // Has to stop the test on a mismatch: front() and back() below need a list that is not empty,
  // and the figures all give a positive count.
  ASSERT_EQ(static_cast<int>(cues.size()), f.cues);
  EXPECT_EQ(cues.front().frame, f.firstCue);
  EXPECT_EQ(cues.back().frame, f.lastCue);
  EXPECT_LT(cues.back().frame, clip->endFrame) << "no cue on or past the last action frame";

  // Covers neighbours across turn boundaries as well, so its longest distance may be a gap between
  // turns: on L4P8 it is 33, the upper end of turnGap.
  std::optional<Range> any;
  std::map<std::pair<int, int>, int> perPose;
  std::map<int, Frame> firstOf;
  for (std::size_t i = 0; i < cues.size(); ++i) {
    const TalkCue& c = cues[i];
    EXPECT_TRUE(clip->hasSpeaker(c.speaker)) << c.frame;
    ++perPose[{c.speaker, c.pose}];
    // emplace leaves an existing entry alone, so the frame kept is the speaker's first cue; on
    // L3P8 hablante1 stays at 188 whatever cues follow.
    firstOf.emplace(c.speaker, c.frame);
    if (i == 0) continue;
    const int d = c.frame - cues[i - 1].frame;
    EXPECT_GT(d, 0) << "frames rise, one cue per frame, at " << c.frame;
    widen(any, d);
  }
  EXPECT_EQ(perPose, f.perPose);
  EXPECT_EQ(firstOf, f.firstOfSpeaker);
  if (f.longest) { EXPECT_EQ(any->hi, *f.longest); }
  if (f.closestPair) {
    std::vector<std::pair<Frame, Frame>> closest;
    for (std::size_t i = 1; i < cues.size(); ++i) {
      // Collects each pair that ties for the shortest distance, so a second pair equally close
      // makes the comparison with the single expected pair fail. On L4P5 that pair is 947 and 955,
      // 8 frames apart.
      if (cues[i].frame - cues[i - 1].frame == any->lo) closest.emplace_back(cues[i - 1].frame, cues[i].frame);
    }
    EXPECT_EQ(closest, std::vector{*f.closestPair});
  }
  for (const TalkCue& n : f.namedCues) {
    EXPECT_TRUE(std::any_of(cues.begin(), cues.end(), [&](const TalkCue& c) {
      return c.frame == n.frame && c.speaker == n.speaker && c.pose == n.pose;
    })) << "a cue at " << n.frame;
  }

  const std::vector<Turn> turns = readTurns(cues);
  // Stops here on a different number of turns, because the loop below indexes f.turns with the
  // same t.
  ASSERT_EQ(turns.size(), f.turns.size());
  std::optional<Range> inTurn, turnGap, talkAgain, closing, lineGap;
  std::map<int, int> pausesOf;
  std::vector<std::pair<Frame, Frame>> pauses;
  for (std::size_t t = 0; t < turns.size(); ++t) {
    const Turn& turn = turns[t];
    const TurnFigure& tf = f.turns[t];
    SCOPED_TRACE("turn " + std::to_string(t + 1) + " from " + std::to_string(turn.front().frame));
    EXPECT_EQ(turn.front().speaker, tf.speaker);
    EXPECT_NE(turn.front().pose, 1) << "a turn opens talking";
    EXPECT_EQ(turn.back().pose, 1) << "a turn ends silent";
    if (tf.first) { EXPECT_EQ(turn.front().frame, tf.first); }
    if (tf.last) { EXPECT_EQ(turn.back().frame, tf.last); }
    if (tf.cues >= 0) { EXPECT_EQ(static_cast<int>(turn.size()), tf.cues); }
    int talking = 0, turnPauses = 0;
    Frame firstPause = 0, lastPause = 0;
    for (std::size_t i = 0; i < turn.size(); ++i) {
      const TalkCue& c = turn[i];
      // A silent cue counts as a pause only if another cue of the turn follows; the last one
      // closes the turn. L4P5's second turn, with cues on 99, 134, 157 and 184, gives two talking
      // cues, one pause on 134 and the closing cue on 184.
      if (c.pose != 1) {
        ++talking;
        if (tf.talkingPose) { EXPECT_EQ(c.pose, tf.talkingPose) << c.frame; }
      } else if (i + 1 < turn.size()) {
        ++turnPauses;
        if (!firstPause) firstPause = c.frame;
        lastPause = c.frame;
        // The condition above guarantees that turn[i + 1] exists. The pair holds the silent cue
        // and the cue after it, 134 and 157 in that turn.
        pauses.emplace_back(c.frame, turn[i + 1].frame);
      }
      if (i == 0) continue;
      const TalkCue& prev = turn[i - 1];
      const int d = c.frame - prev.frame;
      widen(inTurn, d);
      if (t == 0 && f.firstTurnInTurn) {
        EXPECT_GE(d, f.firstTurnInTurn->lo);
        EXPECT_LE(d, f.firstTurnInTurn->hi);
      }
      // Each distance inside a turn falls into exactly one of these three kinds, chosen by the
      // pose before and, after a talking pose, the pose now. In the turn 99, 134, 157, 184 the
      // distances 35 and 27 go to closing and 23 to lineGap.
      if (prev.pose != 1 && c.pose != 1) widen(talkAgain, d);
      if (prev.pose != 1 && c.pose == 1) widen(closing, d);
      if (prev.pose == 1) widen(lineGap, d);
    }
    // Adding even a zero creates the speaker's entry, which lets the loop after the turns see
    // speakers who never pause.
    pausesOf[tf.speaker] += turnPauses;
    if (tf.talking >= 0) { EXPECT_EQ(talking, tf.talking); }
    if (tf.pauses >= 0) { EXPECT_EQ(turnPauses, tf.pauses); }
    if (tf.firstPause) { EXPECT_EQ(firstPause, tf.firstPause); }
    if (tf.lastPause) { EXPECT_EQ(lastPause, tf.lastPause); }
    // Measured from the closing cue of the turn before, so the first turn has no gap. On L4P5 the
    // figures run from 8, between 947 and 955, to 36, between 184 and 220.
    if (t > 0) widen(turnGap, turn.front().frame - turns[t - 1].back().frame);
  }
  // Holds speakers without a pause figure to zero: L3P5 lists only hablante3, so a pause of
  // hablante4 fails here.
  for (auto& [speaker, n] : pausesOf) {
    if (!f.pausesOf.contains(speaker)) { EXPECT_EQ(n, 0) << "speaker " << speaker; }
  }
  for (const auto& [speaker, n] : f.pausesOf) EXPECT_EQ(pausesOf[speaker], n) << "speaker " << speaker;
  // The listed pauses need only be among those found; their total is held by the counts per
  // speaker.
  for (const auto& p : f.pauses) {
    EXPECT_NE(std::find(pauses.begin(), pauses.end(), p), pauses.end())
        << "a pause on " << p.first << ", talking again on " << p.second;
  }
  // Both sides are optionals, so a figure that is given also fails when the list held no distance
  // of that kind.
  if (f.inTurn) { EXPECT_EQ(inTurn, f.inTurn); }
  if (f.turnGap) { EXPECT_EQ(turnGap, f.turnGap); }
  if (f.talkAgain) { EXPECT_EQ(talkAgain, f.talkAgain); }
  if (f.closing) { EXPECT_EQ(closing, f.closing); }
  if (f.lineGap) { EXPECT_EQ(lineGap, f.lineGap); }
}

// Speaker numbers: the first and the second speaker of each clip.
constexpr int kH3 = 1, kH4 = 2;     // L3P5
// The numbers follow the clip's speaker table, not who talks first: on both pages hablante2,
// speaker 2, opens the dialogue.
constexpr int kH1 = 1, kH2 = 2;     // L3P8, L4P8
constexpr int kH7 = 1, kJefe = 2;   // L4P5

// L3P5: 13 turns alternating, hablante3 first and last.
std::vector<TurnFigure> l3p5Turns() {
  std::vector<TurnFigure> turns;
  // Odd turns go to hablante3, which gives it seven and hablante4 six. The assignments below count
  // from zero, so turns[12] is turn 13; bounds they leave out stay unchecked.
  for (int t = 1; t <= 13; ++t) turns.push_back({t % 2 ? kH3 : kH4});
  turns[0].first = 76;
  turns[0].last = 126;
  turns[1].first = 135;
  turns[3].last = 518;
  turns[5].talkingPose = 4;  // hablante4's third turn
  turns[8].first = 1102;
  turns[12].last = 1852;
  return turns;
}

// The entries cross-check themselves, so change them together. On L3P8 the turns' cues 13 + 34 +
// 20 + 51 + 3 and the pose counts 67 + 18 + 29 + 7 both make 121.
const Figures kFigures[] = {
    {.page = "L3P5",
     .cues = 90,
     .firstCue = 76,
     .lastCue = 1852,
     .turns = l3p5Turns(),
     .perPose = {{{kH3, 2}, 28}, {{kH3, 4}, 5}, {{kH3, 3}, 4}, {{kH3, 1}, 10},
                 {{kH4, 2}, 25}, {{kH4, 4}, 10}, {{kH4, 3}, 2}, {{kH4, 1}, 6}},
     .firstOfSpeaker = {{kH3, 76}, {kH4, 135}},
     .pausesOf = {{kH3, 3}},
     .inTurn = Range{1, 37},
     .turnGap = Range{8, 18},
     .pauses = {{363, 377}, {854, 861}, {1150, 1165}},
     .namedCues = {{76, kH3, 2}, {102, kH3, 4}, {126, kH3, 1}, {135, kH4, 4}, {147, kH4, 4}, {174, kH4, 4},
                   {191, kH4, 4}, {210, kH4, 4}, {231, kH4, 2}, {363, kH3, 1}, {377, kH3, 2}, {517, kH4, 2},
                   {518, kH4, 1}, {662, kH4, 4}, {741, kH4, 4}, {1102, kH3, 3}, {1369, kH3, 4}, {1393, kH3, 4},
                   {1777, kH3, 4}, {1796, kH3, 4}, {1541, kH3, 3}, {1563, kH3, 3}, {1829, kH3, 3},
                   {1605, kH4, 3}, {1623, kH4, 3}, {1852, kH3, 1}}},
    {.page = "L3P8",
     .cues = 121,
     .firstCue = 32,
     .lastCue = 1401,
     .turns = {{.speaker = kH2, .first = 32, .last = 156, .cues = 13, .pauses = 0},
               {.speaker = kH1, .first = 188, .last = 513, .cues = 34, .pauses = 2},
               {.speaker = kH2, .first = 542, .last = 739, .cues = 20, .pauses = 4},
               {.speaker = kH1, .first = 771, .last = 1346, .cues = 51, .pauses = 14, .firstPause = 842,
                .lastPause = 1325},
               {.speaker = kH2, .first = 1382, .last = 1401, .cues = 3, .pauses = 0}},
     .perPose = {{{kH1, 2}, 67}, {{kH1, 1}, 18}, {{kH2, 2}, 29}, {{kH2, 1}, 7}},
     .firstOfSpeaker = {{kH2, 32}, {kH1, 188}},
     .pausesOf = {{kH1, 16}, {kH2, 4}},
     .inTurn = Range{6, 29},
     .turnGap = Range{29, 36},
     .firstTurnInTurn = Range{8, 12},
     .pauses = {{331, 343}},
     .namedCues = {{32, kH2, 2}, {156, kH2, 1}, {188, kH1, 2}, {331, kH1, 1}, {343, kH1, 2}, {432, kH1, 1},
                   {513, kH1, 1}, {613, kH2, 1}, {640, kH2, 1}, {674, kH2, 1}, {703, kH2, 1}, {771, kH1, 2},
                   {1382, kH2, 2}, {1401, kH2, 1}}},
    {.page = "L4P5",
     .cues = 58,
     .firstCue = 15,
     .lastCue = 1439,
     .turns = {{.speaker = kH7, .first = 15, .last = 74, .talking = 3, .pauses = 0},
               {.speaker = kJefe, .first = 99, .last = 184, .talking = 2, .pauses = 1},
               {.speaker = kH7, .first = 220, .last = 447, .talking = 8, .pauses = 0},
               {.speaker = kJefe, .first = 462, .last = 581, .talking = 3, .pauses = 1},
               {.speaker = kH7, .first = 606, .last = 947, .talking = 12, .pauses = 0},
               {.speaker = kJefe, .first = 955, .last = 1196, .talking = 9, .pauses = 0},
               {.speaker = kH7, .first = 1214, .last = 1363, .talking = 8, .pauses = 0},
               {.speaker = kJefe, .first = 1386, .last = 1439, .talking = 3, .pauses = 0}},
     .perPose = {{{kH7, 2}, 31}, {{kH7, 1}, 4}, {{kJefe, 2}, 17}, {{kJefe, 1}, 6}},
     .firstOfSpeaker = {{kH7, 15}, {kJefe, 99}},
     .pausesOf = {{kJefe, 2}},
     .turnGap = Range{8, 36},
     .talkAgain = Range{15, 43},
     .closing = Range{17, 45},
     .longest = 45,
     .closestPair = std::pair<Frame, Frame>{947, 955},
     .pauses = {{134, 157}, {507, 529}},
     .namedCues = {{15, kH7, 2}, {74, kH7, 1}, {99, kJefe, 2}, {417, kH7, 2}, {916, kH7, 2}, {947, kH7, 1},
                   {955, kJefe, 2}, {1439, kJefe, 1}}},
    {.page = "L4P8",
     .cues = 102,
     .firstCue = 37,
     .lastCue = 1171,
     .turns = {{.speaker = kH2, .first = 37, .last = 153, .talking = 9, .pauses = 0},
               {.speaker = kH1, .first = 181, .last = 467, .talking = 26, .pauses = 2},
               {.speaker = kH2, .first = 500, .last = 891, .talking = 33, .pauses = 5},
               {.speaker = kH1, .first = 923, .last = 1119, .talking = 17, .pauses = 3},
               {.speaker = kH2, .first = 1152, .last = 1171, .talking = 2, .pauses = 0}},
     .perPose = {{{kH2, 2}, 44}, {{kH2, 1}, 8}, {{kH1, 2}, 43}, {{kH1, 1}, 7}},
     .firstOfSpeaker = {{kH2, 37}, {kH1, 181}},
     .pausesOf = {{kH1, 5}, {kH2, 5}},
     .turnGap = Range{28, 33},
     .talkAgain = Range{7, 15},
     .closing = Range{7, 13},
     .lineGap = Range{9, 18},
     .longest = 33,
     .pauses = {{317, 335}},
     .namedCues = {{37, kH2, 2}, {153, kH2, 1}, {181, kH1, 2}, {317, kH1, 1}, {335, kH1, 2}, {1171, kH2, 1}}},
};

// The page becomes the test's name suffix, so each row needs a page of its own, written in letters
// and digits.
INSTANTIATE_TEST_SUITE_P(LessonsThreeAndFour, CueList, ::testing::ValuesIn(kFigures),
                         [](const auto& info) { return std::string(info.param.page); });

}  // namespace
