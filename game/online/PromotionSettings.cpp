/*
 * Works out the cross-promotion client's server address, application id, promotions file and store
 * links from the environment and the settings file. Setting looks a value up, and the public
 * methods then add their own default or check. Nothing is cached: the file is read again whenever
 * the environment leaves a setting open, so an edit to it counts from the next call.
 */
#include "game/online/PromotionSettings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/json/Record.h"
#include "platform/signin/GameServer.h"
#include "platform/web/UrlEncoding.h"

namespace {

struct SettingsFile {
  std::optional<std::string> promotionServer, appId, promotionStore, promotionsFile;
  template <class V> void Visit(V& v) {
    v("promotionsFile", promotionsFile);
    v("promotionServer", promotionServer);
    v("appId", appId);
    v("promotionStore", promotionStore);
  }
};

SettingsFile ReadFile() {
  SettingsFile settings;
  const std::string& dir = engine::Application::persistentDataPath();
  if (dir.empty()) return settings;
  std::ifstream in(std::filesystem::path(dir) / signin::GameServer::kSettingsFile);
  if (!in) return settings;
  std::stringstream text;
  text << in.rdbuf();
  json::Warnings warnings;
  std::string error;
  // A single warning discards the whole file, so a partly understood one never supplies some
  // settings while the rest fall back.
  if (!json::ReadRecord(text.str(), settings, &error, &warnings) || !warnings.empty()) return SettingsFile{};
  return settings;
}

// A variable set to nothing counts as unset. A field that is present but empty comes back as an
// empty string, which AppId and StoreLink turn into their defaults.
std::optional<std::string> Setting(const char* variable, std::optional<std::string> SettingsFile::*field) {
  if (const char* env = std::getenv(variable); env && *env) return std::string(env);
  return ReadFile().*field;
}

}  // namespace

std::optional<std::string> PromotionSettings::BaseUrl() {
  std::optional<std::string> url = Setting("DRAVO_PROMOTION_SERVER", &SettingsFile::promotionServer);
  if (!url) return signin::GameServer::BaseUrl();
  while (!url->empty() && url->back() == '/') url->pop_back();
  if (signin::GameServer::IsUsable(*url)) return url;
  engine::Debug::LogWarning("the promotion server address is not an http or https address; no promotion is shown");
  return std::nullopt;
}

std::string PromotionSettings::AppId() {
  std::optional<std::string> id = Setting("DRAVO_APP_ID", &SettingsFile::appId);
  return id && !id->empty() ? *id : kDefaultAppId;
}

std::optional<std::string> PromotionSettings::PromotionsFile() {
  // Returned as given, so a relative path here depends on the working directory, unlike one from
  // the file.
  if (const char* env = std::getenv("DRAVO_PROMOTIONS"); env && *env) return std::string(env);
  std::optional<std::string> file = ReadFile().promotionsFile;
  if (!file || file->empty()) return std::nullopt;
  const std::filesystem::path path(*file);
  if (path.is_relative()) return (std::filesystem::path(engine::Application::persistentDataPath()) / path).string();
  return file;
}

std::string PromotionSettings::StoreLink(const std::string& bundleId) {
#ifdef __ANDROID__
  return "market://details?id=" + web::PercentEncode(bundleId);
#else
  std::string page = Setting("DRAVO_PROMOTION_STORE", &SettingsFile::promotionStore).value_or(kDefaultStorePage);
  if (!page.starts_with("https://") && !page.starts_with("http://")) page = kDefaultStorePage;
  const std::string id = web::PercentEncode(bundleId);
  // Only the first {0} is replaced, and a page without one gets the id at its end: store/{0} and
  // store/ both give store/abc for abc.
  if (const size_t at = page.find("{0}"); at != std::string::npos) return page.replace(at, 3, id);
  return page + id;
#endif
}
