#pragma once
// One row of the leaderboards list. Its labels: `nameText` the player's name, `rank` the
// entry's score, `score` the place (the names are the list's own: `rank` shows the score and
// `score` the place), `multiplier` the mastery and `duelRanking` the duel rating. Tapping the
// row opens `pop` with the row's figure and texts.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

class LeaderboardPlayerPopup;

class LeaderboardItem : public engine::Component {
 public:
  engine::Ref<ui::Label> nameText, rank, score, multiplier, duelRanking;
  // The row's equipment list string, dressed onto the popup's figure.
  std::string dressString;
  // The server's id of the row's run when its replay can be watched; empty otherwise.
  std::string run;
  engine::Ref<LeaderboardPlayerPopup> pop;
  // The row's plate, tinted apart when the row is the player's own; may be unset.
  engine::Ref<ui::Image> background;

  // Sets `nameText`, `rank` and `score` to the three strings.
  void Initialize(const std::string& name, const std::string& ranking, const std::string& score);
  // Tints the plate and every label.
  void SetColors(engine::Color plate, engine::Color text);
  // Opens `pop`, then dresses it as this row.
  void OnClickedFromLB();
};
