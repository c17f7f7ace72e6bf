// The simulation's own sine, cosine, arc tangent and exponential against the C library's double
// versions, taken as the exact value: each result must be the float nearest to it (half an ulp,
// and a hair for the one rounding from double), over every size of argument.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "platform/engine/PortableMath.h"

namespace portable = engine::portable;

namespace {

constexpr double kBound = 0.501;  // ulps
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// How far `got` is from `exact`, in units of the float spacing there.
double UlpsOff(float got, double exact) {
  if (std::isnan(exact)) return std::isnan(got) ? 0 : INFINITY;
  if (std::isinf(exact) || std::isnan(got)) return got == exact ? 0 : INFINITY;
  const int exponent = exact == 0 ? -126 : std::max(std::ilogb(exact), -126);
  return std::fabs(static_cast<double>(got) - exact) / std::ldexp(1.0, exponent - 23);
}

// Finite floats of every sign and exponent, the same each run.
std::vector<float> AnyFloats(size_t n) {
  std::mt19937 bits(20260103);
  std::vector<float> out;
  while (out.size() < n) {
    const float f = std::bit_cast<float>(static_cast<uint32_t>(bits()));
    if (std::isfinite(f)) out.push_back(f);
  }
  return out;
}

std::vector<float> Sweep(float from, float to, int n) {
  std::vector<float> out;
  for (int i = 0; i <= n; ++i) out.push_back(from + (to - from) * static_cast<float>(i) / static_cast<float>(n));
  return out;
}

// The floats nearest to k * pi/2 and their neighbours: the largest cancellations of the
// argument's reduction, where a short approximation of pi loses the remainder.
std::vector<float> NearQuarterTurns() {
  std::vector<float> out;
  for (double k = 1; k < 2e7; k = k * 1.37 + 1) {
    const float f = static_cast<float>(k * (std::numbers::pi / 2));
    out.insert(out.end(), {std::nextafter(f, 0.0f), f, std::nextafter(f, kInf)});
  }
  // Floats past 2^24 are whole numbers: these are known to lie close to multiples of pi/2.
  for (float f : {102940.40f, 1.0e22f, 6.2831855e+35f, 1.6263032e-19f * 1e30f, 3.3554432e7f, 1.4452326e10f})
    out.insert(out.end(), {std::nextafter(f, 0.0f), f, std::nextafter(f, kInf)});
  return out;
}

struct Worst {
  double ulps = 0;
  float at = 0;
  void Take(double u, float x) {
    if (!(u <= ulps)) ulps = u, at = x;
  }
};

Worst Check(const std::vector<float>& xs, const std::function<float(float)>& ours, double (*exact)(double)) {
  Worst w;
  for (float x : xs) w.Take(UlpsOff(ours(x), exact(static_cast<double>(x))), x);
  return w;
}

}  // namespace

TEST(PortableMath, SineAndCosineAreTheNearestFloatAtEverySize) {
  const struct {
    const char* name;
    std::vector<float> xs;
  } ranges[] = {
      {"the game's angles", Sweep(-8 * static_cast<float>(std::numbers::pi), 8 * static_cast<float>(std::numbers::pi), 400000)},
      {"tiny angles", Sweep(-1e-3f, 1e-3f, 20000)},
      {"any float", AnyFloats(400000)},
      {"near multiples of pi/2", NearQuarterTurns()},
  };
  for (const auto& range : ranges) {
    const Worst sin = Check(range.xs, portable::Sin, std::sin);
    const Worst cos = Check(range.xs, portable::Cos, std::cos);
    EXPECT_LE(sin.ulps, kBound) << range.name << ": sin(" << sin.at << ")";
    EXPECT_LE(cos.ulps, kBound) << range.name << ": cos(" << cos.at << ")";
  }
  // SinCos is the two in one.
  for (float x : AnyFloats(1000)) {
    float s, c;
    portable::SinCos(x, s, c);
    ASSERT_EQ(std::bit_cast<uint32_t>(s), std::bit_cast<uint32_t>(portable::Sin(x))) << x;
    ASSERT_EQ(std::bit_cast<uint32_t>(c), std::bit_cast<uint32_t>(portable::Cos(x))) << x;
  }
}

TEST(PortableMath, ArcTangentIsTheNearestFloatInEveryQuadrant) {
  const std::vector<float> ys = AnyFloats(300000);
  std::vector<float> xs = AnyFloats(300001);
  xs.erase(xs.begin());
  Worst wide, unit, nearAxes;
  for (size_t i = 0; i < ys.size(); ++i)
    wide.Take(UlpsOff(portable::Atan2(ys[i], xs[i]), std::atan2(double{ys[i]}, double{xs[i]})), ys[i]);
  // Directions around the circle, as a figure's bones point, and close to the axes.
  for (int i = 0; i < 200000; ++i) {
    const double a = -std::numbers::pi + 2 * std::numbers::pi * i / 200000;
    const float y = static_cast<float>(std::sin(a) * 37), x = static_cast<float>(std::cos(a) * 37);
    unit.Take(UlpsOff(portable::Atan2(y, x), std::atan2(double{y}, double{x})), y);
    const float small = static_cast<float>(1e-6 * (i - 100000));
    nearAxes.Take(UlpsOff(portable::Atan2(small, -1.0f), std::atan2(double{small}, -1.0)), small);
    nearAxes.Take(UlpsOff(portable::Atan2(3.0f, small), std::atan2(3.0, double{small})), small);
  }
  EXPECT_LE(wide.ulps, kBound) << "y " << wide.at;
  EXPECT_LE(unit.ulps, kBound) << "y " << unit.at;
  EXPECT_LE(nearAxes.ulps, kBound) << "at " << nearAxes.at;
}

TEST(PortableMath, ExponentialIsTheNearestFloatFromUnderflowToOverflow) {
  const struct {
    const char* name;
    std::vector<float> xs;
  } ranges[] = {
      {"the float range", Sweep(-103.9f, 88.72f, 400000)},
      {"near zero", Sweep(-1e-4f, 1e-4f, 20000)},
      {"subnormal results", Sweep(-103.9f, -87.4f, 40000)},
  };
  for (const auto& range : ranges) {
    const Worst w = Check(range.xs, portable::Exp, std::exp);
    EXPECT_LE(w.ulps, kBound) << range.name << ": exp(" << w.at << ")";
  }
}

// Zeros, infinities and NaNs answer as the C library's do, sign included.
TEST(PortableMath, SpecialArgumentsAnswerAsTheCLibraryDoes) {
  const auto same = [](float ours, float theirs) {
    return std::isnan(ours) ? std::isnan(theirs) : std::bit_cast<uint32_t>(ours) == std::bit_cast<uint32_t>(theirs);
  };
  for (float x : {0.0f, -0.0f, kInf, -kInf, kNaN, -std::numeric_limits<float>::denorm_min()}) {
    EXPECT_TRUE(same(portable::Sin(x), std::sin(x))) << "sin(" << x << ") " << portable::Sin(x);
    EXPECT_TRUE(same(portable::Cos(x), std::cos(x))) << "cos(" << x << ") " << portable::Cos(x);
  }
  for (float x : {0.0f, -0.0f, kInf, -kInf, kNaN, 88.72283f, 88.7229f, -103.98f, -150.0f, 200.0f})
    EXPECT_TRUE(same(portable::Exp(x), std::exp(x))) << "exp(" << x << ") " << portable::Exp(x);
  const float edges[] = {0.0f, -0.0f, 1.0f, -1.0f, kInf, -kInf, kNaN};
  for (float y : edges)
    for (float x : edges)
      EXPECT_TRUE(same(portable::Atan2(y, x), std::atan2(y, x)))
          << "atan2(" << y << ", " << x << ") " << portable::Atan2(y, x) << " vs " << std::atan2(y, x);
}
