#pragma once
// The full-screen panel of a house advert: the advert's picture, headline, tagline and text over
// the game's landscape, the countdown, and the close button (a video also shows its progress,
// its skip button and the earned reward). It lies above every other screen, the loading screen
// included. The player's close, and the Escape or back key, end the advert once the advertising
// network offers that; before, they do nothing.
#include "platform/ads/AdPresenter.h"
#include "game/ui/PopUp.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

class AdvertPanel : public PopUp {
 public:
  engine::Ref<ui::Image> picture;
  engine::Ref<ui::Label> headline, body, tagline, countdown, rewardNote;
  engine::Ref<engine::GameObject> closeButton, skipButton, countdownChip, progressBar;
  engine::Ref<ui::Image> progressFill;

  // Draws `view` and opens the panel.
  void Show(const ads::AdView& view);
  // The countdown, the buttons and the progress of `view`.
  void Refresh(const ads::AdView& view);
  // The advert has ended: the panel fades away.
  void Hide();
  // The player's close (the close and skip buttons, Escape): asks the network to end the advert.
  void Close() override;
  void Update() override;
};
