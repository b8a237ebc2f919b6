/*
 * Assembles the running client on a stage: an HTTP client, a scheduler and the stage's services
 * are joined in one service table, and the clip built from shell.xml becomes the stage's first
 * child. The constructor does this in a fixed order, because the content's bindings take pointers
 * to pieces that must already be filled in. If the content file cannot be read, the core still
 * stands but has no shell. The functions at the end work out the paths and settings that a caller
 * passes in through CoreConfig.
 */
#include "app/client_core.h"
#include "assessment/evaluacion.h"

#include "lesson/activities/choice_letter_pages.h"
#include "lesson/activities/drag_pages.h"
#include "lesson/dialogue/dialogue_pages.h"
#include "lesson/frame/page_frame.h"
#include "lesson/presentation/presentation.h"
#include "lesson/written/written_pages.h"
#include "platform/config.h"
#include "runtime/content/content_file.h"
#include "runtime/content/content_library.h"
#include "runtime/curl/curl_http.h"
#include "runtime/display/dispatch.h"
#include "runtime/base/log.h"
#include "runtime/content/timer.h"
#include "shell/shell.h"

namespace app {

namespace {

// The initialisers are positional, so their order has to follow the fields of rt::Services. The
// result holds pointers and is good only while the stage's services live.
rt::Services servicesOf(rt::Stage& stage) {
  return {stage.mixer(), &stage.clock(), &stage.calendar(), &stage.urlOpener(), &stage.appExit()};
}

class ShellCore final : public ClientCore {
 public:
  ShellCore(rt::Stage& stage, rt::MainLoop& loop, const CoreConfig& config)
      : stage_(stage),
        http_(config.http ? *config.http : rt::CurlHttp::buildOptions(),
              [](const std::function<void()>& fn) { rt::dispatch("platform reply", fn); }),
        scheduler_(stage.clock()) {
    std::filesystem::path assets = config.assetRoot.empty() ? defaultAssetRoot() : config.assetRoot;
    app_.http = &http_;
    app_.discoveryUrl = config.discoveryUrl.empty() ? std::string(platform::kDiscoveryUrl) : config.discoveryUrl;
    app_.content.directory = assets;
    app_.content.scheduler = &scheduler_;
    app_.content.services = servicesOf(stage);
    // The table points back to itself, so that content holding only its content part can reach the
    // rest. This ties app_ to its address.
    app_.content.app = &app_;
    // Replies are polled for while a call is in flight, and at once when an
    // outcome already waits (a refused start's failure); otherwise never.
    loop.addPoller([this] { http_.poll(); },
                   [this] {
                     // Asked first: a refused start can leave an outcome with nothing in flight,
                     // and the next test would then answer -1 and leave it undelivered.
                     if (http_.outcomeReady()) return std::int64_t{0};
                     return http_.inFlight() > 0 ? rt::MainLoop::kDefaultPollMs : std::int64_t{-1};
                   });
    scheduler_.attach(loop);

    // The flag is shared by the whole process, so a second core reuses the bindings the first one
    // registered.
    static bool registered = false;
    if (!registered) {
      registerClientBehaviours(rt::behaviourRegistry());
      registered = true;
    }
    rt::ContentRead read = rt::readContentFile(assets / "shell.xml");
    if (!read) {
      rt::logError("client", "the shell's content file cannot be read: " + read.error->message);
      return;
    }
    rt::BindContext context;
    context.services = app_.content.services;
    context.scheduler = &scheduler_;
    context.app = &app_;
    library_ = rt::ContentLibrary::build(std::move(read.doc), shell::kShellFile, &rt::behaviourRegistry(), context);
    auto root = library_->makeRoot();
    root->setName("shell");
    // The root was moved into the stage, so its pointer is fetched back from index 0; it stays
    // null if the stage refused the clip.
    rt::Clip* timeline = stage.addAt(std::move(root), 0) ? static_cast<rt::Clip*>(stage.childAt(0)) : nullptr;
    // Stored before the start, so that shell() already answers for code run by the first frames.
    shellTimeline_ = rt::Ref<rt::Clip>(timeline);
    if (timeline) rt::dispatch("shell start", [timeline] { timeline->start(); });
  }

  ~ShellCore() override {
    // The shell and any content go before the HTTP client and the scheduler
    // their calls and timers live on.
    if (rt::Clip* timeline = shellTimeline_.get()) {
      if (auto* parent = timeline->parent()) rt::destroyLater(parent->remove(timeline));
    }
  }

  // Null when shell.xml was not read, the stage refused the clip, or the clip is gone or carries
  // no Shell.
  shell::Shell* shell() override {
    rt::Clip* timeline = shellTimeline_.get();
    return timeline ? timeline->behaviour<shell::Shell>() : nullptr;
  }

 private:
  rt::Stage& stage_;
  // Members are destroyed in reverse order, so http_ and scheduler_ must stay above app_ and
  // library_, which hold pointers to them.
  rt::CurlHttp http_;
  rt::Scheduler scheduler_;
  rt::AppServices app_;
  std::shared_ptr<rt::ContentLibrary> library_;
  rt::Ref<rt::Clip> shellTimeline_;
};

}  // namespace

void registerClientBehaviours(rt::BehaviourRegistry& registry) {
  shell::registerShellBehaviours(registry);
  lesson::registerPageFrames(registry);
  lesson::registerPresentation(registry);
  lesson::registerDialoguePages(registry);
  lesson::registerChoiceLetterPages(registry);
  lesson::registerWrittenPages(registry);
  lesson::registerDragPages(registry);
  assessment::registerAssessments(registry);
}

std::unique_ptr<ClientCore> buildClientCore(rt::Stage& stage, rt::MainLoop& loop, const CoreConfig& config) {
  return std::make_unique<ShellCore>(stage, loop, config);
}

std::filesystem::path defaultAssetRoot() { return CLIENT_ASSET_DIR; }

ShippedFiles shippedFilesBeside(const std::filesystem::path& exeDir) {
  ShippedFiles files;
  // The path is tidied as text, without asking the disk: /opt/x/bin with ../share/unit4-client
  // gives /opt/x/share/unit4-client.
  files.dataDir = (exeDir / CLIENT_DATA_FROM_BIN).lexically_normal();
  files.assets = files.dataDir / "assets";
  files.sounds = files.dataDir / "sounds";
  // The build setting names the CA at build time; what the client trusts is
  // the copy the build stages and the install ships beside its content.
  if (!rt::CurlHttp::buildOptions().caFile.empty()) files.caFile = files.dataDir / "ca.pem";
  return files;
}

// discoveryUrl stays empty, which makes the ShellCore constructor take the platform's own address.
CoreConfig shippedConfig(const ShippedFiles& files) {
  CoreConfig config;
  config.assetRoot = files.assets;
  config.http = rt::CurlHttp::buildOptions();
  // Replaces the build's CA path with the shipped copy; the other HTTP options keep their build
  // values.
  config.http->caFile = files.caFile.string();
  return config;
}

}  // namespace app
