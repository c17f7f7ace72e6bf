#include "servers/matchmaker/Config.h"

#include <fstream>
#include <sstream>

#include "platform/json/Document.h"

namespace matchmaker {
namespace {

bool ReadString(const json::Value& doc, const char* key, std::string* out, std::string* error) {
  const json::Value* v = doc.Find(key);
  if (!v) return true;
  if (!v->IsString()) {
    *error = std::string("\"") + key + "\" must be a string";
    return false;
  }
  *out = v->AsString();
  return true;
}

template <class T>
bool ReadNumber(const json::Value& doc, const char* key, T* out, double low, double high, std::string* error) {
  const json::Value* v = doc.Find(key);
  if (!v) return true;
  if (!v->IsNumber() || !(v->AsDouble() >= low && v->AsDouble() <= high)) {
    std::ostringstream text;
    text << "\"" << key << "\" must be a number from " << low << " to " << high;
    *error = text.str();
    return false;
  }
  *out = static_cast<T>(v->AsDouble());
  return true;
}

}  // namespace

bool LoadConfigFile(const std::string& path, Config* config, std::string* error) {
  std::ifstream file(path);
  if (!file) {
    *error = "cannot read the configuration file " + path;
    return false;
  }
  std::stringstream text;
  text << file.rdbuf();
  std::string parseError;
  json::Value doc = json::Parse(text.str(), &parseError);
  if (!parseError.empty() || !doc.IsObject()) {
    *error = path + ": " + (parseError.empty() ? "expected a JSON object" : parseError);
    return false;
  }
  Config c = *config;
  std::string e;
  bool ok = ReadString(doc, "listen", &c.listen, &e) && ReadString(doc, "metricsListen", &c.metricsListen, &e) &&
            ReadNumber(doc, "priorityAfterSeconds", &c.priorityAfterSeconds, 0.05, 3600, &e) &&
            ReadNumber(doc, "graceSeconds", &c.graceSeconds, 0.05, 3600, &e) &&
            ReadNumber(doc, "requestTimeoutSeconds", &c.requestTimeoutSeconds, 0.05, 3600, &e) &&
            ReadNumber(doc, "quietLimitSeconds", &c.quietLimitSeconds, 1.5, 3600, &e) &&
            ReadNumber(doc, "maxWaiting", &c.maxWaiting, 2, 10'000'000, &e) &&
            ReadNumber(doc, "maxConnections", &c.maxConnections, 2, 1'000'000, &e) &&
            ReadNumber(doc, "connectionsPerSecondPerAddress", &c.connectionsPerSecondPerAddress, 0.01, 1e6, &e) &&
            ReadNumber(doc, "connectionBurstPerAddress", &c.connectionBurstPerAddress, 1, 1e6, &e) &&
            ReadNumber(doc, "maxPriority", &c.maxPriority, 0, 1'000'000, &e) &&
            ReadNumber(doc, "maxBadMessages", &c.maxBadMessages, 0, 1'000'000, &e) &&
            ReadNumber(doc, "statsIntervalSeconds", &c.statsIntervalSeconds, 0, 86400, &e);
  if (!ok) {
    *error = path + ": " + e;
    return false;
  }
  *config = c;
  return true;
}

}  // namespace matchmaker
