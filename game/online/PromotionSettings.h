#pragma once
// Where the cross-promotion client registers and how it names this game and opens a store.
// Each setting comes from an environment variable, else from settings.json in the data
// directory (the file that also names the game server), else its default:
//   DRAVO_PROMOTION_SERVER  "promotionServer"  base URL; default: the game server's base URL
//   DRAVO_APP_ID            "appId"            this game's application id; default kDefaultAppId
//   DRAVO_PROMOTION_STORE   "promotionStore"   store page of a promoted app, "{0}" the app's id
//                                              (not on Android, which opens the store app)
//   DRAVO_PROMOTIONS        "promotionsFile"   the promotions file the game server serves, read by
//                                              the house adverts; a relative path in settings.json
//                                              lies in the data directory; default: none
#include <optional>
#include <string>

class PromotionSettings {
 public:
  static constexpr const char* kDefaultAppId = "com.dravo.game";
  static constexpr const char* kDefaultStorePage = "https://dravo.example/store/{0}";

  // Nothing when neither a promotion server nor a game server is configured, or the address
  // is not http(s).
  static std::optional<std::string> BaseUrl();
  static std::string AppId();
  // The promotions file, or nothing when none is set.
  static std::optional<std::string> PromotionsFile();
  // The link that opens the store page of the application with store id `bundleId`.
  static std::string StoreLink(const std::string& bundleId);
};
