/*
 * Compares the SOAP request text written by writeEnvelope with the expected text byte for byte,
 * indentation and line ends included. The helpers op and p build the expected envelope for
 * operations with flat string parameters, while the nested evaluation record is spelled out by
 * hand. Two further tables of characters fix how element text and attribute values are cleaned and
 * escaped, which differs between the two.
 */
#include <gtest/gtest.h>

#include "platform/soap_envelope.h"

using platform::SoapParams;
using platform::writeEnvelope;
using platform::XmlElement;
using platform::xmlValue;

namespace {

// Opens the envelope up to the body. Whitespace and the order of the namespace declarations count,
// since the comparison is on plain strings and not on parsed XML.
const std::string kHead =
    "<soapenv:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:urn=\"urn:wssJox\">\n"
    "  <soapenv:Header/>\n"
    "  <soapenv:Body>\n";
// No line break after the closing tag; adding one would fail every comparison built with op.
const std::string kTail =
    "  </soapenv:Body>\n"
    "</soapenv:Envelope>";

// params must be finished lines, each with its own indent and line break, as p returns them; they
// are joined in unchanged.
std::string op(const std::string& name, const std::string& params) {
  return kHead + "    <urn:" + name +
         " soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">\n" + params +
         "    </urn:" + name + ">\n" + kTail;
}

// Takes the value already escaped and trimmed, so a test states the written form itself instead of
// repeating the writer's work. An empty value becomes a self-closing element that still carries
// its type.
std::string p(const std::string& name, const std::string& escaped) {
  if (escaped.empty()) return "      <" + name + " xsi:type=\"xsd:string\"/>\n";
  return "      <" + name + " xsi:type=\"xsd:string\">" + escaped + "</" + name + ">\n";
}

}  // namespace

TEST(Envelope, EveryOperationIsWrittenExactly) {
  struct Case {
    const char* operation;
    SoapParams params;
    std::string expected;
  };
  // Parameters must come out in the order given. In registraTiempo, for example, seven p() lines
  // follow each other in the same order as the seven xmlValue entries.
  const Case cases[] = {
      {"obtieneWSUsuario", {xmlValue("usuario", "ana")}, op("obtieneWSUsuario", p("usuario", "ana"))},
      {"login",
       {xmlValue("usuario", "ana"), xmlValue("clave", "ana2024"),
        xmlValue("modulo", "kestrin_u4_pretest4")},
       op("login", p("usuario", "ana") + p("clave", "ana2024") + p("modulo", "kestrin_u4_pretest4"))},
      {"verificaConexion", {xmlValue("usuario_id", "1001")},
       op("verificaConexion", p("usuario_id", "1001"))},
      {"obtieneDatosModulo", {xmlValue("usuario_id", "1001"), xmlValue("modulo", "kestrin_u4_l1")},
       op("obtieneDatosModulo", p("usuario_id", "1001") + p("modulo", "kestrin_u4_l1"))},
      {"cerrarSesion", {xmlValue("usuario_id", "1001")}, op("cerrarSesion", p("usuario_id", "1001"))},
      {"registraTiempo",
       {xmlValue("usuario_id", "1001"), xmlValue("curso", "301"), xmlValue("id_modulo", "4101"),
        xmlValue("id_unidad", "4"), xmlValue("paso", "1"), xmlValue("nombre_paso", "3"),
        xmlValue("Ttotal", "31")},
       op("registraTiempo", p("usuario_id", "1001") + p("curso", "301") + p("id_modulo", "4101") +
                                p("id_unidad", "4") + p("paso", "1") + p("nombre_paso", "3") +
                                p("Ttotal", "31"))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(writeEnvelope(c.operation, c.params), c.expected) << c.operation;
  }
}

TEST(Envelope, EvaluationRecordIsMarkupInsideDatos) {
  // The braces fill the name, the attributes, a third part left empty throughout this test, and
  // the children.
  XmlElement who{"datos_usuario", {}, {}, {}};
  // Only the first entry names std::pair: that fixes the element type of the list, and the bare
  // braces after it convert to it.
  for (auto [name, value] : {std::pair{"usuario_id", "1001"}, {"curso", "301"}, {"id_unidad", "4"},
                             {"id_modulo", "4201"}, {"id_unidad_modulo", "411"},
                             {"fecha_ini", "07-03-2025"}, {"hora_ini", "09:05:00"}}) {
    who.children.push_back(xmlValue(name, value));
  }
  // These four totals are attributes and must appear on the opening tag in this order, while the
  // questions themselves are added below as children.
  XmlElement questions{"preguntas",
                       {{"total_preguntas", "2"},
                        {"total_respuestas_correctas", "1"},
                        {"total_respuestas_incorrectas", "1"},
                        {"tiempo_total", "00:04:10"}},
                       {},
                       {}};
  // The second answer has outer spaces and markup characters on purpose: " R&D <x> " must be
  // written as R&amp;D &lt;x&gt;, which shows that nested values are cleaned like top-level ones.
  for (auto [id, given, verdict] : {std::tuple{"1", "was", "Correcta"}, {"2", " R&D <x> ", "Incorrecta"}}) {
    XmlElement q{"pregunta", {}, {}, {}};
    q.children = {xmlValue("id_pregunta", id), xmlValue("titulo_pregunta", "Choose"),
                  xmlValue("respuesta_plataforma", "was"), xmlValue("respuesta_usuario", given),
                  xmlValue("valor_respuesta", verdict)};
    questions.children.push_back(q);
  }
  // who and questions are copied in here, so both have to be complete by this point.
  XmlElement datos{"datos", {}, {}, {who, questions}};

  // Only the top-level parameter gets an xsi:type, although datos was given no attributes; the
  // elements inside it are written without one. Each level of nesting adds two spaces, from 6 for
  // datos to 12 for the fields of a question.
  const std::string expected = op(
      "registraEvaluacion",
      "      <datos xsi:type=\"xsd:string\">\n"
      "        <datos_usuario>\n"
      "          <usuario_id>1001</usuario_id>\n"
      "          <curso>301</curso>\n"
      "          <id_unidad>4</id_unidad>\n"
      "          <id_modulo>4201</id_modulo>\n"
      "          <id_unidad_modulo>411</id_unidad_modulo>\n"
      "          <fecha_ini>07-03-2025</fecha_ini>\n"
      "          <hora_ini>09:05:00</hora_ini>\n"
      "        </datos_usuario>\n"
      "        <preguntas total_preguntas=\"2\" total_respuestas_correctas=\"1\" "
      "total_respuestas_incorrectas=\"1\" tiempo_total=\"00:04:10\">\n"
      "          <pregunta>\n"
      "            <id_pregunta>1</id_pregunta>\n"
      "            <titulo_pregunta>Choose</titulo_pregunta>\n"
      "            <respuesta_plataforma>was</respuesta_plataforma>\n"
      "            <respuesta_usuario>was</respuesta_usuario>\n"
      "            <valor_respuesta>Correcta</valor_respuesta>\n"
      "          </pregunta>\n"
      "          <pregunta>\n"
      "            <id_pregunta>2</id_pregunta>\n"
      "            <titulo_pregunta>Choose</titulo_pregunta>\n"
      "            <respuesta_plataforma>was</respuesta_plataforma>\n"
      "            <respuesta_usuario>R&amp;D &lt;x&gt;</respuesta_usuario>\n"
      "            <valor_respuesta>Incorrecta</valor_respuesta>\n"
      "          </pregunta>\n"
      "        </preguntas>\n"
      "      </datos>\n");
  EXPECT_EQ(writeEnvelope("registraEvaluacion", {datos}), expected);
}

TEST(Envelope, ValuesAreTrimmedCleanedAndEscaped) {
  struct Case {
    std::string value;
    std::string written;
  };
  // Broken bytes vanish here and are not replaced by U+FFFD. Quotes stay as they are in element
  // text, and an ampersand is escaped even where the value already looks escaped. Some literals
  // are split because a hex escape takes all hex digits after it: "\x01b" would be read as one
  // character.
  const Case cases[] = {
      {"ana", "ana"},
      {"a&b", "a&amp;b"},
      {"<ana>", "&lt;ana&gt;"},
      {"\"q\" 'a'", "\"q\" 'a'"},
      {"  ana  ", "ana"},
      {"\t ana maria \r\n", "ana maria"},
      {"   ", ""},
      {"", ""},
      {"a\x01" "b\x1f" "c", "abc"},          // characters XML 1.0 forbids are dropped
      {"\x01 ana", "ana"},                   // dropped before trimming
      {"a\xff" "b\xc3", "ab"},               // broken UTF-8
      {"\xed\xa0\x80x", "x"},                // an encoded surrogate
      {"ñandú ☺", "ñandú ☺"},
      {"Ana&amp;", "Ana&amp;amp;"},
  };
  for (const Case& c : cases) {
    // A value of nothing but spaces ends up empty after trimming, so p("usuario_id", "") expects
    // the self-closing form for it.
    EXPECT_EQ(writeEnvelope("verificaConexion", {xmlValue("usuario_id", c.value)}),
              op("verificaConexion", p("usuario_id", c.written)))
        << c.value;
  }
}

TEST(Envelope, AttributeValuesEscapeQuoteAndLineBreaks) {
  XmlElement e{"preguntas", {{"tiempo_total", " a\"b\tc<&d\n>e "}}, {}, {}};
  // An XML parser turns a raw tab or line break in an attribute into a space, so they are written
  // as &#9; and &#10; to survive. The outer spaces are trimmed as in element text, but > stays raw
  // here, while element text writes &gt;.
  EXPECT_EQ(platform::writeXml(e), "<preguntas tiempo_total=\"a&quot;b&#9;c&lt;&amp;d&#10;>e\"/>");
}
