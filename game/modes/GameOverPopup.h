#pragma once
// The survival game-over popup: the dressed player figure, exactly one of three offers (the
// review reward, the double-souls video, or the offer wall when neither applies), the reward-pack
// roll, and the buttons that lead on. It starts hidden.
#include <string>

#include "game/appearance/Dresser.h"
#include "game/ui/PopUp.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"

class SurvivalManager;

class GameOverPopup : public PopUp {
 public:
  // The store page opened by the rate button when DRAVO_STORE_URL is not set.
  static constexpr const char* kDefaultStorePage = "https://dravo.example/store";

  engine::Ref<engine::GameObject> playerShowcase;
  engine::Ref<Dresser> dresser;
  engine::Ref<engine::GameObject> offerWallPanel, reviewPanel, videoPanel;
  engine::Ref<SurvivalManager> survivalManager;
  // The run's score and the mastery the run led to, written when the popup opens; may be unset.
  engine::Ref<ui::Label> scoreText, masteryText;

  GameOverPopup();
  void Start() override;
  void Open() override;
  void Close() override;
  void PacksButton();
  // Makes the review reward pending and opens the game's page in the store.
  void RateUsButton();
  // Hands the run's souls to the double-souls video; the offer is gone for this popup.
  void DoubleSoulButton();

  // The game's store page: the setting DRAVO_STORE_URL when it is an http(s) address, else
  // kDefaultStorePage.
  static std::string StorePage();

 private:
  void ShowOnly(const engine::Ref<engine::GameObject>& panel);
  void DressShowcase();
  bool HasSoulsToDouble() const;
};
