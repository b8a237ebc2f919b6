#pragma once
// The unit menu (scene `unidad2`, frames 465..564): rebuilt from the
// platform on every entry, frame by frame. The stay owns the lessons query,
// the posttest query and the session close, so an outcome of a call made
// on an earlier stay on the menu never reaches the board or the context.

#include <memory>

#include "platform/soap_call.h"
#include "runtime/content/content_registry.h"
#include "shell/shell.h"

namespace shell {

inline constexpr rt::Frame kFramePosttest = 479;
inline constexpr rt::Frame kFrameFirstLesson = 489;
inline constexpr rt::Frame kFrameFirstEvaluation = 509;
inline constexpr rt::Frame kFrameBoardStep = 5;
inline constexpr rt::Frame kFrameMenuEnd = 564;
inline constexpr int kLecciones = 4;

class MenuStay : public Stay {
 public:
  // The entry of frame 465: resets the board and sends the lessons query.
  explicit MenuStay(Shell& shell);
  ~MenuStay() override;

  // The shell's timeline entered frame `frame` of the menu scene (466..564).
  void onFrame(rt::Frame frame);

  // The retry countdown's end: the lessons query goes out again.
  void retryQuery() override;
  // Frame 6's close: `cerrarSesion` on the menu's close pair.
  void closeSession() override;

  // Clicks of the module buttons (lesson and evaluation 1..4, the posttest).
  void pulsadoLeccion(int n);
  void pulsadoEvaluacion(int n);
  void pulsadoPosttest();

 private:
  void obtieneDatosModuloLecciones();
  void obtieneDatosModuloPosttestAPP();
  void completeHandlerDatosModuloLecciones(const platform::SoapOutcome& outcome);
  void completeHandlerDatosModuloPosttest(const platform::SoapOutcome& outcome);
  void completeHandlerCierreSesion(const platform::SoapOutcome& outcome);
  void asignaDatosModulos();
  void marcaLeccion(int n);
  void estadoBotonLeccion(int n);
  void estadoBotonEvaluacion(int n);
  void aplicaPosttest();
  void finMano();
  // The busy clip: loading (frame 1) or at rest (frame 2).
  void busy(bool loading);
  // A failed query: the busy clip rests and the pop-up shows `frame`.
  void fail(rt::Frame frame);
  // Sends the shell to the loading screen with `ruta` to load.
  void abreContenido(const std::string& ruta);

  std::unique_ptr<platform::SoapCall> closeCall_;
  std::unique_ptr<platform::SoapCall> lessonsCall_;
  std::unique_ptr<platform::SoapCall> posttestCall_;
};

// Registers the behaviours of the menu's clips (module buttons, page marks,
// the hand and the busy clip) and declares the menu's instances with the
// shell's entry. Call after the shell's entry is registered.
void registerMenuBehaviours(rt::BehaviourRegistry& registry);

}  // namespace shell
