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
  engine::Ref<engine::GameObject> go;
  engine::Ref<LeaderboardItem> lbItem;
  engine::Ref<Dresser> dresser;
  engine::Ref<engine::GameObject> behind;

  void Open() override;
  void Close() override;
  // Dresses the figure from `lb`'s equipment list string and copies its texts.
  void Dress(const LeaderboardItem& lb);
};
