#pragma once
// The leaderboards screen's popups as scene data: the player card "PlayerPopup" (a world figure
// behind a clear frame, the row's texts on a card, "CloseButton") and the reward band popups
// "DailyRewardsPopup" and "WeeklyRewardsPopup" (six bands with their rewards, the player's top
// percentage, "CloseButton").
#include "game/online/LeaderboardPlayerPopup.h"
#include "game/online/RewardsListPopup.h"
#include "platform/engine/GameObject.h"

class LeaderboardPopupsTemplate {
 public:
  // The card under `root`; `behind` is what it switches off while open (the list would hide the
  // figure, which stands in the world beneath the interface).
  static LeaderboardPlayerPopup& BuildPlayerCard(engine::GameObject& root, engine::GameObject& behind);
  // The bands of the daily survival list (`daily`) or the weekly duel list.
  static RewardsListPopup& BuildBands(engine::GameObject& root, bool daily);
};
