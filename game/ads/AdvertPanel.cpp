/*
 * Fills the advert screen from the view it is given and passes the player's wish to leave on to
 * the network. Show sets the texts and picture once, then Refresh redraws what changes with time.
 * Closing takes two steps: Close only asks the network, and Hide is what really closes the popup.
 */
#include "game/ads/AdvertPanel.h"

#include <cmath>

#include "game/core/SceneLoader.h"
#include "game/core/Translator.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/input/Input.h"

namespace {

void Put(const engine::Ref<ui::Label>& label, const std::string& text) {
  if (label) label->SetText(text);
}

// Whole seconds left, counting up from the fraction: "3" until exactly 2 s remain.
std::string Seconds(float remaining) { return std::to_string(static_cast<int>(std::ceil(remaining))); }

}  // namespace

void AdvertPanel::Show(const ads::AdView& view) {
  Put(headline, view.creative.headline);
  Put(body, view.creative.body);
  Put(tagline, view.creative.tagline);
  if (picture) picture->sprite = view.creative.picture;
  PopUp::Open();
  Refresh(view);
}

void AdvertPanel::Refresh(const ads::AdView& view) {
  const bool video = view.format == ads::AdFormat::RewardedVideo;
  engine::SetActive(closeButton, view.canClose);
  engine::SetActive(skipButton, view.canSkip);
  // The countdown and the close button take turns: exactly one of them is active.
  engine::SetActive(countdownChip, !view.canClose);
  engine::SetActive(progressBar, video);
  if (!view.canClose) {
    const char* key = video ? "adRewardIn" : "adCloseIn";
    Put(countdown, Translator::TranslateText(key) + " " + Seconds(view.closeIn));
  }
  if (rewardNote) {
    rewardNote->gameObject().SetActive(video && view.rewardEarned);
    rewardNote->SetText(Translator::TranslateText("adRewardEarned"));
  }
  if (progressFill && video) {
    const float length = ads::HouseAdNetwork::Settings().videoSeconds;
    // With 20 seconds in all and 5 remaining the bar is at 1 - 5 / 20 = 0.75. A length of zero
    // shows a full bar instead of dividing by it.
    progressFill->SetFillAmount(length > 0 ? 1 - view.remaining / length : 1);
  }
}

void AdvertPanel::Hide() {
  // Calls the base class directly, because this class's own Close would ask the network again.
  if (isOpen) PopUp::Close();
}

void AdvertPanel::Close() { ads::HouseAdNetwork::Skip(); }

void AdvertPanel::Update() {
  PopUp::Update();
  // The Escape handler stands still during a scene load, which may be waiting for this advert.
  if (isOpen && SceneLoader::Busy() &&
      (input::Input::GetKeyDown("Escape") || input::Input::GetKeyDown("AC Back")))
    Close();
}
