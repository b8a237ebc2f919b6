/*
 * Turns the clock readings and the shell's values into the report's parameters, and its reply into
 * the new done-steps list.
 */
#include "lesson/frame/step_report.h"

namespace lesson {

std::int64_t wholeSeconds(std::uint64_t millis) { return static_cast<std::int64_t>((millis + 500) / 1000); }

std::string ttotalText(std::int64_t tini, std::int64_t tfin) {
  return std::to_string(tfin > tini ? tfin - tini : 0);
}

platform::SoapParams registraTiempoParams(const StepReport& r) {
  using platform::xmlValue;
  return {xmlValue("usuario_id", r.usuario_id), xmlValue("curso", r.curso),
          xmlValue("id_modulo", r.id_modulo),   xmlValue("id_unidad", r.id_unidad),
          xmlValue("paso", r.paso),             xmlValue("nombre_paso", r.nombre_paso),
          xmlValue("Ttotal", r.Ttotal)};
}

std::optional<std::string> modulo_pasosOf(const platform::SoapReply& reply) {
  platform::ReplyCursor r = reply.ret();
  if (!r.walkThrough() || reply.walkFailed()) return std::nullopt;
  // An empty string still counts as a list: the page frame stores it and plays on, whereas nullopt
  // leaves the page held.
  return r.childCount() > 1 ? r.child(1).text() : std::string();
}

}  // namespace lesson
