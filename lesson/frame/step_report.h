#pragma once
// The step report that every lesson page sends on its cuadroReporte:
// `registraTiempo` with the seconds spent on the page, and the reading of its
// reply, the lesson's new done-steps list.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/soap_envelope.h"
#include "platform/soap_reply.h"

namespace lesson {

inline constexpr const char* kRegistraTiempo = "registraTiempo";
// The step every lesson page reports.
inline constexpr const char* kPaso = "1";

// The app clock's milliseconds as whole seconds, halves upward (10499 -> 10, 10500 -> 11).
std::int64_t wholeSeconds(std::uint64_t millis);

// Ttotal = Tfin - Tini as the report writes it: decimal digits, no sign; a
// clock that went back reads 0.
std::string ttotalText(std::int64_t tini, std::int64_t tfin);

struct StepReport {
  std::string usuario_id;   // the shell's idUsuarioApp
  std::string curso;        // v_cursoApp
  std::string id_modulo;    // v_id_moduloApp
  std::string id_unidad;    // v_id_unidadApp
  std::string paso = kPaso;
  std::string nombre_paso;  // the page digit
  std::string Ttotal;
};

// The seven parameters in the order the platform reads them: id_modulo
// before id_unidad, no id_unidad_modulo.
platform::SoapParams registraTiempoParams(const StepReport& report);

// The new done-steps list of a reply: the text of R[1], "" when R has no
// second child; nothing when the reply lacks R (it is unreadable then).
std::optional<std::string> modulo_pasosOf(const platform::SoapReply& reply);

}  // namespace lesson
