/*
 * Fills and shows the popup that ends a survival run, and handles its buttons. Open writes the
 * labels, dresses the figure, picks one offer panel and then settles a won reward; Close hides
 * what Open showed. VantorManager::Show in Open is paired with Hide in both Close and PacksButton,
 * so a new way out of the popup needs the same call.
 */
#include "game/modes/GameOverPopup.h"

#include <cstdlib>
#include <string_view>

#include "game/ads/AdManagerss.h"
#include "game/ads/AdsManager.h"
#include "game/combat/ComboManager.h"
#include "game/core/SceneLoader.h"
#include "game/core/ToolManager.h"
#include "game/core/Translator.h"
#include "game/data/SetupManager.h"
#include "game/modes/SurvivalManager.h"
#include "game/online/GotRewardPopup.h"
#include "game/online/VantorManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

using SM = SetupManager;

GameOverPopup::GameOverPopup() { RegisterHandler("Close", &GameOverPopup::Close); }

// Invoke finds Close by the name registered in the constructor.
void GameOverPopup::Start() { Invoke("Close", 0.01f); }

// Each panel's state is set by comparison with the chosen one, so the other two are switched off
// in the same pass.
void GameOverPopup::ShowOnly(const engine::Ref<engine::GameObject>& panel) {
  for (const auto* offer : {&reviewPanel, &videoPanel, &offerWallPanel}) engine::SetActive(*offer, *offer == panel);
}

void GameOverPopup::DressShowcase() {
  Dresser* d = dresser.get();
  if (!d) return;
  d->DressAll();
  skeleton::SkeletonAnimation* anim = d->anim.get();
  const ComboManager* combo = ComboManager::instance.get();
  if (anim && combo) anim->Play(0, combo->GetIdleString(), true, true);
}

void GameOverPopup::Open() {
  PopUp::Open();
  if (scoreText && survivalManager) scoreText->SetText(ToolManager::SetNumberFormat(survivalManager->score));
  if (masteryText) masteryText->SetText(Translator::TranslateText("mastery") + " " + std::to_string(SM::mastery));
  engine::SetActive(playerShowcase, true);
  DressShowcase();
  // The order is the priority: the review reward first, then the video if there are souls to
  // double and a video is loaded, else the offer wall.
  if (SM::CheckReviewRewardWin()) ShowOnly(reviewPanel);
  else if (AdsManager* ads = AdsManager::adcontrol.get(); ads && HasSoulsToDouble() && ads->IsLoadedVideo())
    ShowOnly(videoPanel);
  else ShowOnly(offerWallPanel);
  if (SM::DidWinReward()) {
    if (GotRewardPopup* reward = GotRewardPopup::instance.get()) {
      reward->SetReward(false, 101, 0);
      reward->Open();
    } else {
      SM::ShowReward(false, 101, 0);  // paid without a notice rather than lost
    }
  }
  VantorManager::Show();
}

bool GameOverPopup::HasSoulsToDouble() const { return survivalManager && survivalManager->soulsGained > 0; }

void GameOverPopup::Close() {
  VantorManager::Hide();
  engine::SetActive(playerShowcase, false);
  PopUp::Close();
}

void GameOverPopup::PacksButton() {
  VantorManager::Hide();
  SceneLoader::Load(4);
}

std::string GameOverPopup::StorePage() {
  const char* setting = std::getenv("DRAVO_STORE_URL");
  if (!setting || !*setting) return kDefaultStorePage;
  const std::string_view url(setting);
  if (url.starts_with("https://") || url.starts_with("http://")) return std::string(url);
  engine::Debug::LogWarning("DRAVO_STORE_URL is not an http(s) address; using the default store page");
  return kDefaultStorePage;
}

void GameOverPopup::RateUsButton() {
  engine::SetActive(reviewPanel, false);
  // Recorded before the address is opened, since that may send the game to the background.
  SM::PressedReviewButton();
  const std::string page = StorePage();
  engine::Debug::Log("opening the store page " + page);
  engine::Application::OpenURL(page);
}

void GameOverPopup::DoubleSoulButton() {
  engine::SetActive(offerWallPanel, true);
  // The amount is stored before the video is requested; without a survival manager it is 0.
  SM::doubledSoulAmount = survivalManager ? survivalManager->soulsGained : 0;
  engine::SetActive(videoPanel, false);
  AdManagerss::ShowRewardedVideo();
}
