/*
 * Turns the text values of a platform reply into button frames. The state rules read their columns
 * through readFlag, which sorts a value into one, zero or neither, and test the results from top
 * to bottom, so the first match decides and the order of the lines matters. The step count and the
 * page marks both rest on the comma split of itemsPasos. Nothing here keeps state between calls.
 */
#include "shell/board.h"


#include "platform/soap_reply.h"

namespace shell {

namespace {

// The result is a view into the caller's text and must not outlive it.
std::string_view trimBlanks(std::string_view t) {
  constexpr std::string_view kBlanks = " \t\r\n\f\v";
  size_t first = t.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return t.substr(first, t.find_last_not_of(kBlanks) - first + 1);
}

bool isOne(const Valor& v) { return readFlag(v) == Flag::One; }
bool isZero(const Valor& v) { return readFlag(v) == Flag::Zero; }

}  // namespace

std::optional<double> readNumber(std::string_view text) { return platform::readDecimal(text); }

Flag readFlag(const Valor& value) {
  if (!value) return Flag::Neither;
  // This test must come before the number: readNumber gives nullopt for an empty text, which would
  // end as Neither.
  if (trimBlanks(*value).empty()) return Flag::Zero;
  std::optional<double> n = readNumber(*value);
  if (n && *n == 1.0) return Flag::One;
  if (n && *n == 0.0) return Flag::Zero;
  return Flag::Neither;
}

std::string validaPasosModulos(const Valor& pasos) { return pasos ? *pasos : std::string("0"); }

std::vector<std::string> itemsPasos(const Valor& pasos) {
  std::vector<std::string> items;
  if (!pasos) return items;
  size_t from = 0;
  for (size_t comma = pasos->find(','); comma != std::string::npos; comma = pasos->find(',', from)) {
    items.push_back(pasos->substr(from, comma - from));
    from = comma + 1;
  }
  // What follows the last comma is an item even when it is empty, so "1,2," gives three items and
  // an empty text gives one.
  items.push_back(pasos->substr(from));
  return items;
}

int sacaTotalPasos(const Valor& pasos) {
  // Only the exact text "0" counts as none; " 0" is split like any list and counts as 1.
  if (!pasos || *pasos == "0") return 0;
  return static_cast<int>(itemsPasos(pasos).size());
}

bool findInArray(int value, const std::vector<std::string>& list) {
  for (const std::string& item : list) {
    std::optional<double> n = readNumber(item);
    if (n && *n == static_cast<double>(value)) return true;
  }
  return false;
}

std::array<bool, kPaginasLeccion> paginasHechas(const Valor& pasos) {
  std::vector<std::string> items = itemsPasos(pasos);
  std::array<bool, kPaginasLeccion> done{};
  // Marks go by value, not by count: "1,1,3" marks pages 1 and 3, while sacaTotalPasos counts 3
  // items.
  for (int k = 1; k <= kPaginasLeccion; ++k) done[static_cast<size_t>(k - 1)] = findInArray(k, items);
  return done;
}

// The closing lines that lessons and evaluations share.
static rt::Frame estadoCerrado(const EstadoFila& fila) {
  // An absent modulo_aprobado is neither one nor zero, so a row with modulo_cursado 1 passes this
  // line and ends as kEstadoCerradoAprobado.
  if (isOne(fila.modulo_cursado) && isZero(fila.modulo_aprobado)) return kEstadoCerradoReprobado;
  if (isOne(fila.modulo_cursado)) return kEstadoCerradoAprobado;
  return kEstadoNoDisponible;
}

rt::Frame estadoLeccion(const EstadoFila& leccion, int totalPasos, const Valor& unidadLibre, int umbral) {
  bool abierta = isOne(leccion.cursar_modulo);
  if (abierta && isOne(leccion.modulo_aprobado)) return kEstadoAprobado;
  // A begun lesson stays open even in a sequential unit. With umbral 8 and unidadLibre 0, a count
  // of 3 gives kEstadoDisponible, while 0 or 8 falls to the next line and gives kEstadoEnEspera.
  if (abierta && totalPasos >= 1 && totalPasos < umbral) return kEstadoDisponible;
  if (abierta && isZero(unidadLibre)) return kEstadoEnEspera;
  if (abierta) return kEstadoDisponible;
  return estadoCerrado(leccion);
}

rt::Frame estadoEvaluacion(const EstadoFila& evaluacion, const Valor& leccionAprobada, const Valor& unidadLibre) {
  bool abierta = isOne(evaluacion.cursar_modulo);
  if (abierta && isOne(evaluacion.modulo_aprobado)) return kEstadoAprobado;
  if (abierta && isOne(leccionAprobada)) return kEstadoDisponible;
  if (abierta && isZero(unidadLibre)) return kEstadoEnEspera;
  if (abierta) return kEstadoDisponible;
  return estadoCerrado(evaluacion);
}

std::optional<EstadoPosttest> reglaPosttest(const Valor& apruebaPostTest, const Valor& unidadLibre,
                                            const EstadoFila& modulo) {
  bool abierto = isOne(modulo.cursar_modulo);
  if (isOne(apruebaPostTest)) {
    if (abierto && isOne(modulo.modulo_aprobado)) return EstadoPosttest{kEstadoAprobado, Mano::Fin};
    // The one case that sets the hand in motion: unlocked, open and not yet approved.
    if (abierto) return EstadoPosttest{kEstadoDisponible, Mano::Anima};
    if (isOne(modulo.modulo_cursado) && isZero(modulo.modulo_aprobado))
      return EstadoPosttest{kEstadoCerradoReprobado, Mano::Fin};
    if (isOne(modulo.modulo_cursado)) return EstadoPosttest{kEstadoCerradoAprobado, Mano::Fin};
    return EstadoPosttest{kEstadoNoDisponible, Mano::Fin};
  }
  if (abierto && isZero(unidadLibre)) return EstadoPosttest{kEstadoEnEspera, Mano::Fin};
  if (abierto && isOne(unidadLibre)) return EstadoPosttest{kEstadoDisponible, Mano::Fin};
  if (abierto) return std::nullopt;
  return EstadoPosttest{kEstadoNoDisponible, Mano::Fin};
}

}  // namespace shell
