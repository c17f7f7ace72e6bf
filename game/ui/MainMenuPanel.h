#pragma once
// The main menu's buttons: survival, items, packs, the shop, rankings (after sign-in) and duels.
// On start, a player known to the game server has their data fetched.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

class MainMenuPanel : public engine::Component {
 public:
  // The sign-in indicator (it carries a LoadingObject, so it never stays longer than 10 s).
  engine::Ref<engine::GameObject> loadingObject;

  void Start() override;

  void ItemsClicked();
  void PacksClicked();
  // Gives the automatic interstitial its chance, then loads the survival fight.
  void SurvivalClicked();
  // Opens the shop popup.
  void StoreClickled();
  // Signs in (showing the indicator), then loads the leaderboards; a failed sign-in hides the
  // indicator and stays. `showDaily` is not used.
  void RankingsClicked(bool showDaily);
  void DuelClicked();
};
