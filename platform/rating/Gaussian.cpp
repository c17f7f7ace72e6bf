#include "platform/rating/Gaussian.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace rating {
namespace {

constexpr double kInvSqrt2Pi = 0.3989422804014326779399460599343818684759;

// P(X <= z) for z <= 0, where erfc's argument is non-negative and its answer keeps full
// relative precision.
double LowerTail(double z) { return 0.5 * std::erfc(-z / std::numbers::sqrt2); }

}  // namespace

double Gaussian::Pdf(double x) { return kInvSqrt2Pi * std::exp(-0.5 * x * x); }

double Gaussian::Cdf(double x) { return x <= 0 ? LowerTail(x) : 1.0 - LowerTail(-x); }

double Gaussian::MillsRatio(double z) {
  if (z < 30) return LowerTail(-z) / Pdf(z);
  // R(z) = 1 / (z + 1 / (z + 2 / (z + 3 / (z + ...)))), evaluated from a deep enough tail: at
  // z >= 30 forty terms are far past double precision.
  double tail = z;
  for (int k = 40; k >= 1; --k) tail = z + k / tail;
  return 1.0 / tail;
}

double Gaussian::InverseCdf(double p) {
  if (!(p > 0 && p < 1)) return std::numeric_limits<double>::quiet_NaN();
  // Solve in the lower tail, where LowerTail is exact to the last bits; the upper half mirrors.
  bool upper = p > 0.5;
  double q = upper ? 1.0 - p : p;
  if (q == 0.5) return 0.0;
  // Start near the root (the tail's leading term), then Newton steps on LowerTail(z) - q,
  // kept inside a shrinking bracket so that a wild step bisects instead.
  double lo = -40, hi = 0;
  double z = -std::sqrt(-2.0 * std::log(q));
  if (z < lo) z = lo;
  for (int i = 0; i < 200; ++i) {
    double f = LowerTail(z) - q;
    if (f == 0) break;
    (f < 0 ? lo : hi) = z;
    double next = z - f / Pdf(z);
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    if (std::fabs(next - z) <= 2 * std::numeric_limits<double>::epsilon() * std::fabs(z)) {
      z = next;
      break;
    }
    z = next;
  }
  return upper ? -z : z;
}

}  // namespace rating
