/*
 * Shows the jades and the state of the video offer, and passes a click on to ShopManager. While
 * the popup is open, Update checks both values each time, but the texts and the button are touched
 * only when a value differs from the one last shown.
 */
#include "game/ads/ShopPopup.h"

#include "game/ads/AdsManager.h"
#include "game/ads/ShopManager.h"
#include "game/core/ToolManager.h"
#include "game/core/Translator.h"
#include "game/data/EconomyManager.h"

bool ShopPopup::VideoAvailable() const {
  AdsManager* ads = AdsManager::adcontrol.get();
  return ads && ads->IsLoadedVideo();
}

void ShopPopup::Open() {
  PopUp::Open();
  // Availability is 0 or 1, so -1 matches neither and the first check after opening redraws the
  // offer.
  shownJades_ = availability_ = -1;
  ShowAvailability();
}

void ShopPopup::Update() {
  PopUp::Update();
  if (isOpen) ShowAvailability();
}

void ShopPopup::ShowAvailability() {
  const int jades = EconomyManager::GetInstance().jades;
  if (jadesText && jades != shownJades_) jadesText->SetText(ToolManager::SetNumberFormat(jades));
  shownJades_ = jades;
  const int available = VideoAvailable() ? 1 : 0;
  // Past this point the offer has changed, so text, colour and button switch together.
  if (available == availability_) return;
  availability_ = available;
  if (availabilityText) {
    availabilityText->SetText(Translator::TranslateText(available ? "videoReady" : "noVideoNow"));
    availabilityText->SetColor(available ? readyTextColor : waitTextColor);
  }
  if (freeJadesButton) freeJadesButton->SetInteractable(available);
  if (freeJadesButtonImage) freeJadesButtonImage->color = available ? offerColor : dimmedColor;
}

void ShopPopup::FreeJadesClicked() {
  if (ShopManager* shop = ShopManager::instance.get()) shop->BuyProductID(ShopManager::kFreeJadesProduct);
}
