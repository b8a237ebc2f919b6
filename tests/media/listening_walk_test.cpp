// A real page heard through the shell against the platform simulator: L1P2
// (and L3P2 for its stop-after buttons) with the build's placeholder sounds,
// the mix pulled one display frame at a time. What is heard is judged by how
// much of a sound, at the point its timeline says, the output holds.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/client_core.h"
#include "runtime/display/dispatch.h"
#include "runtime/display/driver.h"
#include "runtime/sdl/audio.h"
#include "runtime/sdl/audio_stream.h"
#include "shell/shell.h"
#include "shell/unit_menu.h"
#include "tests/media/ear.h"
#include "tools/drive/runner.h"
#include "tools/platform-sim/platform_sim.h"

namespace {

using namespace std::chrono_literals;

class ListeningWalk : public ::testing::Test {
 protected:
  // `record`: the mixer plays into a recording backend instead of the mix.
  explicit ListeningWalk(bool record = false)
      : mixer(record ? static_cast<rt::AudioBackend&>(recorded) : static_cast<rt::AudioBackend&>(audio)) {}
  void SetUp() override {
    std::string error;
    sim = sim::PlatformSim::startOn(SIM_DEMO_DATA, SIM_CERT_DIR, &error);
    ASSERT_TRUE(sim) << error;
    app::CoreConfig config;
    config.discoveryUrl = sim->discoveryUrl();
    rt::HttpOptions http;
    http.connectTimeout = 2000ms;
    http.totalTimeout = 5000ms;
    http.caFile = std::string(SIM_CERT_DIR) + "/ca.pem";
    config.http = http;
    core = app::buildClientCore(stage, loop, config);
    ASSERT_TRUE(until([&] { return drive.frame("shell") == shell::kFrameLogin; }, 600));
  }
  void TearDown() override {
    core.reset();
    sim.reset();
  }

  // One display frame and the output the device plays over it.
  void frame() {
    drive.frames(1);
    hear();
  }
  // One display frame with something done between its tick and its output,
  // as a click lands between two frames.
  void act(const std::function<void()>& what) {
    drive.frames(1);
    what();
    hear();
  }
  void hear() {
    out.assign(ear::kFrame * 2, 1.0f);
    audio.render(out.data(), ear::kFrame);
  }
  // Frames (each heard), waiting on the network too, until pred holds.
  bool until(const std::function<bool()>& pred, int maxFrames = 3000) {
    auto end = std::chrono::steady_clock::now() + 8s;
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      frame();
      std::this_thread::sleep_for(500us);
    }
    return pred();
  }
  bool click(const std::string& path) { return drive.click("shell." + path); }
  bool clickOn(rt::DisplayObject* obj) {
    if (!obj) return false;
    rt::Rect r = obj->stageBounds();
    rt::Point at{r.x + r.w / 2, r.y + r.h / 2};
    stage.pointerDown(at);
    stage.pointerUp(at);
    return true;
  }

  // Signs in as ana, opens the unit menu and loads the page as a lesson
  // button does.
  void openPage(const std::string& id) {
    ASSERT_TRUE(drive.type("shell.user", "ana"));
    ASSERT_TRUE(drive.type("shell.pass", "ana2024"));
    ASSERT_TRUE(click("login_btn"));
    ASSERT_TRUE(until([&] { return drive.frame("shell") == shell::kFrameMain; }));
    ASSERT_TRUE(click("btn_unidad.btn_press"));
    ASSERT_TRUE(until([&] { return drive.frame("shell.loading_lecciones_mc") == 2; }));
    load(id);
    ASSERT_TRUE(until([&] { return video(id) != nullptr; }));
  }
  void load(const std::string& id) {
    drive::openAsModuleButton(*core->shell(), "U4/" + id);
    ASSERT_TRUE(until([&] { return page(id) != nullptr; }));
  }
  rt::Clip* page(const std::string& id) { return drive.clip("shell.loader." + id); }
  rt::Clip* video(const std::string& id) { return drive.clip("shell.loader." + id + ".video1"); }
  // The page's speaker button of that class.
  rt::Clip* button(const std::string& id, std::string_view className) {
    rt::Clip* p = page(id);
    for (int i = 0; p && i < p->numChildren(); ++i) {
      auto* c = dynamic_cast<rt::Clip*>(p->childAt(i));
      if (c && c->className() == className) return c;
    }
    return nullptr;
  }

  // `sound` from `frame` of its timeline (counted from the span's first
  // frame, 0) over one display frame, with kSlack frames either side.
  static constexpr int kSlack = ear::kRate / 1000;
  std::vector<float> reference(const std::string& sound, int frame) {
    std::vector<float> ref((ear::kFrame + 2 * kSlack) * 2, 0.0f);
    auto reader = rt::sdl::SoundReader::open(std::string(CLIENT_SOUND_DIR) + "/" + sound + ".ogg", ear::kRate, nullptr);
    const std::int64_t at = static_cast<std::int64_t>(frame) * ear::kFrame - kSlack;
    EXPECT_TRUE(reader && reader->seek(std::max<std::int64_t>(at, 0))) << sound;
    if (!reader) return ref;
    const int skip = at < 0 ? static_cast<int>(-at) : 0;
    reader->read(ref.data() + skip * 2, ear::kFrame + 2 * kSlack - skip);
    return ref;
  }
  // How much of `sound` at `frame` the last output holds, and what share of
  // the output's energy it leaves unexplained: about {1, 0} when it alone is
  // heard, {0, 1} when it is not heard. Timeline sounds start on whole
  // milliseconds, so the sound is looked for up to 1 ms either way.
  struct Heard {
    double share = 0;
    double besides = 1;
  };
  // With `afterCut`, the first milliseconds of the output, where what was cut
  // at its start fades out, are left out.
  Heard heard(const std::string& sound, int frame, bool afterCut = false) {
    const std::vector<float> ref = reference(sound, frame);
    const std::size_t from = afterCut ? out.size() - ear::after(out, rt::sdl::SdlAudio::kFadeMs).size() : 0;
    Heard best{-1e9, 1};
    double total = 0;
    for (std::size_t i = from; i < out.size(); ++i) total += static_cast<double>(out[i]) * out[i];
    for (int lag = 0; lag <= 2 * kSlack; ++lag) {
      double dot = 0, energy = 0;
      for (std::size_t i = from; i < out.size(); ++i) {
        const double r = ref[i + static_cast<std::size_t>(lag) * 2];
        dot += out[i] * r;
        energy += r * r;
      }
      EXPECT_GT(energy, 1.0) << sound << " is silent at frame " << frame << ": nothing to listen for";
      const double k = dot / energy;
      if (k <= best.share) continue;
      best.share = k;
      best.besides = total > 0 ? (total - 2 * k * dot + k * k * energy) / total : 0;
    }
    return best;
  }
  double share(const std::string& sound, int frame) { return heard(sound, frame).share; }
  double besides(const std::string& sound, int frame, bool afterCut = false) {
    return heard(sound, frame, afterCut).besides;
  }
  double afterCut() const { return ear::rms(ear::after(out, rt::sdl::SdlAudio::kFadeMs)); }
  double dialogue(const std::string& id) { return share("placeholder/" + id + "_dialogo", video(id)->currentFrame() - 1); }
  double phrase(const std::string& id, rt::Clip* button) {
    return share("placeholder/" + id + "_" + button->className(), button->currentFrame() - 2);
  }

  std::unique_ptr<sim::PlatformSim> sim;
  rt::sdl::SdlAudio audio{CLIENT_SOUND_DIR, {.rate = ear::kRate, .device = false}};
  rt::RecordingAudio recorded;
  rt::Mixer mixer;
  rt::ManualClock clock;
  rt::FixedCalendar calendar;
  rt::RecordingUrlOpener opener;
  rt::RecordingExit exit;
  rt::Stage stage{{&mixer, &clock, &calendar, &opener, &exit}};
  rt::MainLoop loop{stage};
  rt::Driver drive{loop, clock};
  std::unique_ptr<app::ClientCore> core;
  std::vector<float> out;
};

TEST_F(ListeningWalk, LessonOnePageTwo) {
  ASSERT_NO_FATAL_FAILURE(openPage("L1P2"));
  const std::string id = "L1P2";
  // The dialogue from the frame its clip plays: speaker 1's words from frame 30.
  ASSERT_TRUE(until([&] { return video(id)->currentFrame() == 31; }));
  EXPECT_GT(dialogue(id), 0.8) << "the dialogue at frame 31";

  // Pause: silent at once and while it stands; play: on from where it stood.
  act([&] { ASSERT_TRUE(click("loader.L1P2.pause_btn")); });
  EXPECT_LT(afterCut(), 1e-4) << "the frame of the pause";
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_LT(ear::rms(out), 1e-4) << "while paused";
  const int stood = video(id)->currentFrame();
  act([&] { ASSERT_TRUE(click("loader.L1P2.play_btn")); });
  frame();
  EXPECT_EQ(video(id)->currentFrame(), stood + 1);
  EXPECT_GT(dialogue(id), 0.8) << "resumed where it stood";

  // A stop-first button cuts the dialogue and plays its phrase.
  ASSERT_TRUE(until([&] { return video(id)->currentFrame() == 39; }));
  rt::Clip* first = button(id, "parlante1_132");
  act([&] { ASSERT_TRUE(clickOn(first)); });
  EXPECT_LT(besides("placeholder/L1P2_parlante1_132", 0), 0.05) << "the stop-first phrase alone";
  frame();
  EXPECT_NEAR(phrase(id, first), 1.0, 0.2);
  EXPECT_NEAR(dialogue(id), 1.0, 0.2) << "the dialogue's timeline runs on and is heard on its next frame";
  // Clicked again halfway, it cuts its own phrase and starts it again.
  for (int i = 0; i < 8; ++i) frame();
  act([&] { ASSERT_TRUE(clickOn(first)); });
  EXPECT_EQ(first->currentFrame(), 2);
  EXPECT_LT(besides("placeholder/L1P2_parlante1_132", 0, true), 0.05) << "from its start, its earlier run cut";

  // A no-stop button sounds over the dialogue and the other phrase (while
  // speaker 1 speaks from frame 66).
  ASSERT_TRUE(until([&] { return video(id)->currentFrame() == 66; }));
  rt::Clip* over = button(id, "parlante26_147");
  act([&] { ASSERT_TRUE(clickOn(over)); });
  EXPECT_NEAR(phrase(id, over), 1.0, 0.2) << "the no-stop phrase";
  EXPECT_NEAR(phrase(id, first), 1.0, 0.2) << "the stop-first phrase plays on";
  EXPECT_NEAR(dialogue(id), 1.0, 0.2) << "the dialogue plays on";

  // The leave button: the unit menu is silent.
  act([&] { ASSERT_TRUE(click("loader.L1P2.btnUnload")); });
  EXPECT_LT(ear::rms(out), 1e-4) << "at the click";
  ASSERT_TRUE(until([&] { return dynamic_cast<shell::MenuStay*>(core->shell()->stay()) && !page(id); }));
  for (int i = 0; i < 10; ++i) {
    frame();
    EXPECT_LT(ear::rms(out), 1e-4) << "on the unit menu";
  }
  EXPECT_EQ(mixer.voiceCount(), 0u) << "the page's sounds ended with it";

  // The next load is heard at full volume.
  ASSERT_NO_FATAL_FAILURE(load(id));
  ASSERT_TRUE(until([&] { return video(id) && video(id)->currentFrame() == 31; }));
  EXPECT_NEAR(dialogue(id), 1.0, 0.2) << "at full volume";

  // A page button unloads the page with every sound it started.
  ASSERT_TRUE(clickOn(button(id, "parlante26_147")));
  ASSERT_TRUE(click("loader.L1P2.btn_p3"));
  ASSERT_TRUE(until([&] { return !page(id); }));
  EXPECT_EQ(mixer.voiceCount(), 0u) << "nothing of L1P2 sounds once it has gone";
  frame();
  EXPECT_LT(afterCut(), 1e-4) << "while L1P3 loads";
}

// A stop-after button of L3P2 cuts what sounded before it and plays alone
// until the dialogue's next frame brings the dialogue back.
TEST_F(ListeningWalk, LessonThreePageTwoStopAfter) {
  ASSERT_NO_FATAL_FAILURE(openPage("L3P2"));
  const std::string id = "L3P2";
  ASSERT_TRUE(until([&] { return video(id)->currentFrame() == 60; }));
  EXPECT_GT(dialogue(id), 0.8);
  rt::Clip* after = button(id, "parlante1_190");
  act([&] { ASSERT_TRUE(clickOn(after)); });
  EXPECT_LT(afterCut(), 1e-4) << "everything sounding at the click is cut";
  frame();
  EXPECT_EQ(after->currentFrame(), 3);
  EXPECT_NEAR(share("placeholder/L3P2_parlante1_190", 0), 1.0, 0.2) << "its phrase, from its own first frame";
}

// Every page left to play by itself (for up to 2000 frames), moved on by its
// play button wherever it stops, starts one sound at a time: no two of its
// clips start their sounds on one frame. L3P3's speaker clips each come with
// their own item, in order.
class EveryPageByItself : public ListeningWalk {
 protected:
  EveryPageByItself() : ListeningWalk(true) {}
};

TEST_F(EveryPageByItself, StartsOneSoundAtATime) {
  ASSERT_NO_FATAL_FAILURE(openPage("L1P2"));
  for (int lesson = 1; lesson <= 4; ++lesson) {
    for (int p = 1; p <= 8; ++p) {
      const std::string id = "L" + std::to_string(lesson) + "P" + std::to_string(p);
      SCOPED_TRACE(id);
      if (!page(id) && dynamic_cast<shell::MenuStay*>(core->shell()->stay())) {
        ASSERT_NO_FATAL_FAILURE(load(id));
      } else if (!page(id)) {
        rt::dispatch("page button", [&] { core->shell()->goMovie(id); });
        ASSERT_TRUE(until([&] { return page(id) != nullptr; }));
      }
      const std::size_t before = recorded.events.size();
      for (int f = 0; f < 2000 && page(id); ++f) {
        const std::size_t from = recorded.events.size();
        drive.frames(1);
        std::vector<std::string> started;
        for (std::size_t i = from; i < recorded.events.size(); ++i) {
          if (recorded.events[i].kind == rt::RecordingAudio::Event::Start) started.push_back(recorded.events[i].sound);
        }
        ASSERT_LE(started.size(), 1u) << started[0] << " and " << started[1] << " on frame "
                                      << (page(id) ? page(id)->currentFrame() : 0);
        if (f % 40 == 39 && page(id) && !page(id)->isPlaying()) click("loader." + id + ".play_btn");
      }
      if (id == "L3P3") {
        std::vector<std::string> speakers;
        for (std::size_t i = before; i < recorded.events.size(); ++i) {
          const auto& e = recorded.events[i];
          if (e.kind == rt::RecordingAudio::Event::Start && e.sound.find("parlante") != std::string::npos) {
            speakers.push_back(e.sound);
          }
        }
        EXPECT_EQ(speakers, (std::vector<std::string>{
                                "placeholder/L3P3_parlante1_54", "placeholder/L3P3_parlante2_61",
                                "placeholder/L3P3_parlante3_62", "placeholder/L3P3_parlante4_63",
                                "placeholder/L3P3_parlante5_64", "placeholder/L3P3_parlante6_65"}));
      }
    }
  }
}

}  // namespace
