#include "game/ads/ShopPopup.h"

#include "game/ads/AdsManager.h"
#include "game/ads/ShopManager.h"

void ShopPopup::Open() {
  PopUp::Open();
  engine::SetActive(noVideoNotice, false);
}

void ShopPopup::FreeJadesClicked() {
  // Asked before the shop is: BuyProductID shows the video only when one is loaded.
  const bool available = AdsManager::adcontrol && AdsManager::adcontrol->IsLoadedVideo();
  if (ShopManager* shop = ShopManager::instance.get()) shop->BuyProductID(0);
  engine::SetActive(noVideoNotice, !available);
}
