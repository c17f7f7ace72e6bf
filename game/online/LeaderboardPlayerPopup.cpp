/*
 * Swaps the figure and the screen behind it as the card opens and closes, and copies a tapped
 * row's outfit and texts onto the card.
 */
#include "game/online/LeaderboardPlayerPopup.h"

namespace {

void Copy(const engine::Ref<ui::Label>& from, const engine::Ref<ui::Label>& to) {
  // With either label unset nothing is copied.
  if (from && to) to->SetText(from->text());
}

}  // namespace

void LeaderboardPlayerPopup::Open() {
  PopUp::Open();
  engine::SetActive(go, true);
  engine::SetActive(behind, false);
}

void LeaderboardPlayerPopup::Close() {
  PopUp::Close();
  engine::SetActive(go, false);
  engine::SetActive(behind, true);
}

void LeaderboardPlayerPopup::Dress(const LeaderboardItem& lb) {
  if (Dresser* d = dresser.get()) d->DressWithJSON(lb.dressString);
  LeaderboardItem* row = lbItem.get();
  // The figure is already dressed by now, even when the card has no row for texts.
  if (!row) return;
  Copy(lb.rank, row->rank);
  Copy(lb.nameText, row->nameText);
  Copy(lb.multiplier, row->multiplier);
  Copy(lb.score, row->score);
  Copy(lb.duelRanking, row->duelRanking);
}
