/*
 * Turns the XML data file into the simulator's in-memory state and finds users and modules in it.
 * Loading reads the whole file and passes its text to the parser, which fills a fresh SimData and
 * returns it only if no check fails. The lookups scan in file order and return pointers into the
 * vectors, so a pointer must not be kept across a change to its vector.
 */
#include "tools/platform-sim/sim_data.h"

#include <fstream>
#include <pugixml.hpp>
#include <sstream>

namespace sim {

namespace {

// The fallback covers only a missing attribute. One that is present but empty reads as false, even
// where the fallback is true.
bool flag(const pugi::xml_node& n, const char* name, bool fallback) {
  pugi::xml_attribute a = n.attribute(name);
  return a ? a.as_bool() : fallback;
}

}  // namespace

// Names are not checked for duplicates on loading; the first match wins.
SimUser* SimData::userByName(const std::string& name) {
  for (SimUser& u : users) {
    if (u.name == name) return &u;
  }
  return nullptr;
}

SimUser* SimData::userById(const std::string& id) {
  for (SimUser& u : users) {
    if (u.id == id) return &u;
  }
  return nullptr;
}

const SimModule* SimData::moduleById(const std::string& id) const {
  for (const SimModule& m : modules) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

// Needs both keys, since lesson 1 and evaluation 1 share a number.
const SimModule* SimData::module(const std::string& type, int number) const {
  for (const SimModule& m : modules) {
    if (m.type == type && m.number == number) return &m;
  }
  return nullptr;
}

std::optional<SimData> parseSimData(const std::string& xml, std::string* error) {
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_string(xml.c_str());
  pugi::xml_node root = doc.child("platform");
  // pugixml can leave a partial tree after a syntax error, so finding the root is not enough.
  if (!parsed || !root) {
    if (error) *error = parsed ? "no <platform> element" : parsed.description();
    return std::nullopt;
  }
  SimData data;
  // Without this element the null node yields the defaults and no modules.
  pugi::xml_node unit = root.child("unit");
  data.course = unit.attribute("curso").as_string("301");
  data.unitId = unit.attribute("id_unidad").as_string("4");
  for (pugi::xml_node m : unit.children("module")) {
    data.modules.push_back(SimModule{m.attribute("code").as_string(), m.attribute("id").as_string(),
                                     m.attribute("id_unidad_modulo").as_string(),
                                     m.attribute("tipo").as_string(),
                                     m.attribute("number").as_int()});
  }
  for (pugi::xml_node u : root.children("user")) {
    SimUser user;
    user.name = u.attribute("name").as_string();
    user.password = u.attribute("password").as_string();
    user.id = u.attribute("id").as_string();
    user.fullName = u.attribute("fullName").as_string();
    user.school = u.attribute("school").as_string();
    user.showMessage = flag(u, "showMessage", false);
    user.message = u.child_value("message");
    user.showVoice = flag(u, "showVoice", false);
    user.voiceUrl = u.attribute("voiceUrl").as_string();
    user.service = u.attribute("service").as_string("https");
    // Assigned only when present, so that an empty address stays distinct from none.
    if (pugi::xml_attribute url = u.attribute("serviceUrl")) user.serviceUrl = url.as_string();
    user.unitAvailable = flag(u, "unitAvailable", true);
    user.unitOpen = flag(u, "unitOpen", true);
    user.unitFree = flag(u, "unitFree", true);
    user.posttestEnabled = flag(u, "posttestEnabled", false);
    for (pugi::xml_node p : u.children("progress")) {
      SimProgress progress;
      progress.open = flag(p, "open", false);
      progress.taken = flag(p, "taken", false);
      progress.approved = flag(p, "approved", false);
      progress.score = p.attribute("score").as_int();
      progress.total = p.attribute("total").as_int();
      if (pugi::xml_attribute steps = p.attribute("steps")) progress.steps = steps.value();
      // A repeated module code replaces the earlier entry.
      user.progress[p.attribute("module").as_string()] = progress;
    }
    // One such user rejects the whole file; an empty password is accepted.
    if (user.name.empty() || user.id.empty()) {
      if (error) *error = "a user without name or id";
      return std::nullopt;
    }
    data.users.push_back(std::move(user));
  }
  return data;
}

std::optional<SimData> loadSimData(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return std::nullopt;
  }
  std::ostringstream text;
  // An empty file gives empty text, which the parser then reports as an error.
  text << in.rdbuf();
  return parseSimData(text.str(), error);
}

}  // namespace sim
