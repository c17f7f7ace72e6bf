/*
 * Polls the player's rating and mastery at each update and rewrites a label only when its number
 * differs from the last one seen.
 */
#include "game/ui/Badge.h"

#include "game/data/SetupManager.h"

std::string Badge::MasteryText(int mastery) { return "\u00D7 " + std::to_string(mastery); }

void Badge::Update() {
  rating = static_cast<float>(SetupManager::rating);
  const float mastery = static_cast<float>(SetupManager::mastery);
  if (mastery != oldMastery) {
    if (multiplierText) multiplierText->SetText(MasteryText(SetupManager::mastery));
    // Noted even when no label is set, so the comparison stays quiet until the next change.
    oldMastery = mastery;
  }
  if (rating != oldRating) {
    if (ratingText) ratingText->SetText(std::to_string(static_cast<int>(rating)));
    oldRating = rating;
  }
}
