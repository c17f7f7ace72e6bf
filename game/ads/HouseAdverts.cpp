/*
 * Builds the list of four adverts from translation keys and picture paths.
 */
#include "game/ads/HouseAdverts.h"

#include "game/core/Translator.h"

namespace {

ads::AdCreative Advert(const char* key, const char* picture) {
  const std::string k(key);
  // The key is a prefix: "adDuel" looks up adDuelTitle, adDuelText and adDuelTag.
  return {Translator::TranslateText(k + "Title"), Translator::TranslateText(k + "Text"), picture,
          Translator::TranslateText(k + "Tag")};
}

}  // namespace

std::vector<ads::AdCreative> HouseAdverts::Build() {
  return {Advert("adSurvival", "Graphics/Items/sword4"), Advert("adArmory", "Graphics/Items/axe4"),
          Advert("adDuel", "Graphics/Items/polearm4"), Advert("adPacks", "Graphics/Packs/Pack3")};
}
