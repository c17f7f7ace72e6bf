/*
 * Turns main menu taps into scene loads, the shop, the rankings or a popup, and requests the
 * startup data on start if there is a social id.
 */
#include "game/ui/MainMenuPanel.h"

#include "game/ads/AdsManager.h"
#include "game/ads/ShopManager.h"
#include "game/core/SceneLoader.h"
#include "game/data/SetupManager.h"
#include "game/online/HttpManager.h"
#include "game/online/NameSetPopup.h"
#include "game/online/SignInSequence.h"
#include "game/ui/PopUp.h"

void MainMenuPanel::Start() {
  if (!SetupManager::socialId || !HttpManager::instance) return;
  HttpManager::instance->GetStartupData(SetupManager::OnPlayerData);
}

void MainMenuPanel::ItemsClicked() { SceneLoader::Load(1); }

void MainMenuPanel::PacksClicked() { SceneLoader::Load(4); }

void MainMenuPanel::SurvivalClicked() {
  // The ad is requested before the scene load; without an ad control the game simply loads.
  if (AdsManager::adcontrol) AdsManager::adcontrol->ShowAutoInterstitialAd();
  SceneLoader::Load(2);
}

void MainMenuPanel::StoreClickled() { ShopManager::OpenShop(); }

void MainMenuPanel::RankingsClicked(bool) { SignInSequence::Rankings(loadingObject); }

void MainMenuPanel::DuelClicked() {
  // A player with the default name gets the naming popup instead of the duel.
  if (NameSetPopup* popup = nameSetPopup.get(); popup && NameSetPopup::HasDefaultName()) {
    popup->Open();
    return;
  }
  if (PopUp* popup = duelPopup.get()) popup->Open();
}
