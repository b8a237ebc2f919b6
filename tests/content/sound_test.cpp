// Sounds carried by timelines, event sounds and stop-all, heard through a
// recording backend.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content_fixtures.h"

namespace {

using Strings = std::vector<std::string>;

// Puts one started clip on the stage, standing on frame 1, and reads the recording backend to see
// what is heard. Tests move it with stage.tick() or the clip's own goto calls, without the main
// loop.
struct SoundFixture : ::testing::Test, fixture::World {
  rt::Clip* clip = nullptr;
  // A ten-frame clip carrying "voice" over frames 3 to 6.
  void SetUp() override {
    auto t = std::make_shared<rt::Timeline>();
    t->totalFrames = 10;
    t->sounds.push_back({"voice", 3, 6});
    clip = stage.add(std::make_unique<rt::Clip>(t));
    clip->start();
  }
  // Counts over the whole recording and never goes down, so an unchanged count tells a sound that
  // carried on from one that was cut and started again.
  int starts() const {
    return static_cast<int>(std::count_if(audio.events.begin(), audio.events.end(),
                                          [](const auto& e) { return e.kind == rt::RecordingAudio::Event::Start; }));
  }
  int lastOffset() const {
    for (auto it = audio.events.rbegin(); it != audio.events.rend(); ++it) {
      if (it->kind == rt::RecordingAudio::Event::Start) return it->offsetMs;
    }
    // Offset 0 is a real value, a sound started from its beginning, so "no start yet" needs a
    // number outside the range.
    return -1;
  }
};

TEST_F(SoundFixture, HeardWhileItPlaysOverItsSpanSilentWhileItStandsHeardAgainWhenItPlaysOn) {
  struct Step {
    const char* what;
    std::function<void(SoundFixture&)> act;
    Strings sounding;
    int starts;
    int offsetMs;  // of the latest start
  };
  // Each step continues from the state the one before left, so steps cannot be reordered. A
  // restart begins where the timeline stands: frame 5 is two frames past the span's first, 2 *
  // 1000 / 24 = 83 ms, and frame 6 is three, 125 ms. Steps that start nothing keep the earlier
  // offset.
  const Step steps[] = {
      {"frame 2: before the span", [](SoundFixture& f) { f.stage.tick(); }, {}, 0, -1},
      {"frame 3: enters the span", [](SoundFixture& f) { f.stage.tick(); }, {"voice"}, 1, 0},
      {"frame 4: carries on", [](SoundFixture& f) { f.stage.tick(); }, {"voice"}, 1, 0},
      {"stop: stands on 4", [](SoundFixture& f) { f.clip->stop(); }, {}, 1, 0},
      {"a tick while it stands", [](SoundFixture& f) { f.stage.tick(); }, {}, 1, 0},
      {"play on: frame 5, from its point", [](SoundFixture& f) { f.clip->play(); f.stage.tick(); }, {"voice"}, 2, 83},
      {"gotoAndStop inside the span", [](SoundFixture& f) { f.clip->gotoAndStop(4); }, {}, 2, 83},
      {"gotoAndPlay inside the span", [](SoundFixture& f) { f.clip->gotoAndPlay(6); }, {"voice"}, 3, 125},
      {"frame 7: leaves the span", [](SoundFixture& f) { f.stage.tick(); }, {}, 3, 125},
  };
  for (const Step& s : steps) {
    s.act(*this);
    EXPECT_EQ(audio.soundingNow(), s.sounding) << s.what;
    EXPECT_EQ(starts(), s.starts) << s.what;
    EXPECT_EQ(lastOffset(), s.offsetMs) << s.what;
  }
}

TEST_F(SoundFixture, StopAllCutsEverythingMovesNoTimelineAndKeepsTheVolume) {
  mixer.setVolume(0.5);
  clip->gotoAndPlay(4);
  rt::VoiceId click = mixer.play("click");
  ASSERT_EQ(audio.soundingNow(), (Strings{"voice", "click"}));
  mixer.stopAll();
  EXPECT_TRUE(audio.soundingNow().empty());
  EXPECT_FALSE(mixer.sounding(click));
  EXPECT_EQ(clip->currentFrame(), 4);
  EXPECT_TRUE(clip->isPlaying());
  EXPECT_DOUBLE_EQ(mixer.volume(), 0.5);
  // The gain is checked on the backend as well, since the mixer could remember the volume without
  // the backend still having it.
  EXPECT_DOUBLE_EQ(audio.gain, 0.5);
  // The timeline plays on over its span: its sound is heard from there; the
  // event sound is not started again.
  stage.tick();
  EXPECT_EQ(audio.soundingNow(), (Strings{"voice"}));
  EXPECT_EQ(lastOffset(), 83);
}

TEST_F(SoundFixture, ASoundThatRanToItsEndIsNotStartedAgainWithinTheSpan) {
  clip->gotoAndPlay(3);
  ASSERT_EQ(starts(), 1);
  // The latest event is the start of "voice", so its handle is the one to finish. Both ticks below
  // stay inside the span, on frames 4 and 5. Unlike a sound cut by stopAll, one that ended by
  // itself stays silent.
  audio.finish(audio.events.back().handle);
  stage.tick();
  stage.tick();
  EXPECT_TRUE(audio.soundingNow().empty());
  EXPECT_EQ(starts(), 1);
}

TEST_F(SoundFixture, AClipThatLeavesTheDisplayFallsSilent) {
  clip->gotoAndPlay(3);
  ASSERT_EQ(audio.soundingNow(), (Strings{"voice"}));
  stage.destroyChild(clip);
  EXPECT_TRUE(audio.soundingNow().empty());
}

TEST_F(SoundFixture, ChildrenCarryTheSoundOwnerOfTheirContent) {
  auto inner = std::make_shared<rt::Timeline>();
  inner->totalFrames = 2;
  inner->sounds.push_back({"inner", 1, 2});
  auto outer = std::make_shared<rt::Timeline>();
  outer->totalFrames = 2;
  outer->placements.push_back({"child", 1, 2, 0, 0, 0, [inner] { return std::make_unique<rt::Clip>(inner); }});
  auto page = std::make_unique<rt::Clip>(outer);
  rt::SoundOwner owner = rt::newSoundOwner();
  // Set before start(), because starting makes the child and its sound begins at once. The child
  // is given no owner of its own, so stopping by `owner` silences "inner" only if it takes the
  // page's.
  page->setSoundOwner(owner);
  stage.add(std::move(page))->start();
  mixer.play("shell");
  ASSERT_EQ(audio.soundingNow(), (Strings{"inner", "shell"}));
  mixer.stopOwnedBy(owner);
  EXPECT_EQ(audio.soundingNow(), (Strings{"shell"}));
}

}  // namespace
