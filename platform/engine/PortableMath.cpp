#include "platform/engine/PortableMath.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

// Every build must round each operation to its own type: x87 code keeps more bits in between,
// and its results differ from SSE's and WebAssembly's.
static_assert(FLT_EVAL_METHOD == 0, "build for SSE2 or WebAssembly (-mfpmath=sse), not the x87 unit");

namespace engine::portable {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kPiOver2 = 1.5707963267948966;
// ln 2 in two parts: k * kLn2High is exact for every k an exponent of a float can need.
constexpr double kLn2High = 0x1.62e42feep-1;
constexpr double kLn2Low = 1.9082149292705877e-10;
constexpr double kInvLn2 = 1.4426950408889634;

// The bits of 2/pi after the binary point, 32 at a time, behind one zero word for arguments
// below one. Ten words cover every finite float with room to spare.
constexpr uint32_t kTwoOverPi[] = {0,          0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0, 0xdb629599,
                                   0x3c439041, 0xfe5163ab, 0xdebbc561, 0xb7246e3a, 0x424dd2e0};

// 32 bits of 2/pi starting at the bit of weight 2^-position (position >= -31).
uint32_t TwoOverPiBits(int position) {
  const int at = position + 31;
  const int word = at / 32, shift = at % 32;
  const uint32_t high = kTwoOverPi[word] << shift;
  return shift == 0 ? high : high | kTwoOverPi[word + 1] >> (32 - shift);
}

struct Reduced {
  int quadrant;
  double r;  // |r| <= pi/4, a hair more at the rounding edge
};

// a = quadrant * pi/2 + r for finite a >= 0. Multiplies a's 24-bit significand by 96 bits of
// 2/pi taken where they matter, in integers: the earlier bits only add multiples of 4 quadrants,
// the later ones less than 2^-70 of one, so even the floats closest to a multiple of pi/2 keep
// every bit of their remainder, at any size.
Reduced Reduce(float a) {
  if (a <= 0.785398163f) return {0, a};
  const uint32_t bits = std::bit_cast<uint32_t>(a);
  const uint64_t m = (bits & 0x7fffffu) | 0x800000u;
  const int exponent = static_cast<int>(bits >> 23) - 127 - 23;  // a = m * 2^exponent
  const int first = exponent - 1;
  const uint64_t low = m * TwoOverPiBits(first + 64);
  const uint64_t mid = m * TwoOverPiBits(first + 32) + (low >> 32);
  const uint64_t high = m * TwoOverPiBits(first) + (mid >> 32);
  // a * 2/pi modulo 4, in 96 bits with 94 after the point.
  const uint32_t w0 = static_cast<uint32_t>(high), w1 = static_cast<uint32_t>(mid), w2 = static_cast<uint32_t>(low);
  int quadrant = static_cast<int>(w0 >> 30);
  const uint64_t fraction = static_cast<uint64_t>(w0) << 34 | static_cast<uint64_t>(w1) << 2 | w2 >> 30;
  // Read as signed, a fraction past one half is the next quadrant less a little.
  const int64_t centred = static_cast<int64_t>(fraction);
  if (centred < 0) ++quadrant;
  return {quadrant & 3, static_cast<double>(centred) * 0x1p-64 * kPiOver2};
}

// Taylor series to the term past double precision on [-pi/4, pi/4].
double SinKernel(double r) {
  const double z = r * r;
  const double p = -1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040 + z * (1.0 / 362880 + z * (-1.0 / 39916800 + z * (1.0 / 6227020800)))));
  return r + r * z * p;
}

double CosKernel(double r) {
  const double z = r * r;
  return 1.0 + z * (-0.5 + z * (1.0 / 24 + z * (-1.0 / 720 + z * (1.0 / 40320 + z * (-1.0 / 3628800 + z * (1.0 / 479001600 + z * (-1.0 / 87178291200.0)))))));
}

// atan(t) for 0 <= t <= 1: two halvings of the angle, atan(t) = 2 atan(t / (1 + sqrt(1 + t^2))),
// bring t under tan(pi/16), where eleven terms of the series reach double precision.
double AtanUnit(double t) {
  for (int i = 0; i < 2; ++i) t = t / (1.0 + std::sqrt(1.0 + t * t));
  const double z = t * t;
  double p = 0;
  for (int k = 11; k >= 1; --k) p = p * z + (k % 2 ? -1.0 : 1.0) / (2 * k + 1);
  return 4 * (t + t * z * p);
}

// The float with these bits, its exponent turned down from the infinities and NaNs.
float FiniteFloat(uint32_t bits) {
  if ((bits >> 23 & 0xffu) == 0xffu) bits ^= 0x40000000u;
  return std::bit_cast<float>(bits);
}

}  // namespace

void SinCos(float radians, float& sine, float& cosine) {
  if (!std::isfinite(radians)) {
    sine = cosine = std::numeric_limits<float>::quiet_NaN();
    return;
  }
  const Reduced x = Reduce(std::fabs(radians));
  const double s = SinKernel(x.r), c = CosKernel(x.r);
  double sin = 0, cos = 0;
  switch (x.quadrant) {
    case 0: sin = s, cos = c; break;
    case 1: sin = c, cos = -s; break;
    case 2: sin = -s, cos = -c; break;
    default: sin = -c, cos = s; break;
  }
  sine = static_cast<float>(std::signbit(radians) ? -sin : sin);
  cosine = static_cast<float>(cos);
}

float Sin(float radians) {
  float s, c;
  SinCos(radians, s, c);
  return s;
}

float Cos(float radians) {
  float s, c;
  SinCos(radians, s, c);
  return c;
}

float Atan2(float y, float x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const double a = std::fabs(static_cast<double>(y)), b = std::fabs(static_cast<double>(x));
  double angle = 0;
  if (std::isinf(a) && std::isinf(b)) angle = kPi / 4;
  else if (a <= b) angle = b == 0 ? 0 : AtanUnit(a / b);
  else angle = kPiOver2 - AtanUnit(b / a);
  if (std::signbit(x)) angle = kPi - angle;
  return static_cast<float>(std::signbit(y) ? -angle : angle);
}

float Exp(float x) {
  if (std::isnan(x)) return x;
  // Past these the float result is infinity or zero; the double work below stays in range.
  if (x > 100) return std::numeric_limits<float>::infinity();
  if (x < -110) return 0;
  // e^x = 2^k e^r with |r| <= ln2 / 2, where fourteen terms of the series reach double precision.
  const double k = std::floor(static_cast<double>(x) * kInvLn2 + 0.5);
  const double r = (static_cast<double>(x) - k * kLn2High) - k * kLn2Low;
  double p = 0;
  for (int n = 13; n >= 1; --n) p = 1.0 + p * r / n;
  const double twoToK = std::bit_cast<double>(static_cast<uint64_t>(static_cast<int64_t>(k) + 1023) << 52);
  return static_cast<float>(p * twoToK);
}

uint64_t Fingerprint() {
  uint64_t digest = 0xcbf29ce484222325ull;
  const auto mix = [&](float v) {
    digest ^= std::bit_cast<uint32_t>(v);
    digest *= 0x100000001b3ull;
  };
  // Float bit patterns from a fixed sequence, over every exponent; a sweep of the angles the game
  // meets; exponents from below the smallest float to past the largest.
  uint32_t state = 0x9e3779b9u;
  for (int i = 0; i < 4096; ++i) {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    const float wide = FiniteFloat(state), other = FiniteFloat(state * 2654435761u);
    const float angle = static_cast<float>(i - 2048) * 0.0123f;
    mix(Sin(wide)), mix(Cos(wide)), mix(Sin(angle)), mix(Cos(angle));
    mix(Atan2(wide, other)), mix(Atan2(angle, 1.5f)), mix(Exp(angle * 4));
  }
  return digest;
}

}  // namespace engine::portable
