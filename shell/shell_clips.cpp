// Behaviour of the shell's own clips: the shell timeline itself, the pop-ups,
// the retry button and countdown, the exit confirmations, the voice link and
// the platform message box.

#include <memory>

#include "platform/soap_call.h"
#include "runtime/content/content_registry.h"
#include "runtime/display/text_field.h"
#include "shell/main_screen.h"
#include "shell/shell.h"
#include "shell/shell_clips.h"
#include "shell/unit_menu.h"

namespace shell {

namespace {

using rt::Addressed;
using rt::Clip;
using rt::needsInstanceAt;

// The clips' controls do nothing once the application is quitting: the
// exit confirmation's yes, above all, never sends its close a second time.
void onClick(rt::Container& in, std::string_view path, std::string_view key, std::function<void()> fn) {
  // A path with no object adds no listener. The handler keeps a reference to the container and
  // looks the Shell up when the click comes, not when it is bound; if no Shell is found, fn still
  // runs.
  if (auto* obj = rt::findPath(in, path)) {
    obj->addListener(rt::Event::Click, key, [&in, fn = std::move(fn)](const rt::PointerEvent&) {
      Shell* s = shellOf(in);
      if (!s || !s->quitting()) fn();
    });
  }
}

// The enclosing pop-up of a clip placed inside it.
Clip* parentClip(rt::DisplayObject& obj) { return dynamic_cast<Clip*>(obj.parent()); }

// Holds the session close pair of an exit confirmation while it is shown.
struct ClosePair : rt::Behaviour {
  // Owned by the behaviour attached to the clip, so the call outlives the frame script that makes
  // it and is still there when yes is clicked.
  std::unique_ptr<platform::SoapCall> call;
};

// Without an application in the context no Shell is attached, which is why the handlers below test
// the pointer from shellOf before using it.
void bindShell(Clip& clip, const rt::BindContext& context) {
  if (!context.app) return;
  clip.attach<Shell>(clip, *context.app);
}

void bindPopMensajesLogin(Clip& clip, const rt::BindContext&) {
  stopOnEveryFrame(clip);
  clip.setFrameScript(kPopupRespuestaPlataforma, [&clip] {
    clip.stop();
    Shell* shell = shellOf(clip);
    // The text is read when the frame runs, so respuesta_plataforma has to be set before the
    // pop-up is sent to this frame.
    if (auto* text = instance<rt::TextField>(clip, "mensajePopup")) text->setText(shell ? shell->respuesta_plataforma : "");
  });
}

// What cerrar_btn does depends on the frame shown: on the final error it quits the application, on
// the platform's message it asks the current stay to close the session. Without a stay the second
// click does nothing.
void bindPopMensajes(Clip& clip, const rt::BindContext&) {
  stopOnEveryFrame(clip);
  clip.setFrameScript(kPopupErrorFinal, [&clip] {
    clip.stop();
    onClick(clip, "cerrar_btn", "salirApp", [&clip] {
      if (Shell* s = shellOf(clip)) s->quit();
    });
  });
  clip.setFrameScript(kPopupRespuestaPlataforma, [&clip] {
    clip.stop();
    onClick(clip, "cerrar_btn", "cierreSesionApp", [&clip] {
      Shell* s = shellOf(clip);
      if (s && s->stay()) s->stay()->closeSession();
    });
  });
}

void bindBtnReintento(Clip& clip, const rt::BindContext&) {
  stopOnEveryFrame(clip);
  clip.setFrameScript(1, [&clip] {
    clip.stop();
    onClick(clip, "cerrar_btn", "reIntentos", [&clip] {
      Clip* popup = parentClip(clip);
      // Button and countdown are siblings, so the button reaches the countdown through the pop-up
      // that holds both. Frame 2 is the start because the script on frame 1 would stop the clip
      // again.
      if (auto* countdown = popup ? instance<Clip>(*popup, "animacionReintentos") : nullptr) countdown->gotoAndPlay(2);
    });
  });
}

// The countdown's last step; its clip may run longer, the step stays here.
constexpr rt::Frame kCountdownEnd = 330;

// Rests on frame 1 until the retry button sends it to frame 2, then plays the 328 steps to
// kCountdownEnd. No script set here stops it in between, so the length of the wait depends on the
// frame rate.
void bindAnimacionReintentos(Clip& clip, const rt::BindContext&) {
  clip.setFrameScript(1, [&clip] { clip.stop(); });
  clip.setFrameScript(2, [&clip] {
    Clip* popup = parentClip(clip);
    // Takes the retry button off frame 1, the frame that binds its click, while the countdown
    // runs.
    if (auto* button = popup ? instance<Clip>(*popup, "mc_btn_reintento") : nullptr) button->gotoAndStop(2);
  });
  clip.setFrameScript(kCountdownEnd, [&clip] {
    Shell* s = shellOf(clip);
    if (!s) return;
    // The MenuStay constructor sets targetMenu to "unidad2". With any other target no query is
    // repeated and the countdown only hides the pop-up.
    if (s->targetMenu == "unidad2" && s->stay()) s->stay()->retryQuery();
    if (auto* popup = instance<Clip>(s->timeline(), "popMensajes")) popup->gotoAndStop(kPopupHidden);
  });
}

// Yes quits at once, with no request to the platform; bindPopupSalir is the variant that closes
// the session first.
void bindPopupSalirLogin(Clip& clip, const rt::BindContext&) {
  stopOnEveryFrame(clip);
  clip.setFrameScript(2, [&clip] {
    clip.stop();
    onClick(clip, "bt_yes", "exitApp", [&clip] {
      if (Shell* s = shellOf(clip)) s->quit();
    });
    onClick(clip, "bt_not", "hide", [&clip] { clip.gotoAndStop(1); });
  });
}

void bindPopupSalir(Clip& clip, const rt::BindContext&) {
  stopOnEveryFrame(clip);
  auto& pair = clip.attach<ClosePair>();
  clip.setFrameScript(2, [&clip, &pair] {
    clip.stop();
    Shell* s = shellOf(clip);
    // Without a Shell the script ends here, before either button gets its handler.
    if (!s) return;
    // Each showing makes a new call, and the assignment destroys the one left from the showing
    // before. The yes handler reads it through the pair, so it finds the current one.
    pair.call = std::make_unique<platform::SoapCall>(s->http());
    onClick(clip, "bt_yes", "exitApp", [&clip, &pair] {
      Shell* shell = shellOf(clip);
      if (!shell || !pair.call) return;
      // Whatever ends the close, reply or failure (a refused start
      // included), the application quits.
      pair.call->send(shell->urlJoxSoap, "cerrarSesion", {platform::xmlValue("usuario_id", shell->idUsuarioApp)},
                      [shell](const platform::SoapOutcome&) { shell->quit(); });
    });
    onClick(clip, "bt_not", "hide", [&clip] { clip.gotoAndStop(1); });
  });
}

void bindUrlVoz(Clip& clip, const rt::BindContext&) {
  stopOnEveryFrame(clip);
  clip.setFrameScript(2, [&clip] {
    clip.stop();
    onClick(clip, "btn_url_voz", "goURLVOZ", [&clip] {
      Shell* s = shellOf(clip);
      // goURLVOZ belongs to MainStay, so on any other stay the cast gives null and the click does
      // nothing.
      if (auto* main = s ? dynamic_cast<MainStay*>(s->stay()) : nullptr) main->goURLVOZ();
    });
  });
}

void bindPopMensajePlataforma(Clip& clip, const rt::BindContext&) {
  stopOnEveryFrame(clip);
  clip.setFrameScript(2, [&clip] {
    clip.stop();
    Shell* s = shellOf(clip);
    auto field = std::make_unique<rt::TextField>();
    field->setName("cajaTexto");
    // Centres the text on the clip's origin: a 300 by 120 box placed at -150, -60 reaches to 150,
    // 60.
    field->setPosition(-150, -60);
    field->setBox({0, 0, 300, 120});
    field->wordWrap = true;
    field->multiline = true;
    field->selectable = false;
    field->style.size = 14;
    field->setHtmlText(s ? s->respuesta_plataforma : "");
    clip.add(std::move(field));
    onClick(clip, "cerrar_btn", "closePopup", [&clip] {
      // The field is built anew each time frame 2 runs, so it has to go before the clip returns to
      // frame 1; otherwise the next showing would add a second cajaTexto over the first.
      if (auto* caja = clip.childByName("cajaTexto")) clip.destroyChild(caja);
      clip.gotoAndStop(1);
    });
  });
}

}  // namespace

void stopOnEveryFrame(Clip& clip) {
  // Frames count from 1, so the last one is totalFrames() itself. Binders that need more on a
  // frame call this first and then set that frame's own script, which repeats the stop.
  for (rt::Frame f = 1; f <= clip.totalFrames(); ++f) clip.setFrameScript(f, [&clip] { clip.stop(); });
}

void registerShellBehaviours(rt::BehaviourRegistry& registry) {
  const std::string file = kShellFile;
  std::vector<Addressed> shellNeeds;
  for (const char* name : {"user", "pass", "login_btn", "login_datos_mc", "popMensajes", "bt_exit", "popupSalir"}) {
    shellNeeds.push_back(needsInstanceAt(name, kFrameLogin));
  }
  // A dotted name is a path: btn_press is looked for inside btn_unidad.
  for (const char* name : {"nombre_txt", "colegio_txt", "btn_unidad.btn_press", "url_voz_mc", "popMensajePlataforma_mc",
                           "bt_exit", "popupSalir", "popMensajes"}) {
    shellNeeds.push_back(needsInstanceAt(name, kFrameMain));
  }
  shellNeeds.push_back(needsInstanceAt("bt_exit", kFrameLoad));
  for (const char* scene : {"login", "main", "unidad2", "LOAD"}) shellNeeds.push_back(rt::needsLabel(scene));
  registry.add(file, kShellClass, bindShell, shellNeeds);
  registry.add(file, "LoginDatos", [](Clip& c, const rt::BindContext&) { stopOnEveryFrame(c); }, {rt::needsFrame(2)});
  registry.add(file, "PopMensajesLogin", bindPopMensajesLogin, {needsInstanceAt("mensajePopup", 6)});
  registry.add(file, "PopMensajes", bindPopMensajes,
               {needsInstanceAt("mc_btn_reintento", 4), needsInstanceAt("animacionReintentos", 4),
                needsInstanceAt("cerrar_btn", 5), needsInstanceAt("cerrar_btn", 6)});
  registry.add(file, "BtnReintento", bindBtnReintento, {needsInstanceAt("cerrar_btn", 1), rt::needsFrame(2)});
  registry.add(file, "AnimacionReintentos", bindAnimacionReintentos, {rt::needsFrame(kCountdownEnd)});
  registry.add(file, "PopupSalirLogin", bindPopupSalirLogin, {needsInstanceAt("bt_yes", 2), needsInstanceAt("bt_not", 2)});
  registry.add(file, "PopupSalir", bindPopupSalir, {needsInstanceAt("bt_yes", 2), needsInstanceAt("bt_not", 2)});
  registry.add(file, "UrlVoz", bindUrlVoz, {needsInstanceAt("btn_url_voz", 2)});
  registry.add(file, "PopMensajePlataforma", bindPopMensajePlataforma, {needsInstanceAt("cerrar_btn", 2)});
  // Has to follow the kShellClass entry above, because it looks that entry up and adds the menu's
  // addresses to it.
  registerMenuBehaviours(registry);
}

}  // namespace shell
