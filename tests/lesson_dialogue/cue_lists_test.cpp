// The cue lists of the dialogue clips of lessons 1 and 2 against the figures
// of each dialogue: counts, runs and their order, intervals, gaps, bounds and
// poses. The lists are read back into runs here, independently of how they
// are written.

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

// A speaker's talking and silent pose from frame `from` on.
struct PoseRule {
  int speaker;
  // A later rule takes over from its frame on. In L1P5 kSecre talks with pose 2 up to frame 1187
  // and with pose 4 from 1188.
  Frame from;
  int talking;
  int silent;
};

struct RunSpan {
  int speaker;
  Frame first;
  Frame last;  // the silent cue
};

struct Range {
  // Both ends are inclusive. For the set-again and silence figures they are also exact: the
  // smallest and largest distance found must equal them, not merely lie between them.
  int lo;
  int hi;
};

struct Figures {
  const char* page;
  int cues;
  Frame firstCue;
  Frame lastCue;
  std::vector<std::pair<int, int>> runOrder;  // (speaker, runs in a row)
  // The closing silent cue is included, so {45, 92} in L2P5 is one talking cue and the silent cue
  // that ends the run.
  std::vector<Frame> firstRun;                // every cue frame of the first run
  std::vector<Frame> lastRun;
  Range setAgain;          // frames between two cues of one run
  Range silence;           // frames from a run's silent cue to the next run's first
  int longestStretch;      // longest stretch without a cue between first and last cue
  std::vector<PoseRule> poses;
  std::vector<TalkCue> lone = {};                        // cues outside any run
  // Lone cues are counted here too. In L1P5 kSecre has four cues of pose 3, three that close runs
  // and the lone one at 1188.
  std::map<std::pair<int, int>, int> perPose = {};       // (speaker, pose) -> cues
  std::map<int, Frame> firstOfSpeaker = {};              // speaker -> first cue frame
  std::vector<RunSpan> namedRuns = {};                   // runs named by their bounds
  std::vector<TalkCue> namedCues = {};                   // cues named by the figures
  std::vector<std::pair<Frame, Frame>> namedPairs = {};  // consecutive cues named by the figures
  std::optional<Range> firstRunSetAgain = {};            // a tighter interval for the first run
};

void PrintTo(const Figures& f, std::ostream* os) { *os << f.page; }

struct CueRun {
  int speaker = 0;
  std::vector<Frame> frames;
};

// The last matching rule in list order wins, so one speaker's rules must be listed by rising
// frame. The result is null when no rule covers the frame.
const PoseRule* ruleAt(const Figures& f, int speaker, Frame frame) {
  const PoseRule* found = nullptr;
  for (const PoseRule& r : f.poses) {
    if (r.speaker == speaker && r.from <= frame) found = &r;
  }
  return found;
}

// Frame, speaker and pose must all match. The L1P5 cue at 1188 carries the silent pose of its own
// rule, so without this test readRuns would report it as a silent cue outside a run.
bool isLone(const Figures& f, const TalkCue& c) {
  return std::any_of(f.lone.begin(), f.lone.end(), [&](const TalkCue& l) {
    return l.frame == c.frame && l.speaker == c.speaker && l.pose == c.pose;
  });
}

// Splits the list into runs; each fault found is added to `faults`.
std::vector<CueRun> readRuns(const Figures& f, std::span<const TalkCue> cues, std::vector<std::string>& faults) {
  std::vector<CueRun> runs;
  // Holds the run being read, from its first talking cue until its silent cue. Only a silent cue
  // moves it to the result, so each returned run has at least two frames, the last of them silent.
  std::optional<CueRun> open;
  for (const TalkCue& c : cues) {
    const std::string at = "frame " + std::to_string(c.frame) + ": ";
    if (isLone(f, c)) {
      if (open) faults.push_back(at + "lone cue inside a run");
      continue;
    }
    const PoseRule* rule = ruleAt(f, c.speaker, c.frame);
    if (!rule) {
      faults.push_back(at + "no pose rule");
      continue;
    }
    if (open && open->speaker != c.speaker) {
      faults.push_back(at + "runs overlap");
      // The unfinished run is dropped, and the current cue is then read as if no run were open, so
      // one overlap does not spoil the reading of the rest of the list.
      open.reset();
    }
    if (c.pose == rule->talking) {
      if (!open) open = CueRun{c.speaker, {}};
      open->frames.push_back(c.frame);
    } else if (c.pose == rule->silent) {
      if (!open) {
        faults.push_back(at + "silent cue outside a run");
        continue;
      }
      open->frames.push_back(c.frame);
      runs.push_back(*open);
      open.reset();
    } else {
      faults.push_back(at + "pose " + std::to_string(c.pose) + " is neither talking nor silent");
    }
  }
  // A run still open here is reported but not returned, as it has no silent cue to end on.
  if (open) faults.push_back("the list ends inside a run");
  return runs;
}

class CueList : public ::testing::TestWithParam<Figures> {};

TEST_P(CueList, MeetsEveryFigure) {
  const Figures& f = GetParam();
  const DialogueClipData* clip = nullptr;
  for (const auto& c : content::lessonDialogueClipsL12()) {
    if (c.page == f.page) clip = &c;
  }
  ASSERT_NE(clip, nullptr) << f.page;
  const auto cues = clip->cues;
  // This stops the test on a wrong count. Every count in the figures is above zero, so the first
  // and last cue can be read below.
  ASSERT_EQ(static_cast<int>(cues.size()), f.cues);
  EXPECT_EQ(cues.front().frame, f.firstCue);
  EXPECT_EQ(cues.back().frame, f.lastCue);
  EXPECT_LT(cues.back().frame, clip->endFrame);

  int longest = 0;
  for (std::size_t i = 1; i < cues.size(); ++i) {
    // Strictly rising frames are what makes the distances measured further down positive, and they
    // let the loop below take the first and last cue of a speaker by list order.
    EXPECT_LT(cues[i - 1].frame, cues[i].frame) << "frames rise, one cue per frame, at " << cues[i].frame;
    longest = std::max(longest, cues[i].frame - cues[i - 1].frame);
  }
  EXPECT_EQ(longest, f.longestStretch);

  std::map<std::pair<int, int>, int> perPose;
  std::map<int, Frame> firstOf;
  std::map<int, const TalkCue*> lastOf;
  for (const TalkCue& c : cues) {
    ++perPose[{c.speaker, c.pose}];
    // Emplace leaves an existing entry alone and so keeps the speaker's first frame, while the
    // assignment after it overwrites and ends up with the last cue.
    firstOf.emplace(c.speaker, c.frame);
    lastOf[c.speaker] = &c;
    EXPECT_TRUE(clip->hasSpeaker(c.speaker)) << c.frame;
  }
  EXPECT_EQ(perPose, f.perPose);
  EXPECT_EQ(firstOf, f.firstOfSpeaker);
  for (const auto& [speaker, last] : lastOf) {
    EXPECT_EQ(last->pose, ruleAt(f, speaker, last->frame)->silent) << "speaker " << speaker << " ends silent";
  }
  // A lone entry that matches no cue would leave readRuns unchanged, so its presence is checked
  // here together with the named cues.
  for (const auto* named : {&f.lone, &f.namedCues}) {
    for (const TalkCue& l : *named) {
      EXPECT_TRUE(std::any_of(cues.begin(), cues.end(), [&](const TalkCue& c) {
        return c.frame == l.frame && c.speaker == l.speaker && c.pose == l.pose;
      })) << "a cue at " << l.frame;
    }
  }

  std::vector<std::string> faults;
  const std::vector<CueRun> runs = readRuns(f, cues, faults);
  for (const auto& fault : faults) ADD_FAILURE() << fault;
  // The run checks below read the first and last run, so an empty result must end the test here.
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(cues.front().pose, ruleAt(f, cues.front().speaker, cues.front().frame)->talking);

  std::vector<int> order;
  // Each pair is unrolled into single runs: {kH2, 2}, {kH1, 2} becomes 2, 2, 1, 1. For L1P8 this
  // gives 24 runs, the same number as its 11 and 13 silent cues.
  for (const auto& [speaker, times] : f.runOrder) order.insert(order.end(), times, speaker);
  std::vector<int> got;
  for (const CueRun& r : runs) got.push_back(r.speaker);
  EXPECT_EQ(got, order);
  EXPECT_EQ(runs.front().frames, f.firstRun);
  EXPECT_EQ(runs.back().frames, f.lastRun);

  // The minimums start above any frame distance in these clips and the maximums at zero, so the
  // first distance measured replaces them.
  int setLo = 1 << 30, setHi = 0, gapLo = 1 << 30, gapHi = 0;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const auto& fr = runs[r].frames;
    for (std::size_t i = 1; i < fr.size(); ++i) {
      const int d = fr[i] - fr[i - 1];
      setLo = std::min(setLo, d);
      setHi = std::max(setHi, d);
      // L2P8 keeps its first run within 10 to 13 frames, while the clip as a whole ranges from 5
      // to 17.
      if (r == 0 && f.firstRunSetAgain) {
        EXPECT_GE(d, f.firstRunSetAgain->lo);
        EXPECT_LE(d, f.firstRunSetAgain->hi);
      }
    }
    if (r > 0) {
      // Lone cues belong to no run and do not shorten a silence. In L1P5 kJefe falls silent at
      // 1181 and kSecre's next run starts at 1199, which counts as 18 frames although a lone cue
      // lies at 1188.
      const int d = fr.front() - runs[r - 1].frames.back();
      gapLo = std::min(gapLo, d);
      gapHi = std::max(gapHi, d);
    }
  }
  EXPECT_EQ(setLo, f.setAgain.lo);
  EXPECT_EQ(setHi, f.setAgain.hi);
  EXPECT_EQ(gapLo, f.silence.lo);
  EXPECT_EQ(gapHi, f.silence.hi);

  for (const RunSpan& n : f.namedRuns) {
    EXPECT_TRUE(std::any_of(runs.begin(), runs.end(), [&](const CueRun& r) {
      return r.speaker == n.speaker && r.frames.front() == n.first && r.frames.back() == n.last;
    })) << "a run of speaker " << n.speaker << " from " << n.first << " to " << n.last;
  }
  // Each pair must be direct neighbours in the list, so an extra cue between the two frames fails
  // even when both are present.
  for (const auto& [a, b] : f.namedPairs) {
    auto it = std::find_if(cues.begin(), cues.end(), [a = a](const TalkCue& c) { return c.frame == a; });
    ASSERT_NE(it, cues.end()) << a;
    ASSERT_NE(it + 1, cues.end()) << a;
    EXPECT_EQ((it + 1)->frame, b) << "the cue after " << a;
  }
}

// Speaker numbers are local to a clip, so kJefe and kH1 share 1, and kSecre and kH2 share 2.
constexpr int kJefe = 1, kSecre = 2, kH1 = 1, kH2 = 2;

// The figures of a row depend on each other and have to be changed together. In L1P5 the counts
// per pose, 31 + 7 + 15 + 4 + 11 + 4, add up to its 72 cues. Fields left out of a row stay empty.
const Figures kFigures[] = {
    {.page = "L1P5",
     .cues = 72,
     .firstCue = 55,
     .lastCue = 1752,
     .runOrder = {{kJefe, 1}, {kSecre, 1}, {kJefe, 1}, {kSecre, 1}, {kJefe, 1}, {kSecre, 1}, {kJefe, 1},
                  {kSecre, 1}, {kJefe, 1}, {kSecre, 1}, {kJefe, 1}, {kSecre, 1}, {kJefe, 1}, {kSecre, 1}},
     .firstRun = {55, 86, 107, 140},
     .lastRun = {1693, 1719, 1752},
     .setAgain = {11, 50},
     .silence = {12, 23},
     .longestStretch = 50,
     .poses = {{kJefe, 1, 2, 1}, {kSecre, 1, 2, 1}, {kSecre, 1188, 4, 3}},
     .lone = {{1188, kSecre, 3}},
     .perPose = {{{kJefe, 2}, 31}, {{kJefe, 1}, 7}, {{kSecre, 2}, 15}, {{kSecre, 1}, 4}, {{kSecre, 4}, 11},
                 {{kSecre, 3}, 4}},
     .firstOfSpeaker = {{kJefe, 55}, {kSecre, 153}},
     .namedRuns = {{kSecre, 1199, 1334}},
     .namedCues = {{1001, kSecre, 2}, {1021, kSecre, 1}, {1181, kJefe, 1}, {1199, kSecre, 4}, {1334, kSecre, 3},
                   {1615, kSecre, 3}},
     .namedPairs = {{153, 203}, {1001, 1021}, {1181, 1188}, {1188, 1199}}},
    {.page = "L1P8",
     .cues = 160,
     .firstCue = 26,
     .lastCue = 1700,
     .runOrder = {{kH2, 2}, {kH1, 2}, {kH2, 9}, {kH1, 7}, {kH2, 1}, {kH1, 2}, {kH2, 1}},
     .firstRun = {26, 37, 52},
     .lastRun = {1678, 1685, 1692, 1700},
     .setAgain = {6, 15},
     .silence = {6, 33},
     .longestStretch = 33,
     .poses = {{kH1, 1, 2, 1}, {kH2, 1, 2, 1}},
     .perPose = {{{kH1, 2}, 75}, {{kH1, 1}, 11}, {{kH2, 2}, 61}, {{kH2, 1}, 13}},
     .firstOfSpeaker = {{kH2, 26}, {kH1, 193}}},
    {.page = "L2P5",
     .cues = 58,
     .firstCue = 45,
     .lastCue = 1216,
     .runOrder = {{kSecre, 1}, {kJefe, 1}, {kSecre, 1}, {kJefe, 1}, {kSecre, 1}, {kJefe, 1}, {kSecre, 1},
                  {kJefe, 1}, {kSecre, 1}, {kJefe, 1}, {kSecre, 2}, {kJefe, 1}, {kSecre, 1}},
     .firstRun = {45, 92},
     .lastRun = {1156, 1183, 1196, 1216},
     .setAgain = {9, 47},
     .silence = {7, 26},
     .longestStretch = 47,
     .poses = {{kJefe, 1, 2, 1}, {kSecre, 1, 2, 1}},
     .perPose = {{{kJefe, 2}, 20}, {{kJefe, 1}, 6}, {{kSecre, 2}, 24}, {{kSecre, 1}, 8}},
     .firstOfSpeaker = {{kSecre, 45}, {kJefe, 115}},
     .namedRuns = {{kSecre, 996, 1010}, {kSecre, 1023, 1102}}},
    {.page = "L2P8",
     .cues = 113,
     .firstCue = 26,
     .lastCue = 1538,
     .runOrder = {{kH2, 1}, {kH1, 2}, {kH2, 1}, {kH1, 2}, {kH2, 11}, {kH1, 1}},
     .firstRun = {26, 36, 47, 58, 69, 80, 93, 106, 117, 128, 139, 152, 165},
     .lastRun = {1516, 1526, 1538},
     .setAgain = {5, 17},
     .silence = {8, 37},
     .longestStretch = 37,
     .poses = {{kH1, 1, 2, 1}, {kH2, 1, 2, 1}},
     .perPose = {{{kH1, 2}, 35}, {{kH1, 1}, 5}, {{kH2, 2}, 60}, {{kH2, 1}, 13}},
     .firstOfSpeaker = {{kH2, 26}, {kH1, 199}},
     .firstRunSetAgain = Range{10, 13}},
};

// L1P6 and L2P6 have no figures of their own; DialogueClipCopies compares their cues with those of
// L1P5 and L2P5.
INSTANTIATE_TEST_SUITE_P(LessonsOneAndTwo, CueList, ::testing::ValuesIn(kFigures),
                         [](const auto& info) { return std::string(info.param.page); });

}  // namespace
