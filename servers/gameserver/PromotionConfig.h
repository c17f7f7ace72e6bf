#pragma once
// The operator's cross-promotions, from a JSON file (the game server's --promotions). Which
// applications take part, and for each promotion: the application it promotes, which
// applications show it, its button picture, where and how large the button sits, how long it
// stays, its cooldown, its pulse, its weight in the rotation and the devices it is for.
//
//   {"listen": "",                       // "" served on the game server's own address, or
//                                        // "HOST:PORT" on a listener of its own
//    "publicUrl": "https://promo.example", // base of the picture links; default: the request's Host
//    "apps": [{"appId": 1, "bundleId": "com.dravo.game"},
//             {"appId": 2, "bundleId": "com.example.sky", "appleId": "1234567",
//              "name": "Sky"}],             // the name the game's house adverts show; optional
//    "promotions": [{"promote": "com.example.sky", "showIn": ["com.dravo.game"],
//                    "picture": "sky.png",      // beside this file; or "pictureUrl": "https://..."
//                    "horizontalOrientation": 1, "verticalOrientation": -1, "offsetX": -40, "offsetY": 40,
//                    "relativeScreenSizeX": 1280, "relativeScreenSizeY": 720, "adSizeX": 220, "adSizeY": 110,
//                    "lifeTime": 30, "cooldown": 600,
//                    "scaleAnimationMinScale": 0.95, "scaleAnimationMaxScale": 1.05, "scaleAnimationSpeed": 0.5,
//                    "weight": 2, "minShowCount": 0, "maxShowCount": 1000}]}
//
// An application never promotes itself; an empty "showIn" means every application. Each
// application is promoted by at most one promotion, so a promotion is known by what it promotes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gameserver {

struct PromotedApp {
  int appId = 0;
  std::string bundleId, appleId;
};

struct Promotion {
  std::string promote;              // bundle id of the promoted application
  std::vector<std::string> showIn;  // bundle ids of the applications that show it; empty: all
  std::string picturePath;          // a picture file, served by the server
  std::string pictureUrl;           // or a picture elsewhere
  std::string pictureBytes, pictureType;  // the file's bytes and content type, read at load
  int verticalOrientation = 0, horizontalOrientation = 0, offsetX = 0, offsetY = 0;
  int relativeScreenSizeX = 1280, relativeScreenSizeY = 720, adSizeX = 200, adSizeY = 100;
  int lifeTime = 30, cooldown = 300;
  double scaleAnimationMinScale = 1, scaleAnimationMaxScale = 1, scaleAnimationSpeed = 0;
  int weight = 1;
  std::int64_t minShowCount = 0, maxShowCount = INT64_MAX;
};

struct PromotionConfig {
  std::string listen;
  std::string publicUrl;
  std::vector<PromotedApp> apps;
  std::vector<Promotion> promotions;

  const PromotedApp* AppByBundle(const std::string& bundleId) const;
  const PromotedApp* AppById(int appId) const;
  // The promotion of the application `appId` promotes, or nullptr.
  const Promotion* PromotionOf(int adAppId) const;
  // The promotion for a device of `bundleId` that has loaded `adShowCount` promotions: the
  // promotions for that application and count take turns by weight, so each device goes
  // through them in order. Nothing when none is for it.
  const Promotion* Choose(const std::string& bundleId, std::int64_t adShowCount) const;
};

// Reads the file (and the pictures it names, beside it). False and `error` naming the file
// and the field on unreadable text, a value of the wrong kind, an unknown application, an
// application promoted twice, a missing picture or one that is not PNG or JPEG.
bool LoadPromotionConfig(const std::string& path, PromotionConfig* config, std::string* error);

}  // namespace gameserver
