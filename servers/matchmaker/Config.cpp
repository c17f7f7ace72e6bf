/*
 * Reads the matchmaker's settings from a JSON file, checks each against its range and hands them
 * over all together or not at all.
 */
#include "servers/matchmaker/Config.h"

#include "servers/common/ConfigFile.h"

namespace matchmaker {

bool LoadConfigFile(const std::string& path, Config* config, std::string* error) {
  json::Value doc;
  if (!servers::ReadConfigFile(path, &doc, error)) return false;
  // Works on a copy that starts from the caller's values: absent keys keep them, and a failure
  // halfway leaves `config` untouched.
  Config c = *config;
  std::string e;
  // The chain stops at the first bad value, so `e` describes that one. Some lower bounds carry
  // meaning: a pair needs two waiting players and two connections, and a quiet limit under 1.5
  // seconds would come too close to the one-second pings. A zero stats interval is allowed and
  // turns the line off.
  bool ok = servers::ReadConfigString(doc, "listen", &c.listen, &e) &&
            servers::ReadConfigString(doc, "metricsListen", &c.metricsListen, &e) &&
            servers::ReadConfigString(doc, "webSocketListen", &c.webSocketListen, &e) &&
            servers::ReadConfigString(doc, "pairingSecret", &c.pairingSecret, &e) &&
            servers::ReadConfigNumber(doc, "priorityAfterSeconds", &c.priorityAfterSeconds, 0.05, 3600, &e) &&
            servers::ReadConfigNumber(doc, "graceSeconds", &c.graceSeconds, 0.05, 3600, &e) &&
            servers::ReadConfigNumber(doc, "requestTimeoutSeconds", &c.requestTimeoutSeconds, 0.05, 3600, &e) &&
            servers::ReadConfigNumber(doc, "quietLimitSeconds", &c.quietLimitSeconds, 1.5, 3600, &e) &&
            servers::ReadConfigNumber(doc, "maxWaiting", &c.maxWaiting, 2, 10'000'000, &e) &&
            servers::ReadConfigNumber(doc, "maxConnections", &c.maxConnections, 2, 1'000'000, &e) &&
            servers::ReadConfigNumber(doc, "connectionsPerSecondPerAddress", &c.connectionsPerSecondPerAddress, 0.01, 1e6, &e) &&
            servers::ReadConfigNumber(doc, "connectionBurstPerAddress", &c.connectionBurstPerAddress, 1, 1e6, &e) &&
            servers::ReadConfigNumber(doc, "maxPriority", &c.maxPriority, 0, 1'000'000, &e) &&
            servers::ReadConfigNumber(doc, "maxBadMessages", &c.maxBadMessages, 0, 1'000'000, &e) &&
            servers::ReadConfigNumber(doc, "statsIntervalSeconds", &c.statsIntervalSeconds, 0, 86400, &e);
  if (!ok) {
    *error = path + ": " + e;
    return false;
  }
  *config = c;
  return true;
}

}  // namespace matchmaker
