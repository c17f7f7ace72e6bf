/*
 * Fills a player's card from a leaderboard row and can start a viewing of that row's run. Open
 * comes first, then Dress, which stores the run id and equipment list that Watch later passes to
 * Spectator; closing the card during the download cancels it.
 */
#include "game/online/LeaderboardPlayerPopup.h"

#include <cstdlib>
#include <string>

#include "game/online/Spectator.h"

namespace {

void Copy(const engine::Ref<ui::Label>& from, const engine::Ref<ui::Label>& to) {
  if (from && to) to->SetText(from->text());
}

}  // namespace

void LeaderboardPlayerPopup::Open() {
  PopUp::Open();
  engine::SetActive(go, true);
  engine::SetActive(behind, false);
}

void LeaderboardPlayerPopup::Close() {
  // A card closed while its run downloads (its close button, the back key) gives the run up.
  if (Spectator::state() == Spectator::State::Fetching) Spectator::Leave();
  PopUp::Close();
  engine::SetActive(go, false);
  engine::SetActive(behind, true);
}

void LeaderboardPlayerPopup::Dress(const LeaderboardItem& lb) {
  if (Dresser* d = dresser.get()) d->DressWithJSON(lb.dressString);
  run_ = lb.run;
  itemsList_ = lb.dressString;
  engine::SetActive(watchButton, !run_.empty());
  LeaderboardItem* row = lbItem.get();
  // The run id and list are stored above this return, so Watch works without an lbItem too, with
  // an empty name and a score of 0.
  if (!row) return;
  Copy(lb.rank, row->rank);
  Copy(lb.nameText, row->nameText);
  Copy(lb.multiplier, row->multiplier);
  Copy(lb.score, row->score);
  Copy(lb.duelRanking, row->duelRanking);
}

void LeaderboardPlayerPopup::Watch() {
  if (run_.empty()) return;
  const LeaderboardItem* row = lbItem.get();
  const auto text = [](const engine::Ref<ui::Label>& label) { return label ? label->text() : std::string(); };
  Spectator::Run run{run_, row ? text(row->nameText) : "", itemsList_, 0};
  // The row shows the score as the server sent it.
  if (row) run.score = std::atoi(text(row->rank).c_str());
  Spectator::Watch(run, kLeaderboardsScene, loading);
}
