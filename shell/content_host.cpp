#include "shell/content_host.h"

#include "runtime/display/dispatch.h"
#include "runtime/base/log.h"
#include "runtime/display/stage.h"

namespace shell {

namespace {

rt::Mixer* mixerOf(Shell& shell) {
  // The mixer of the content services wins over the stage's; the result is null when there is
  // neither, so callers must test it.
  if (rt::Mixer* m = shell.app().content.services.mixer) return m;
  rt::Stage* stage = shell.timeline().stage();
  return stage ? stage->mixer() : nullptr;
}

// The last segment of a content path: the content root's instance name, so
// that drivers can reach it as "shell.loader.L1P1".
std::string rootNameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

HostStay::HostStay(Shell& shell) : Stay(shell) {
  rt::Clip& tl = shell_.timeline();
  onClick("bt_exit", "exitApp", [this] { exitApp(); });
  loaderVerificaAvance_ = std::make_unique<platform::SoapCall>(shell_.http());
  ownedLoader_ = std::make_unique<rt::ContentLoader>(shell_.app().content);
  ownedLoader_->setName(kLoaderName);
  // Taken before the first load because loadComplete moves the owner away; from then on only this
  // reference leads to the loader.
  loaderRef_ = rt::Ref<rt::ContentLoader>(ownedLoader_.get());
  verificaAvanceConexionAPP();
  tl.stop();
}

HostStay::~HostStay() {
  end();
  rt::ContentLoader* l = loaderRef_.get();
  if (!l || ownedLoader_) return;  // never placed: it goes with the member
  l->unload();
  if (rt::Container* parent = l->parent()) parent->destroyChild(l);
}

rt::ContentLoader* HostStay::loader() const { return loaderRef_.get(); }

void HostStay::exitApp() { shell_.quit(); }

void HostStay::verificaAvanceConexionAPP() {
  // Copied again before every check, so the check goes out with the id that the login stored.
  shell_.v_id_usuario = shell_.idUsuarioApp;
  // A check that cannot start ends as a transfer failure, like any failed check.
  loaderVerificaAvance_->send(shell_.urlJoxSoap, "verificaConexion",
                              {platform::xmlValue("usuario_id", shell_.v_id_usuario)},
                              [this](const platform::SoapOutcome& o) { completeHandlerVerificaAvance(o); });
}

void HostStay::completeHandlerVerificaAvance(const platform::SoapOutcome& outcome) {
  bool valid = outcome.kind == platform::SoapOutcome::Kind::Reply && outcome.reply && outcome.reply->ret().isOne();
  if (valid) {
    cargaContenido(shell_.rutaContenido);
  } else {
    toUnitMenu();
  }
}

void HostStay::cargaContenido(const std::string& ruta) {
  rt::ContentLoader* l = loader();
  if (!l) return toUnitMenu();
  rt::Mixer* mixer = mixerOf(shell_);
  if (mixer) mixer->stopAll();
  l->unload();
  // Set after the unload, so that a volume left by the old page does not carry over to the next
  // one.
  if (mixer) mixer->setVolume(1);
  bool started = l->load(
      ruta, [this] { loadComplete(); }, [this](const std::string&) { errorHandler(); });
  // The result is tested besides the error callback, so a load that does not start also leads back
  // to the menu.
  if (!started) toUnitMenu();
}

void HostStay::loadComplete() {
  rt::ContentLoader* l = loader();
  if (!l) return;
  if (rt::Clip* content = l->content()) content->setName(rootNameOf(l->path()));
  rt::Clip& tl = shell_.timeline();
  // Index 1: above the screen's bottom-most art, below its exit button.
  if (ownedLoader_) {
    tl.addAt(std::move(ownedLoader_), 1);
  } else {
    tl.setChildIndex(l, 1);
  }
}

void HostStay::errorHandler() { toUnitMenu(); }

void HostStay::toUnitMenu() { shell_.timeline().gotoAndPlay(1, "unidad2"); }

void HostStay::clearTopLevel() {
  rt::Stage* stage = shell_.timeline().stage();
  if (!stage) return;
  // Counting down keeps the remaining indexes valid while children are destroyed.
  for (int i = stage->numChildren() - 1; i >= 1; --i) {
    rt::DisplayObject* obj = stage->childAt(i);
    if (obj && obj != &shell_.timeline()) stage->destroyChild(obj);
  }
}

// The path must be set before the check starts, because the reply handler reads it from the shell:
// "L1P2" becomes "U4/L1P2".
void HostStay::goMovie(const std::string& id) {
  clearTopLevel();
  if (rt::ContentLoader* l = loader()) l->unload();
  shell_.rutaContenido = "U4/" + id;
  verificaAvanceConexionAPP();
}

void HostStay::exitMovie(const std::string& id) {
  clearTopLevel();
  if (rt::ContentLoader* l = loader()) l->unload();
  shell_.avancePaginas(id);
  // Content runs only from the unit menu, so targetMenu names it.
  const char* scene = shell_.targetMenu == "main" ? "main" : "unidad2";
  shell_.timeline().gotoAndPlay(1, scene);
}

}  // namespace shell
