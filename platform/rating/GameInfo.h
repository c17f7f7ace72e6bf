#pragma once
// The parameters of a rated game: the prior of a new player, the performance spread, the
// drift of skill between games, and how often two equal players draw.
namespace rating {

struct GameInfo {
  double initialMean = 25.0;
  double initialSigma = 25.0 / 3.0;
  double beta = 25.0 / 6.0;
  double dynamics = 25.0 / 300.0;
  double drawProbability = 0.10;

  // The duel's parameters (the defaults above).
  static GameInfo Duel() { return {}; }
  // The performance difference below which two players of one player each draw: the margin
  // that makes a draw between equal players exactly `drawProbability` likely.
  double DrawMargin() const;
};

}  // namespace rating
