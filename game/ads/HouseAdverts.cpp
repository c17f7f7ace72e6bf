/*
 * Turns the cross-promotion file into the advert list for the house network. FromFile reads the
 * whole file, parses it into the records below, and then walks its apps, pairing each with its
 * promotion by bundle id. The promotion decides whether the app is shown in this game and supplies
 * its picture. A file that cannot be used gives an empty list, whereas a missing picture costs
 * only that picture.
 */
#include "game/ads/HouseAdverts.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "game/core/Translator.h"
#include "game/online/PromotionSettings.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/json/Record.h"

namespace {

namespace fs = std::filesystem;

struct App {
  std::string bundleId, name;
  template <class V> void Visit(V& v) {
    v("bundleId", bundleId);
    v("name", name);
  }
};

struct Promotion {
  std::string promote, picture;
  std::vector<std::string> showIn;
  template <class V> void Visit(V& v) {
    v("promote", promote);
    v("picture", picture);
    v("showIn", showIn);
  }
};

struct PromotionsFile {
  std::vector<App> apps;
  std::vector<Promotion> promotions;
  template <class V> void Visit(V& v) {
    v("apps", apps);
    v("promotions", promotions);
  }
};

// An empty file gives an empty string, not nullopt, so callers can tell it from one that could not
// be opened.
std::optional<std::string> ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The first match wins if an app is promoted twice. The pointer leads into `file` and is valid
// only while that record lives unchanged.
const Promotion* PromotionOf(const PromotionsFile& file, const std::string& bundleId) {
  for (const Promotion& p : file.promotions)
    if (p.promote == bundleId) return &p;
  return nullptr;
}

bool ShownIn(const Promotion* promotion, const std::string& appId) {
  // No promotion, or one with an empty showIn, means no restriction. With showIn holding "a" and
  // "b", an appId of "c" is turned down.
  if (!promotion || promotion->showIn.empty()) return true;
  return std::ranges::find(promotion->showIn, appId) != promotion->showIn.end();
}

// The promotion's button picture, held in memory under a path of the application's own.
std::string PictureOf(const Promotion* promotion, const fs::path& folder, const std::string& bundleId) {
  if (!promotion || promotion->picture.empty()) return "";
  const std::optional<std::string> bytes = ReadWhole(folder / promotion->picture);
  if (!bytes) {
    engine::Debug::LogWarning("house adverts: the picture " + promotion->picture + " of " + bundleId +
                              " cannot be read; its advert shows none");
    return "";
  }
  const std::string resource = "HouseAdverts/" + bundleId;
  engine::Resources::PutPicture(resource, *bytes);
  return resource;
}

}  // namespace

std::vector<ads::AdCreative> HouseAdverts::Build() {
  const std::optional<std::string> path = PromotionSettings::PromotionsFile();
  if (!path) return {};
  return FromFile(*path, PromotionSettings::AppId());
}

std::vector<ads::AdCreative> HouseAdverts::FromFile(const std::string& path, const std::string& appId) {
  const std::optional<std::string> text = ReadWhole(path);
  PromotionsFile file;
  std::string error;
  json::Warnings warnings;
  if (!text) error = "it cannot be read";
  else if (json::ReadRecord(*text, file, &error, &warnings) && !warnings.empty()) error = warnings.front();
  if (!error.empty()) {
    engine::Debug::LogWarning("house adverts: the promotions file " + path + " is not usable (" + error +
                              "); no advert is shown");
    return {};
  }
  std::vector<ads::AdCreative> adverts;
  for (const App& app : file.apps) {
    const Promotion* promotion = PromotionOf(file, app.bundleId);
    if (app.bundleId.empty() || app.bundleId == appId || !ShownIn(promotion, appId)) continue;
    const std::string& name = app.name.empty() ? app.bundleId : app.name;
    // Picture paths are relative to the promotions file: for "data/promo.json", the picture
    // "a.png" is read from "data/a.png".
    adverts.push_back({name, Translator::TranslateText("adOtherGameText"),
                       PictureOf(promotion, fs::path(path).parent_path(), app.bundleId),
                       Translator::TranslateText("adOtherGameTag")});
  }
  return adverts;
}
