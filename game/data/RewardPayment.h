#pragma once
// Pays a reward by its type: 0 souls, 1 jades, 2 to 5 packs of kind type - 2, 100 the review
// reward (one pack 2), 101 the duel reward (one pack 0), 999 the one-time compensation (5000
// jades). Type 102 (doubled souls) and unknown types pay nothing here.
#include <string>

class RewardPayment {
 public:
  static constexpr int kCompensationJades = 5000;
  // Reads a pending leaderboard reward as the game server sends it, "type;amount" in decimal;
  // false for anything else, a negative amount included.
  static bool Parse(const std::string& text, int& type, int& amount);
  // Pays `amount` of reward `type`; each gain saves at once.
  static void Pay(int type, int amount);
};
