#include "platform/rating/TwoPlayerCalculator.h"

#include <cmath>
#include <numbers>

#include "platform/rating/Gaussian.h"

namespace rating {
namespace {

// The mean and variance corrections of a truncated performance difference, t the mean
// difference and e the draw margin, both in units of the difference's deviation.
struct Correction {
  double v, w;
};

// The first player won: the difference was above the margin. With x = t - e, v = N(x)/Φ(x)
// = 1 / R(-x) through the Mills ratio, which stays finite however unlikely the result was.
Correction Won(double t, double e) {
  double x = t - e;
  double v = 1.0 / Gaussian::MillsRatio(-x);
  return {v, v * (v + x)};
}

// A draw: the difference was within ±e. Everything is scaled by N(|t| - e) and written
// through Mills ratios, so neither side of the window underflows for very unequal players; the
// corrections are odd (v) and even (w) in t.
Correction Drew(double t, double e) {
  double a = std::fabs(t);
  double decay = std::exp(-2.0 * e * a);  // N(a + e) / N(a - e)
  double mass;                            // (Φ(e - a) - Φ(-e - a)) / N(a - e)
  if (a > e) {
    mass = Gaussian::MillsRatio(a - e) - Gaussian::MillsRatio(a + e) * decay;
  } else {
    // The window holds the centre: its mass is not small, and the direct form is exact.
    mass = (Gaussian::Cdf(e - a) - Gaussian::Cdf(-e - a)) / Gaussian::Pdf(a - e);
  }
  double v = (decay - 1.0) / mass;
  double w = v * v + ((e - a) + (e + a) * decay) / mass;
  return {t < 0 ? -v : v, w};
}

Rating Updated(Rating r, double tau, double c, double meanSign, Correction k) {
  double variance = r.sigma * r.sigma + tau * tau;
  double mu = r.mu + meanSign * variance / c * k.v;
  double sigma = std::sqrt(variance * (1.0 - variance / (c * c) * k.w));
  return {mu, sigma};
}

}  // namespace

double GameInfo::DrawMargin() const {
  // Φ⁻¹((1 + p) / 2), taken from the lower tail (1 - p) / 2 so that no rounding of 1 + p enters.
  return -Gaussian::InverseCdf((1.0 - drawProbability) / 2.0) * std::numbers::sqrt2 * beta;
}

TwoPlayerCalculator::TwoPlayerCalculator(GameInfo info) : info_(info), drawMargin_(info_.DrawMargin()) {}

std::optional<std::string> TwoPlayerCalculator::Invalid(Rating first, Rating second) {
  for (const Rating& r : {first, second}) {
    if (!std::isfinite(r.mu) || !std::isfinite(r.sigma)) return "means and deviations must be finite numbers";
    if (!(r.sigma > 0)) return "deviations must be above 0";
  }
  return std::nullopt;
}

std::pair<Rating, Rating> TwoPlayerCalculator::Rate(Rating first, Rating second, Outcome outcome) const {
  double tau = info_.dynamics;
  double c = std::sqrt(2.0 * info_.beta * info_.beta + first.sigma * first.sigma + second.sigma * second.sigma +
                       2.0 * tau * tau);
  double e = drawMargin_ / c;
  if (outcome == Outcome::Draw) {
    Correction k = Drew((first.mu - second.mu) / c, e);
    return {Updated(first, tau, c, 1.0, k), Updated(second, tau, c, -1.0, k)};
  }
  bool firstWon = outcome == Outcome::Win;
  const Rating& winner = firstWon ? first : second;
  const Rating& loser = firstWon ? second : first;
  Correction k = Won((winner.mu - loser.mu) / c, e);
  Rating w = Updated(winner, tau, c, 1.0, k), l = Updated(loser, tau, c, -1.0, k);
  return firstWon ? std::make_pair(w, l) : std::make_pair(l, w);
}

}  // namespace rating
