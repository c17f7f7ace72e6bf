#pragma once
// Sine, cosine, arc tangent and the exponential with the same bits on every build. The desktop's
// and the browser's C libraries may differ in the last bit of these, and a replay must play the
// same fight wherever it runs (a verifier replays runs on another machine), so everything that
// decides a fight calls these instead. Plain double arithmetic, rounded once to float: within one
// float ulp of the exact value. The build turns floating-point contraction off, so no fused
// multiply-add changes a result either. Where the line is: transforms, skeletons, the interface's
// turned layout (taps hit by it) and everything in game/ use these; what only draws (render/'s
// glows and strips, ui/'s filled images) keeps the C library's, as nothing read back from a
// picture decides a fight.
#include <cstdint>

namespace engine::portable {

float Sin(float radians);
float Cos(float radians);
// Both at once, as rotations want them.
void SinCos(float radians, float& sine, float& cosine);
// The angle of (x, y) in radians, in [-pi, pi], with the C library's answers for zeros and
// infinities (atan2(+0, -0) is pi, atan2(-0, +0) is -0).
float Atan2(float y, float x);
float Exp(float x);

// A digest of the functions' results over a fixed spread of arguments: two builds with the same
// digest compute the same bits.
uint64_t Fingerprint();

}  // namespace engine::portable
