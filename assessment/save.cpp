// The save of a run: the evaluation record (registraEvaluacion), then the
// time report (registraTiempo), the failure rule with the run's own
// reintentos and the save pop-up.

#include "assessment/evaluacion.h"

#include "lesson/frame/step_report.h"
#include "runtime/base/log.h"
#include "shell/app_services.h"
#include "shell/shell.h"

namespace assessment {

platform::SoapParams registraEvaluacionParams(const RegistroEvaluacion& r) {
  using platform::xmlValue;
  platform::XmlElement usuario{"datos_usuario", {}, {},
                               {xmlValue("usuario_id", r.usuario_id), xmlValue("curso", r.curso),
                                xmlValue("id_unidad", r.id_unidad), xmlValue("id_modulo", r.id_modulo),
                                xmlValue("id_unidad_modulo", r.id_unidad_modulo), xmlValue("fecha_ini", r.fecha_ini),
                                xmlValue("hora_ini", r.hora_ini)}};
  platform::XmlElement lista{"preguntas",
                             {{"total_preguntas", std::to_string(r.correctas + r.incorrectas)},
                              {"total_respuestas_correctas", std::to_string(r.correctas)},
                              {"total_respuestas_incorrectas", std::to_string(r.incorrectas)},
                              {"tiempo_total", r.tiempo_total}},
                             {},
                             {}};
  for (const PreguntaResultado& p : r.preguntas) {
    lista.children.push_back({"pregunta", {}, {},
                              {xmlValue("id_pregunta", std::to_string(p.v_id_pregunta)),
                               xmlValue("titulo_pregunta", p.v_titulo_pregunta),
                               xmlValue("respuesta_plataforma", p.v_respuesta_plataforma),
                               xmlValue("respuesta_usuario", p.v_respuesta_usuario),
                               xmlValue("valor_respuesta", p.v_valor_respuesta)}});
  }
  return {platform::XmlElement{"datos", {}, {}, {std::move(usuario), std::move(lista)}}};
}

RegistroEvaluacion EvaluacionSesion::registro() const {
  RegistroEvaluacion r;
  r.usuario_id = idUsuarioAppEval;
  r.curso = v_cursoAppEval;
  r.id_unidad = v_id_unidadAppEval;
  r.id_modulo = v_id_moduloAppEval;
  r.id_unidad_modulo = v_id_unidad_moduloAppEval;
  r.fecha_ini = v_fecha_iniApp;
  r.hora_ini = v_hora_iniApp;
  r.correctas = v_respuestas_correctas;
  r.incorrectas = v_respuestas_incorrectas;
  r.tiempo_total = v_cronometro;
  r.preguntas = preguntas;
  return r;
}

void EvaluacionSesion::cuadroGuardar() {
  v_total_respuestas_correctas = v_respuestas_correctas;
  v_total_respuestas_incorrectas = v_respuestas_incorrectas;
  reintentos = 1;
  saveEvaluacion();
  root_.stop();
  Tfin = lesson::wholeSeconds(clockMillis());
  Ttotal = lesson::ttotalText(Tini, Tfin);
  paso = lesson::StepReport{}.paso;  // "1" (assigning the literal trips a false GCC 12 -Wrestrict)
  nombrepaso = std::string(row_.nombrepaso);
  loaderGrabarAvance_ = app_ && app_->http ? std::make_unique<platform::SoapCall>(*app_->http) : nullptr;
}

void EvaluacionSesion::saveEvaluacion() {
  // A fresh call per send; the one before has made its last report by now.
  loaderSaveEval_ = app_ && app_->http ? std::make_unique<platform::SoapCall>(*app_->http) : nullptr;
  // A start that cannot be made leaves the run on the save frame, where the
  // leave button stays the way on.
  if (!loaderSaveEval_) return;
  rt::ScopeId scope = scope_;
  rt::SendStart start = loaderSaveEval_->send(
      urlJoxSoap, kRegistraEvaluacion, registraEvaluacionParams(registro()),
      [this, scope](const platform::SoapOutcome& outcome) {
        if (scope != 0 && !rt::scopeAlive(scope)) return;
        if (outcome.kind == platform::SoapOutcome::Kind::TransferFailure) {
          ioErrorHandler();
        } else {
          completeHandlerSaveEvalUrl(outcome);
        }
      });
  if (start == rt::SendStart::Refused) rt::debugLine("saveEvaluacion", "refused: " + urlJoxSoap);
}

void EvaluacionSesion::completeHandlerSaveEvalUrl(const platform::SoapOutcome& outcome) {
  // Readable: the body parses and its root's first child has a child. Nothing of it is used.
  if (outcome.kind != platform::SoapOutcome::Kind::Reply) {
    showPopup(kPopupErrorFinal);
    return;
  }
  guardarAvance();
}

void EvaluacionSesion::guardarAvance() {
  if (!loaderGrabarAvance_) return;
  lesson::StepReport report{idUsuarioAppEval, v_cursoAppEval, v_id_moduloAppEval, v_id_unidadAppEval,
                            paso, nombrepaso, Ttotal};
  rt::ScopeId scope = scope_;
  rt::SendStart start = loaderGrabarAvance_->send(
      urlJoxSoap, lesson::kRegistraTiempo, lesson::registraTiempoParams(report),
      [this, scope](const platform::SoapOutcome& outcome) {
        if (scope != 0 && !rt::scopeAlive(scope)) return;
        if (outcome.kind == platform::SoapOutcome::Kind::TransferFailure) {
          ioErrorHandler();
        } else {
          completeHandlerGrabarAvance(outcome);
        }
      });
  if (start == rt::SendStart::Refused) rt::debugLine("guardarAvance", "refused: " + urlJoxSoap);
}

void EvaluacionSesion::completeHandlerGrabarAvance(const platform::SoapOutcome& outcome) {
  if (outcome.kind != platform::SoapOutcome::Kind::Reply) {
    showPopup(kPopupErrorFinal);
    return;
  }
  root_.play();
}

void EvaluacionSesion::ioErrorHandler() {
  // The first three failures of the run offer a retry; the fourth and later give up.
  showPopup(reintentos > 3 ? kPopupErrorFinal : kPopupReintento);
  ++reintentos;
}

void EvaluacionSesion::showPopup(rt::Frame frame) {
  if (auto* pop = shell::instance<rt::Clip>(root_, "popMensajes")) pop->gotoAndStop(frame);
}

void EvaluacionSesion::closePopup() { showPopup(kPopupCerrado); }

}  // namespace assessment
