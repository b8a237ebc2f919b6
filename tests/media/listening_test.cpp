// What comes out of the SDL backend's mix, judged from the samples: timeline
// sounds on small inline clips, with test sounds that name the frame they play
// (tests/media/ear.h), pulled one display frame at a time as the device would.

#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "runtime/display/clip.h"
#include "runtime/base/log.h"
#include "runtime/sdl/audio.h"
#include "runtime/display/stage.h"
#include "tests/media/ear.h"
#include "runtime/base/log.h"
#include "tests/table_rows.h"
#include "tools/gen-sounds/ogg_pages.h"
#include "tools/gen-sounds/ogg_writer.h"
#include "tools/gen-sounds/wav_writer.h"

namespace {

namespace fs = std::filesystem;

constexpr double kBeep = 5000;   // "beep": half a second, kept decoded
constexpr double kChime = 6000;  // "chime": half a second, kept decoded
constexpr double kHum = 440;     // "hum": a steady tone of 12 s, streamed

// The test sounds, written once per test program.
const fs::path& soundDir() {
  // The initializer runs once, on the first call, so the files are written before any backend that
  // is built on this folder looks for them. Later calls just return the path.
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("listening-" + std::to_string(::getpid()));
    fs::create_directories(d);
    // An exit handler without captures can only reach statics, so it needs a path of its own.
    // `dir` is finished after the handler is registered and is therefore destroyed before the
    // handler runs. The heap copy is never destroyed, so it is still valid then.
    static const fs::path* const written = new fs::path(d);  // outlives the static being made
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(*written, ec);
    });
    // At 24 frames a second, 60 s hold 1440 frames, enough for the clip that runs to frame 1001
    // below. The code a frame carries repeats every 128 frames, so expectations on it go through
    // mod128.
    gensounds::writeOgg(d / "talk.ogg", ear::frameCoded(60, 24000), 24000, "talk");
    ear::writeWav(d / "talkwav.wav", ear::frameCoded(20, 22050), 22050, 2);
    ear::writeWav(d / "beep.wav", ear::tone(0.5, kBeep, 48000), 48000);
    gensounds::writeOgg(d / "chime.ogg", ear::tone(0.5, kChime, 24000), 24000, "chime");
    ear::writeWav(d / "hum.wav", ear::tone(12, kHum, 48000), 48000);
    std::ofstream(d / "broken.ogg") << "OggS but nothing else";
    return d;
  }();
  return dir;
}

// In C++ the remainder keeps the sign of the dividend, so -1 % 128 is -1; adding 128 and reducing
// again gives 127. A positive frame is unchanged by the second step: 240 gives 112.
int mod128(int frame) { return ((frame % 128) + 128) % 128; }

using tablerows::testName;

// The whole chain without a device: a stage ticks its clips, the clips sound through the mixer,
// and the mixer plays on the backend, whose mix is pulled by hand into `out`. No real time passes,
// so a test decides how many samples belong to each tick.
struct Listening : ::testing::Test {
  Listening() = default;
  // Replaces the default initializer of `audio`, so that a test can choose up to what length a
  // sound is kept decoded instead of streamed.
  explicit Listening(int keepUpToMs) : audio(soundDir(), {.rate = ear::kRate, .device = false, .keepUpToMs = keepUpToMs}) {}
  // Declared before the mixer and the stage because each refers to the one above it. Destruction
  // runs the other way: the stage goes first, then the mixer, then the backend.
  rt::sdl::SdlAudio audio{soundDir(), {.rate = ear::kRate, .device = false}};
  rt::Mixer mixer{audio};
  rt::Stage stage{rt::Services{&mixer}};
  std::vector<float> out;
  std::vector<float>* recording = nullptr;
  int perFrame = ear::kFrame;

  // The newest voice the backend plays (its handles count up), 0 for none.
  std::uint32_t newestVoice() const {
    std::uint32_t newest = 0;
    // Only handles 1 to 255 are looked at, so a test that uses this has to start fewer than 256
    // voices.
    for (std::uint32_t h = 1; h < 256; ++h) {
      if (audio.playedMs(h)) newest = h;
    }
    return newest;
  }

  // A clip of `total` frames carrying `sound` over first..last, started.
  rt::Clip* clipWith(const std::string& sound, int first, int last, int total = 3000, rt::SoundOwner owner = 1) {
    auto t = std::make_shared<rt::Timeline>();
    t->totalFrames = total;
    t->sounds.push_back({sound, first, last});
    auto* clip = stage.add(std::make_unique<rt::Clip>(t));
    // The owner has to be set before start(), because start() already sounds the first frame: a
    // hear() right after it, with no tick between, holds frame 0 of the sound.
    clip->setSoundOwner(owner);
    clip->start();
    return clip;
  }
  // What the device plays over the next `samples` frames of output (kept in
  // `recording` too while it is set).
  void hear(int samples = ear::kFrame) {
    // Two interleaved channels, filled with full-scale samples beforehand: anything render() left
    // unwritten would then be heard as loud instead of passing for silence.
    out.assign(static_cast<std::size_t>(samples) * 2, 1.0f);
    audio.render(out.data(), samples);
    if (recording) recording->insert(recording->end(), out.begin(), out.end());
  }
  // One display frame: the tick, then that frame's output (perFrame samples
  // unless told).
  void frame(int samples = 0) {
    // The tick comes first, so the output belongs to the frame the clip has just reached. Clip
    // frames count from 1 and sound frames from 0: a span starting at frame `first` is heard at
    // currentFrame() - first.
    stage.tick();
    hear(samples ? samples : perFrame);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  int heard() const { return ear::heardFrame(out); }
  double loudness() const { return ear::rms(out); }
  // The loudness of the output once a voice cut at its start has faded out.
  double loudnessAfterCut() const { return ear::rms(ear::after(out, rt::sdl::SdlAudio::kFadeMs)); }
};

struct Case {
  const char* name;
  std::function<void(Listening&)> run;
};

// Found by gtest through the argument's namespace, so a failure prints the case's name instead of
// the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"heard from the frame the clip plays from",
     [](Listening& t) {
       rt::Clip* clip = t.clipWith("talk", 1, 3000);
       clip->gotoAndPlay(241);
       // There is no tick between the jump and the output, so the jump itself has to move the
       // sound. Clip frame 241 is sound frame 240, which carries code 112.
       t.hear();
       EXPECT_EQ(t.heard(), mod128(240));
       for (int i = 0; i < 5; ++i) {
         t.frame();
         EXPECT_EQ(t.heard(), mod128(clip->currentFrame() - 1)) << "frame " << clip->currentFrame();
       }
     }},
    {"a span that starts later plays from its own first frame",
     [](Listening& t) {
       rt::Clip* clip = t.clipWith("talk", 10, 3000);
       // Eight ticks take the clip from frame 1 to 9, the last one before the span. Four more
       // reach frame 13, where the sound must be at its own frame 3.
       t.frames(8);
       EXPECT_LT(t.loudness(), 1e-4) << "before the span";
       t.frames(4);
       EXPECT_EQ(t.heard(), mod128(clip->currentFrame() - 10));
     }},
    {"stands silent within one frame and plays on from where it stood",
     [](Listening& t) {
       rt::Clip* clip = t.clipWith("talk", 1, 3000);
       t.frames(50);
       ASSERT_EQ(t.heard(), mod128(clip->currentFrame() - 1));
       clip->stop();
       // Output without a tick shows that stop() acts within the frame. The cut voice still fades
       // at the start of this buffer, which is why loudnessAfterCut() judges it and plain
       // loudness() judges the later ones.
       t.hear();
       EXPECT_LT(t.loudnessAfterCut(), 1e-4) << "the frame after the stop";
       t.frames(3);
       EXPECT_LT(t.loudness(), 1e-4) << "while it stands";
       const int stood = clip->currentFrame();
       clip->play();
       t.frame();
       EXPECT_EQ(clip->currentFrame(), stood + 1);
       // The clip stood at 51, with sound frame 50 the last one heard. One tick after play() it is
       // at 52 and code 51 is heard, so the pause neither skips nor repeats a frame.
       EXPECT_EQ(t.heard(), mod128(stood));
     }},
    {"a jump of 100 frames either way lands on the new frame's point",
     [](Listening& t) {
       rt::Clip* clip = t.clipWith("talk", 1, 3000);
       t.frames(300);
       // From frame 301 to 401 the code goes from 44 to 16. 100 is not a multiple of 128, so a
       // sound that failed to jump would give a different code.
       clip->gotoAndPlay(clip->currentFrame() + 100);
       t.hear();
       EXPECT_EQ(t.heard(), mod128(clip->currentFrame() - 1));
       t.frame();
       clip->gotoAndPlay(clip->currentFrame() - 100);
       t.hear();
       EXPECT_EQ(t.heard(), mod128(clip->currentFrame() - 1));
       clip->gotoAndStop(clip->currentFrame() + 100);
       t.hear();
       EXPECT_LT(t.loudnessAfterCut(), 1e-4) << "a jump that stands is silent";
     }},
    {"after 1000 frames of a display clock 1.6% fast the sound is within a frame of its clip",
     [](Listening& t) {
       rt::Clip* clip = t.clipWith("talk", 1, 3000);
       // Each tick gets 41 ms of output instead of the 41.67 ms of a frame at 24 a second. Over
       // 1000 ticks only 984 frames of sound would be played, so without a resync the sound would
       // end up 16 frames behind.
       for (int i = 0; i < 1000; ++i) t.frame(41 * ear::kRate / 1000);
       t.hear();
       const int lag = mod128(clip->currentFrame() - 1 - t.heard());
       // The lag is taken modulo 128, so 0 and 1 mean in step or one frame behind, and 127 means
       // one frame ahead. If no code is heard, heard() is -1 and the lag comes to 105, which
       // fails.
       EXPECT_TRUE(lag <= 1 || lag >= 127) << "heard frame " << t.heard() << " at clip frame " << clip->currentFrame();
     }},
    {"the volume mutes the voices already sounding and brings them back",
     [](Listening& t) {
       rt::Clip* clip = t.clipWith("talk", 1, 3000);
       t.frames(20);
       t.mixer.setVolume(0);
       t.frame();
       EXPECT_LT(t.loudness(), 1e-4);
       t.mixer.setVolume(1);
       t.frame();
       // The sound has to come back where the clip is now, not where it was muted: time goes on
       // for a sound at volume 0.
       EXPECT_EQ(t.heard(), mod128(clip->currentFrame() - 1));
       EXPECT_NEAR(ear::level(t.out, ear::lowPitch(mod128(clip->currentFrame() - 1) % 8)), 0.3, 0.05) << "full volume";
     }},
    {"stop-all cuts the sound at once; its playing timeline is heard again from its frame",
     [](Listening& t) {
       rt::Clip* clip = t.clipWith("talk", 1, 3000);
       t.frames(20);
       t.mixer.stopAll();
       // The clip is still playing, but it has not ticked since the stop, so nothing has asked for
       // its sound again. The next frame() does, from the clip's current frame.
       t.hear();
       EXPECT_LT(t.loudnessAfterCut(), 1e-4);
       t.frame();
       EXPECT_EQ(t.heard(), mod128(clip->currentFrame() - 1));
     }},
    {"two timelines sound together; a kept sound is shared and freed with its last user",
     [](Listening& t) {
       t.clipWith("talk", 1, 3000, 3000, 1);
       t.clipWith("beep", 1, 12, 12, 1);
       t.frames(3);
       EXPECT_NE(t.heard(), -1) << "the dialogue";
       EXPECT_GT(ear::level(t.out, kBeep), 0.4) << "the phrase over it";
       t.clipWith("beep", 1, 12, 12, 2);
       // One and not two: the 60 s of "talk" are streamed and do not count, and both "beep" clips
       // share a single decoded copy.
       EXPECT_EQ(t.audio.keptSounds(), 1u);
       // Unlike after stopAll(), the next tick does not bring the sound back, although the owner's
       // dialogue clip is still on the stage.
       t.mixer.stopOwnedBy(1);
       EXPECT_EQ(t.audio.keptSounds(), 1u) << "the second owner still uses it";
       t.frame();
       EXPECT_GT(ear::level(t.out, kBeep), 0.4) << "the second owner's phrase plays on";
       EXPECT_EQ(t.heard(), -1) << "the first owner's dialogue has ended";
       t.mixer.stopOwnedBy(2);
       EXPECT_EQ(t.audio.keptSounds(), 0u);
     }},
    {"an Ogg sound kept decoded plays whole and ends before its span does",
     [](Listening& t) {
       t.clipWith("chime", 1, 48, 48);
       t.frame();
       EXPECT_GT(ear::level(t.out, kChime), 0.4);
       // Fifteen ticks in all since the start, while half a second lasts 12 frames. The clip is
       // then at frame 16 of its 48, so the silence comes from the end of the sound and not from
       // the end of the span.
       t.frames(14);
       EXPECT_LT(t.loudness(), 1e-3) << "half a second on";
     }},
    {"a WAV of another rate and two channels is heard at its own pitch and point",
     [](Listening& t) {
       rt::Clip* clip = t.clipWith("talkwav", 1, 400);
       clip->gotoAndPlay(97);
       t.hear();
       EXPECT_EQ(t.heard(), mod128(96));
       // From clip frame 97 to 127, to catch a wrong conversion of the rate: a sound running too
       // fast or too slow would start on the right code and then drift off it.
       t.frames(30);
       EXPECT_EQ(t.heard(), mod128(clip->currentFrame() - 1));
     }},
    {"an unreadable or missing sound is silence",
     [](Listening& t) {
       t.clipWith("broken", 1, 48, 48);
       t.clipWith("missing", 1, 48, 48);
       t.frames(2);
       EXPECT_LT(t.loudness(), 1e-4);
       // A sound that cannot be opened must leave no voice behind, not just a silent one.
       EXPECT_EQ(t.mixer.voiceCount(), 0u);
     }},
};

// Inherits the whole fixture, so that the test can hand itself to a case as a plain Listening&.
struct ListeningCases : Listening, ::testing::WithParamInterface<Case> {};

TEST_P(ListeningCases, HeardAsTheTimelinesSay) { GetParam().run(*this); }

INSTANTIATE_TEST_SUITE_P(Mix, ListeningCases, ::testing::ValuesIn(kCases), tablerows::ByName());

// A looping voice plays its sound again and again, kept or streamed.
struct Loops : Listening, ::testing::WithParamInterface<bool> {
  Loops() : Listening(GetParam() ? 5000 : 100) {}
};

TEST_P(Loops, ALoopingVoicePlaysOnPastItsEnd) {
  const std::uint32_t beep = audio.start("beep", 0, true);
  ASSERT_NE(beep, 0u);
  EXPECT_EQ(audio.keptSounds(), GetParam() ? 1u : 0u);
  for (int i = 0; i < 48; ++i) {
    hear();
    EXPECT_GT(ear::level(out, kBeep), 0.4) << "frame " << i;
  }
  EXPECT_TRUE(audio.sounding(beep));
}

INSTANTIATE_TEST_SUITE_P(Mix, Loops, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "kept" : "streamed"); });

// The largest step between two adjacent samples of one channel of `channels`.
double largestStep(const std::vector<float>& samples, std::size_t channels) {
  double step = 0;
  // Channels are interleaved, so the neighbour of a sample is `channels` places back. Starting at
  // index `channels` follows the first channel only, and fewer than two samples of it give 0.
  for (std::size_t i = channels; i < samples.size(); i += channels) {
    step = std::max(step, std::abs(static_cast<double>(samples[i]) - samples[i - channels]));
  }
  return step;
}

// A splice (a voice cut and its sound started again from another point) in
// the middle of a steady tone: the step it leaves between two samples is no
// larger than the tone's own steepest one, give or take the ramps.
struct SpliceCase {
  const char* name;
  std::function<void(Listening&, rt::Clip&)> splice;
  // Output pulled for each tick. A value below ear::kFrame makes the clip run ahead of its sound,
  // which is how the resync case builds up its drift.
  int samplesPerFrame = ear::kFrame;
};
void PrintTo(const SpliceCase& c, std::ostream* os) { *os << c.name; }

const SpliceCase kSplices[] = {
    {"a jump 100 frames on and back",
     [](Listening& t, rt::Clip& clip) {
       clip.gotoAndPlay(clip.currentFrame() + 100);
       t.frames(3);
       clip.gotoAndPlay(clip.currentFrame() - 100);
     }},
    {"pause and play",
     [](Listening& t, rt::Clip& clip) {
       clip.stop();
       // The voice is silent for three frames, so this case has two splices to judge: the fade
       // down and the start again.
       t.frames(3);
       clip.play();
     }},
    {"a stop-all under a playing timeline", [](Listening& t, rt::Clip&) { t.mixer.stopAll(); }},
    // A display clock 1.6% fast: the timeline restarts its drifted voice.
    {"a resync", [](Listening& t, rt::Clip&) { t.frames(60); }, 41 * ear::kRate / 1000},
};

struct Splices : Listening, ::testing::WithParamInterface<SpliceCase> {};

TEST_P(Splices, NoStepLargerThanTheTonesOwn) {
  // The steepest step of the pure tone, measured on a mono copy at the output rate, is the
  // yardstick for the recorded mix.
  const double own = largestStep(ear::tone(0.1, kHum, ear::kRate), 1);
  std::vector<float> heard;
  // From here hear() appends each buffer to `heard`, so steps across the borders between buffers
  // are measured too.
  recording = &heard;
  perFrame = GetParam().samplesPerFrame;
  rt::Clip* clip = clipWith("hum", 1, 288, 288);
  frames(10);
  const std::uint32_t before = newestVoice();
  ASSERT_NE(before, 0u);
  GetParam().splice(*this, *clip);
  frames(10);
  // Without this, a splice that did nothing would pass, since an untouched tone has no large step.
  // Handles count up, so a higher one proves that a new voice was started.
  EXPECT_GT(newestVoice(), before) << "the sound was started again";
  EXPECT_GT(ear::level(std::span(heard).last(ear::kFrame * 2), kHum), 0.4) << "and is heard";
  // A hard cut between two points of the tone could jump by up to twice its amplitude, far more
  // than one sample's step at 440 Hz. The extra quarter leaves room for the ramps.
  EXPECT_LT(largestStep(heard, 2), own * 1.25) << "the tone's own largest step is " << own;
}

INSTANTIATE_TEST_SUITE_P(Mix, Splices, ::testing::ValuesIn(kSplices), tablerows::ByName());

// A file as a recording tool writes it: three seconds of a frame-coded sound.
struct Recording {
  const char* name;
  gensounds::WavFormat format;
};

void PrintTo(const Recording& r, std::ostream* os) { *os << r.name; }

const Recording kRecordings[] = {
    {"8-bit PCM, mono, 11025 Hz", {gensounds::WavEncoding::kPcm, 8, 1, 11025}},
    {"16-bit PCM, stereo, 48000 Hz", {gensounds::WavEncoding::kPcm, 16, 2, 48000}},
    {"24-bit PCM, stereo, 44100 Hz", {gensounds::WavEncoding::kPcm, 24, 2, 44100}},
    {"24-bit PCM extensible, mono, 96000 Hz", {gensounds::WavEncoding::kPcm, 24, 1, 96000, true}},
    {"32-bit PCM, stereo, 32000 Hz", {gensounds::WavEncoding::kPcm, 32, 2, 32000}},
    {"32-bit float, mono, 22050 Hz", {gensounds::WavEncoding::kFloat, 32, 1, 22050}},
    {"64-bit float, mono, 44100 Hz", {gensounds::WavEncoding::kFloat, 64, 1, 44100}},
    {"64-bit float extensible, stereo, 48000 Hz", {gensounds::WavEncoding::kFloat, 64, 2, 48000, true}},
    {"A-law, mono, 16000 Hz", {gensounds::WavEncoding::kALaw, 8, 1, 16000}},
    {"mu-law, stereo, 16000 Hz", {gensounds::WavEncoding::kMuLaw, 8, 2, 16000}},
};

// Each recording kept decoded (it is shorter than the keep length) and
// streamed (it is longer).
struct RecordingCases : Listening, ::testing::WithParamInterface<std::tuple<Recording, bool>> {
  // The recordings last 3 s, so a keep length of 5000 ms decodes them whole and one of 1000 ms
  // streams them. kept() may be called before the bases are built because it is static and so is
  // gtest's GetParam().
  RecordingCases() : Listening(kept() ? 5000 : 1000) {}
  static bool kept() { return std::get<1>(GetParam()); }
};

TEST_P(RecordingCases, PlaysInStepAtItsOwnPitchAndLevelAndFromAnyFrame) {
  const Recording& r = std::get<0>(GetParam());
  const std::string name = "rec_" + testName(r.name);
  ASSERT_TRUE(ear::writeWav(soundDir() / (name + ".wav"), ear::frameCoded(3, r.format.rate), r.format));
  rt::Clip* clip = clipWith(name, 1, 200, 200);
  // Heard before any tick, so this is the very first output of the sound; a decoder delay or a
  // lost start would show here.
  hear();
  EXPECT_EQ(heard(), 0) << "the first frame";
  EXPECT_EQ(audio.keptSounds(), kept() ? 1u : 0u);
  frames(20);
  ASSERT_EQ(heard(), mod128(clip->currentFrame() - 1));
  // After 20 ticks the code is 20, made of low pitch 20 % 8 = 4 and high pitch 20 / 8 = 2. Each is
  // expected at 0.3, so a wrong scale for a sample format fails even when the code can still be
  // read.
  EXPECT_NEAR(ear::level(out, ear::lowPitch(heard() % 8)), 0.3, 0.03) << "its level";
  EXPECT_NEAR(ear::level(out, ear::highPitch(heard() / 8)), 0.3, 0.03) << "its level";
  EXPECT_NEAR(ear::rms(std::span(out).subspan(1)), ear::rms(out), 0.01) << "both channels";
  // One jump forward and one back, as a streamed sound has to seek both ways. Both frames lie
  // within the 72 of the recording, so the code needs no mod128.
  for (int at : {50, 10}) {
    clip->gotoAndPlay(at);
    hear();
    EXPECT_EQ(heard(), at - 1) << "restarted at frame " << at;
  }
  // From frame 10 to 80, past the 72 frames that 3 s hold but well within the clip's 200.
  frames(70);
  EXPECT_LT(loudness(), 1e-4) << "after its end";
}

INSTANTIATE_TEST_SUITE_P(Wav, RecordingCases, ::testing::Combine(::testing::ValuesIn(kRecordings), ::testing::Bool()),
                         [](const auto& info) {
                           // Each recording runs twice, and gtest needs distinct test names, so
                           // the suffix tells the two apart.
                           return testName(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_kept" : "_streamed");
                         });

// An Ogg file that lies about its length or lost its end: it plays in step
// as far as it really goes, from any frame, and is never decoded whole.
struct BrokenOgg {
  const char* name;
  std::function<void(const fs::path&)> breakIt;
  // Counted from 0: 16 s at 24 frames a second are frames 0 to 383. A false length claim removes
  // no sound, so those cases keep 383; half the file ends near the middle, at about 190.
  int lastFrame;  // the last frame of sound it still holds
};

void PrintTo(const BrokenOgg& b, std::ostream* os) { *os << b.name; }

const BrokenOgg kBrokenOggs[] = {
    {"last page claiming 1 s", [](const fs::path& f) { ASSERT_TRUE(gensounds::setLastGranule(f, 24000)); }, 383},
    {"last page claiming 2^62 samples",
     [](const fs::path& f) { ASSERT_TRUE(gensounds::setLastGranule(f, std::uint64_t{1} << 62)); }, 383},
    {"last page claiming a negative length",
     [](const fs::path& f) { ASSERT_TRUE(gensounds::setLastGranule(f, (std::uint64_t{1} << 63) + 24000)); }, 383},
    {"cut off in the middle of a page", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }, 190},
};

struct BrokenOggCases : Listening, ::testing::WithParamInterface<BrokenOgg> {};

TEST_P(BrokenOggCases, PlaysInStepAsFarAsItGoesAndIsNotKept) {
  const std::string name = "ogg_" + testName(GetParam().name);
  const fs::path file = soundDir() / (name + ".ogg");
  ASSERT_TRUE(gensounds::writeOgg(file, ear::frameCoded(16, 24000), 24000, name));
  GetParam().breakIt(file);
  // The clip is longer than the 384 frames of the intact sound, so the test can also jump to where
  // no sound is left.
  rt::Clip* clip = clipWith(name, 1, 600, 600);
  frames(30);
  EXPECT_EQ(heard(), mod128(clip->currentFrame() - 1));
  // This holds for the claim of 1 s as well: what the last page says must not get 16 s of sound
  // decoded whole.
  EXPECT_EQ(audio.keptSounds(), 0u) << "longer than the keep length: it streams";
  // Near the end first, then back. With 383 the first jump goes to frame 363, whose sound frame
  // 362 carries code 106; this lies far beyond the 1 s that one of the files claims.
  for (int at : {GetParam().lastFrame - 20, 40}) {
    clip->gotoAndPlay(at);
    hear();
    EXPECT_EQ(heard(), mod128(at - 1)) << "restarted at frame " << at;
  }
  clip->gotoAndPlay(GetParam().lastFrame + 30);
  frames(2);
  EXPECT_LT(loudness(), 1e-3) << "past what it holds";
}

INSTANTIATE_TEST_SUITE_P(Ogg, BrokenOggCases, ::testing::ValuesIn(kBrokenOggs),
                         tablerows::ByName());

// A file the client cannot play: silence, and one log line naming the file
// however often its clip asks for it.
struct Unplayable {
  const char* name;
  std::function<void(const fs::path&)> write;
  const char* says = "";  // what the line says the file is
};

void PrintTo(const Unplayable& u, std::ostream* os) { *os << u.name; }

void writeTone(const fs::path& f, gensounds::WavFormat format) {
  // A rate of 0 would give a tone without samples, so the tone is then made at 8000 Hz while the
  // header still gets the 0. The file is thus refused for its rate and not for being empty.
  ear::writeWav(f, ear::tone(1, 1000, format.rate > 0 ? format.rate : 8000), format);
}

const Unplayable kUnplayables[] = {
    {"a WAV in ADPCM", [](const fs::path& f) { writeTone(f, {gensounds::WavEncoding::kPcm, 8, 1, 8000, false, 2}); }},
    {"a WAV of 16-bit floats", [](const fs::path& f) { writeTone(f, {gensounds::WavEncoding::kFloat, 16, 1, 8000}); }},
    {"a WAV of 12 channels", [](const fs::path& f) { writeTone(f, {gensounds::WavEncoding::kPcm, 16, 12, 8000}); }},
    {"a WAV at 0 Hz", [](const fs::path& f) { writeTone(f, {gensounds::WavEncoding::kPcm, 16, 1, 0}); }},
    {"a WAV without its data", [](const fs::path& f) {
       writeTone(f, {gensounds::WavEncoding::kPcm, 16, 1, 8000});
       fs::resize_file(f, 36);
     }},
    {"a directory", [](const fs::path& f) { fs::create_directory(f); }, "is a directory"},
    {"a symbolic link loop", [](const fs::path& f) { fs::create_symlink(f.filename(), f); }, "is a symbolic link loop"},
    {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, "is a FIFO"},
};

struct UnplayableCases : Listening, ::testing::WithParamInterface<Unplayable> {};

TEST_P(UnplayableCases, IsSilenceWithOneLogLineNamingTheFile) {
  const std::string name = "bad_" + testName(GetParam().name);
  GetParam().write(soundDir() / (name + ".wav"));
  const unsigned before = rt::errorCount();
  ::testing::internal::CaptureStderr();
  rt::Clip* clip = clipWith(name, 1, 48, 48);
  clipWith(name, 1, 48, 48, 2);
  frames(10);
  clip->gotoAndPlay(5);
  frames(10);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_LT(loudness(), 1e-4);
  EXPECT_EQ(rt::errorCount() - before, 1u) << log;
  EXPECT_NE(log.find(name + ".wav " + GetParam().says), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Wav, UnplayableCases, ::testing::ValuesIn(kUnplayables),
                         tablerows::ByName());

// Both an Ogg and a WAV for one name: the Ogg plays, and one line names both.
TEST_F(Listening, BothFormatsOfOneSoundPlayTheOggWithOneLineNamingBoth) {
  gensounds::writeOgg(soundDir() / "twice.ogg", ear::tone(0.5, kChime, 24000), 24000, "twice");
  ear::writeWav(soundDir() / "twice.wav", ear::tone(0.5, kBeep, 48000), 48000);
  const unsigned before = rt::errorCount();
  ::testing::internal::CaptureStderr();
  clipWith("twice", 1, 12);
  clipWith("twice", 1, 12, 3000, 2);
  frames(3);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(rt::errorCount() - before, 1u) << log;
  EXPECT_NE(log.find((soundDir() / "twice.ogg").string() + " and " + (soundDir() / "twice.wav").string()),
            std::string::npos) << log;
  EXPECT_NE(log.find("playing " + (soundDir() / "twice.ogg").string()), std::string::npos) << log;
  EXPECT_GT(ear::level(out, kChime), 10 * ear::level(out, kBeep));
}

// A 1 kHz tone of two seconds, a float WAV at each common rate, mono and
// stereo (its right channel at half the left's level), kept decoded and
// streamed: it plays at its own pitch, from its first frame to its last on
// time, and nothing else is heard beside it.
constexpr int kCommonRates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000};

struct ToneCases : Listening, ::testing::WithParamInterface<std::tuple<int, int, bool>> {
  ToneCases() : Listening(std::get<2>(GetParam()) ? 5000 : 1000) {}
};

TEST_P(ToneCases, PlaysAtItsOwnPitchCleanAndForItsLength) {
  const auto [rate, channels, kept] = GetParam();
  const std::string name = "tone_" + std::to_string(rate) + "_" + std::to_string(channels);
  const std::vector<float> mono = ear::tone(2, 1000, rate);
  const auto sample = [&](std::int64_t i, int c) { return (c == 0 ? 1.0 : 0.5) * mono[static_cast<std::size_t>(i)]; };
  ASSERT_TRUE(gensounds::writeWav(soundDir() / (name + ".wav"), {gensounds::WavEncoding::kFloat, 32, channels, rate},
                                  static_cast<std::int64_t>(mono.size()), sample));
  // What the device takes over `frames` frames, a device buffer at a time.
  const auto play = [&](int frames) {
    std::vector<float> heard(static_cast<std::size_t>(frames) * 2);
    for (int at = 0; at < frames; at += 1024) audio.render(heard.data() + 2 * at, std::min(1024, frames - at));
    return heard;
  };
  ASSERT_NE(audio.start(name, 0, false), 0u);
  EXPECT_EQ(audio.keptSounds(), kept ? 1u : 0u);
  constexpr int kLength = 2 * ear::kRate;
  const std::vector<float> heard = play(kLength + ear::kRate / 10);
  std::size_t end = heard.size() / 2;
  while (end > 0 && std::abs(heard[2 * (end - 1)]) < 0.01f) --end;
  EXPECT_NEAR(static_cast<double>(end), kLength, 2) << "output frames it lasts";
  // Away from its edges, where it starts and stops as a band-limited tone must.
  const int edge = ear::kRate / 20;
  const auto middle = std::span<const float>(heard).subspan(2 * edge, 2 * static_cast<std::size_t>(kLength - 2 * edge));
  for (int c : {0, 1}) {
    const ear::ToneFit fit = ear::fitTone(middle, c, 1000, edge);
    EXPECT_NEAR(fit.pitch, 1000, 0.02) << "channel " << c;
    EXPECT_NEAR(fit.level, c == 1 && channels == 2 ? 0.25 : 0.5, 0.005) << "channel " << c;
    EXPECT_NEAR(fit.late, 0, 0.5) << "channel " << c << ": output frames behind its time";
    EXPECT_LT(fit.restDb, -60) << "channel " << c << ": all else beside the tone, in dB";
  }
  // Started half a second in (a seek when it streams), it is on time from
  // there, to the file's own frame the seek lands on.
  ASSERT_NE(audio.start(name, 500, false), 0u);
  const std::vector<float> later = play(ear::kRate / 2);
  const ear::ToneFit fit = ear::fitTone(std::span<const float>(later).subspan(2 * edge), 0, 1000, kLength / 4 + edge);
  EXPECT_NEAR(fit.late, 0, static_cast<double>(ear::kRate) / rate)
      << "output frames behind its time, started half a second in";
  EXPECT_LT(fit.restDb, -60) << "all else, started half a second in";
}

INSTANTIATE_TEST_SUITE_P(Tone, ToneCases,
                         ::testing::Combine(::testing::ValuesIn(kCommonRates), ::testing::Values(1, 2), ::testing::Bool()),
                         [](const auto& info) {
                           return std::to_string(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) == 1 ? "_mono" : "_stereo") +
                                  (std::get<2>(info.param) ? "_kept" : "_streamed");
                         });

// An Ogg file of two chained parts that differ in channels or rate (two
// recordings put one after the other): four seconds of a frame-coded sound,
// two in each part, each part heard from its own format, in step across the
// join and after jumps into either part, in both channels.
struct ChainPart {
  int rate;
  int channels;
};
struct Chain {
  const char* name;
  ChainPart first, second;
};

void PrintTo(const Chain& c, std::ostream* os) { *os << c.name; }

const Chain kChains[] = {
    {"stereo then mono", {44100, 2}, {44100, 1}},
    {"stereo then mono at half the rate", {44100, 2}, {22050, 1}},
    {"mono at 22050 Hz then stereo at 48000 Hz", {22050, 1}, {48000, 2}},
};

// Seconds `from`..`to` of a frame-coded sound as an Ogg file of `part`'s shape.
bool writeOggPart(const fs::path& file, ChainPart part, double from, double to, const std::string& title) {
  const std::vector<float> coded = ear::frameCoded(to, part.rate);
  std::vector<float> samples;
  for (auto i = static_cast<std::size_t>(from * part.rate); i < coded.size(); ++i) {
    samples.insert(samples.end(), static_cast<std::size_t>(part.channels), coded[i]);
  }
  return gensounds::writeOgg(file, samples, part.rate, part.channels, title);
}

struct ChainCases : Listening, ::testing::WithParamInterface<std::tuple<Chain, bool>> {
  ChainCases() : Listening(kept() ? 5000 : 1000) {}
  static bool kept() { return std::get<1>(GetParam()); }
};

TEST_P(ChainCases, EachPartPlaysInItsOwnFormatInStep) {
  const Chain& chain = std::get<0>(GetParam());
  const std::string name = "chain_" + testName(chain.name);
  const fs::path file = soundDir() / (name + ".ogg");
  ASSERT_TRUE(writeOggPart(soundDir() / (name + "-1.ogg"), chain.first, 0, 2, name + " 1"));
  ASSERT_TRUE(writeOggPart(soundDir() / (name + "-2.ogg"), chain.second, 2, 4, name + " 2"));
  {
    std::ofstream out(file, std::ios::binary);
    for (const char* part : {"-1.ogg", "-2.ogg"}) {
      out << std::ifstream(soundDir() / (name + part), std::ios::binary).rdbuf();
    }
  }
  rt::Clip* clip = clipWith(name, 1, 200, 200);
  hear();
  EXPECT_EQ(heard(), 0) << "the first frame";
  EXPECT_EQ(audio.keptSounds(), kept() ? 1u : 0u);
  for (int i = 0; i < 94; ++i) {
    frame();
    EXPECT_EQ(heard(), mod128(clip->currentFrame() - 1)) << "clip frame " << clip->currentFrame();
    const double left = ear::level(out, ear::lowPitch(heard() % 8));
    EXPECT_NEAR(ear::level(std::span(out).subspan(1), ear::lowPitch(heard() % 8)), left, 0.03)
        << "both channels at clip frame " << clip->currentFrame();
  }
  frames(2);
  EXPECT_LT(loudness(), 1e-3) << "the frame after its four seconds";
  for (int at : {70, 20, 90}) {
    clip->gotoAndPlay(at);
    hear();
    EXPECT_EQ(heard(), at - 1) << "restarted at frame " << at;
  }
}

INSTANTIATE_TEST_SUITE_P(Ogg, ChainCases, ::testing::Combine(::testing::ValuesIn(kChains), ::testing::Bool()),
                         [](const auto& info) {
                           return testName(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_kept" : "_streamed");
                         });
// A file it may not read says so. Root reads every file, so as root the
// lookup runs in a child process that has become nobody.
TEST(Unreadable, IsSilenceWithOneLineSayingSo) {
  const fs::path dir = fs::temp_directory_path() / ("unreadable-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  ear::writeWav(dir / "locked.wav", ear::tone(0.5, kBeep, 48000), 48000);
  fs::permissions(dir / "locked.wav", fs::perms::none);
  fs::permissions(dir, fs::perms::all);  // nobody writes the log here
  const fs::path logFile = dir / "log.txt";
  auto lookUp = [&] {
    ASSERT_TRUE(std::freopen(logFile.c_str(), "w", stderr));
    rt::sdl::SdlAudio audio(dir, {.rate = ear::kRate, .device = false});
    EXPECT_EQ(audio.start("locked", 0, false), 0u);
    std::fflush(stderr);
  };
  if (::geteuid() == 0) {
    const pid_t child = ::fork();
    if (child == 0) {
      const bool nobody = ::setgid(65534) == 0 && ::setuid(65534) == 0;
      if (nobody) lookUp();
      std::_Exit(nobody ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  } else {
    const int saved = ::dup(2);
    lookUp();
    ::dup2(saved, 2);
    ::close(saved);
  }
  std::ifstream in(logFile);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove_all(dir);
  EXPECT_NE(log.find("locked.wav is a file without read permission"), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

// A streamed recording that changes while it plays is silent from there (no
// noise from what now stands in its place), with one line naming the file;
// the next start plays whatever is there then.
struct Change {
  const char* name;
  std::function<void(const fs::path&)> change;
  int heardAfter;  // the frame heard on a start at frame 50 after it, -1: silence
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

const Change kChanges[] = {
    {"deleted", [](const fs::path& f) { fs::remove(f); }, -1},
    {"cut short by cp over it",
     [](const fs::path& f) {
       const fs::path shorter = f.string() + ".short.wav";
       ear::writeWav(shorter, ear::frameCoded(3, 48000), {gensounds::WavEncoding::kPcm, 16, 2, 48000});
       struct stat was {}, now {};
       ASSERT_EQ(::stat(f.c_str(), &was), 0);
       ASSERT_EQ(std::system(("cp " + shorter.string() + " " + f.string()).c_str()), 0);
       ASSERT_EQ(::stat(f.c_str(), &now), 0);
       ASSERT_EQ(now.st_ino, was.st_ino) << "cp writes into the file itself";
     },
     49},
    {"written over in place with another format",
     [](const fs::path& f) {
       const fs::path other = f.string() + ".other.wav";
       ear::writeWav(other, ear::frameCoded(12, 48000), {gensounds::WavEncoding::kPcm, 8, 1, 48000});
       std::ifstream in(other, std::ios::binary);
       std::fstream out(f, std::ios::binary | std::ios::in | std::ios::out);
       out << in.rdbuf();
     },
     49},
};

struct ChangeCases : Listening, ::testing::WithParamInterface<Change> {};

TEST_P(ChangeCases, IsSilentFromThereWithOneLineAndTheNextStartPlaysWhatIsThere) {
  const std::string name = "changed_" + testName(GetParam().name);
  const fs::path file = soundDir() / (name + ".wav");
  ASSERT_TRUE(ear::writeWav(file, ear::frameCoded(12, 48000), {gensounds::WavEncoding::kPcm, 16, 2, 48000}));
  rt::Clip* clip = clipWith(name, 1, 288, 288);
  frames(20);
  ASSERT_EQ(heard(), mod128(clip->currentFrame() - 1));
  // A later modification time than the file's first one.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const unsigned before = rt::errorCount();
  ::testing::internal::CaptureStderr();
  GetParam().change(file);
  frames(2);
  for (int i = 0; i < 10; ++i) {
    frame();
    EXPECT_LT(loudness(), 1e-4) << i << " frames after the change";
  }
  clip->gotoAndPlay(50);
  hear();
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(rt::errorCount() - before, 1u) << log;
  EXPECT_NE(log.find(file.string()), std::string::npos) << log;
  if (GetParam().heardAfter < 0) {
    EXPECT_LT(loudness(), 1e-4) << "nothing is there";
  } else {
    EXPECT_EQ(heard(), GetParam().heardAfter) << "what is there now";
  }
}

INSTANTIATE_TEST_SUITE_P(Wav, ChangeCases, ::testing::ValuesIn(kChanges), tablerows::ByName());

// The device itself, on SDL's disk driver: what the mix holds reaches the
// device, and the device is open only while something sounds.
struct OnTheDevice : ::testing::Test {
  fs::path file = soundDir() / "device.raw";
  void SetUp() override {
    // SDL picks its driver when the audio subsystem starts, so this has to be set before
    // SDL_InitSubSystem().
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_TIMER), 0) << SDL_GetError();
  }
  // Each test's backend is a local of the test body, so it is gone before SDL is shut down here.
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_TIMER); }
  // Waits (at most 5 s) until pred holds.
  static bool waitFor(const std::function<bool()>& pred) {
    for (int i = 0; i < 1000 && !pred(); ++i) SDL_Delay(5);
    return pred();
  }
};

TEST_F(OnTheDevice, PlaysTheMixAndClosesOnceNothingSounds) {
  rt::sdl::SdlAudio audio(soundDir(), {.rate = ear::kRate, .device = true, .idleCloseMs = 50});
  ASSERT_TRUE(audio.open());
  ASSERT_TRUE(waitFor([&] { return !audio.deviceOpen(); })) << "nothing sounds: the device closes";
  std::uint32_t beep = audio.start("beep", 0, false);
  ASSERT_NE(beep, 0u);
  EXPECT_TRUE(audio.deviceOpen()) << "a start opens it again";
  ASSERT_TRUE(waitFor([&] { return !audio.sounding(beep); }));
  // The file is read only after the device has closed, when nothing more is being written to it.
  ASSERT_TRUE(waitFor([&] { return !audio.deviceOpen(); }));

  std::ifstream in(file, std::ios::binary);
  std::vector<float> samples;
  float s = 0;
  while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
  double loudest = 0;
  // Goes through the raw stereo floats in whole display frames and drops a partial one at the end.
  // Where the beep lies in the file depends on timing, so the loudest stretch is judged.
  for (std::size_t at = 0; at + ear::kFrame * 2 <= samples.size(); at += ear::kFrame * 2) {
    loudest = std::max(loudest, ear::level(std::span(samples).subspan(at, ear::kFrame * 2), kBeep));
  }
  EXPECT_GT(loudest, 0.4) << samples.size() / 2 << " frames written";
}

// After a failed open, a start tries the device again only once a second has
// passed on the backend's clock; the failure is said once.
TEST_F(OnTheDevice, AFailedOpenIsTriedAgainNoSoonerThanASecondLater) {
  // Atomic, so the backend may read its clock on another thread while the test sets it. Declared
  // before the backend, which holds a reference to it through the lambda and so must go first.
  std::atomic<std::uint64_t> now{0};
  rt::sdl::SdlAudio audio(
      soundDir(), {.rate = ear::kRate, .device = true, .idleCloseMs = 50, .clockMs = [&] { return now.load(); }});
  ASSERT_TRUE(audio.open());
  // This clock moves only when the test sets it. The jump to 1000 is far beyond the 50 ms of
  // idleCloseMs, so the device closes.
  now = 1000;
  ASSERT_TRUE(waitFor([&] { return !audio.deviceOpen(); })) << "a second of silence closes the device";
  // The disk driver cannot create a file in a folder that does not exist, so opening the device
  // fails.
  const fs::path nowhere = soundDir() / "no-such-folder" / "device.raw";
  const int triesBefore = audio.openTries();
  const unsigned errorsBefore = rt::errorCount();
  const struct {
    std::uint64_t at;
    bool deviceThere;
    // A running total over the steps. The failure at 1000 bars a new try until 2000, and the one
    // at 2000 until 3000; at 2700 the device is back, yet start() does not try it and returns 0.
    int tries;  // since the device closed
    bool plays;
  } steps[] = {
      {1000, false, 1, false}, {1001, false, 1, false}, {1999, false, 1, false}, {2000, false, 2, false},
      {2500, false, 2, false}, {2700, true, 2, false},  {3000, true, 3, true},
  };
  for (const auto& step : steps) {
    now = step.at;
    setenv("SDL_DISKAUDIOFILE", (step.deviceThere ? file : nowhere).c_str(), 1);
    const std::uint32_t beep = audio.start("beep", 0, false);
    EXPECT_EQ(audio.openTries() - triesBefore, step.tries) << "at " << step.at << " ms";
    EXPECT_EQ(beep != 0, step.plays) << "at " << step.at << " ms";
  }
  EXPECT_TRUE(audio.deviceOpen());
  // Two opens fail, at 1000 and at 2000, but only the first may be counted as an error.
  EXPECT_EQ(rt::errorCount() - errorsBefore, 1u) << "one line for the failed opens";
}

// A device file where every write fails: the device stops at its first
// buffer; the voices on it end, and one line says so however often they start.
TEST_F(OnTheDevice, ADeviceWhoseWritesFailEndsItsVoicesWithOneLine) {
  setenv("SDL_DISKAUDIOFILE", "/dev/full", 1);
  const unsigned errorsBefore = rt::errorCount();
  ::testing::internal::CaptureStderr();
  rt::sdl::SdlAudio audio(soundDir(), {.rate = ear::kRate, .device = true, .idleCloseMs = 50});
  ASSERT_TRUE(audio.open());
  for (int i = 0; i < 3; ++i) {
    const std::uint32_t hum = audio.start("hum", 0, false);
    ASSERT_NE(hum, 0u);
    EXPECT_TRUE(waitFor([&] { return !audio.sounding(hum); })) << "start " << i;
  }
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(rt::errorCount() - errorsBefore, 1u) << log;
  EXPECT_NE(log.find("stopped taking sound"), std::string::npos) << log;
}

}  // namespace
