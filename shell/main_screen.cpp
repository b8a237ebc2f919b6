#include "shell/main_screen.h"

#include "platform/soap_reply.h"
#include "runtime/net/http.h"
#include "runtime/display/stage.h"
#include "runtime/display/text_field.h"

namespace shell {

std::string strReplace(std::string_view text, std::string_view search, std::string_view replacement) {
  // Without this test the loop would never end: an empty text is found at `from` each time, and
  // `from` would not move on.
  if (search.empty()) return std::string(text);
  std::string out;
  size_t from = 0;
  for (size_t at = text.find(search); at != std::string_view::npos; at = text.find(search, from)) {
    out.append(text.substr(from, at - from));
    out.append(replacement);
    // The scan goes on behind the match, so inserted text is not searched again: "aa" replaced by
    // "a" in "aaa" gives "aa".
    from = at + search.size();
  }
  out.append(text.substr(from));
  return out;
}

std::string percentEncode(std::string_view value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because a negative char would index outside `hex`. The UTF-8 bytes C3 A9 become
  // "%C3%A9".
  for (unsigned char c : value) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string voiceAddress(std::string_view address, std::string_view userId) {
  if (!rt::isAbsoluteHttpUrl(address)) return {};
  std::string url(address);
  // A fragment stays at the end, after the query.
  std::string fragment;
  // Text after '#' belongs to the fragment, which is not sent to the server, so the user id has to
  // go in front of it.
  if (size_t hash = url.find('#'); hash != std::string::npos) {
    fragment = url.substr(hash);
    url.erase(hash);
  }
  // "/v" takes '?', "/v?a=1" takes '&', and "/v?" or "/v?a=1&" needs nothing, which '\0' stands
  // for.
  char joiner = url.find('?') == std::string::npos ? '?' : (url.back() == '?' || url.back() == '&' ? '\0' : '&');
  if (joiner) url += joiner;
  url += "id_usuario=" + percentEncode(userId);
  return url + fragment;
}

MainStay::MainStay(Shell& shell) : Stay(shell) {
  rt::Clip& tl = shell_.timeline();
  shell_.targetMenu = "main";
  // Rest frames come first; the flag tests below then move single clips to frame 2.
  for (const char* name : {"btn_unidad", "url_voz_mc", "popMensajePlataforma_mc"}) {
    if (auto* c = instance<rt::Clip>(tl, name)) c->gotoAndStop(1);
  }
  if (platform::flagIsSet(shell_.v_vozAPK)) {
    if (auto* voz = instance<rt::Clip>(tl, "url_voz_mc")) voz->gotoAndStop(2);
  }
  if (platform::flagIsSet(shell_.v_mensajeAPK)) {
    std::string text = strReplace(shell_.v_contenido_mensajeAPK, "<![CDATA[", "");
    text = strReplace(text, "]]>", "");
    // Stored back without the CDATA marks, so a later visit starts from the plain text.
    shell_.v_contenido_mensajeAPK = text;
    shell_.respuesta_plataforma = text;
    if (auto* box = instance<rt::Clip>(tl, "popMensajePlataforma_mc")) box->gotoAndStop(2);
  } else {
    // The login screen writes this member too; a text from a refused attempt would otherwise
    // remain.
    shell_.respuesta_plataforma.clear();
  }
  onClick("bt_exit", "showPopup", [&tl] {
    if (auto* salir = instance<rt::Clip>(tl, "popupSalir")) salir->gotoAndStop(2);
  });
  if (auto* nombre = instance<rt::TextField>(tl, "nombre_txt")) nombre->setText("Hi " + shell_.nombreApellidoAPK + "!");
  if (auto* colegio = instance<rt::TextField>(tl, "colegio_txt")) colegio->setText(shell_.colegioAPK);
  onClick("btn_unidad.btn_press", "unidad", [&tl] { tl.gotoAndPlay(1, "unidad2"); });
  tl.stop();
}

void MainStay::goURLVOZ() {
  std::string url = voiceAddress(shell_.v_voz_urlAPK, shell_.v_id_usuario);
  rt::Stage* stage = shell_.timeline().stage();
  if (url.empty() || !stage || !stage->urlOpener().open(url)) showPopup(kPopupReintento);
}

}  // namespace shell
