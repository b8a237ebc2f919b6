#include "runtime/sound/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

#include "runtime/display/clip.h"
#include "runtime/base/log.h"
#include "runtime/display/stage.h"

namespace {

using rt::Mixer;
using rt::RecordingAudio;

using Names = std::vector<std::string>;

TEST(Mixer, StopAllCutsEverythingAndKeepsTheVolume) {
  RecordingAudio audio;
  Mixer mixer(audio);
  mixer.setVolume(0.4);
  const rt::VoiceId a = mixer.play("phrase", 1);
  // After the sound name come the owner, the start offset in milliseconds and the loop flag; an
  // owner of 0 means nobody.
  const rt::VoiceId b = mixer.play("music", 2, 0, true);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, a);
  EXPECT_EQ(audio.soundingNow(), (Names{"phrase", "music"}));

  mixer.stopAll();
  EXPECT_TRUE(audio.soundingNow().empty());
  EXPECT_FALSE(mixer.sounding(a));
  EXPECT_FALSE(mixer.sounding(b));
  // The count goes up per call, not per voice: two voices are cut here, yet it reads 1.
  EXPECT_EQ(mixer.stopAllCount(), 1u);
  EXPECT_DOUBLE_EQ(mixer.volume(), 0.4);
  EXPECT_DOUBLE_EQ(audio.gain, 0.4);

  // Sounds started after a stop-all play normally.
  const rt::VoiceId c = mixer.play("phrase");
  EXPECT_TRUE(mixer.sounding(c));
  mixer.stopAll();
  EXPECT_EQ(mixer.stopAllCount(), 2u);
}

TEST(Mixer, VolumeIsClampedAndForwarded) {
  RecordingAudio audio;
  Mixer mixer(audio);
  EXPECT_DOUBLE_EQ(audio.gain, 1.0);
  // NaN fails every ordered comparison, so a plain min/max clamp could let it through; it has to
  // come out as 0.
  const struct {
    double asked, got;
  } cases[] = {{0.5, 0.5}, {-1, 0}, {3, 1}, {0, 0}, {1, 1}, {std::nan(""), 0}};
  for (const auto& c : cases) {
    mixer.setVolume(c.asked);
    EXPECT_DOUBLE_EQ(mixer.volume(), c.got) << c.asked;
    EXPECT_DOUBLE_EQ(audio.gain, c.got) << c.asked;
  }
  // Muting is not stopping: a voice keeps sounding at volume 0.
  mixer.setVolume(0);
  const rt::VoiceId v = mixer.play("phrase");
  EXPECT_TRUE(mixer.sounding(v));
}

TEST(Mixer, StopOwnedByCutsOnlyThatOwner) {
  RecordingAudio audio;
  Mixer mixer(audio);
  mixer.play("page", 7);
  const rt::VoiceId shell = mixer.play("shell", 3);
  mixer.play("event");  // nobody's
  mixer.play("page2", 7);

  mixer.stopOwnedBy(7);
  EXPECT_EQ(audio.soundingNow(), (Names{"shell", "event"}));
  // "event" was started without an owner, so a plain match on 0 would cut it.
  mixer.stopOwnedBy(0);  // nobody owns nothing
  EXPECT_EQ(audio.soundingNow(), (Names{"shell", "event"}));
  EXPECT_TRUE(mixer.sounding(shell));
  EXPECT_EQ(mixer.stopAllCount(), 0u);
}

TEST(Mixer, StaleAndZeroIdsAreHarmless) {
  RecordingAudio audio;
  Mixer mixer(audio);
  const rt::VoiceId a = mixer.play("one");
  mixer.stop(a);
  const rt::VoiceId b = mixer.play("two");
  EXPECT_NE(a, b);  // ids are not reused, so the old one cannot cut the new voice
  mixer.stop(a);
  mixer.stop(0);
  mixer.stop(12345);
  EXPECT_TRUE(mixer.sounding(b));
  EXPECT_FALSE(mixer.sounding(0));
  int stops = 0;
  for (const auto& e : audio.events) stops += e.kind == RecordingAudio::Event::Stop;
  // Four stop calls were made, but only the first named a live voice, so only that one may reach
  // the backend.
  EXPECT_EQ(stops, 1);
}

TEST(Mixer, EndedVoicesArePrunedAndNotCutAgain) {
  RecordingAudio audio;
  Mixer mixer(audio);
  const rt::VoiceId a = mixer.play("short");
  mixer.play("long");
  EXPECT_EQ(mixer.voiceCount(), 2u);
  // events[0] is the gain the mixer sends when it is built, so events[1] is the start of "short".
  // finish() takes the backend's handle, not the mixer's VoiceId.
  audio.finish(audio.events[1].handle);  // "short" ends by itself
  EXPECT_FALSE(mixer.sounding(a));
  EXPECT_EQ(mixer.voiceCount(), 1u);
  const std::size_t before = audio.events.size();
  mixer.stopAll();
  // Only "long" is left, so stopAll adds one event; stopping the ended handle as well would add
  // two.
  ASSERT_EQ(audio.events.size(), before + 1);
  EXPECT_EQ(audio.events.back().sound, "long");
}

TEST(Mixer, PassesOffsetAndLoopAndReportsFailedStarts) {
  RecordingAudio audio;
  Mixer mixer(audio);
  mixer.play("cue", 0, 1500, true);
  mixer.play("cue", 0, -20);  // before the start means the start
  ASSERT_EQ(audio.events.size(), 3u);  // gain, start, start
  EXPECT_EQ(audio.events[1].offsetMs, 1500);
  EXPECT_TRUE(audio.events[1].loop);
  EXPECT_EQ(audio.events[2].offsetMs, 0);

  rt::NullAudio silent;
  Mixer quiet(silent);
  // A start that yields no sound gives id 0 and leaves no voice behind, so callers can test the
  // result for 0.
  EXPECT_EQ(quiet.play("cue"), 0u);
  EXPECT_EQ(quiet.voiceCount(), 0u);
  quiet.stopAll();
  EXPECT_EQ(quiet.stopAllCount(), 1u);
}

// A backend that throws as a broken sound file or a failing device would:
// from the start of the sound "broken", or from every call.
class ThrowingAudio final : public rt::AudioBackend {
 public:
  explicit ThrowingAudio(bool everyCall) : everyCall_(everyCall) {}
  std::uint32_t start(std::string_view sound, int offsetMs, bool loop) override {
    // "broken" throws in both modes, so start has its own condition instead of calling fail(). It
    // also throws another type than fail() does, so handling just one of the two is not enough.
    if (everyCall_ || sound == "broken") throw std::length_error("vector::reserve");
    return inner.start(sound, offsetMs, loop);
  }
  void stop(std::uint32_t handle) override {
    fail();
    inner.stop(handle);
  }
  bool sounding(std::uint32_t handle) const override {
    fail();
    return inner.sounding(handle);
  }
  void setGain(double gain) override {
    fail();
    inner.setGain(gain);
  }
  std::optional<int> playedMs(std::uint32_t) const override {
    fail();
    return std::nullopt;
  }
  // Public so that the test can ask which sounds got past the throwing layer.
  RecordingAudio inner;

 private:
  void fail() const {
    if (everyCall_) throw std::runtime_error("device lost");
  }
  bool everyCall_;
};

struct ThrowCase {
  const char* name;
  bool everyCall;
};
// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.name; }

struct ThrowingBackend : ::testing::TestWithParam<ThrowCase> {};

// A clip carrying a sound that throws plays on with its frame scripts, and
// its failure is logged once, not once a frame.
TEST_P(ThrowingBackend, TheClipPlaysOnWithItsScriptsAndOneLogLine) {
  ThrowingAudio audio(GetParam().everyCall);
  // Read before the mixer is built, because its constructor already sets the gain, which throws in
  // the EveryCall case. Later checks use the difference, so errors logged by earlier tests do not
  // matter.
  const unsigned errorsBefore = rt::errorCount();
  Mixer mixer(audio);
  rt::Stage stage{rt::Services{&mixer}};
  auto t = std::make_shared<rt::Timeline>();
  t->totalFrames = 48;
  t->sounds.push_back({"broken", 1, 48});
  t->sounds.push_back({"fine", 1, 48});
  auto* clip = stage.add(std::make_unique<rt::Clip>(t));
  int scripts = 0;
  for (rt::Frame f = 1; f <= 48; ++f) clip->setFrameScript(f, [&] { ++scripts; });
  clip->start();
  stage.tick();
  const unsigned errorsAtFirst = rt::errorCount() - errorsBefore;
  for (int i = 0; i < 99; ++i) stage.tick();
  // start() runs frame 1 and each of the 100 ticks runs one more script, 101 in all. From frame 1,
  // 100 ticks in a 48-frame loop leave 100 % 48 = 4 steps, so the clip stands on frame 5.
  EXPECT_EQ(scripts, 101) << "every frame's script ran";
  EXPECT_EQ(clip->currentFrame(), 100 % 48 + 1);
  EXPECT_GE(errorsAtFirst, 1u);
  EXPECT_LE(errorsAtFirst, GetParam().everyCall ? 3u : 1u) << "one line per sound (and one for the backend)";
  EXPECT_EQ(rt::errorCount() - errorsBefore, errorsAtFirst) << "no line once a frame";
  if (!GetParam().everyCall) {
    EXPECT_EQ(audio.inner.soundingNow(), (Names{"fine"})) << "the clip's other sound plays";
  }
}

// The returned text becomes part of the test's name, so each ThrowCase name must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(Mixer, ThrowingBackend,
                         ::testing::Values(ThrowCase{"StartOfOneSound", false}, ThrowCase{"EveryCall", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
