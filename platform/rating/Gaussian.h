#pragma once
// The standard normal distribution to full double precision, including its far tails: the
// rating update divides tail probabilities by densities, so a low-precision approximation
// would show in every settled duel.
namespace rating {

class Gaussian {
 public:
  // Density at x.
  static double Pdf(double x);
  // P(X <= x), from std::erfc, so the lower tail keeps its relative precision down to underflow.
  static double Cdf(double x);
  // The x with Cdf(x) == p, for 0 < p < 1, to within a unit or two in the last place; NaN
  // outside (0, 1).
  static double InverseCdf(double p);
  // Mills ratio P(X > z) / Pdf(z), finite for every z (a continued fraction where both
  // underflow).
  static double MillsRatio(double z);
};

}  // namespace rating
