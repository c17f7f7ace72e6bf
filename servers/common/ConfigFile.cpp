/*
 * Loads a JSON settings file and reads keys from it, reporting each failure as false plus a
 * message for the caller to show.
 */
#include "servers/common/ConfigFile.h"

#include <fstream>
#include <iomanip>
#include <sstream>

#include "platform/json/Document.h"

namespace servers {

// `doc` is overwritten as soon as the file opens, so after a parse failure it no longer holds its
// earlier value.
bool ReadConfigFile(const std::string& path, json::Value* doc, std::string* error) {
  std::ifstream file(path);
  if (!file) {
    *error = "cannot read the configuration file " + path;
    return false;
  }
  std::stringstream text;
  text << file.rdbuf();
  std::string parseError;
  *doc = json::Parse(text.str(), &parseError);
  if (!parseError.empty() || !doc->IsObject()) {
    *error = path + ": " + (parseError.empty() ? "expected a JSON object" : parseError);
    return false;
  }
  return true;
}

bool ReadConfigString(const json::Value& doc, const char* key, std::string* out, std::string* error) {
  const json::Value* v = doc.Find(key);
  // Absence is success, so a default the caller put in `out` stands.
  if (!v) return true;
  if (!v->IsString()) {
    *error = std::string("\"") + key + "\" must be a string";
    return false;
  }
  *out = v->AsString();
  return true;
}

std::string ConfigRangeError(const char* key, double low, double high) {
  std::ostringstream text;
  // The stream's usual 6 digits would print a limit of 16777216 as 1.67772e+07; 15 print it in
  // full.
  text << std::setprecision(15) << "\"" << key << "\" must be a number from " << low << " to " << high;
  return text.str();
}

}  // namespace servers
