#pragma once
// A player's skill belief: mean and standard deviation.
namespace rating {

struct Rating {
  double mu = 0;
  double sigma = 0;
};

// A game's result from the first player's side; the values are the game's own (1 win, -1 loss,
// 0 draw).
enum class Outcome { Loss = -1, Draw = 0, Win = 1 };

}  // namespace rating
