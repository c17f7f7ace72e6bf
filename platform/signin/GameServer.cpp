/*
 * Works out the base URL from an environment variable or a JSON settings file and remembers the
 * outcome, a negative one included, in one process-wide cache. BaseUrl compares the present
 * environment value and data directory with the cached pair. When either differs, it sends the new
 * candidate through Usable, which trims it, checks it with IsUsable and logs a refusal. Nothing
 * locks the cache, so callers must keep to one thread.
 */
#include "platform/signin/GameServer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/json/Record.h"

namespace signin {
namespace {

struct SettingsFile {
  std::optional<std::string> server;
  template <class V> void Visit(V& v) { v("server", server); }
};

// `valid` with an empty `url` is a remembered "no server", so a failed lookup neither reads the
// file nor logs again.
struct Cache {
  bool valid = false;
  std::string environment;
  std::string dataPath;
  std::optional<std::string> url;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

std::optional<std::string> FromFile(const std::string& dataPath) {
  if (dataPath.empty()) return std::nullopt;
  const std::filesystem::path path = std::filesystem::path(dataPath) / GameServer::kSettingsFile;
  std::ifstream in(path);
  if (!in) return std::nullopt;  // no settings file: no server, nothing to say
  std::stringstream text;
  text << in.rdbuf();
  SettingsFile settings;
  std::string error;
  json::Warnings warnings;
  // A file that parses but draws a warning is refused as a whole, even if its server entry was
  // read.
  if (!json::ReadRecord(text.str(), settings, &error, &warnings) || !warnings.empty()) {
    engine::Debug::LogWarning(path.string() + " is not read: " + (error.empty() ? warnings.front() : error));
    return std::nullopt;
  }
  return settings.server;
}

std::optional<std::string> Usable(std::optional<std::string> url, const char* from) {
  if (!url) return std::nullopt;
  while (!url->empty() && url->back() == '/') url->pop_back();
  if (GameServer::IsUsable(*url)) return url;
  engine::Debug::LogWarning(std::string("the game server address from ") + from +
                            " is not an http or https address; nothing online is sent");
  return std::nullopt;
}

}  // namespace

bool GameServer::IsUsable(const std::string& url) {
  size_t hostStart = 0;
  if (url.starts_with("http://")) hostStart = 7;
  else if (url.starts_with("https://")) hostStart = 8;
  else return false;
  if (url.size() <= hostStart || url[hostStart] == '/' || url[hostStart] == ':') return false;
  for (const char c : url) {
    const auto u = static_cast<unsigned char>(c);
    // A '?' or '#' would turn the path appended later into a query or fragment. The unsigned cast
    // lets bytes from 0x80 up pass.
    if (u <= ' ' || u == 0x7F || c == '?' || c == '#') return false;
  }
  return true;
}

std::optional<std::string> GameServer::BaseUrl() {
  const char* env = std::getenv(kEnvironmentVariable);
  const std::string environment = env ? env : "";
  const std::string& dataPath = engine::Application::persistentDataPath();
  Cache& c = TheCache();
  if (c.valid && c.environment == environment && c.dataPath == dataPath) return c.url;
  c.valid = true;
  c.environment = environment;
  c.dataPath = dataPath;
  // An environment value that is set but unusable does not fall back to the file; the result is no
  // server.
  c.url = !environment.empty() ? Usable(environment, kEnvironmentVariable) : Usable(FromFile(dataPath), kSettingsFile);
  return c.url;
}

// Needed after an edit to the settings file, because the cache compares only the directory and the
// environment value, not the file's content.
void GameServer::Reload() { TheCache().valid = false; }

}  // namespace signin
