#pragma once
// A leaderboard player's card: their figure (`go`, a world object with `dresser`) dressed in the
// row's equipment, and the row's texts on `lbItem`. The figure stands in the world under the
// interface, so whatever of the screen would cover it (`behind`) is switched off while the
// card is open.
#include "game/appearance/Dresser.h"
#include "game/online/LeaderboardItem.h"
#include "game/ui/PopUp.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

class LeaderboardPlayerPopup : public PopUp {
 public:
  // Where leaving a watched run leads: the leaderboards' build index.
  static constexpr int kLeaderboardsScene = 6;
  engine::Ref<engine::GameObject> go;
  engine::Ref<LeaderboardItem> lbItem;
  engine::Ref<Dresser> dresser;
  engine::Ref<engine::GameObject> behind;
  // Shown for a row whose run can be watched; `loading` while its replay downloads.
  engine::Ref<engine::GameObject> watchButton, loading;

  void Open() override;
  void Close() override;
  // Dresses the figure from `lb`'s equipment list string and copies its texts.
  void Dress(const LeaderboardItem& lb);
  // Downloads the shown row's run and watches it; leaving leads back to the leaderboards.
  void Watch();

 private:
  std::string run_, itemsList_;
};
