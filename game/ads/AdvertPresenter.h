#pragma once
// Hands the advertising network's adverts to the game's advert panel.
#include "game/ads/AdvertPanel.h"
#include "platform/ads/AdPresenter.h"
#include "platform/engine/Ref.h"

class AdvertPresenter : public ads::AdPresenter {
 public:
  engine::Ref<AdvertPanel> panel;

  // Becomes the network's presenter.
  void Awake() override;
  void ShowAdvert(const ads::AdView& view) override;
  void RefreshAdvert(const ads::AdView& view) override;
  void HideAdvert() override;
};
