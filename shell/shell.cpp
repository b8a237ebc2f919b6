#include "shell/shell.h"

#include "runtime/display/dispatch.h"
#include "runtime/base/log.h"
#include "runtime/display/stage.h"
#include "shell/content_host.h"
#include "shell/login_screen.h"
#include "shell/main_screen.h"
#include "shell/unit_menu.h"

namespace shell {

Shell::Shell(rt::Clip& timeline, rt::AppServices& app) : timeline_(timeline), app_(app) {
  timeline_.setFrameScript(kFrameLogin, [this] { enterLogin(); });
  timeline_.setFrameScript(kFrameMain, [this] { enterMain(); });
  timeline_.setFrameScript(kFrameMenu, [this] { enterMenu(); });
  for (rt::Frame f = kFrameMenu + 1; f < kFrameLoad; ++f) {
    timeline_.setFrameScript(f, [this, f] {
      if (auto* menu = dynamic_cast<MenuStay*>(stay())) menu->onFrame(f);
    });
  }
  timeline_.setFrameScript(kFrameLoad, [this] { enterLoad(); });
}

Shell::~Shell() = default;

void Shell::leaveStay() {
  if (!stay_) return;
  stay_->end();
  rt::defer([old = std::move(stay_)] {});
}

void Shell::quit() {
  if (quitting_) return;
  quitting_ = true;
  // Nothing of the session may act after this: drop the stay and its calls.
  leaveStay();
  if (rt::Stage* stage = timeline_.stage()) stage->appExit().quit();
}

rt::Frame Shell::countFailure() {
  rt::Frame frame = reintentos > 3 ? kPopupErrorFinal : kPopupReintento;
  ++reintentos;
  return frame;
}

void Shell::resetSession() {
  targetMenu.clear();
  urlSoapServerJox = app_.discoveryUrl;
  urlJoxSoap.clear();
  urlJoxSoapApp.clear();
  v_usuario.clear();
  v_clave.clear();
  v_codigo_curso.clear();
  idUsuarioApp.clear();
  v_id_usuario.clear();
  v_cursoApp.clear();
  v_id_unidadApp.clear();
  v_id_moduloApp.clear();
  v_id_unidad_moduloApp.clear();
  respuesta_plataforma.clear();
  validaAPK.clear();
  mensajeAPK.clear();
  nombreApellidoAPK.clear();
  colegioAPK.clear();
  reintentos = 1;
}

template <class S>
void Shell::enter() {
  // Once the application is quitting no screen starts a stay: nothing more
  // is sent or wired. The stay being left ends before the new one wires the
  // screen, so that objects which stand on both keep only the new handlers.
  if (quitting_) return;
  leaveStay();
  stay_ = std::make_unique<S>(*this);
}

void Shell::enterLogin() { enter<LoginStay>(); }

void Shell::enterMain() { enter<MainStay>(); }

void Shell::enterMenu() { enter<MenuStay>(); }

void Shell::enterLoad() { enter<HostStay>(); }

void Shell::goMovie(const std::string& id) {
  if (auto* host = dynamic_cast<HostStay*>(stay())) host->goMovie(id);
}

void Shell::exitMovie(const std::string& id) {
  if (auto* host = dynamic_cast<HostStay*>(stay())) host->exitMovie(id);
}

void Shell::avancePaginas(const std::string& id) { paginasVistas.push_back(id); }

rt::DisplayObject* Stay::onClick(std::string_view path, std::string key, std::function<void()> fn) {
  rt::DisplayObject* target = rt::findPath(shell_.timeline(), path);
  if (target) scope_.listen(*target, rt::Event::Click, std::move(key), [fn = std::move(fn)](const rt::PointerEvent&) { fn(); });
  return target;
}

void Stay::showPopup(rt::Frame frame) {
  if (auto* pop = instance<rt::Clip>(shell_.timeline(), "popMensajes")) pop->gotoAndStop(frame);
}

Shell* shellOf(rt::DisplayObject& object) {
  rt::DisplayObject* root = object.root();
  for (int hops = 0; root && hops < 2; ++hops) {
    if (auto* clip = dynamic_cast<rt::Clip*>(root)) {
      if (Shell* s = clip->behaviour<Shell>()) return s;
    }
    // Content stands in a loader on the shell's timeline.
    rt::DisplayObject* loader = root->parent();
    root = loader && loader->parent() ? loader->parent()->root() : nullptr;
  }
  return nullptr;
}

}  // namespace shell
