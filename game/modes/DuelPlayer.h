#pragma once
// One participant of a duel: position 0 of MatchmakingManager::players is the local player,
// position 1 the opponent.
#include <optional>
#include <string>

#include "platform/rooms/PropertyValue.h"

struct DuelPlayer {
  std::string name;
  int rating = 0;  // before the duel; the results replace it with the rating after it
  int score = 0;
  float multiplier = 0;
  float mu = 0;
  float sigma = 0;
  // The participant's custom properties (kept for the opponent, whose figure is dressed from them).
  std::optional<rooms::Properties> hashTable;
  bool isDead = false;

  DuelPlayer() = default;
  DuelPlayer(std::string name_, int rating_, float mu_, float sigma_, std::optional<rooms::Properties> table)
      : name(std::move(name_)), rating(rating_), mu(mu_), sigma(sigma_), hashTable(std::move(table)) {}
};
