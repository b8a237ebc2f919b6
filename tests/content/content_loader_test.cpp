// The content loader: outcomes between frames, refused starts, the content
// as the loader's only child, and unload ending everything of the content.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content_fixtures.h"

namespace {

using rt::BindContext;
using rt::Clip;

// Two frames of a page with a nested class, a sound and a box.
const char* const kPage = R"(<content root="Page">
  <symbol class="Page" frames="4">
    <sound name="narration" first="1" last="4"/>
    <place name="bg" kind="box" w="100" h="100"/>
    <place name="pop" class="Pop" first="2" last="4" x="10" y="10"/>
    <place name="late" kind="box" first="3" last="4"/>
  </symbol>
  <symbol class="Pop" frames="3" w="50" h="50"/>
</content>)";

// Base of the loader tests. It combines a stage world, a scratch content directory and one loader
// that the stage owns. The tests queue loads, drive frames by hand and compare `log` as a whole,
// so the order in which callbacks, binds and frame scripts append to it is part of what they
// check.
struct LoaderFixture : ::testing::Test, fixture::World {
  fixture::TempDir dir;
  rt::BehaviourRegistry registry;
  rt::ContentLoader* loader = nullptr;
  std::vector<std::string> log;
  // Counted after the loader was added, so the loader itself is included. A count equal to this
  // after an unload or a failed load means that no object of the content was left behind.
  std::uint32_t baseline = 0;

  void SetUp() override {
    dir.write("U4/L1P1", kPage);
    rt::ContentSetup setup;
    setup.directory = dir.content();
    setup.scheduler = &scheduler;
    setup.services = {&mixer, &clock};
    // The registry is passed by pointer, which lets each test add its behaviours after SetUp and
    // still have them bound on the next load.
    setup.registry = &registry;
    loader = stage.add(std::make_unique<rt::ContentLoader>(setup));
    baseline = rt::objects::liveCount();
  }
  rt::ContentLoader::Complete completed() {
    return [this] { log.push_back("complete"); };
  }
  rt::ContentLoader::Failed failed() {
    // The prefix keeps failures apart from completions in the shared log. Tests match it with
    // `rfind(text, 0) == 0`, which accepts the text only at the very start of the entry.
    return [this](const std::string& m) { log.push_back("error: " + m); };
  }
  // Logs every frame the page enters.
  void scriptPage(const std::string& file = "U4/L1P1") {
    // The script count follows the clip's own length: the four-frame Page gets scripts on frames 1
    // to 4. `f` is captured by value because the scripts run long after the loop has ended.
    registry.add(file, "Page", [this](Clip& c, const BindContext&) {
      for (rt::Frame f = 1; f <= c.totalFrames(); ++f) {
        c.setFrameScript(f, [this, f] { log.push_back("frame " + std::to_string(f)); });
      }
    });
  }
};

TEST_F(LoaderFixture, LoadSucceedsBetweenFramesThenPlacesBindsAndStarts) {
  registry.add("U4/L1P1", "Page", [this](Clip& c, const BindContext& ctx) {
    // The entry says " in scope" only if the context has a scope and carries the very scheduler
    // and mixer of this fixture, so one string comparison covers all three.
    log.push_back("bind " + std::string(ctx.file) + (c.started() ? " started" : " unstarted") +
                  (ctx.scope && ctx.scheduler == &scheduler && ctx.services.mixer == &mixer ? " in scope" : ""));
    c.setFrameScript(1, [this] { log.push_back("frame 1"); });
  });
  registry.add("U4/L1P1", "Pop", [this](Clip& c, const BindContext&) {
    log.push_back("bind pop " + c.className());
  });
  // A true return means only that the load was accepted. The outcome arrives through one of the
  // two callbacks on a later frame.
  ASSERT_TRUE(loader->load("U4/L1P1", [this] {
    log.push_back("complete, children " + std::to_string(loader->numChildren()));
  }, failed()));
  EXPECT_TRUE(loader->loading());
  EXPECT_TRUE(log.empty());  // nothing before the next poll
  EXPECT_EQ(loader->numChildren(), 0);
  drive.frames(1);
  // The page is bound, then placed, then reported complete, and only then started, so a completion
  // callback sees the child before any frame script has run. Pop comes last because it is placed
  // from frame 2, and a nested clip is bound when it is made.
  EXPECT_EQ(log, (std::vector<std::string>{"bind U4/L1P1 unstarted in scope", "complete, children 1", "frame 1",
                                           "bind pop Pop"}));
  Clip* root = loader->content();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(loader->childAt(0), root);
  EXPECT_TRUE(root->isContentRoot());
  EXPECT_EQ(root->contentFile(), "U4/L1P1");
  EXPECT_EQ(root->className(), "Page");
  EXPECT_EQ(root->currentFrame(), 2);  // the tick of the same step moved it on
  EXPECT_EQ(root->childByName("pop")->root(), root);
  EXPECT_EQ(audio.soundingNow(), (std::vector<std::string>{"narration"}));
  EXPECT_EQ(loader->path(), "U4/L1P1");
  EXPECT_FALSE(loader->loading());
}

TEST_F(LoaderFixture, MissingAndUnreadableFilesAreLoadFailures) {
  std::filesystem::create_directories(dir.content() / "U4/folder.xml");  // a directory where the file should be
  dir.write("U4/broken", "<content root=\"Page\"><symbol class=\"Page\">");
  // This file is well formed; the document type declaration alone makes it a failure.
  dir.write("U4/doctype", "<!DOCTYPE content SYSTEM \"x.dtd\"><content root=\"Page\"><symbol class=\"Page\"/></content>");
  dir.write("U4/empty", "");
  for (const char* path : {"U4/L9P9", "U4/folder", "U4/broken", "U4/doctype", "U4/empty"}) {
    log.clear();
    // Each of these paths is acceptable in form, so the load starts and the problem with the file
    // is reported by the failure callback, not by the return value.
    ASSERT_TRUE(loader->load(path, completed(), failed())) << path;
    EXPECT_TRUE(log.empty());
    drive.frames(1);
    ASSERT_EQ(log.size(), 1u) << path;
    EXPECT_EQ(log[0].rfind("error: ", 0), 0u) << log[0];
    EXPECT_EQ(loader->numChildren(), 0) << path;
    EXPECT_FALSE(loader->loading());
  }
}

TEST_F(LoaderFixture, AFileBeyondTheBoundsIsALoadFailureNamingIt) {
  // 1.7 KB that would make 2^20 clips, and a chain of symbols nested too deep.
  std::string doubling = "<content root=\"Page\">";
  std::string deep = "<content root=\"Page\"><symbol class=\"Page\"><place class=\"S1\"/></symbol>";
  // Each symbol places the next one twice: Page holds two D1, each D1 two D2, and so on down to
  // D20. A clip of Dk therefore makes 2^(21-k) - 1 objects counting itself.
  for (int k = 0; k < 20; ++k) {
    std::string self = k == 0 ? "Page" : "D" + std::to_string(k);
    std::string next = "D" + std::to_string(k + 1);
    doubling += "<symbol class=\"" + self + "\"><place class=\"" + next + "\"/><place class=\"" + next + "\"/></symbol>";
  }
  // A plain chain in which S1 places S2 and so on to S39, which places S40. The empty S40 that
  // ends it is added when the file is written.
  for (int k = 1; k < 40; ++k) {
    deep += "<symbol class=\"S" + std::to_string(k) + "\"><place class=\"S" + std::to_string(k + 1) + "\"/></symbol>";
  }
  dir.write("U4/L2P1", doubling + "<symbol class=\"D20\"/></content>");
  dir.write("U4/L2P2", deep + "<symbol class=\"S40\"/></content>");
  // The messages name the symbol nearest the leaves that breaks the bound. D7 makes 16383 objects
  // and passes, D6 makes 32767 and does not. S9 down to S40 is 32 levels, S8 down to S40 is 33.
  // Changing a loop count or a bound moves these names.
  const std::pair<const char*, const char*> rows[] = {
      {"U4/L2P1", "U4/L2P1: a clip of symbol D6 makes more than 20000 display objects"},
      {"U4/L2P2", "U4/L2P2: clips of symbol S8 nest more than 32 deep"},
  };
  for (const auto& [path, message] : rows) {
    log.clear();
    ASSERT_TRUE(loader->load(path, completed(), failed())) << path;
    drive.frames(1);
    ASSERT_EQ(log.size(), 1u) << path;
    EXPECT_EQ(log[0].rfind(std::string("error: ") + message, 0), 0u) << log[0];
    EXPECT_EQ(loader->numChildren(), 0) << path;
    EXPECT_EQ(rt::objects::liveCount(), baseline) << path;
  }
}

TEST_F(LoaderFixture, AFileIsParsedOnceAndSharedByLoadersOfOneSetup) {
  // The setup is taken back from the loader because SetUp never filled in `files`; the copy refers
  // to the same file store that the loader reads through.
  rt::ContentSetup setup = loader->setup();
  auto first = setup.files->read(*rt::contentFileOf(dir.content(), "U4/L1P1"));
  ASSERT_TRUE(first.ok());
  // A second loader made from a copy of the setup shows the same page from
  // the same parsed file.
  auto* other = stage.add(std::make_unique<rt::ContentLoader>(setup));
  // The first loader comes round again at the end, so reuse is checked both across loaders and
  // after an unload of the same one.
  for (rt::ContentLoader* l : {loader, other, loader}) {
    log.clear();
    ASSERT_TRUE(l->load("U4/L1P1", completed(), failed()));
    drive.frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"complete"}));
    ASSERT_NE(l->content(), nullptr);
    EXPECT_EQ(l->content()->className(), "Page");
    l->unload();
  }
  EXPECT_EQ(setup.files->size(), 1u);
  // The same document pointer as before the loads shows that the parsed file was reused and not
  // replaced by an equal one.
  EXPECT_EQ(setup.files->read(*rt::contentFileOf(dir.content(), "U4/L1P1")).doc, first.doc);
}

TEST_F(LoaderFixture, AFileChangedOrGoneSinceItWasReadIsReadAgain) {
  ASSERT_TRUE(loader->load("U4/L1P1", completed(), failed()));
  drive.frames(1);
  loader->unload();
  struct Row {
    const char* what;
    const char* text;  // nullptr: the file is removed
    const char* outcome;
    const char* root;  // class of the page shown, nullptr for none
  };
  // The rows build on each other: each one changes the file the previous row left, so their order
  // matters. "Readable again" needs the broken file before it, and the same-size row needs "Other"
  // before "Fresh", names of equal length.
  const Row rows[] = {
      {"broken", "<content root=\"Page\"><symbol class=\"Page\">", "error: U4/L1P1: ", nullptr},
      {"readable again", kPage, "complete", "Page"},
      {"another root", "<content root=\"Other\"><symbol class=\"Other\"/></content>", "complete", "Other"},
      // Rewritten to the very same size: only its time tells it apart.
      {"same size, new time", "<content root=\"Fresh\"><symbol class=\"Fresh\"/></content>", "complete", "Fresh"},
      {"gone", nullptr, "error: U4/L1P1: no such file", nullptr},
  };
  const std::filesystem::path file = dir.content() / "U4/L1P1.xml";
  for (const Row& r : rows) {
    if (r.text) {
      std::error_code ec;
      // Read before the write, which would overwrite it. Setting the time to two seconds past the
      // old one gives each rewrite a later time than the version before, even when the rows run
      // within one clock step.
      const auto before = std::filesystem::last_write_time(file, ec);
      dir.write("U4/L1P1", r.text);
      // A time of its own, however coarse the file system's clock.
      if (!ec) std::filesystem::last_write_time(file, before + std::chrono::seconds(2));
    } else {
      std::filesystem::remove(file);
    }
    log.clear();
    ASSERT_TRUE(loader->load("U4/L1P1", completed(), failed())) << r.what;
    drive.frames(1);
    ASSERT_EQ(log.size(), 1u) << r.what;
    EXPECT_EQ(log[0].rfind(r.outcome, 0), 0u) << r.what << ": " << log[0];
    Clip* shown = loader->content();
    // An empty string stands for "no page shown" on both sides, so a null content and a null
    // `root` compare equal.
    EXPECT_EQ(shown ? shown->className() : "", r.root ? r.root : "") << r.what;
    loader->unload();
  }
}

TEST_F(LoaderFixture, APathItCannotTakeIsARefusedStartThatChangesNothing) {
  scriptPage();
  ASSERT_TRUE(loader->load("U4/L1P1", completed(), failed()));
  drive.frames(1);
  Clip* shown = loader->content();
  // The target exists and would load, so a refusal cannot be put down to a missing file. The
  // symlink makes `link/secret` harmless as text while it still leads out of the content
  // directory.
  fixture::TempDir::writeFile(dir.outside() / "secret.xml", kPage);
  std::filesystem::create_directory_symlink(dir.outside(), dir.content() / "link");
  log.clear();
  for (const char* path : {"", "/etc/passwd", "../secret", "U4/../../secret", "U4\\L1P1", "U4//L1P1", "./U4/L1P1",
                           "U4/L1P1 ", "U4/L1P1%00", "link/secret"}) {
    EXPECT_FALSE(loader->load(path, completed(), failed())) << path;
  }
  drive.frames(1);
  // The first drive ended on frame 2, so one more frame logs exactly "frame 3". A refused load
  // that had disturbed the page or queued an outcome would show up here.
  EXPECT_EQ(log, (std::vector<std::string>{"frame 3"}));  // no outcome; the shown page plays on
  EXPECT_EQ(loader->content(), shown);
}

TEST_F(LoaderFixture, ANewLoadOrAnUnloadDropsThePendingOutcome) {
  dir.write("U4/L1P2", kPage);
  ASSERT_TRUE(loader->load("U4/L1P1", [this] { log.push_back("first"); }, failed()));
  // Both loads are accepted before any frame is driven, so the second replaces the first while its
  // outcome is still waiting.
  ASSERT_TRUE(loader->load("U4/L1P2", [this] { log.push_back("second"); }, failed()));
  drive.frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"second"}));
  EXPECT_EQ(loader->content()->contentFile(), "U4/L1P2");
  ASSERT_TRUE(loader->load("U4/L9P9", completed(), failed()));
  loader->unload();
  drive.frames(2);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(loader->numChildren(), 0);
}

TEST_F(LoaderFixture, UnloadAskedByTheContentsOwnScriptTakesEffectWhenItReturns) {
  registry.add("U4/L1P1", "Page", [this](Clip& c, const BindContext&) {
    // Frame 2 is reached within the first driven frame, so the script unloads the content from
    // inside the loader's own step. The clip loses its parent at once but is destroyed only after
    // the script returns.
    c.setFrameScript(2, [this, &c] {
      loader->unload();
      // The script runs to its end on a clip that is still whole.
      log.push_back("after unload: " + c.className() + ", parent " + (c.parent() ? "yes" : "none"));
      c.gotoAndStop(3);  // makes nothing: the content is gone
      log.push_back("late " + std::string(c.childByName("late") ? "made" : "not made"));
    });
    c.setFrameScript(3, [this] { log.push_back("frame 3"); });
  });
  ASSERT_TRUE(loader->load("U4/L1P1", completed(), failed()));
  drive.frames(1);
  // "frame 3" precedes "late not made" because gotoAndStop runs the script of the frame it reaches
  // before it returns to the caller.
  EXPECT_EQ(log, (std::vector<std::string>{"complete", "after unload: Page, parent none", "frame 3", "late not made"}));
  drive.frames(3);
  EXPECT_EQ(log.size(), 4u);
  EXPECT_EQ(loader->numChildren(), 0);
  EXPECT_EQ(rt::objects::liveCount(), baseline);
  EXPECT_TRUE(audio.soundingNow().empty());
}

// A platform call in flight: the fake platform keeps the callback beyond the
// content, as a real HTTP client would; the call object itself is owned by
// the scope.
struct FakePlatform {
  std::vector<std::function<void(const std::string&)>> replies;
};
struct CallInFlight {
  std::vector<std::string>* log;
  // Writes to the log through a pointer, so the moment the owner destroys the call is visible
  // among the other entries.
  ~CallInFlight() { log->push_back("call cancelled"); }
};

TEST_F(LoaderFixture, UnloadEndsTimersListenersSoundsDragsAndCallsInFlight) {
  FakePlatform platform;
  auto* shell = stage.add(std::make_unique<Clip>());
  registry.add("U4/L1P1", "Page", [this, &platform, shell](Clip& c, const BindContext& ctx) {
    rt::LoadScope& scope = *ctx.scope;
    // The temporary handed to make_unique is copied and then destroyed, which logs "call
    // cancelled" once during the bind. The log is cleared before the unload, so only the owned
    // object's entry is counted there.
    scope.own(std::make_unique<CallInFlight>(CallInFlight{&log}));
    // The reply touches the clip: run after unload, it would be a use after free.
    platform.replies.push_back(scope.guard<const std::string&>([this, &c](const std::string& reply) {
      log.push_back("reply " + reply + " on " + c.className());
    }));
    auto& timer = scope.own(std::make_unique<rt::Timer>(*ctx.scheduler, 50));
    timer.onTimer = [this](int n) { log.push_back("timer " + std::to_string(n)); };
    timer.start();
    // The scope's id marks the post as the content's, which is how an unload finds the ones still
    // waiting.
    ctx.scheduler->post("later", [this] { log.push_back("posted"); }, scope.id());
    // The shell outlives the content, so this listener has to be removed by the scope. The "own"
    // listener below sits on the page and goes with it.
    scope.listen(*shell, rt::Event::EnterFrame, "watch", [this](const rt::PointerEvent&) { log.push_back("shell frame"); });
    c.addListener(rt::Event::EnterFrame, "own", [this](const rt::PointerEvent&) { log.push_back("page frame"); });
    ctx.services.mixer->play("event", scope.soundOwner());
  });
  mixer.play("shell music");
  ASSERT_TRUE(loader->load("U4/L1P1", completed(), failed()));
  drive.frames(3);  // 41 ms a frame: the timer ticks once
  EXPECT_EQ(std::count(log.begin(), log.end(), "timer 1"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "posted"), 1);
  EXPECT_GT(std::count(log.begin(), log.end(), "shell frame"), 0);
  // Three frames bring the page to frame 4, the last one on which Pop is placed.
  auto* pop = dynamic_cast<Clip*>(loader->content()->childByName("pop"));
  ASSERT_NE(pop, nullptr);
  stage.startDrag(*pop);
  // Posted after the last frame before the unload, so it is still waiting when the scope ends.
  scheduler.post("late", [this] { log.push_back("posted late"); }, loader->scope()->id());
  EXPECT_EQ(audio.soundingNow(), (std::vector<std::string>{"shell music", "event", "narration"}));

  log.clear();
  loader->unload();
  EXPECT_EQ(stage.dragged(), nullptr);
  EXPECT_EQ(audio.soundingNow(), (std::vector<std::string>{"shell music"}));  // only the content's sounds stop
  drive.frames(10);
  // The guarded wrapper is still callable but must do nothing now, since the clip it captured by
  // reference is gone.
  for (auto& reply : platform.replies) reply("1");  // the platform answers after the unload
  EXPECT_EQ(log, (std::vector<std::string>{"call cancelled"}));
  EXPECT_FALSE(shell->hasListener(rt::Event::EnterFrame));
  EXPECT_EQ(rt::objects::liveCount(), baseline + 1);  // the shell clip
}

TEST_F(LoaderFixture, CompletionThatUnloadsLeavesTheContentUnstarted) {
  scriptPage();
  // Completion is reported before the content starts, so unloading here must keep even the frame 1
  // script from running.
  ASSERT_TRUE(loader->load("U4/L1P1", [this] { loader->unload(); }, failed()));
  drive.frames(2);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(loader->numChildren(), 0);
}

TEST_F(LoaderFixture, DestroyingTheLoaderDropsItsPendingOutcome) {
  ASSERT_TRUE(loader->load("U4/L1P1", completed(), failed()));
  stage.destroyChild(loader);
  drive.frames(1);
  EXPECT_TRUE(log.empty());
}

TEST_F(LoaderFixture, TheBuildsContentDirectoryHoldsTheTestPage) {
  // Unlike SetUp, this gives neither registry nor services, so the page loads with no behaviour
  // bound to it. The test relies on the `test/page` file being present in the default content
  // directory.
  rt::ContentSetup setup;
  setup.directory = rt::defaultContentDirectory();
  setup.scheduler = &scheduler;
  auto* own = stage.add(std::make_unique<rt::ContentLoader>(setup));
  ASSERT_TRUE(own->load("test/page", completed(), failed()));
  drive.frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"complete"}));
  ASSERT_NE(own->content(), nullptr);
  EXPECT_EQ(own->content()->className(), "TestPage");
}

}  // namespace
