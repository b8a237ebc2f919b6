// The login screen and the unit menu on replies that the simulator never
// sends, through the fake HTTP client: a module listed twice, codes that
// differ only in case, an open unit without its module list, a posttest
// reply without the posttest's module, an accepted login without the user
// record and a refusal text that holds markup.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/content/content_file.h"
#include "runtime/content/content_library.h"
#include "runtime/display/dispatch.h"
#include "runtime/display/text_field.h"
#include "runtime/content/timer.h"
#include "shell/shell.h"
#include "shell/unit_menu.h"
#include "tools/drive/runner.h"

namespace shelltest {
namespace {

constexpr const char* kDiscovery = "https://discovery.example/wss.php?wsdl";

// The client core with the shell alone, its platform calls on a FakeHttp.
class FakePlatformCore final : public app::ClientCore {
 public:
  FakePlatformCore(rt::Stage& stage, rt::MainLoop& loop)
      : http_([](const std::function<void()>& fn) { rt::dispatch("platform reply", fn); }), scheduler_(stage.clock()) {
    app_.http = &http_;
    app_.discoveryUrl = kDiscovery;
    app_.content.directory = app::defaultAssetRoot();
    app_.content.scheduler = &scheduler_;
    app_.content.services = {stage.mixer(), &stage.clock(), &stage.calendar(), &stage.urlOpener(), &stage.appExit()};
    app_.content.app = &app_;
    loop.addPoller([this] { http_.poll(); });
    scheduler_.attach(loop);
    shell::registerShellBehaviours(registry_);
    rt::ContentRead read = rt::readContentFile(app::defaultAssetRoot() / "shell.xml");
    if (!read) return;
    rt::BindContext context;
    context.services = app_.content.services;
    context.scheduler = &scheduler_;
    context.app = &app_;
    library_ = rt::ContentLibrary::build(std::move(read.doc), shell::kShellFile, &registry_, context);
    auto root = library_->makeRoot();
    root->setName("shell");
    timeline_ = static_cast<rt::Clip*>(stage.addAt(std::move(root), 0) ? stage.childAt(0) : nullptr);
    if (timeline_) rt::dispatch("shell start", [this] { timeline_->start(); });
  }
  ~FakePlatformCore() override {
    if (timeline_ && timeline_->parent()) rt::destroyLater(timeline_->parent()->remove(timeline_));
  }
  shell::Shell* shell() override { return timeline_ ? timeline_->behaviour<shell::Shell>() : nullptr; }
  rt::FakeHttp& http() { return http_; }

 private:
  rt::FakeHttp http_;
  rt::Scheduler scheduler_;
  rt::AppServices app_;
  rt::BehaviourRegistry registry_;
  std::shared_ptr<rt::ContentLibrary> library_;
  rt::Clip* timeline_ = nullptr;
};

// A reply envelope whose return element holds `ret` (read by position, so
// the names inside are free).
std::string envelope(const std::string& op, const std::string& ret) {
  return "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
         "<SOAP-ENV:Body><ns1:" + op + "Response xmlns:ns1=\"urn:wssJox\"><return>" + ret + "</return></ns1:" + op +
         "Response></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string v(const std::string& text) { return "<v>" + text + "</v>"; }

// One module record: code, ids, type, open, taken, scores, approved.
std::string modulo(const std::string& code, const std::string& id, int open, int taken, int approved) {
  return "<m>" + v(code) + v(id) + v("4" + id) + v("x") + v(std::to_string(open)) + v(std::to_string(taken)) + v("0") +
         v("0") + v(std::to_string(approved)) + "</m>";
}

// The unit values (course 301, unit 4, unit free, unit open, posttest
// passed flag), then the module list when `modules` is given.
std::string unidad(int posttest, const std::optional<std::string>& modules) {
  return v("301") + v("4") + v("1") + v("1") + v(std::to_string(posttest)) +
         (modules ? "<lista>" + *modules + "</lista>" : std::string());
}

const std::string kLessonOpen = modulo("kestrin_u4_l1", "11", 1, 0, 0);

class FakePlatform : public ::testing::Test {
 protected:
  void SetUp() override {
    client = std::make_unique<drive::HeadlessClient>(
        app::CoreConfig{}, [this](rt::Stage& stage, rt::MainLoop& loop, const app::CoreConfig&) {
          auto core = std::make_unique<FakePlatformCore>(stage, loop);
          http = &core->http();
          return core;
        });
    ASSERT_TRUE(drive().framesUntil([&] { return frame() == shell::kFrameLogin; }, 600));
  }

  rt::Driver& drive() { return client->driver(); }
  shell::Shell& shell() { return *client->core().shell(); }
  int frame() { return drive().frame("shell"); }
  int frameOf(const std::string& path) { return drive().frame("shell." + path); }
  size_t sends() { return http->sent().size(); }

  // Send `index` is `op`; it gets a reply holding `ret`, which the next
  // frame delivers.
  void answer(size_t index, const std::string& op, const std::string& ret) {
    ASSERT_GT(sends(), index) << op;
    ASSERT_NE(http->sent()[index].body.find("urn:" + op), std::string::npos) << http->sent()[index].body;
    http->reply(index, envelope(op, ret));
    drive().frames(1);
  }

  // Types, presses, and answers discovery with a service address: the next
  // send (1) is the login.
  void pressLogin() {
    ASSERT_TRUE(drive().type("shell.user", "ana"));
    ASSERT_TRUE(drive().type("shell.pass", "ana2024"));
    ASSERT_TRUE(drive().click("shell.login_btn"));
    answer(0, "obtieneWSUsuario", "https://service.example/ws");
  }

  // Signs in and presses the unit button: the next send (3) is the lessons query.
  void toMenu() {
    pressLogin();
    answer(1, "login", v("1") + v("1001") + "<datos>" + v("Ana") + v("Escuela") + v("0") + v("") + v("0") + v("") +
                           "</datos>");
    answer(2, "verificaConexion", "1");
    ASSERT_EQ(frame(), shell::kFrameMain);
    ASSERT_TRUE(drive().click("shell.btn_unidad.btn_press"));
    ASSERT_EQ(frame(), shell::kFrameMenu);
  }

  std::unique_ptr<drive::HeadlessClient> client;
  rt::FakeHttp* http = nullptr;
};

struct MenuRow {
  const char* name;
  std::string lessons;                  // return of the lessons query
  std::optional<std::string> posttest;  // return of the posttest query; none: it is never sent
  int frame;                            // where the shell's timeline stands
  int popup;
  const char* buttons;  // lesson 1, evaluation 1, posttest
  int hand;             // frame of animaMano1
  const char* moduleId;  // v_id_moduloApp, which only the posttest's module sets
};

void PrintTo(const MenuRow& r, std::ostream* os) { *os << r.name; }

class FakeMenuReplies : public FakePlatform, public ::testing::WithParamInterface<MenuRow> {};

TEST_P(FakeMenuReplies, BuildTheBoardOnlyFromWhatMatches) {
  const MenuRow& row = GetParam();
  toMenu();
  answer(3, "obtieneDatosModulo", row.lessons);
  if (row.posttest) {
    ASSERT_TRUE(drive().framesUntil([&] { return sends() == 5; }, 100)) << row.name;
    answer(4, "obtieneDatosModulo", *row.posttest);
  }
  drive().frames(120);
  EXPECT_EQ(frame(), row.frame) << row.name;
  EXPECT_EQ(frameOf("popMensajes"), row.popup) << row.name;
  EXPECT_EQ(frameOf("loading_lecciones_mc"), 2) << row.name;
  std::string buttons = std::to_string(frameOf("btn_leccion1")) + std::to_string(frameOf("btn_quiz1")) +
                        std::to_string(frameOf("btn_posttest1"));
  EXPECT_EQ(buttons, row.buttons) << row.name;
  EXPECT_EQ(frameOf("animaMano1"), row.hand) << row.name;
  EXPECT_EQ(shell().v_id_moduloApp, row.moduleId) << row.name;
  EXPECT_EQ(sends(), row.posttest ? 5u : 4u) << row.name;
  EXPECT_EQ(shell().reintentos, 1u) << row.name;
}

// The posttest query's answer for the rows about the lessons: a unit that is
// not available, which sends the posttest button to 1 and the hand to its end.
const std::string kPosttestUnavailable = v("") + v("4") + v("1") + v("1") + v("0");

INSTANTIATE_TEST_SUITE_P(
    Table, FakeMenuReplies,
    ::testing::Values(
        MenuRow{"lesson_listed_twice_last_wins",
                unidad(0, kLessonOpen + modulo("kestrin_u4_l1", "12", 0, 1, 1)), kPosttestUnavailable, 564, 1, "611",
                30, ""},
        MenuRow{"lesson_code_differing_in_case", unidad(0, modulo("Kestrin_U4_L1", "11", 1, 0, 0)),
                kPosttestUnavailable, 564, 1, "111", 30, ""},
        MenuRow{"open_unit_without_module_list", unidad(0, std::nullopt), std::nullopt, 465, 4, "111", 1, ""},
        MenuRow{"posttest_listed_twice_last_wins", unidad(0, kLessonOpen),
                unidad(1, modulo("kestrin_u4_pretest4", "30", 1, 0, 1) + modulo("kestrin_u4_pretest4", "31", 0, 1, 0)),
                564, 1, "315", 30, "31"},
        MenuRow{"posttest_code_differing_in_case", unidad(0, kLessonOpen),
                unidad(1, modulo("KESTRIN_U4_PRETEST4", "30", 1, 0, 1)), 564, 1, "311", 1, ""},
        MenuRow{"posttest_reply_without_its_module", unidad(0, kLessonOpen), unidad(1, kLessonOpen), 564, 1, "311", 1,
                ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct LoginRow {
  const char* name;
  std::string login;  // return of the login
  int popup;
  const char* shown;  // text of mensajePopup on frame 6, else nullptr
  const char* user;   // what the user field holds after
};

void PrintTo(const LoginRow& r, std::ostream* os) { *os << r.name; }

class FakeLoginReplies : public FakePlatform, public ::testing::WithParamInterface<LoginRow> {};

TEST_P(FakeLoginReplies, EndTheAttemptOnTheirFrame) {
  const LoginRow& row = GetParam();
  pressLogin();
  answer(1, "login", row.login);
  drive().frames(5);
  EXPECT_EQ(frame(), shell::kFrameLogin) << row.name;
  EXPECT_EQ(frameOf("popMensajes"), row.popup) << row.name;
  EXPECT_EQ(frameOf("login_datos_mc"), 1) << row.name;
  if (row.shown) {
    EXPECT_EQ(drive().text("shell.popMensajes.mensajePopup"), row.shown) << row.name;
    auto* field = dynamic_cast<rt::TextField*>(drive().find("shell.popMensajes.mensajePopup"));
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->isHtml()) << row.name;
  }
  EXPECT_EQ(drive().text("shell.user"), row.user) << row.name;
  EXPECT_EQ(sends(), 2u) << row.name;  // no session check
  EXPECT_EQ(shell().idUsuarioApp, "") << row.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FakeLoginReplies,
    ::testing::Values(LoginRow{"accepted_without_user_record", v("1") + v("1001"), 5, nullptr, "ana"},
                      LoginRow{"refusal_holding_markup", v("0") + v("&lt;b&gt;No&lt;/b&gt; &amp;amp; &lt;br/&gt;x"), 6,
                               "<b>No</b> &amp; <br/>x", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shelltest
