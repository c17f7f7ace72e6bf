/*
 * Reads the room service's JSON settings over the values already in a RoomsConfig, then fills in
 * the settings that depend on others and checks them together. The two steps are separate, so
 * settings from elsewhere can be laid over the file's before defaults are derived from them.
 * Loading works on a copy and hands it over only once every value has been read. Finishing writes
 * into the caller's object as it goes, even when it then fails. Both return false with the first
 * problem they meet as text.
 */
#include "servers/rooms/RoomsConfig.h"

#include <algorithm>

#include "servers/common/ConfigFile.h"
#include "servers/common/Options.h"

namespace rooms_server {
namespace {

// An absent key leaves `out` as it was and counts as success, so earlier settings stand, whereas
// an empty list in the file replaces them.
bool ReadList(const json::Value& doc, const char* key, std::vector<std::string>* out, std::string* error) {
  const json::Value* v = doc.Find(key);
  if (!v) return true;
  std::vector<std::string> list;
  for (const json::Value& item : v->Items()) {
    if (!item.IsString()) break;
    list.push_back(item.AsString());
  }
  // The loop stops at the first item that is not a string, so a count short of the JSON list's
  // gives it away: ["a:1", 7, "b:2"] collects 1 of 3 and is refused.
  if (!v->IsArray() || list.size() != v->Size()) {
    *error = std::string("\"") + key + "\" must be a list of \"host:port\" strings";
    return false;
  }
  *out = list;
  return true;
}

// rfind with position 0 can match only at the start, so this is a prefix test. It is
// case-sensitive and looks at nothing after the scheme.
bool IsHttpUrl(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

}  // namespace

bool LoadRoomsConfig(const std::string& path, RoomsConfig* config, std::string* error) {
  json::Value doc;
  if (!servers::ReadConfigFile(path, &doc, error)) return false;
  RoomsConfig c = *config;
  std::string e, listen;
  // The && chain stops at the first reader that fails, so `e` holds that reader's message.
  // "listen" goes to a local string because it still has to be split into host and port.
  bool ok = servers::ReadConfigString(doc, "listen", &listen, &e) && ReadList(doc, "instances", &c.instances, &e) &&
            ReadList(doc, "webSocketInstances", &c.webSocketInstances, &e) &&
            servers::ReadConfigString(doc, "self", &c.self, &e) &&
            servers::ReadConfigString(doc, "webSocketListen", &c.webSocketListen, &e) && servers::ReadConfigString(doc, "authUrl", &c.authUrl, &e) &&
            servers::ReadConfigString(doc, "authSecret", &c.authSecret, &e) && servers::ReadConfigString(doc, "hookUrl", &c.hookUrl, &e) &&
            servers::ReadConfigString(doc, "hookSecret", &c.hookSecret, &e) &&
            servers::ReadConfigString(doc, "pairingSecret", &c.pairingSecret, &e) &&
            servers::ReadConfigNumber(doc, "pairingMaxAgeSeconds", &c.pairingMaxAgeSeconds, 1, 86400, &e) &&
            servers::ReadConfigNumber(doc, "maxConnections", &c.maxConnections, 1, 1000000, &e) &&
            servers::ReadConfigNumber(doc, "maxRooms", &c.maxRooms, 1, 10000000, &e) &&
            servers::ReadConfigNumber(doc, "maxRoomsPerPlayer", &c.maxRoomsPerPlayer, 1, 10000000, &e) &&
            servers::ReadConfigNumber(doc, "maxRoomsPerSession", &c.maxRoomsPerSession, 1, 10000000, &e) &&
            servers::ReadConfigNumber(doc, "maxEmptyRoomTtlMs", &c.maxEmptyRoomTtlMs, 0, 3'600'000, &e) &&
            servers::ReadConfigNumber(doc, "authWorkers", &c.authWorkers, 1, 256, &e) &&
            servers::ReadConfigNumber(doc, "maxPendingAuth", &c.maxPendingAuth, 1, 1000000, &e) &&
            servers::ReadConfigNumber(doc, "maxPendingHooks", &c.maxPendingHooks, 1, 10000000, &e) &&
            servers::ReadConfigNumber(doc, "connectsPerSecondPerAddress", &c.connectsPerSecondPerAddress, 0.01, 1e6, &e) &&
            servers::ReadConfigNumber(doc, "connectBurstPerAddress", &c.connectBurstPerAddress, 1, 1e7, &e) &&
            servers::ReadConfigNumber(doc, "helloTimeoutSeconds", &c.helloTimeoutSeconds, 0.1, 3600, &e) &&
            servers::ReadConfigNumber(doc, "seatGraceSeconds", &c.seatGraceSeconds, 0, 600, &e) &&
            servers::ReadConfigNumber(doc, "messagesPerSecond", &c.messagesPerSecond, 1, 100000, &e) &&
            servers::ReadConfigNumber(doc, "messageBurst", &c.messageBurst, 1, 1000000, &e) &&
            servers::ReadConfigNumber(doc, "statsSeconds", &c.statsSeconds, 0, 86400, &e) &&
            servers::ReadConfigNumber(doc, "peersPerHost", &c.peersPerHost, 1, 4095, &e) &&
            servers::ReadConfigNumber(doc, "busyPollMicroseconds", &c.busyPollMicroseconds, 0, 1000000, &e);
  if (ok && !listen.empty() && !servers::SplitHostPort(listen, &c.listenHost, &c.listenPort)) {
    e = "\"listen\" must be HOST:PORT";
    ok = false;
  }
  if (!ok) {
    *error = path + ": " + e;
    return false;
  }
  *config = c;
  return true;
}

// The order matters: `self` comes from the listen address, and `instances` from `self`. It may run
// again on its own result, as it does when Start calls it and then SetCluster, but a `self` once
// filled does not follow a later change of listenPort.
bool FinishRoomsConfig(RoomsConfig* config, std::string* error) {
  if (config->self.empty()) config->self = config->listenHost + ":" + std::to_string(config->listenPort);
  if (config->instances.empty()) config->instances = {config->self};
  for (const std::string& instance : config->instances) {
    std::string host;
    int port = 0;
    // Port 0 can ask for a free port when listening, but nobody can connect to it, so it is
    // refused here.
    if (!servers::SplitHostPort(instance, &host, &port) || port == 0) {
      *error = "instance \"" + instance + "\" must be HOST:PORT with a port from 1 to 65535";
      return false;
    }
  }
  // A redirect uses one index for both lists, so their lengths must agree.
  if (!config->webSocketInstances.empty() && config->webSocketInstances.size() != config->instances.size()) {
    *error = "webSocketInstances must name one WebSocket address for each of the instances, in their order";
    return false;
  }
  for (const std::string& instance : config->webSocketInstances) {
    std::string host;
    int port = 0;
    if (!servers::SplitHostPort(instance, &host, &port) || port == 0) {
      *error = "WebSocket instance \"" + instance + "\" must be HOST:PORT with a port from 1 to 65535";
      return false;
    }
  }
  // The comparison is of the exact text: the same machine written by name in one place and by
  // number in the other does not match.
  if (std::find(config->instances.begin(), config->instances.end(), config->self) == config->instances.end()) {
    *error = "this instance (\"" + config->self + "\") is not among the instances";
    return false;
  }
  if (!config->authUrl.empty() && !IsHttpUrl(config->authUrl)) {
    *error = "authUrl must be an http or https address";
    return false;
  }
  while (!config->authUrl.empty() && config->authUrl.back() == '/') config->authUrl.pop_back();
  // The slashes are trimmed first, or an authUrl ending in one would give "//roomHook". A hookUrl
  // that was set keeps its own slashes.
  if (config->hookUrl.empty() && !config->authUrl.empty()) config->hookUrl = config->authUrl + "/roomHook";
  if (!config->hookUrl.empty() && !IsHttpUrl(config->hookUrl)) {
    *error = "hookUrl must be an http or https address";
    return false;
  }
  return true;
}

}  // namespace rooms_server
