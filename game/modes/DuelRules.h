#pragma once
// The duel's rules that need no network: ratings, the player's published properties, outcomes,
// jades and poses. The components (MatchmakingManager, DuelManager, DuelHud) apply them.
#include <optional>
#include <string>

#include "platform/rooms/PropertyValue.h"

class DuelRules {
 public:
  enum class Outcome { Loss = -1, Draw = 0, Win = 1 };

  // The displayed rating of a mean and deviation in single precision: (mu - 3 sigma) x 40 + 1000,
  // truncated towards zero.
  static int RatingOf(float mu, float sigma);
  // The same in double precision (after a rating update).
  static int RatingOf(double mu, double sigma);
  // A decimal number held in a text, read whole as a 32-bit float; none for anything else
  // (another kind of value, an empty or partly numeric text, a NaN or an infinity).
  static std::optional<float> ParseNumber(const rooms::PropertyValue& value);

  // The properties a player publishes once signed in, from the equipped items and the mastery:
  // "mu", "sigma", "rating", "mastery", "multiplier", "weaponLevel", the first wield slot of the
  // weapon, hat and bracelet (none for an item without wield slots), "cape", "skin", "victoryPose".
  static rooms::Properties PlayerProperties(float mu, float sigma, int rating);

  static Outcome OutcomeOf(int ownScore, int opponentScore);
  // Jades of a side: a win 5, a loss 0, a draw 2 (paid even at 0 - 0).
  static int Jades(Outcome outcome);
  // The pose of the figure that lost against `winnerPose`.
  static const char* DefeatPose(const std::string& winnerPose);
  // The room property that holds the score of a side.
  static const char* ScoreKey(bool isTeam1) { return isTeam1 ? "team1Score" : "team2Score"; }
  // Souls one kill earns in a duel: (min(waves / 200, 0.5) + 1) x (weapon soul stat x soul).
  static int KillSouls(int weaponSoulStat, int soul, int numberOfWaves);
};
