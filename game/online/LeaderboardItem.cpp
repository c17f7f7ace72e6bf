/*
 * Fills, tints and opens one leaderboard row, treating its labels, plate and popup as optional, so
 * an unset one is simply skipped.
 */
#include "game/online/LeaderboardItem.h"

#include "game/online/LeaderboardPlayerPopup.h"

namespace {

void Put(const engine::Ref<ui::Label>& label, const std::string& text) {
  if (label) label->SetText(text);
}

}  // namespace

void LeaderboardItem::Initialize(const std::string& name, const std::string& ranking, const std::string& place) {
  Put(nameText, name);
  Put(rank, ranking);
  Put(score, place);
}

void LeaderboardItem::OnClickedFromLB() {
  LeaderboardPlayerPopup* popup = pop.get();
  if (!popup) return;
  // Open switches the figure's object on, and only then does Dress put this row's equipment and
  // texts on it.
  popup->Open();
  popup->Dress(*this);
}

void LeaderboardItem::SetColors(engine::Color plate, engine::Color text) {
  if (ui::Image* image = background.get()) image->color = plate;
  for (const auto* label : {&nameText, &rank, &score, &multiplier, &duelRanking}) {
    if (ui::Label* l = label->get()) l->SetColor(text);
  }
}
