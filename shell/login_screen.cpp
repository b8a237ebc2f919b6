#include "shell/login_screen.h"

#include "runtime/display/display.h"
#include "runtime/display/text_field.h"

namespace shell {

namespace {

constexpr const char* kNoRegistrado = "Atención:\nUsuario no registrado en Plataforma, contacta a tu docente.";

// A missing field reads as an empty text, so callers cannot tell the two apart.
std::string fieldText(rt::Container& in, std::string_view name) {
  auto* field = instance<rt::TextField>(in, name);
  return field ? field->text() : std::string();
}

void clearField(rt::Container& in, std::string_view name) {
  if (auto* field = instance<rt::TextField>(in, name)) field->setText("");
}

}  // namespace

LoginStay::LoginStay(Shell& shell) : Stay(shell) {
  // Must run before any press: it puts back the discovery address that validaUrlUsuario sends to
  // and sets the failure counter to 1.
  shell_.resetSession();
  rt::Clip& tl = shell_.timeline();
  // The password never outlives a stay on this screen, in the field or in
  // the member that held it.
  clearField(tl, "pass");
  // Made once for the whole stay, so validaLogin can cancel it without a null test. The other two
  // calls exist only from the step that needs them and are dropped at the next press.
  discovery_ = std::make_unique<platform::SoapCall>(shell_.http());
  onClick("bt_exit", "showPopup", [&tl] {
    if (auto* salir = instance<rt::Clip>(tl, "popupSalir")) salir->gotoAndStop(2);
  });
  tl.stop();
  onClick("login_btn", "pressBtn", [this] { pressBtn(); });
}

// Frame 2 shows the attempt under way, frame 1 is idle.
void LoginStay::busy(bool on) {
  if (auto* mc = instance<rt::Clip>(shell_.timeline(), "login_datos_mc")) mc->gotoAndStop(on ? 2 : 1);
}

void LoginStay::fail(rt::Frame frame) {
  busy(false);
  showPopup(frame);
}

void LoginStay::pressBtn() {
  busy(true);
  validaLogin();
}

void LoginStay::validaLogin() {
  showPopup(kPopupHidden);
  // A new press supersedes the attempt in flight, whatever the press turns
  // out to be: no outcome of the earlier attempt acts after this.
  discovery_->cancel();
  loginCall_.reset();
  verifyCall_.reset();
  rt::Clip& tl = shell_.timeline();
  // The texts are copied here and the later steps read only the copies, so typing during an
  // attempt does not change what is sent.
  shell_.v_usuario = fieldText(tl, "user");
  shell_.v_clave = fieldText(tl, "pass");
  shell_.v_codigo_curso = kCodigoCurso;
  if (shell_.v_usuario.empty() && shell_.v_clave.empty()) {
    fail(kPopupFaltanDatos);
    return;
  }
  validaUrlUsuario();
}

void LoginStay::validaUrlUsuario() {
  // A start refused for an unusable address ends as a transfer failure.
  discovery_->send(shell_.urlSoapServerJox, "obtieneWSUsuario", {platform::xmlValue("usuario", shell_.v_usuario)},
                   [this](const platform::SoapOutcome& o) { completeHandlerUrlUsuario(o); });
}

void LoginStay::completeHandlerUrlUsuario(const platform::SoapOutcome& outcome) {
  using Kind = platform::SoapOutcome::Kind;
  if (outcome.kind == Kind::TransferFailure) {
    // Of the three handlers only this one counts failures. The counter starts at 1 and
    // countFailure compares it with 3 before adding, so the first three failures show
    // kPopupReintento and the fourth shows kPopupErrorFinal.
    fail(shell_.countFailure());
    return;
  }
  std::string address;
  bool readable = outcome.kind == Kind::Reply && outcome.reply;
  if (readable) {
    address = outcome.reply->ret().child(0).text();
    // The reply keeps note of a failed walk, so this test has to follow the read it is about.
    readable = !outcome.reply->walkFailed();
  }
  if (!readable) {
    fail(kPopupReintento);
    return;
  }
  shell_.urlJoxSoap = address;
  shell_.urlJoxSoapApp = address;
  // The answer "0" is no address but tells that the user is not registered, so the attempt ends
  // here without a login call.
  if (address == "0") {
    shell_.respuesta_plataforma = kNoRegistrado;
    fail(kPopupRespuestaPlataforma);
    return;
  }
  validaDatosLogin();
}

void LoginStay::validaDatosLogin() {
  loginCall_ = std::make_unique<platform::SoapCall>(shell_.http());
  // A discovery answer that is no absolute http(s) URL is never contacted:
  // the refused start ends as this call's transfer failure.
  loginCall_->send(shell_.urlJoxSoap, "login",
                   {platform::xmlValue("usuario", shell_.v_usuario), platform::xmlValue("clave", shell_.v_clave),
                    platform::xmlValue("modulo", shell_.v_codigo_curso)},
                   [this](const platform::SoapOutcome& o) { completeHandlerLogin(o); });
}

void LoginStay::completeHandlerLogin(const platform::SoapOutcome& outcome) {
  using Kind = platform::SoapOutcome::Kind;
  if (outcome.kind == Kind::TransferFailure) {
    fail(kPopupReintento);
    return;
  }
  if (outcome.kind != Kind::Reply || !outcome.reply) {
    fail(kPopupErrorFinal);
    return;
  }
  const platform::SoapReply& reply = *outcome.reply;
  platform::ReplyCursor r = reply.ret();
  std::string valida = r.child(0).text();
  // This child has two uses: in a refusal it is the text to show, in an accepted login it is the
  // user id, stored further down in idUsuarioApp.
  std::string mensaje = r.child(1).text();
  if (reply.walkFailed()) {
    fail(kPopupErrorFinal);
    return;
  }
  shell_.validaAPK = valida;
  shell_.mensajeAPK = mensaje;
  if (!platform::flagIsSet(valida)) {
    shell_.respuesta_plataforma = shell_.mensajeAPK;
    clearField(shell_.timeline(), "user");
    clearField(shell_.timeline(), "pass");
    fail(kPopupRespuestaPlataforma);
    return;
  }
  // Read only after acceptance, so a refusal without a user record still shows its message instead
  // of failing the walk.
  platform::ReplyCursor datos = r.child(2);
  std::string datosUsuario[6];
  // All six texts go into a local array first, so a record that cannot be read in full leaves the
  // user's fields in the shell as they were.
  for (int i = 0; i < 6; ++i) datosUsuario[i] = datos.child(static_cast<size_t>(i)).text();
  if (reply.walkFailed()) {
    fail(kPopupErrorFinal);  // accepted, but without the user record
    return;
  }
  shell_.idUsuarioApp = mensaje;
  shell_.nombreApellidoAPK = datosUsuario[0];
  shell_.colegioAPK = datosUsuario[1];
  shell_.v_mensajeAPK = datosUsuario[2];
  shell_.v_contenido_mensajeAPK = datosUsuario[3];
  shell_.v_vozAPK = datosUsuario[4];
  shell_.v_voz_urlAPK = datosUsuario[5];
  // verificaConexionAPP sends this member, so it must be set before the call.
  shell_.v_id_usuario = shell_.idUsuarioApp;
  verificaConexionAPP();
}

void LoginStay::verificaConexionAPP() {
  verifyCall_ = std::make_unique<platform::SoapCall>(shell_.http());
  verifyCall_->send(shell_.urlJoxSoap, "verificaConexion", {platform::xmlValue("usuario_id", shell_.v_id_usuario)},
                    [this](const platform::SoapOutcome& o) { completeHandlerVerifica(o); });
}

void LoginStay::completeHandlerVerifica(const platform::SoapOutcome& outcome) {
  using Kind = platform::SoapOutcome::Kind;
  if (outcome.kind == Kind::TransferFailure) {
    fail(kPopupReintento);
    return;
  }
  if (outcome.kind != Kind::Reply || !outcome.reply) {
    fail(kPopupReintento);
    return;
  }
  // A readable reply that denies the session gives the final error, while a failed transfer or an
  // unreadable reply above invites another try.
  if (outcome.reply->ret().isOne()) {
    shell_.timeline().gotoAndPlay(1, "main");
  } else {
    fail(kPopupErrorFinal);
  }
}

}  // namespace shell
