/*
 * Answers SOAP 1.1 requests over HTTPS and HTTP on the loopback address, imitating a course
 * platform whose state lives in memory. Two servers share one state object: a request is parsed,
 * recorded and matched against the fault rules, then spoiled by a fault or answered from the data,
 * which the answer may change. One mutex guards data, rules and recorded requests; a second serves
 * only delays and shutdown. Both ports are bound before the threads start, and the destructor
 * joins the threads before the state goes away.
 */
#include "tools/platform-sim/platform_sim.h"

#include <httplib.h>

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "platform/soap_envelope.h"
#include "platform/xml_names.h"
#include "platform/xml_writer.h"

namespace sim {

namespace {

using platform::XmlElement;
using platform::xmlValue;

constexpr const char* kHost = "127.0.0.1";

// A request as a SOAP peer reads it: by namespace and element name.
struct Envelope {
  bool ok = false;
  std::string error;
  std::string operation;
  // A handle into the parsed document, not a copy: the pugi::xml_document passed to readEnvelope
  // must outlive it.
  pugi::xml_node operationNode;
};

using platform::localName;
using platform::namespaceOf;

bool isSoapElement(const pugi::xml_node& n, const char* local) {
  auto ns = namespaceOf(n);
  return ns && *ns == platform::kSoapEnvNamespace && localName(n) == local;
}

// Checks run from the outside in, and the first failure returns with its text in error:
// well-formed XML, no DTD, Envelope root, Body, an operation in the platform namespace, parameters
// in no namespace. Only a request that passes them all gets ok, operation and operationNode.
Envelope readEnvelope(pugi::xml_document& doc, const std::string& body) {
  Envelope e;
  // pugixml drops a DOCTYPE silently by default; parse_doctype keeps it as a node, so that the
  // check below can find and refuse it.
  pugi::xml_parse_result parsed =
      doc.load_buffer(body.data(), body.size(), pugi::parse_default | pugi::parse_doctype);
  if (!parsed) {
    e.error = std::string("XML error: ") + parsed.description();
    return e;
  }
  if (doc.find_child([](pugi::xml_node n) { return n.type() == pugi::node_doctype; })) {
    e.error = "DTD not allowed in a SOAP message";
    return e;
  }
  pugi::xml_node root = doc.document_element();
  if (!isSoapElement(root, "Envelope")) {
    e.error = "not a SOAP 1.1 Envelope";
    return e;
  }
  pugi::xml_node bodyNode;
  // Only Header elements may come before Body. The walk ends at the first Body, so whatever
  // follows it is not looked at; nodes other than elements are skipped.
  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    if (isSoapElement(c, "Body")) {
      bodyNode = c;
      break;
    }
    if (!isSoapElement(c, "Header")) {
      e.error = "unexpected element in Envelope";
      return e;
    }
  }
  if (!bodyNode) {
    e.error = "no SOAP Body";
    return e;
  }
  pugi::xml_node op = bodyNode.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
  auto ns = op ? namespaceOf(op) : std::nullopt;
  if (!op || !ns || *ns != platform::kPlatformNamespace) {
    e.error = "no operation in urn:wssJox";
    return e;
  }
  for (pugi::xml_node p : op.children()) {
    if (p.type() != pugi::node_element) continue;
    auto pns = namespaceOf(p);
    // No result and a non-empty namespace are both refused: ns1:usuario fails, while a plain
    // usuario with no default namespace in force passes.
    if (!pns || !pns->empty()) {
      e.error = "parameter in a namespace";
      return e;
    }
  }
  e.ok = true;
  e.operation = std::string(localName(op));
  e.operationNode = op;
  return e;
}

std::string trimmed(std::string_view s) { return platform::cleanXmlValue(s); }

// A missing child gives pugixml's null node, whose value is "", so an absent parameter reads the
// same as an empty one.
std::string param(const pugi::xml_node& op, const char* name) {
  return trimmed(op.child(name).child_value());
}

std::string withDeclaration(const XmlElement& root) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + platform::writeXml(root);
}

XmlElement replyEnvelope() {
  XmlElement env;
  env.name = "SOAP-ENV:Envelope";
  env.attributes = {{"xmlns:SOAP-ENV", std::string(platform::kSoapEnvNamespace)},
                    {"xmlns:ns1", std::string(platform::kPlatformNamespace)},
                    {"xmlns:xsd", std::string(platform::kXsdNamespace)},
                    {"xmlns:xsi", std::string(platform::kXsiNamespace)},
                    {"xmlns:SOAP-ENC", std::string(platform::kSoapEncNamespace)},
                    {"SOAP-ENV:encodingStyle", std::string(platform::kSoapEncNamespace)}};
  return env;
}

// The root of ret is renamed to "return" whatever name the caller gave it, so the result of list()
// can be passed straight in; nested elements keep their names.
std::string responseBody(const std::string& operation, XmlElement ret, bool withHeader = false) {
  XmlElement response;
  response.name = "ns1:" + operation + "Response";
  ret.name = "return";
  response.children.push_back(std::move(ret));
  XmlElement body{"SOAP-ENV:Body", {}, {}, {}};
  body.children.push_back(std::move(response));
  XmlElement env = replyEnvelope();
  if (withHeader) env.children.push_back(XmlElement{"SOAP-ENV:Header", {}, {}, {}});
  env.children.push_back(std::move(body));
  return withDeclaration(env);
}

std::string faultBody(const std::string& code, const std::string& text) {
  XmlElement fault{"SOAP-ENV:Fault", {}, {}, {}};
  fault.children.push_back(xmlValue("faultcode", code));
  fault.children.push_back(xmlValue("faultstring", text));
  XmlElement body{"SOAP-ENV:Body", {}, {}, {}};
  body.children.push_back(std::move(fault));
  XmlElement env = replyEnvelope();
  env.children.push_back(std::move(body));
  return withDeclaration(env);
}

XmlElement list(std::vector<XmlElement> children) {
  XmlElement e;
  e.name = "item";
  e.children = std::move(children);
  return e;
}

std::string flagText(bool b) { return b ? "1" : "0"; }

// The set keeps the list sorted and free of duplicates: {1, 2, 5} gives "1,2,5". No steps give
// "0", which parseSteps reads back as the empty set because it drops numbers below 1.
std::string joinSteps(const std::set<int>& steps) {
  std::string out;
  for (int s : steps) {
    if (!out.empty()) out += ',';
    out += std::to_string(s);
  }
  return out.empty() ? "0" : out;
}

std::set<int> parseSteps(const std::optional<std::string>& text) {
  std::set<int> steps;
  if (!text) return steps;
  std::stringstream in(*text);
  std::string item;
  while (std::getline(in, item, ',')) {
    int n = std::atoi(item.c_str());
    if (n > 0) steps.insert(n);
  }
  return steps;
}

}  // namespace

// Once the server threads run, data, faults and requests are used only under mutex. It is not
// recursive, so the functions called with it held (takeFault, answer, recordTime,
// recordEvaluation) must not lock it again.
struct PlatformSim::Impl {
  mutable std::mutex mutex;
  SimData data;
  std::vector<FaultRule> faults;
  std::vector<SimRequest> requests;

  std::unique_ptr<httplib::SSLServer> https;
  std::unique_ptr<httplib::Server> http;
  std::thread httpsThread, httpThread;
  int httpsPort = 0, httpPort = 0;

  // Kept apart from mutex so that a delayed request does not block the others while it waits.
  std::mutex stopMutex;
  std::condition_variable stopCv;
  bool stopping = false;

  // A URL set on the user wins. Otherwise only the exact text "http" selects the plain server; any
  // other value gives HTTPS.
  std::string serviceUrlFor(const SimUser& u) const {
    if (u.serviceUrl) return *u.serviceUrl;
    bool secure = u.service != "http";
    return std::string(secure ? "https://" : "http://") + kHost + ":" +
           std::to_string(secure ? httpsPort : httpPort) + kServicePath;
  }

  // Returns a copy of the first rule, in the order added, that has uses left and fits the
  // operation. times counts down: 0 is spent, a negative value never runs out. An empty
  // rule.operation fits every request, even one whose envelope could not be read; a rule that
  // names an operation does not fit those. The caller holds mutex.
  std::optional<FaultRule> takeFault(const std::string& operation) {
    for (FaultRule& r : faults) {
      if (r.times == 0 || (!r.operation.empty() && r.operation != operation)) continue;
      if (r.times > 0) --r.times;
      return r;
    }
    return std::nullopt;
  }

  // Waits, but no longer than until the simulator stops.
  void pause(std::chrono::milliseconds delay) {
    std::unique_lock lock(stopMutex);
    stopCv.wait_for(lock, delay, [&] { return stopping; });
  }

  void handle(const httplib::Request& req, httplib::Response& res, bool discovery);
  XmlElement answer(const std::string& op, const pugi::xml_node& node, bool& known);
  void recordTime(SimUser& u, const pugi::xml_node& op, std::string& steps);
  void recordEvaluation(const pugi::xml_node& op);
};

// Serves both paths; discovery tells which one was hit. The order matters: the request is recorded
// before a fault acts, so requests() also shows the dropped and malformed ones, and faults come
// before the envelope check, so they hit unreadable requests too. mutex is taken in short
// stretches and never held during a delay.
void PlatformSim::Impl::handle(const httplib::Request& req, httplib::Response& res,
                               bool discovery) {
  pugi::xml_document doc;
  Envelope env = readEnvelope(doc, req.body);
  std::optional<FaultRule> fault;
  {
    std::lock_guard lock(mutex);
    SimRequest record{req.target, {}, req.body, env.ok ? env.operation : std::string()};
    for (const auto& [name, value] : req.headers) record.headers.emplace_back(name, value);
    requests.push_back(std::move(record));
    // Taking the fault under the same lock as the record keeps the countdown exact when requests
    // arrive together: a rule with times 1 hits one request only.
    fault = takeFault(env.operation);
  }
  if (fault && fault->fault == Fault::Delay) pause(fault->delay);
  bool withHeader = false;
  if (fault) {
    switch (fault->fault) {
      case Fault::Drop:
        res.set_chunked_content_provider("text/xml", [](std::size_t, httplib::DataSink&) {
          return false;  // the connection closes before the reply is complete
        });
        return;
      case Fault::Status500:
        res.status = 500;
        res.set_content(faultBody("SOAP-ENV:Server", "Internal error"), "text/xml; charset=utf-8");
        return;
      case Fault::SoapFault:
        // The status stays 200, unlike the other faultBody replies, so a client that looks only at
        // the HTTP status misses this fault.
        res.set_content(faultBody("SOAP-ENV:Server", "Operation failed"), "text/xml; charset=utf-8");
        return;
      case Fault::Malformed:
        res.set_content("<html><body><b>Fatal error</body></html>", "text/html");
        return;
      case Fault::Empty:
        res.set_content("", "text/xml");
        return;
      // Closes the session and then lets the request be answered as usual, so a verificaConexion
      // hit by this fault replies "0". Without a usuario_id, or with an unreadable envelope, every
      // user's session is closed.
      case Fault::ExpiredSession: {
        std::lock_guard lock(mutex);
        std::string id = env.ok ? param(env.operationNode, "usuario_id") : std::string();
        for (SimUser& u : data.users) {
          if (id.empty() || u.id == id) u.sessionOpen = false;
        }
        break;
      }
      case Fault::DiscoveryZero:
        if (env.ok && env.operation == "obtieneWSUsuario") {
          res.set_content(responseBody(env.operation, xmlValue("return", "0")),
                          "text/xml; charset=utf-8");
          return;
        }
        break;
      case Fault::Header:
        withHeader = true;
        break;
      case Fault::Delay:
        break;
    }
  }
  if (!env.ok) {
    res.status = 500;
    res.set_content(faultBody("SOAP-ENV:Client", env.error), "text/xml; charset=utf-8");
    return;
  }
  bool forDiscovery = env.operation == "obtieneWSUsuario";
  if (forDiscovery != discovery) {
    res.status = 500;
    res.set_content(faultBody("SOAP-ENV:Server", "Procedure '" + env.operation + "' not present"),
                    "text/xml; charset=utf-8");
    return;
  }
  bool known = true;
  XmlElement ret;
  {
    std::lock_guard lock(mutex);
    ret = answer(env.operation, env.operationNode, known);
  }
  if (!known) {
    res.status = 500;
    res.set_content(faultBody("SOAP-ENV:Server", "Procedure '" + env.operation + "' not present"),
                    "text/xml; charset=utf-8");
    return;
  }
  res.set_content(responseBody(env.operation, std::move(ret), withHeader), "text/xml; charset=utf-8");
}

// Builds the return value for one operation and applies its effects to data; the caller holds
// mutex. known is cleared for an operation not handled here and otherwise left alone, so the
// caller must set it to true first. verificaConexion reports the session state, but the other
// operations do not ask for an open session.
XmlElement PlatformSim::Impl::answer(const std::string& op, const pugi::xml_node& node,
                                     bool& known) {
  if (op == "obtieneWSUsuario") {
    SimUser* u = data.userByName(param(node, "usuario"));
    return xmlValue("return", u ? serviceUrlFor(*u) : "0");
  }
  if (op == "login") {
    SimUser* u = data.userByName(param(node, "usuario"));
    if (u == nullptr || u->password != param(node, "clave")) {
      return list({xmlValue("valida", "0"),
                   xmlValue("mensaje", "Usuario o clave incorrectos, intenta de nuevo.")});
    }
    u->sessionOpen = true;
    return list({xmlValue("valida", "1"), xmlValue("id_usuario", u->id),
                 list({xmlValue("nombre", u->fullName), xmlValue("colegio", u->school),
                       xmlValue("mensaje", flagText(u->showMessage)),
                       xmlValue("contenido_mensaje", u->message),
                       xmlValue("voz", flagText(u->showVoice)),
                       xmlValue("voz_url", u->voiceUrl)})});
  }
  // May be null from here on; the operations below answer for an unknown user with ordinary values
  // instead of a SOAP fault.
  SimUser* u = data.userById(param(node, "usuario_id"));
  if (op == "verificaConexion") return xmlValue("return", flagText(u && u->sessionOpen));
  if (op == "cerrarSesion") {
    // Read before the session is closed, so a second cerrarSesion in a row answers "0".
    bool was = u && u->sessionOpen;
    if (u) u->sessionOpen = false;
    return xmlValue("return", flagText(was));
  }
  if (op == "obtieneDatosModulo") {
    // False for an unknown user too, which is why u->unitOpen below needs no null check of its
    // own. The modules are listed even when the unit is not available; the course name is then
    // empty and cursar_unidad is "0".
    bool available = u && u->unitAvailable;
    std::vector<XmlElement> modules;
    for (const SimModule& m : data.modules) {
      SimProgress p = u ? u->progress[m.code] : SimProgress{};
      std::vector<XmlElement> fields = {
          xmlValue("cod_modulo", m.code),
          xmlValue("id_modulo", m.id),
          xmlValue("id_unidad_modulo", m.unitModuleId),
          xmlValue("tipo_modulo", m.type),
          xmlValue("cursar_modulo", flagText(p.open)),
          xmlValue("modulo_cursado", flagText(p.taken)),
          xmlValue("modulo_puntaje_usuario", std::to_string(p.score)),
          xmlValue("modulo_puntaje_total", std::to_string(p.total)),
          xmlValue("modulo_aprobado", flagText(p.approved))};
      if (p.steps) fields.push_back(xmlValue("modulo_pasos", *p.steps));
      modules.push_back(list(std::move(fields)));
    }
    return list({xmlValue("curso", available ? data.course : ""),
                 xmlValue("id_unidad", data.unitId),
                 xmlValue("unidad_libre", flagText(u && u->unitFree)),
                 xmlValue("cursar_unidad", flagText(available && u->unitOpen)),
                 xmlValue("aprueba_post_test", flagText(u && u->posttestEnabled)),
                 list(std::move(modules))});
  }
  if (op == "registraTiempo") {
    // Stays empty for an unknown user or a module that is not a lesson, and modulo_pasos then goes
    // back empty.
    std::string steps;
    if (u) recordTime(*u, node, steps);
    return list({xmlValue("res", flagText(u != nullptr)), xmlValue("modulo_pasos", steps)});
  }
  if (op == "registraEvaluacion") {
    recordEvaluation(node);
    return xmlValue("return", "1");
  }
  known = false;
  return {};
}

// The report is stored for any module, but only a lesson advances. With stored steps "1,2,3" and
// nombre_paso "4" the set becomes 1 to 4 and steps returns "1,2,3,4". Once all eight pages are in,
// the lesson counts as taken and approved, and the evaluation with the same number opens.
void PlatformSim::Impl::recordTime(SimUser& u, const pugi::xml_node& op, std::string& steps) {
  SimTimeReport t{param(op, "id_modulo"), param(op, "paso"), param(op, "nombre_paso"),
                  param(op, "Ttotal")};
  u.times.push_back(t);
  const SimModule* m = data.moduleById(t.moduleId);
  if (m == nullptr || m->type != "leccion") return;
  SimProgress& p = u.progress[m->code];
  std::set<int> done = parseSteps(p.steps);
  int page = std::atoi(t.stepName.c_str());
  if (page >= 1 && page <= 8) done.insert(page);
  p.steps = joinSteps(done);
  steps = *p.steps;
  if (done.size() >= 8 && !p.taken) {
    // A lesson with every page seen is taken; its evaluation opens.
    p.taken = p.approved = true;
    if (const SimModule* eval = data.module("evaluacion", m->number)) u.progress[eval->code].open = true;
  }
}

// A report for an unknown user is dropped whole. For a known user it is stored even when the
// module is unknown, but then no progress changes. The counts are taken from the attributes of
// preguntas as sent and are not compared with the answers listed.
void PlatformSim::Impl::recordEvaluation(const pugi::xml_node& op) {
  pugi::xml_node datos = op.child("datos");
  pugi::xml_node who = datos.child("datos_usuario");
  pugi::xml_node questions = datos.child("preguntas");
  SimUser* u = data.userById(trimmed(who.child_value("usuario_id")));
  if (u == nullptr) return;
  SimEvaluation e;
  e.moduleId = trimmed(who.child_value("id_modulo"));
  e.startDate = trimmed(who.child_value("fecha_ini"));
  e.startTime = trimmed(who.child_value("hora_ini"));
  e.questions = questions.attribute("total_preguntas").as_int();
  e.right = questions.attribute("total_respuestas_correctas").as_int();
  e.wrong = questions.attribute("total_respuestas_incorrectas").as_int();
  e.elapsed = questions.attribute("tiempo_total").as_string();
  for (pugi::xml_node q : questions.children("pregunta")) {
    e.answers.push_back({q.child_value("id_pregunta"), q.child_value("titulo_pregunta"),
                         q.child_value("respuesta_plataforma"), q.child_value("respuesta_usuario"),
                         q.child_value("valor_respuesta")});
  }
  u->evaluations.push_back(e);
  const SimModule* m = data.moduleById(e.moduleId);
  if (m == nullptr) return;
  SimProgress& p = u->progress[m->code];
  p.taken = true;
  // The latest attempt replaces the earlier score, so a worse second try can also take approved
  // away.
  p.score = e.right;
  p.total = e.questions;
  // Whole numbers avoid rounding: 5 of 8 passes with 50 >= 48, 4 of 8 fails with 40. Without
  // questions the module is not approved.
  p.approved = e.questions > 0 && e.right * 10 >= e.questions * 6;  // 60 % passes
  if (m->type == "evaluacion") {
    // The next lesson opens; after the last evaluation, the posttest.
    if (const SimModule* next = data.module("leccion", m->number + 1)) {
      u->progress[next->code].open = true;
    } else if (m->number == 4) {
      u->posttestEnabled = true;
      if (const SimModule* post = data.module("posttest", 0)) u->progress[post->code].open = true;
    }
  }
}

PlatformSim::PlatformSim(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// The two zeros let the system pick free ports, so several simulators can run side by side;
// httpsPort() and httpPort() tell which were chosen.
std::unique_ptr<PlatformSim> PlatformSim::startOn(const std::string& dataFile, const std::string& certDir,
                                                  std::string* error) {
  auto data = loadSimData(dataFile, error);
  if (!data) return nullptr;
  return start({*data, certDir + "/server.pem", certDir + "/server.key", 0, 0}, error);
}

// On failure returns null, with the reason in error if one was passed. Threads start only after
// both binds have succeeded, so each fail() can simply drop impl: destroying a std::thread that is
// still joinable would end the process.
std::unique_ptr<PlatformSim> PlatformSim::start(SimOptions options, std::string* error) {
  auto fail = [&](std::string what) {
    if (error) *error = std::move(what);
    return std::unique_ptr<PlatformSim>();
  };
  auto impl = std::make_unique<Impl>();
  impl->data = std::move(options.data);
  impl->https =
      std::make_unique<httplib::SSLServer>(options.certFile.c_str(), options.keyFile.c_str());
  if (!impl->https->is_valid()) return fail("cannot use certificate " + options.certFile);
  impl->http = std::make_unique<httplib::Server>();

  // The handlers and threads keep this raw pointer. It stays valid when impl is handed to
  // PlatformSim, since only the unique_ptr moves and the Impl stays where it is.
  Impl* self = impl.get();
  auto setUp = [self](httplib::Server& server, bool withDiscovery) {
    server.new_task_queue = [] { return new httplib::ThreadPool(4); };
    server.set_keep_alive_timeout(1);
    server.set_read_timeout(5);
    server.set_payload_max_length(8u * 1024u * 1024u);
    // A port has one listener: the library's default (SO_REUSEPORT) would let a
    // second simulator bind the same port, and the kernel would then share the
    // connections between two separate states. SO_REUSEADDR alone still allows
    // a restart while old connections wait out their close.
    server.set_socket_options([](socket_t sock) {
      int yes = 1;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    if (withDiscovery) {
      server.Post(kDiscoveryPath, [self](const httplib::Request& q, httplib::Response& r) {
        self->handle(q, r, true);
      });
    }
    server.Post(kServicePath, [self](const httplib::Request& q, httplib::Response& r) {
      self->handle(q, r, false);
    });
  };
  setUp(*impl->https, true);
  setUp(*impl->http, false);

  // The port it listens on, or -1 with `why` saying what stood in the way.
  auto bind = [](httplib::Server& server, std::uint16_t port, std::string& why) {
    // Cleared so that an old errno is not taken for the cause; if it is still 0 after a failed
    // bind, the reason given is "refused".
    errno = 0;
    int bound = port == 0 ? server.bind_to_any_port(kHost)
                          : (server.bind_to_port(kHost, port) ? static_cast<int>(port) : -1);
    if (bound < 0) why = errno == EADDRINUSE ? "it is in use" : errno != 0 ? std::strerror(errno) : "refused";
    return bound;
  };
  std::string why;
  impl->httpsPort = bind(*impl->https, options.httpsPort, why);
  if (impl->httpsPort < 0) {
    return fail("cannot listen on https port " + std::to_string(options.httpsPort) + " of " + kHost + ": " + why);
  }
  impl->httpPort = bind(*impl->http, options.httpPort, why);
  if (impl->httpPort < 0) {
    return fail("cannot listen on http port " + std::to_string(options.httpPort) + " of " + kHost + ": " + why);
  }
  impl->httpsThread = std::thread([self] { self->https->listen_after_bind(); });
  impl->httpThread = std::thread([self] { self->http->listen_after_bind(); });
  // stop() before a server runs does nothing, so be sure both run.
  for (int i = 0; i < 500 && !(impl->https->is_running() && impl->http->is_running()); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return std::unique_ptr<PlatformSim>(new PlatformSim(std::move(impl)));
}

// The flag goes first so that requests held in pause() wake at once; otherwise the joins would
// wait out their delays. It is set under stopMutex, or a waiter between its check and its sleep
// could miss the notify.
PlatformSim::~PlatformSim() {
  {
    std::lock_guard lock(impl_->stopMutex);
    impl_->stopping = true;
  }
  impl_->stopCv.notify_all();
  impl_->https->stop();
  impl_->http->stop();
  if (impl_->httpsThread.joinable()) impl_->httpsThread.join();
  if (impl_->httpThread.joinable()) impl_->httpThread.join();
}

std::uint16_t PlatformSim::httpsPort() const { return static_cast<std::uint16_t>(impl_->httpsPort); }
std::uint16_t PlatformSim::httpPort() const { return static_cast<std::uint16_t>(impl_->httpPort); }

std::string PlatformSim::discoveryUrl() const {
  return std::string("https://") + kHost + ":" + std::to_string(impl_->httpsPort) + kDiscoveryPath +
         "?wsdl";
}

std::string PlatformSim::serviceUrl(bool https) const {
  return std::string(https ? "https://" : "http://") + kHost + ":" +
         std::to_string(https ? impl_->httpsPort : impl_->httpPort) + kServicePath;
}

void PlatformSim::addFault(FaultRule rule) {
  std::lock_guard lock(impl_->mutex);
  impl_->faults.push_back(std::move(rule));
}

void PlatformSim::clearFaults() {
  std::lock_guard lock(impl_->mutex);
  impl_->faults.clear();
}

// Returns a copy made under the lock, so the caller can go through it while the servers record
// more.
std::vector<SimRequest> PlatformSim::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

void PlatformSim::clearRequests() {
  std::lock_guard lock(impl_->mutex);
  impl_->requests.clear();
}

SimData PlatformSim::data() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->data;
}

// change runs with mutex held, so requests wait until it returns. It must not call data(),
// requests() or another method that locks, which would deadlock, and must not keep the reference
// for later use.
void PlatformSim::modify(const std::function<void(SimData&)>& change) {
  std::lock_guard lock(impl_->mutex);
  change(impl_->data);
}

}  // namespace sim
