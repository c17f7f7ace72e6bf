#pragma once
// The rating update after one game between two teams of one player each: the exact Gaussian
// update of both beliefs (skill drift added first, then the result's truncation of the
// performance difference), win, loss or draw.
#include <optional>
#include <string>
#include <utility>

#include "platform/rating/GameInfo.h"
#include "platform/rating/Rating.h"

namespace rating {

class TwoPlayerCalculator {
 public:
  explicit TwoPlayerCalculator(GameInfo info = GameInfo::Duel());

  // The new ratings of the first and the second player after `outcome` (the first player's).
  // Both deviations must be positive and every value finite (see Valid).
  std::pair<Rating, Rating> Rate(Rating first, Rating second, Outcome outcome) const;

  // Why a pair cannot be rated (a NaN, an infinity, a deviation that is not positive), or
  // nothing when it can.
  static std::optional<std::string> Invalid(Rating first, Rating second);

  const GameInfo& info() const { return info_; }

 private:
  GameInfo info_;
  double drawMargin_;
};

}  // namespace rating
