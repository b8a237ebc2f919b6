// The listening clips of L1P7, L2P7 and L3P4 (groups whose members exclude
// one another, restart or resume on a click) and L3P3's speaker clips, with
// the client's registration over each page's table rows.

#include <gtest/gtest.h>

#include <string>

#include "content/written_pages.h"
#include "lesson/written/written_pages.h"
#include "tests/lesson_dialogue/page_bench.h"

namespace {

// A page that carries the page's listening clips side by side (the speaker
// clips named speaker1 .. so that the test can reach them).
std::string pageWithClips(std::string_view page) {
  // Places and symbols are gathered in one pass over the table, so each clip placed has its
  // symbol.
  std::string places, symbols;
  int x = 0, n = 0;
  for (const content::ListeningClip& c : content::listeningClips()) {
    if (c.page != page) continue;
    // Clips without a member name become speaker1, speaker2 and so on, in table order.
    const std::string name = c.member.empty() ? "speaker" + std::to_string(++n) : std::string(c.member);
    places += "<place name=\"" + name + "\" class=\"" + std::string(c.className) + "\" x=\"" + std::to_string(x) +
              "\" y=\"100\"/>";
    // The length comes from the table, so the end frames in the tests are the table's own. The
    // sound bears the clip's name, which lets a test look it up, and frame 1 stays silent.
    symbols += "<symbol class=\"" + std::string(c.className) + "\" frames=\"" + std::to_string(c.lastFrame) +
               "\" w=\"60\" h=\"60\"><sound name=\"" + name + "\" first=\"2\" last=\"" + std::to_string(c.lastFrame) +
               "\"/></symbol>";
    // Clips are 60 wide and 80 apart, so they do not overlap and a click meets just one.
    x += 80;
  }
  return "<content root=\"Page\"><symbol class=\"Page\" frames=\"10\">" + places + "</symbol>" + symbols +
         "</content>";
}

class Listening : public ::testing::Test {
 protected:
  void open(std::string_view page) {
    // Must come before the load, which binds the clips from this registry.
    lesson::registerWrittenPages(registry);
    bench.load(pageWithClips(page), "U4/" + std::string(page), registry);
    bench.drive.frames(2);
  }
  int at(const char* name) { return bench.frameOf(name); }
  bool playing(const char* name) { return bench.drive.playing(std::string("page.") + name); }
  rt::BehaviourRegistry registry;
  dialoguetest::Bench bench;
};

TEST_F(Listening, RestartGroupPlaysTheClickedOneFromFrameTwoAndRestsTheOthers) {
  open("L1P7");
  for (const char* a : {"audio1", "audio2", "audio3"}) EXPECT_EQ(at(a), 1) << a;
  ASSERT_TRUE(bench.click("audio1"));
  // The click puts the clip on frame 2, and ten frames bring it to 12.
  bench.drive.frames(10);
  EXPECT_EQ(at("audio1"), 12);
  ASSERT_TRUE(bench.click("audio2"));
  EXPECT_EQ(at("audio1"), 1);
  EXPECT_FALSE(playing("audio1"));
  EXPECT_EQ(at("audio2"), 2);
  bench.drive.frames(5);
  ASSERT_TRUE(bench.click("audio2"));
  EXPECT_EQ(at("audio2"), 2) << "a second click starts the passage again";
  // Longer than the 206 frames left to 208. A looping clip would stand on 44 instead.
  bench.drive.frames(250);
  EXPECT_EQ(at("audio2"), 208) << "it stops on its last frame";
  ASSERT_TRUE(bench.click("audio2"));
  EXPECT_EQ(at("audio2"), 2);
}

TEST_F(Listening, ResumeGroupPlaysOnFromWhereTheClipStandsAndRestsAfterItsEnd) {
  open("L2P7");
  ASSERT_TRUE(bench.click("audio1"));
  bench.drive.frames(10);
  // Kept to compare with the frame after the second click: a restart would put the clip back on 2.
  const int standing = at("audio1");
  EXPECT_GT(standing, 2);
  ASSERT_TRUE(bench.click("audio1"));
  EXPECT_EQ(at("audio1"), standing) << "a second click while it plays changes nothing";
  ASSERT_TRUE(bench.click("audio3"));
  EXPECT_EQ(at("audio1"), 1);
  // More than the clip's 375 frames, so it has reached its end and stopped there.
  bench.drive.frames(400);
  EXPECT_EQ(at("audio3"), 375);
  // Resuming on the last frame carries the clip over to frame 1, where it rests. It takes another
  // click to play again, and that click alone does not put it on frame 2 as in the restart group.
  ASSERT_TRUE(bench.click("audio3"));
  bench.drive.frames(1);
  EXPECT_EQ(at("audio3"), 1) << "past its end it rests on frame 1";
  EXPECT_FALSE(playing("audio3"));
  ASSERT_TRUE(bench.click("audio3"));
  bench.drive.frames(1);
  EXPECT_EQ(at("audio3"), 2);
}

TEST_F(Listening, PairsOfL3P4ExcludeOnlyWithinTheirPair) {
  open("L3P4");
  ASSERT_TRUE(bench.click("audio1"));
  // Starts one clip from each pair. The click on audio3 must then rest audio4, its partner, and
  // leave audio1 alone.
  ASSERT_TRUE(bench.click("audio4"));
  bench.drive.frames(3);
  ASSERT_TRUE(bench.click("audio3"));
  EXPECT_TRUE(playing("audio1")) << "another pair plays on";
  EXPECT_EQ(at("audio4"), 1);
  EXPECT_EQ(at("audio3"), 2);
  // The click stops no sound: audio1's passage still sounds.
  auto now = bench.audio.soundingNow();
  EXPECT_NE(std::find(now.begin(), now.end(), "audio1"), now.end());
}

TEST_F(Listening, SpeakerClipsOfL3P3PlayOnceByThemselvesAndReplayOnAClick) {
  open("L3P3");
  EXPECT_TRUE(playing("speaker1"));
  // Enough for speaker5, which ends on 113; speaker1 has by then been resting on its own last
  // frame, 71.
  bench.drive.frames(120);
  EXPECT_EQ(at("speaker1"), 71);
  EXPECT_EQ(at("speaker5"), 113);
  ASSERT_TRUE(bench.click("speaker1"));
  EXPECT_EQ(at("speaker1"), 2);
  bench.drive.frames(5);
  ASSERT_TRUE(bench.click("speaker1"));
  EXPECT_EQ(at("speaker1"), 2);
  // Speaker2 had finished on 90, and two clicks on its neighbour leave it there.
  EXPECT_EQ(at("speaker2"), 90) << "the others stay as they stand";
}

}  // namespace
