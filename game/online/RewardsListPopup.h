#pragma once
// The reward bands of the daily survival list or the weekly duel list, best first, with the
// player's top percentage; the player's band wobbles while the popup is open.
#include <string>
#include <vector>

#include "game/ui/PopUp.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"

class RewardsListPopup : public PopUp {
 public:
  static constexpr int kBandCount = 6;

  std::vector<engine::Ref<engine::GameObject>> itemsList;  // one per band, best first
  engine::Ref<ui::Label> yourPercantageText;
  int index = -1;  // the player's band; -1 none
  int percentage = 100;

  // The player's top percentage from their place in the list: ranking / totalCount x 100 + 0.5
  // in single precision, truncated, at most 100. A place or size below 1 gives 100.
  static int TopPercentage(long long ranking, long long totalCount);
  // The band of top percentage `p` on the survival (`isNormal`) or the duel list; -1 past the
  // last band.
  static int Band(int p, bool isNormal);

  // The band and text of a place; on the duel list a player without a duel this week is told so
  // instead and keeps the band.
  void SetPercentage(long long totalNumber, long long ranking, bool playedDuelThisWeek, bool isNormal);
  // Opens, with every band at rest.
  void Open() override;
  void Update() override;
};
