#pragma once
// The unit menu's board rules as pure functions: reading reply values as
// flags, the done-steps list of a lesson with its count and marks, and the
// state rules of lessons, evaluations and the posttest.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/clip.h"

namespace shell {

// A value of a platform reply: its text, or nullopt when the parent has no
// child at that position.
using Valor = std::optional<std::string>;

// Module button states: the button's frame.
inline constexpr rt::Frame kEstadoNoDisponible = 1;
inline constexpr rt::Frame kEstadoEnEspera = 2;
inline constexpr rt::Frame kEstadoDisponible = 3;
inline constexpr rt::Frame kEstadoAprobado = 4;
inline constexpr rt::Frame kEstadoCerradoReprobado = 5;
inline constexpr rt::Frame kEstadoCerradoAprobado = 6;

// Pages of a lesson, and the done count from which a lesson no longer counts
// as begun.
inline constexpr int kPaginasLeccion = 8;
inline constexpr int kTotalApruebaPasosLecciones = 8;

// A decimal number with white space around it ignored ("3", " 1.0 ", "-0",
// "2e0"); nullopt for an empty text or one that is no number.
std::optional<double> readNumber(std::string_view text);

enum class Flag { Zero, One, Neither };
// 1 or 0 as a decimal number; an empty text is 0; absent or no number is
// neither.
Flag readFlag(const Valor& value);

// The done-steps list of a module's position-9 value: its text, "0" when
// absent.
std::string validaPasosModulos(const Valor& pasos);
// Items of the list split at every comma, counted with empty, blank and
// repeated ones; 0 for an absent list or exactly "0".
int sacaTotalPasos(const Valor& pasos);
// The items of a done-steps list; an absent list has none.
std::vector<std::string> itemsPasos(const Valor& pasos);
// True when some item, read as a number, equals `value`.
bool findInArray(int value, const std::vector<std::string>& list);
// Which page marks of a lesson are done: entry k-1 for page k.
std::array<bool, kPaginasLeccion> paginasHechas(const Valor& pasos);

// The state columns of one table row (all absent for an empty row).
struct EstadoFila {
  Valor cursar_modulo;
  Valor modulo_cursado;
  Valor modulo_aprobado;
};

// Lesson rule: the first line that holds, from open-and-approved down to
// not available; `unidadLibre` makes the unit sequential only when it is 0.
rt::Frame estadoLeccion(const EstadoFila& leccion, int totalPasos, const Valor& unidadLibre,
                        int umbral = kTotalApruebaPasosLecciones);
// Evaluation rule: like the lesson rule, but an open evaluation is ready when
// its lesson is approved.
rt::Frame estadoEvaluacion(const EstadoFila& evaluacion, const Valor& leccionAprobada, const Valor& unidadLibre);

enum class Mano { Fin, Anima };
struct EstadoPosttest {
  rt::Frame boton = kEstadoNoDisponible;
  Mano mano = Mano::Fin;  // Anima: the hand plays from its frame 2
};
// Posttest rule for one posttest module of the posttest reply; nullopt when
// the button and the hand stay as they are (open, not unlocked, and the
// reply's `unidad_libre` neither 0 nor 1).
std::optional<EstadoPosttest> reglaPosttest(const Valor& apruebaPostTest, const Valor& unidadLibre,
                                            const EstadoFila& modulo);

}  // namespace shell
