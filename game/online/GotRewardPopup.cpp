/*
 * Shows and pays rewards one at a time. Awake installs a presenter in SetupManager, which fills in
 * the popup, pays the reward and opens it. Close asks SetupManager for the next pending reward,
 * which can come back through the same presenter, so a queue of rewards is worked off one close at
 * a time.
 */
#include "game/online/GotRewardPopup.h"

#include "game/core/ToolManager.h"
#include "game/core/Translator.h"
#include "game/data/RewardPayment.h"
#include "game/data/SetupManager.h"
#include "platform/engine/Log.h"

namespace {

void Put(const engine::Ref<ui::Label>& label, const std::string& text) {
  if (label) label->SetText(text);
}

}  // namespace

void GotRewardPopup::Awake() {
  PopUp::Awake();
  instance = this;
  // Looks the popup up at call time instead of capturing it. False tells the caller that no popup
  // was there, so nothing was shown or paid.
  SetupManager::rewardPresenter = [](bool isDaily, int type, int amount) {
    GotRewardPopup* popup = instance.get();
    if (!popup) return false;
    popup->SetReward(isDaily, type, amount);
    popup->Open();
    return true;
  };
}

void GotRewardPopup::OnDestroy() {
  // An already empty instance also counts as ours, so the presenter is removed then too. If
  // another live popup has taken over, its registration stays.
  if (instance.get() == this || !instance) {
    instance = nullptr;
    SetupManager::rewardPresenter = nullptr;
  }
}

const std::string* GotRewardPopup::PictureResource() const {
  return picture >= 0 && picture < static_cast<int>(sprites.size()) ? &sprites[picture] : nullptr;
}

// SetTexts has to come first because it chooses the index that ShowPicture reads. Each call pays,
// so calling this again merely to refresh the popup would pay twice.
void GotRewardPopup::SetReward(bool isDaily, int type, int amount) {
  SetTexts(isDaily, type, amount);
  ShowPicture();
  RewardPayment::Pay(type, amount);
}

void GotRewardPopup::ShowPicture() {
  if (!rewardImage) return;
  if (const std::string* resource = PictureResource()) {
    rewardImage->sprite = *resource;
    return;
  }
  // The reward is still paid; only its picture is missing from the popup's list.
  engine::Debug::LogWarning("reward popup has no picture " + std::to_string(picture) + "; the previous one stays");
}

void GotRewardPopup::SetTexts(bool isDaily, int type, int amount) {
  switch (type) {
    case 100:
      Put(amountText, "");
      Put(descText, Translator::TranslateText("reviewReward"));
      picture = 4;
      return;
    case 101:
      Put(amountText, "");
      Put(descText, Translator::TranslateText("wonReward"));
      picture = 2;
      return;
    case 102:
      Put(amountText, ToolManager::SetNumberFormat(SetupManager::doubledSoulAmount));
      Put(descText, "+ " + Translator::TranslateText("souls"));
      picture = 0;
      return;
    case 999:
      Put(descText, "The upgrade system has changed and old stones are removed!");
      Put(amountText, ToolManager::SetNumberFormat(RewardPayment::kCompensationJades));
      picture = 1;
      return;
    // Other types double as the picture index, so type 3 shows sprites[3]. An amount below 2
    // leaves the number blank.
    default:
      Put(descText, Translator::TranslateText(isDaily ? "dailyChallengeReward" : "weeklyChallengeReward"));
      Put(amountText, amount >= 2 ? ToolManager::SetNumberFormat(amount) : std::string());
      picture = type;
      return;
  }
}

void GotRewardPopup::Close() {
  // Closes before asking for the next reward; in the other order this close would shut the popup
  // just reopened for it.
  PopUp::Close();
  SetupManager::CheckForRewards();
}
