#pragma once
// An assessment run: the behaviour of the root timeline of an evaluation or
// the posttest. It carries the run as one state record (EvaluacionSesion):
// the start frame copies the shell's context and starts the stopwatch, the
// data frame loads the question data, the question step (or evaluacion1's
// all-at-once judge) fills the 14 result records, the save frame sends
// registraEvaluacion then registraTiempo (with retries counted by its own
// reintentos), and the summary and the two review pages lead to the exit
// frame, which hands back to the shell with exitMovie.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/assessments.h"
#include "platform/soap_call.h"
#include "runtime/content/content_registry.h"
#include "runtime/base/services.h"

namespace assessment {

inline constexpr const char* kRegistraEvaluacion = "registraEvaluacion";
inline constexpr const char* kCorrecta = "Correcta";
inline constexpr const char* kIncorrecta = "Incorrecta";
inline constexpr const char* kBotonText = "Check your answers";

// Frames of the save pop-up popMensajes.
inline constexpr rt::Frame kPopupCerrado = 1;
inline constexpr rt::Frame kPopupReintento = 4;
inline constexpr rt::Frame kPopupErrorFinal = 5;
// The countdown's frame that sends the record again.
inline constexpr rt::Frame kCuentaFinal = 330;
// Review icon frames.
inline constexpr rt::Frame kIconoBien = 2;
inline constexpr rt::Frame kIconoMal = 3;

// Classes of the clips the content file places.
inline constexpr const char* kClaseTitulo = "titutl_30";
inline constexpr const char* kClaseBien = "respuestaBien_mc_33";
inline constexpr const char* kClaseMal1 = "respuestaMal1_mc_35";
inline constexpr const char* kClaseMal2 = "respuestaMal2_mc_36";
inline constexpr const char* kClaseMal3 = "respuestaMal3_mc_31";
inline constexpr const char* kClaseContinuar = "S_44";
inline constexpr const char* kClaseSiguiente = "next14_46";
inline constexpr const char* kClaseAnterior = "backFrame_49";
inline constexpr const char* kClasePopup = "popMensajesEval_mc";
inline constexpr const char* kClaseReintento = "btnReintentoEval_mc";
inline constexpr const char* kClaseCuenta = "animacionReintentosEval_mc";
inline constexpr const char* kClaseIcono = "iconoRevision_mc";
inline constexpr const char* kClaseSonido = "sonidoBoton_mc";
inline constexpr const char* kClaseIntru = "intru_mc";
inline constexpr const char* kClaseVacio = "mensajeVacio_mc";
inline constexpr const char* kClaseCheck = "check_mc";

// Stopwatch text of e milliseconds: hours (e mod 60 h), minutes and seconds,
// two digits each, truncated ("00:59:59" at 3,599,999 ms).
std::string cronometroText(std::uint32_t elapsedMs);
// "05-03-2026" and "21:05:03".
std::string fechaText(const rt::DateTime& when);
std::string horaText(const rt::DateTime& when);
// Review row number: "01" .. "14".
std::string dosDigitos(int n);

// One question's result record.
struct PreguntaResultado {
  int v_id_pregunta = 0;  // 0: never entered
  std::string v_titulo_pregunta;
  std::string v_respuesta_plataforma;
  std::string v_respuesta_usuario;
  std::string v_valor_respuesta;
};

// What registraEvaluacion sends.
struct RegistroEvaluacion {
  std::string usuario_id, curso, id_unidad, id_modulo, id_unidad_modulo, fecha_ini, hora_ini;
  int correctas = 0, incorrectas = 0;
  std::string tiempo_total;
  std::array<PreguntaResultado, content::kPreguntas> preguntas;
};

// The single parameter `datos` with datos_usuario and preguntas as markup.
platform::SoapParams registraEvaluacionParams(const RegistroEvaluacion& registro);

// The accepted forms (formasRespuesta) of typed question n (1..14): the
// four-form rule on each written variant, then the extra forms.
std::vector<std::string> formasPregunta(const content::AssessmentRow& row, int n);
// coincideRespuesta of the typed text against those forms.
bool aceptaPregunta(const content::AssessmentRow& row, int n, const std::string& texto);

class EvaluacionSesion : public rt::Behaviour {
 public:
  EvaluacionSesion(rt::Clip& root, const content::AssessmentRow& row, const rt::BindContext& context);
  ~EvaluacionSesion() override;

  const content::AssessmentRow& row() const { return row_; }
  rt::Clip& root() { return root_; }

  // Frames of the run.
  void cuadroInicio();
  void onFrame();
  void cuadroDatos();
  void entradaPregunta(int n);
  void muestraPregunta(int n);
  void cuadroBien(int n);
  void cuadroSalto(int n);
  void cuadroMal(int n);
  void cuadroGuardar();
  void cuadroResumen();
  void paginaRevision(int pagina);
  void cuadroReanudar();
  void cuadroSalida();

  // Handlers.
  void unloader();
  void tituloPresionado();
  void presionadoCorrecta();
  void presionadoIncorrecta(int k);
  void respuestaEscrita(int n);  // respuestaUno .. respuestaCatorce
  void respuestaEval();          // evaluacion1's judge
  void cuadroRecuento();         // evaluacion1's tally
  void botonContinuar();
  void botonSiguiente();
  void botonAnterior();

  // The save.
  void saveEvaluacion();
  void guardarAvance();
  void completeHandlerSaveEvalUrl(const platform::SoapOutcome& outcome);
  void completeHandlerGrabarAvance(const platform::SoapOutcome& outcome);
  void ioErrorHandler();
  void closePopup();
  RegistroEvaluacion registro() const;
  // The leave button was pressed: the run sends nothing more.
  bool dejada() const { return dejada_; }

  // --- EvaluacionSesion: platform context, copied at the start frame.
  std::string urlJoxSoap;
  std::string idUsuarioAppEval;
  std::string v_cursoAppEval;
  std::string v_id_unidadAppEval;
  std::string v_id_moduloAppEval;
  std::string v_id_unidad_moduloAppEval;
  // Time.
  std::string v_fecha_iniApp;
  std::string v_hora_iniApp;
  std::uint64_t lastTime = 0;
  std::string v_cronometro = "00:00:00";
  std::int64_t Tini = 0;
  // Questions.
  int v_respuestas_correctas = 0;
  int v_respuestas_incorrectas = 0;
  std::vector<std::string> etiquetasBien;
  std::vector<std::string> etiquetasMal;
  std::string nextBien;
  std::string nextMal;
  int idx = 0;
  std::vector<std::string> respuestaUsuario;
  std::array<std::vector<std::string>, content::kPreguntas> respuestas;
  std::array<std::string, content::kPreguntas> titulos;
  std::array<PreguntaResultado, content::kPreguntas> preguntas;  // record N at N-1
  // Typed flows: the text copies texto1a.. and evaluacion1's verdicts respuesta1..
  std::array<std::string, content::kPreguntas> textos;
  std::array<std::string, content::kPreguntas> veredictos;
  // Save, summary and time report.
  int v_total_respuestas_correctas = 0;
  int v_total_respuestas_incorrectas = 0;
  std::uint32_t reintentos = 1;
  std::int64_t Tfin = 0;
  std::string Ttotal;
  std::string paso;
  std::string nombrepaso;
  int accion = 0;


 private:
  std::uint64_t clockMillis() const;
  void sonido();
  void setText(std::string_view path, const std::string& text);
  void wire(std::string_view path, std::string key, std::function<void()> fn);
  void showPopup(rt::Frame frame);
  void decide(int n, bool right);

  rt::Clip& root_;
  const content::AssessmentRow& row_;
  rt::Clock* clock_;
  rt::AppServices* app_;
  rt::ScopeId scope_;
  // The record's call: a fresh one per send (the previous one is kept until
  // it has reported, then replaced).
  std::unique_ptr<platform::SoapCall> loaderSaveEval_;
  // loaderGrabarAvance: one call for every send of the time report.
  std::unique_ptr<platform::SoapCall> loaderGrabarAvance_;
  bool dejada_ = false;
};

// The run behind any object of an assessment's display: the nearest
// ancestor clip that carries one.
EvaluacionSesion* sesionOf(rt::DisplayObject& object);

// What the run addresses in the file of `row`.
std::vector<rt::Addressed> evaluacionNeeds(const content::AssessmentRow& row);

// Binds the run to the root class of each assessment file, with the
// answer, summary and review buttons, the title clip and the save pop-up.
void registerAssessments(rt::BehaviourRegistry& registry);

}  // namespace assessment
