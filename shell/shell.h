#pragma once
// The shell: the application's root timeline for the whole run. It holds the
// platform session and the module data, and runs one screen at a time: the
// opening sequence, then the login screen (scene `login`, frame 463), the
// main screen (`main`, 464), the unit menu (`unidad2`, 465..564) and the
// loading screen that hosts content (`LOAD`, 565). Each entry to a screen
// starts a new stay; the stay owns that screen's platform calls, so an
// outcome that arrives after its stay has ended is dropped.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/clip.h"
#include "runtime/content/content_registry.h"
#include "runtime/content/content_scope.h"
#include "shell/app_services.h"

namespace shell {

inline constexpr const char* kShellFile = "shell";
inline constexpr const char* kShellClass = "Shell";

inline constexpr rt::Frame kFrameLogin = 463;
inline constexpr rt::Frame kFrameMain = 464;
inline constexpr rt::Frame kFrameMenu = 465;
inline constexpr rt::Frame kFrameLoad = 565;

// Pop-up frames shared by every shell message pop-up.
inline constexpr rt::Frame kPopupHidden = 1;
inline constexpr rt::Frame kPopupFaltanDatos = 3;
inline constexpr rt::Frame kPopupReintento = 4;
inline constexpr rt::Frame kPopupErrorFinal = 5;
inline constexpr rt::Frame kPopupRespuestaPlataforma = 6;

// The module code sent with the login, which is also the posttest's.
inline constexpr const char* kCodigoCurso = "kestrin_u4_pretest4";

class Stay;

class Shell : public rt::Behaviour {
 public:
  Shell(rt::Clip& timeline, rt::AppServices& app);
  ~Shell() override;

  rt::Clip& timeline() { return timeline_; }
  rt::AppServices& app() { return app_; }
  rt::HttpClient& http() { return *app_.http; }

  // The current screen's stay, or nullptr during the opening sequence and
  // once the application quits.
  Stay* stay() const { return stay_.get(); }

  // Quits the application at once: nothing more is sent or shown.
  void quit();
  bool quitting() const { return quitting_; }

  // The counter rule: frame 5 once `reintentos` exceeds 3, else frame 4;
  // then the counter grows by 1.
  rt::Frame countFailure();

  // The content contract, called by content through the display.
  void goMovie(const std::string& id);
  void exitMovie(const std::string& id);
  void avancePaginas(const std::string& id);

  // --- Session: discovery, service address and user (set at sign-in).
  std::string targetMenu;
  std::string urlSoapServerJox;
  std::string urlJoxSoap;
  std::string urlJoxSoapApp;
  std::string v_usuario;
  std::string v_clave;
  std::string v_codigo_curso;
  std::string validaAPK;
  std::string mensajeAPK;
  std::string idUsuarioApp;
  std::string v_id_usuario;
  std::string respuesta_plataforma;
  unsigned reintentos = 1;
  // DatosUsuario.
  std::string nombreApellidoAPK;
  std::string colegioAPK;
  std::string v_mensajeAPK;
  std::string v_contenido_mensajeAPK;
  std::string v_vozAPK;
  std::string v_voz_urlAPK;

  // --- Content context (contextoContenido) and the content path.
  std::string v_cursoApp;
  std::string v_id_unidadApp;
  std::string v_id_moduloApp;
  std::string v_id_unidad_moduloApp;
  std::string v_modulo_pasosLeccionesApp;
  std::string rutaContenido;
  // Page ids that content reported as seen, in order (no screen reads them).
  std::vector<std::string> paginasVistas;

  // Clears the session members as every entry to the login screen does.
  void resetSession();

  // --- Unit menu. Values read from a reply are nullopt when absent. Rows of
  // the lesson and evaluation tables: N-1 for lesson N and evaluation N.
  std::vector<std::string> v_array_modulosLecciones;
  std::vector<std::string> v_array_modulosEvaluaciones;
  int idx1 = 0, idx2 = 1, idx3 = 2, idx4 = 3, idx5 = 4, idx6 = 5, idx7 = 6, idx8 = 7;
  std::string v_moduloPosttest;
  int total_aprueba_pasos_lecciones = 8;
  // The lessons reply held for the build: unit values and one record per module.
  std::optional<std::string> v_cursoAPK;
  std::optional<std::string> v_id_unidadAPK;
  std::optional<std::string> v_unidad_libreAPK;
  std::optional<std::string> v_cursar_unidadAPK;
  std::vector<std::optional<std::string>> v_array_cod_moduloAPK;
  std::vector<std::optional<std::string>> v_array_id_moduloAPK;
  std::vector<std::optional<std::string>> v_array_id_unidad_moduloAPK;
  std::vector<std::optional<std::string>> v_array_cursar_moduloAPK;
  std::vector<std::optional<std::string>> v_array_modulo_cursadoAPK;
  std::vector<std::optional<std::string>> v_array_modulo_aprobadoAPK;
  std::vector<std::string> v_array_modulo_pasosAPK;
  std::vector<int> v_array_totalPasosAPK;
  // Lesson table.
  std::vector<std::optional<std::string>> v_array_cursoLecciones;
  std::vector<std::optional<std::string>> v_array_id_unidadLecciones;
  std::vector<std::optional<std::string>> v_array_id_moduloLecciones;
  std::vector<std::optional<std::string>> v_array_id_unidad_moduloLecciones;
  std::vector<std::optional<std::string>> v_array_cursar_moduloLecciones;
  std::vector<std::optional<std::string>> v_array_modulo_cursadoLecciones;
  std::vector<std::optional<std::string>> v_array_modulo_aprobadoLecciones;
  std::vector<std::optional<std::string>> v_array_modulo_pasosLecciones;
  std::vector<std::optional<int>> v_array_totalPasosModuloLecciones;
  // Evaluation table.
  std::vector<std::optional<std::string>> v_array_cursoEvaluaciones;
  std::vector<std::optional<std::string>> v_array_id_unidadEvaluaciones;
  std::vector<std::optional<std::string>> v_array_id_moduloEvaluaciones;
  std::vector<std::optional<std::string>> v_array_id_unidad_moduloEvaluaciones;
  std::vector<std::optional<std::string>> v_array_cursar_moduloEvaluaciones;
  std::vector<std::optional<std::string>> v_array_modulo_cursadoEvaluaciones;
  std::vector<std::optional<std::string>> v_array_modulo_aprobadoEvaluaciones;
  // The posttest reply: unit values and the posttest module's state.
  std::optional<std::string> v_cursoAPKPosttest;
  std::optional<std::string> v_id_unidadAPKPosttest;
  std::optional<std::string> v_unidad_libreAPKPosttest;
  std::optional<std::string> v_cursar_unidadAPKPosttest;
  std::optional<std::string> v_aprueba_post_testAPKPosttest;
  std::optional<std::string> v_cursar_moduloApp;
  std::optional<std::string> v_modulo_cursadoApp;
  std::optional<std::string> v_modulo_aprobadoApp;

 private:
  void enterLogin();
  void enterMain();
  void enterMenu();
  void enterLoad();
  // Ends the current stay, then starts a stay of S on the screen just
  // entered; none once the application is quitting.
  template <class S>
  void enter();
  // Ends the current stay at once; it is destroyed once the current step
  // returns, since it may be running the handler that changes screen.
  void leaveStay();

  rt::Clip& timeline_;
  rt::AppServices& app_;
  std::shared_ptr<Stay> stay_;
  bool quitting_ = false;
};

// A stay on one screen. Its destructor ends the stay: its calls are cancelled
// with the pairs it owns, and the handlers it registered are removed from
// the screen's objects (which may stay on the display after it, as they do
// when the application quits).
class Stay {
 public:
  explicit Stay(Shell& shell) : shell_(shell) {}
  virtual ~Stay() = default;
  Shell& shell() { return shell_; }
  // The stay is over: its handlers go from the display and its posted work
  // is dropped at once, even while one of its handlers runs; its calls go
  // with the stay itself.
  void end() { scope_.end(); }

  // The screen's message pop-up shows a frame.
  void showPopup(rt::Frame frame);
  // Hooks of the main screen's and the unit menu's pop-up controls.
  virtual void retryQuery() {}
  virtual void closeSession() {}

 protected:
  // Registers `fn` as the click handler `key` of the shell timeline's
  // instance at `path`, for this stay only: it is removed when the stay
  // ends and does nothing after. Returns the instance, or nullptr.
  rt::DisplayObject* onClick(std::string_view path, std::string key, std::function<void()> fn);
  // Ends with the stay: listeners, and work posted for later.
  rt::LoadScope& scope() { return scope_; }

  Shell& shell_;

 private:
  rt::LoadScope scope_;
};

// The shell behind any object of its display: the root of the object's
// content when that is the shell, else the shell above the content's loader.
Shell* shellOf(rt::DisplayObject& object);

// Typed lookups of the shell timeline's instances.
template <class T>
T* instance(rt::Container& in, std::string_view path) {
  return dynamic_cast<T*>(rt::findPath(in, path));
}

// Registers the shell's behaviour and the behaviours of its clips.
void registerShellBehaviours(rt::BehaviourRegistry& registry);

}  // namespace shell
