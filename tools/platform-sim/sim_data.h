#pragma once
// The simulated platform's state: the unit's modules, the students with their
// progress, and what they sent. Seeded from a data file (XML), kept in memory.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sim {

struct SimModule {
  std::string code;          // e.g. "kestrin_u4_l1"
  std::string id;            // id_modulo
  std::string unitModuleId;  // id_unidad_modulo
  std::string type;          // "leccion", "evaluacion" or "posttest"
  int number = 0;            // lesson or evaluation number 1..4; 0 for the posttest
};

struct SimProgress {
  bool open = false;      // cursar_modulo
  bool taken = false;     // modulo_cursado
  bool approved = false;  // modulo_aprobado
  int score = 0;
  int total = 0;
  std::optional<std::string> steps;  // modulo_pasos; lessons only ("0": none)
};

struct SimTimeReport {
  std::string moduleId, step, stepName, seconds;
};

struct SimEvaluation {
  std::string moduleId, startDate, startTime, elapsed;
  int questions = 0, right = 0, wrong = 0;
  std::vector<std::vector<std::string>> answers;  // per question: id, title, expected, given, verdict
};

struct SimUser {
  std::string name, password, id;
  std::string fullName, school;
  bool showMessage = false;
  std::string message;  // HTML text
  bool showVoice = false;
  std::string voiceUrl;
  std::string service = "https";  // scheme of the service address handed out
  std::optional<std::string> serviceUrl;  // when set, handed out as it stands (even "")
  bool unitAvailable = true;      // false: `curso` empty
  bool unitOpen = true;           // cursar_unidad
  bool unitFree = true;           // unidad_libre
  bool posttestEnabled = false;   // aprueba_post_test
  std::map<std::string, SimProgress> progress;  // by module code
  bool sessionOpen = false;
  std::vector<SimTimeReport> times;
  std::vector<SimEvaluation> evaluations;
};

struct SimData {
  std::string course = "301";
  std::string unitId = "4";
  std::vector<SimModule> modules;
  std::vector<SimUser> users;

  SimUser* userByName(const std::string& name);
  SimUser* userById(const std::string& id);
  const SimModule* moduleById(const std::string& id) const;
  const SimModule* module(const std::string& type, int number) const;
};

// Reads the data file's text; empty with `error` set when it does not parse.
std::optional<SimData> parseSimData(const std::string& xml, std::string* error);
std::optional<SimData> loadSimData(const std::string& path, std::string* error);

}  // namespace sim
