#pragma once
// The main menu's buttons: survival, items, packs, the shop, rankings (after sign-in) and duels.
// On start, a player known to the game server has their data fetched.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

class NameSetPopup;
class PopUp;

class MainMenuPanel : public engine::Component {
 public:
  // The sign-in indicator (it carries a LoadingObject, so it never stays longer than 10 s).
  engine::Ref<engine::GameObject> loadingObject;
  // Asks a player who never chose a name for one before their first duel; may be unset.
  engine::Ref<NameSetPopup> nameSetPopup;
  // The matchmaking popup: opening it signs in and searches for an opponent.
  engine::Ref<PopUp> duelPopup;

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
  // The duel; a player without a name of their own chooses one first.
  void DuelClicked();
};
