// The narrated pages' talk-cue lists against the figures the course gives for
// each: counts, first and last cue, poses, lone cues, quiet stretches, the
// runs (their number, order, bounds and intervals) and, where the course
// gives the whole list, every cue.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/dialogue_clip.h"

namespace {

using content::DialogueClipData;
using content::Frame;
using content::TalkCue;

// Within [from, to] a speaker's cues in one of `talking` belong to a run that
// its `silent` cue closes.
struct PoseSpan {
  int speaker;
  Frame from, to;
  // Usually one pose; speaker 1 of L4P2 talks in both 2 and 5, and either keeps the same run
  // going.
  std::vector<int> talking;
  int silent;
};

// How many runs of a speaker lie wholly within [from, to].
struct RunCount {
  int speaker;
  Frame from, to;
  int runs;
};

// One run of a speaker, counted over that speaker's runs (negative: from the
// back). A 0 frame or count is not given.
struct RunShape {
  int speaker;
  int index;
  Frame first, lastTalking, close;
  // Counts the talking cues alone, without the silent cue that closes the run.
  int talking;
};

// Rows fill this by position, so a field added or moved in the middle shifts the values after it.
// The defaulted fields at the end may be left out, but a row that gives the exact list has to
// write both gaps first, as L4P2 does.
struct Figures {
  std::string_view page;
  Frame end;
  // The two differ when both speakers have a cue on one frame: L1P2 has 48 cues on 46 frames,
  // since frames 2 and 7006 carry two each.
  int cues, frames;
  Frame first, last;
  std::vector<PoseSpan> poses;
  std::vector<TalkCue> lone;  // in the order they run on their frame
  std::vector<std::pair<Frame, Frame>> quiet;  // cue frames with no cue strictly between
  // The counts add up to the cue total, lone cues included: for L1P2, 13 + 8 + 1 + 18 + 7 + 1 =
  // 48.
  std::map<std::pair<int, int>, int> perPose;  // (speaker, pose) -> cues
  std::map<int, Frame> firstCueOf;             // speaker -> frame of its first cue
  // Follows from the silent cues less the lone ones. In L1P2 pose 4 occurs 8 and 7 times, one of
  // each is lone, and 7 + 6 gives 13 runs.
  int runs;
  std::vector<int> order;  // the speaker of each run, when given
  std::vector<RunCount> runCounts;
  std::vector<RunShape> shapes;
  int minGap = 5, maxGap = 19;  // between a run's successive cues
  // The whole list per speaker as "frame:pose" pairs, when given.
  std::vector<std::string_view> exact = {};
};

// Created together with its first talking cue, so the list is not empty and front() and back() can
// be used freely. The close stays 0 until the silent cue arrives.
struct CueRun {
  int speaker;
  std::vector<Frame> talking;
  Frame close;
};

// A speaker may change poses partway through: in L3P2 speaker 2 talks in 2 up to frame 478 and in
// 4 from 502. A cue of that speaker between those spans fails unless it is listed as lone.
const Figures kFigures[] = {
    {"L1P2", 7029, 48, 46, 2, 7006,
     {{1, 1, 7029, {3}, 4}, {2, 1, 7029, {3}, 4}},
     {{2, 2, 4}, {2, 1, 4}, {7006, 2, 1}, {7006, 1, 1}},
     {{579, 7006}},
     {{{1, 3}, 13}, {{1, 4}, 8}, {{1, 1}, 1}, {{2, 3}, 18}, {{2, 4}, 7}, {{2, 1}, 1}},
     {{1, 2}, {2, 2}},
     13,
     {1, 1, 2, 2, 2, 1, 1, 1, 2, 2, 2, 1, 1},
     {{1, 30, 579, 7}, {2, 30, 579, 6}},
     {{1, 0, 30, 38, 46, 2}, {1, -1, 560, 570, 579, 2}}},
    {"L2P2", 6181, 208, 208, 44, 6138,
     {{1, 1, 6181, {2}, 1}, {2, 1, 6181, {2}, 1}},
     {},
     {{1066, 2262}, {3622, 5944}},
     {{{1, 2}, 123}, {{1, 1}, 18}, {{2, 2}, 59}, {{2, 1}, 8}},
     {{1, 44}, {2, 128}},
     26,
     {},
     {{1, 1, 6181, 18}, {2, 1, 6181, 8}, {2, 1, 1066, 8}, {1, 2262, 6181, 15}},
     {{1, 0, 44, 62, 72, 3}, {1, -1, 6021, 6124, 6138, 0}}},
    {"L3P2", 6559, 185, 185, 59, 6531,
     {{1, 1, 6559, {2}, 1}, {2, 1, 478, {2}, 1}, {2, 502, 6559, {4}, 3}},
     {{6531, 1, 3}},
     {{1563, 4279}, {4773, 6531}},
     {{{1, 2}, 18}, {{1, 1}, 4}, {{1, 3}, 1}, {{2, 2}, 13}, {{2, 1}, 3}, {{2, 4}, 123}, {{2, 3}, 23}},
     {{1, 59}, {2, 217}},
     30,
     {},
     {{1, 1, 421, 4}, {1, 1, 6559, 4}, {2, 217, 478, 3}, {2, 502, 6559, 23}, {2, 4279, 4773, 17}, {2, 1, 6559, 26}},
     {{1, -1, 0, 0, 421, 0}, {2, 0, 217, 0, 0, 0}, {2, 2, 0, 0, 478, 0}, {2, 3, 502, 0, 0, 0}}},
    {"L4P2", 4092, 39, 38, 43, 4070,
     {{1, 1, 4092, {2, 5}, 1}, {2, 1, 4092, {2}, 1}},
     {{4070, 2, 4}, {4070, 1, 4}},
     {{412, 4070}},
     {{{1, 2}, 5}, {{1, 5}, 12}, {{1, 1}, 3}, {{1, 4}, 1}, {{2, 2}, 12}, {{2, 1}, 5}, {{2, 4}, 1}},
     {{1, 43}, {2, 120}},
     8,
     {1, 1, 2, 2, 2, 1, 2, 2},
     {},
     {{1, 2, 246, 348, 355, 12}},
     5,
     19,
     {"43:2, 51:2, 61:1; 68:2, 77:2, 87:2, 98:1; 246:5, 253:5, 261:5, 269:5, 279:5, 288:5, 299:5, 310:5, "
      "322:5, 332:5, 342:5, 348:5, 355:1; lone 4070:4",
      "120:2, 129:2, 137:1; 151:2, 159:2, 167:1; 176:2, 186:2, 195:2, 208:2, 219:1; 374:2, 380:2, 387:1; "
      "392:2, 401:2, 412:1; lone 4070:4"}},
};

// Both ends count as inside, and the first matching span wins, so spans of one speaker should not
// overlap. The result points into the figures and is null when no span covers the frame.
const PoseSpan* poseSpanAt(const Figures& f, int speaker, Frame frame) {
  for (const auto& p : f.poses) {
    if (p.speaker == speaker && frame >= p.from && frame <= p.to) return &p;
  }
  return nullptr;
}

// Compares frame, speaker and pose together, so another cue on the same frame is still judged as
// part of a run.
bool isLone(const Figures& f, const TalkCue& c) {
  return std::any_of(f.lone.begin(), f.lone.end(), [&](const TalkCue& l) {
    return l.frame == c.frame && l.speaker == c.speaker && l.pose == c.pose;
  });
}

// Splits the list into runs; reports every cue that fits no run.
std::vector<CueRun> runsOf(const Figures& f, std::span<const TalkCue> cues) {
  std::vector<CueRun> runs;
  // Holds an index and not a pointer, because adding a run can move the vector's elements.
  std::map<int, size_t> open;  // speaker -> index of its open run
  for (const TalkCue& c : cues) {
    // Has to come before the pose checks. The lone cue of L1P2 at frame 2 sets the silent pose 4
    // and would otherwise be reported as closing no run.
    if (isLone(f, c)) continue;
    const PoseSpan* span = poseSpanAt(f, c.speaker, c.frame);
    if (!span) {
      ADD_FAILURE() << f.page << " cue at " << c.frame << " lies outside its speaker's poses";
      continue;
    }
    bool talking = std::find(span->talking.begin(), span->talking.end(), c.pose) != span->talking.end();
    auto it = open.find(c.speaker);
    if (talking) {
      if (it == open.end()) {
        // This speaker has no open run here, so anything left in the map belongs to the other one.
        // Two speakers' runs may follow each other but not overlap.
        EXPECT_TRUE(open.empty()) << f.page << " run of speaker " << c.speaker << " opens at " << c.frame
                                  << " inside the other speaker's run";
        // Taken before the push, when the size is still the index the new run is about to get.
        open[c.speaker] = runs.size();
        runs.push_back({c.speaker, {c.frame}, 0});
      } else {
        CueRun& r = runs[it->second];
        Frame gap = c.frame - r.talking.back();
        EXPECT_TRUE(gap >= f.minGap && gap <= f.maxGap) << f.page << " gap of " << gap << " before " << c.frame;
        r.talking.push_back(c.frame);
      }
    } else if (c.pose == span->silent) {
      if (it == open.end()) {
        ADD_FAILURE() << f.page << " silent cue at " << c.frame << " closes no run";
        continue;
      }
      CueRun& r = runs[it->second];
      Frame gap = c.frame - r.talking.back();
      // The closing cue obeys the same limits as the talking ones: in L4P2 the last talking cue at
      // 348 and the close at 355 are 7 apart, within 5 to 19.
      EXPECT_TRUE(gap >= f.minGap && gap <= f.maxGap) << f.page << " run closed " << gap << " frames after its last cue";
      r.close = c.frame;
      // Forgetting the run here lets the speaker's next talking cue open a new one.
      open.erase(it);
    } else {
      ADD_FAILURE() << f.page << " cue at " << c.frame << " sets pose " << c.pose << ", neither talking nor silent";
    }
  }
  // A run left open is still returned, with close 0, so later figures may fail along with this
  // one.
  EXPECT_TRUE(open.empty()) << f.page << " a run is never closed";
  return runs;
}

// Reads "51:2, 61:1; lone 4070:4" as (51, 2), (61, 1), (4070, 4). Whatever is not a digit between
// pairs is skipped, so the separators and the word "lone" serve the reader alone.
std::vector<std::pair<Frame, int>> parsePairs(std::string_view text) {
  std::vector<std::pair<Frame, int>> out;
  size_t i = 0;
  while (i < text.size()) {
    // The cast matters because isdigit is undefined for a negative char.
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    int frame = 0, pose = 0;
    auto r = std::from_chars(text.data() + i, text.data() + text.size(), frame);
    // Steps over exactly one character, the colon, so a space on either side of it would break the
    // pair.
    r = std::from_chars(r.ptr + 1, text.data() + text.size(), pose);
    out.push_back({frame, pose});
    i = static_cast<size_t>(r.ptr - text.data());
  }
  return out;
}

// GoogleTest finds this by argument lookup and shows the page in its output instead of the raw
// bytes of the struct.
void PrintTo(const Figures& r, std::ostream* os) { *os << r.page; }

class CueFigures : public ::testing::TestWithParam<Figures> {};

TEST_P(CueFigures, ListMeetsEveryFigure) {
  const Figures& f = GetParam();
  const DialogueClipData* clip = content::findDialogueClip(f.page, "pelicula_1");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->endFrame, f.end);
  std::span<const TalkCue> cues = clip->cues;
  // Stops the test here, since front() and back() below need at least one cue.
  ASSERT_FALSE(cues.empty());

  // Frame order; at most one cue per speaker on a frame; counts and bounds.
  std::set<Frame> frames;
  std::set<std::pair<Frame, int>> perSpeakerFrame;
  std::map<std::pair<int, int>, int> perPose;
  for (size_t i = 0; i < cues.size(); ++i) {
    if (i > 0) {
      // Equal frames are allowed, as both speakers may have a cue on the same one.
      EXPECT_LE(cues[i - 1].frame, cues[i].frame) << f.page << " out of order at " << cues[i].frame;
    }
    EXPECT_TRUE(perSpeakerFrame.insert({cues[i].frame, cues[i].speaker}).second) << f.page << " two cues at " << cues[i].frame;
    frames.insert(cues[i].frame);
    ++perPose[{cues[i].speaker, cues[i].pose}];
  }
  EXPECT_EQ(static_cast<int>(cues.size()), f.cues) << f.page;
  EXPECT_EQ(static_cast<int>(frames.size()), f.frames) << f.page;
  EXPECT_EQ(cues.front().frame, f.first) << f.page;
  EXPECT_EQ(cues.back().frame, f.last) << f.page;
  EXPECT_LT(f.last, f.end) << f.page;
  EXPECT_EQ(perPose, f.perPose) << f.page;
  for (auto [speaker, frame] : f.firstCueOf) {
    // Copies the speaker into a capture of its own, because a structured binding cannot be
    // captured directly before C++20.
    auto it = std::find_if(cues.begin(), cues.end(), [s = speaker](const TalkCue& c) { return c.speaker == s; });
    ASSERT_NE(it, cues.end());
    EXPECT_EQ(it->frame, frame) << f.page << " first cue of speaker " << speaker;
  }

  // Lone cues in their running order on their frame.
  for (const TalkCue& l : f.lone) {
    auto it = std::find_if(cues.begin(), cues.end(), [&](const TalkCue& c) {
      return c.frame == l.frame && c.speaker == l.speaker && c.pose == l.pose;
    });
    EXPECT_NE(it, cues.end()) << f.page << " lone cue at " << l.frame;
  }
  // Adding to i keeps the bound right for an empty list, where size() - 1 would wrap around. Only
  // neighbours on the same frame are compared, so such cues must stand side by side in the
  // figures.
  for (size_t i = 0; i + 1 < f.lone.size(); ++i) {
    if (f.lone[i].frame != f.lone[i + 1].frame) continue;
    auto pos = [&](const TalkCue& l) {
      return std::find_if(cues.begin(), cues.end(), [&](const TalkCue& c) {
        // The pose can be left out, since a speaker has at most one cue on a frame.
        return c.frame == l.frame && c.speaker == l.speaker;
      });
    };
    EXPECT_LT(pos(f.lone[i]), pos(f.lone[i + 1])) << f.page << " order on frame " << f.lone[i].frame;
  }

  // Quiet stretches: both ends carry cues, nothing between.
  for (auto [from, to] : f.quiet) {
    EXPECT_TRUE(frames.count(from) && frames.count(to)) << f.page << " " << from << ".." << to;
    // The first cue frame after the start must be the end itself: for L1P2 the next one after 579
    // has to be 7006.
    EXPECT_EQ(frames.upper_bound(from), frames.find(to)) << f.page << " cue between " << from << " and " << to;
  }

  // Runs.
  std::vector<CueRun> runs = runsOf(f, cues);
  EXPECT_EQ(static_cast<int>(runs.size()), f.runs) << f.page;
  if (!f.order.empty()) {
    std::vector<int> order;
    for (const CueRun& r : runs) order.push_back(r.speaker);
    EXPECT_EQ(order, f.order) << f.page;
  }
  for (const RunCount& rc : f.runCounts) {
    int n = static_cast<int>(std::count_if(runs.begin(), runs.end(), [&](const CueRun& r) {
      // A run that crosses either bound is not counted, only one that both starts and closes
      // inside.
      return r.speaker == rc.speaker && r.talking.front() >= rc.from && r.close <= rc.to;
    }));
    EXPECT_EQ(n, rc.runs) << f.page << " speaker " << rc.speaker << " in " << rc.from << ".." << rc.to;
  }
  for (const RunShape& s : f.shapes) {
    std::vector<const CueRun*> mine;
    for (const CueRun& r : runs) {
      if (r.speaker == s.speaker) mine.push_back(&r);
    }
    int n = static_cast<int>(mine.size());
    // Turns a negative index into one from the back: with the 7 runs of speaker 1 in L1P2, -1
    // becomes 6, the last.
    int at = s.index < 0 ? n + s.index : s.index;
    ASSERT_TRUE(at >= 0 && at < n) << f.page;
    const CueRun& r = *mine[static_cast<size_t>(at)];
    if (s.first) {
      EXPECT_EQ(r.talking.front(), s.first) << f.page << " run " << s.index;
    }
    if (s.lastTalking) {
      EXPECT_EQ(r.talking.back(), s.lastTalking) << f.page << " run " << s.index;
    }
    if (s.close) {
      EXPECT_EQ(r.close, s.close) << f.page << " run " << s.index;
    }
    if (s.talking) {
      EXPECT_EQ(static_cast<int>(r.talking.size()), s.talking) << f.page << " run " << s.index;
    }
  }

  // The whole list, speaker by speaker, as the course writes it.
  for (size_t s = 0; s < f.exact.size(); ++s) {
    // Entry 0 of the exact list belongs to speaker 1, hence the added one below. Pages without a
    // list skip this loop.
    std::vector<std::pair<Frame, int>> mine;
    for (const TalkCue& c : cues) {
      if (c.speaker == static_cast<int>(s) + 1) mine.push_back({c.frame, c.pose});
    }
    EXPECT_EQ(mine, parsePairs(f.exact[s])) << f.page << " speaker " << s + 1;
  }
}

// The page becomes part of the test name, so it must be unique among the rows and hold only
// characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(NarratedPages, CueFigures, ::testing::ValuesIn(kFigures),
                         [](const auto& info) { return std::string(info.param.page); });

TEST(DialogueClipLookup, FindsByPageAndClassOnly) {
  const DialogueClipData* clip = content::findDialogueClip("L2P2", "pelicula_1");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->endFrame, 6181);
  EXPECT_EQ(clip->wiringFrame(), 2);
  EXPECT_TRUE(clip->resumesPage());
  // A known class on another page, then a known page with another class: neither half of the key
  // is enough alone.
  EXPECT_EQ(content::findDialogueClip("L2P3", "pelicula_1"), nullptr);
  EXPECT_EQ(content::findDialogueClip("L2P2", "pelicula_2"), nullptr);
}

}  // namespace
