#include "platform/engine/Random.h"

namespace engine {
namespace {

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

RandomStream& Shared() {
  static RandomStream stream;
  return stream;
}

}  // namespace

// xoshiro256** seeded through splitmix64: fast, small and of good quality.
void RandomStream::InitState(uint64_t seed) {
  for (auto& word : s_) {
    seed += 0x9e3779b97f4a7c15ull;
    uint64_t z = seed;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    word = z ^ (z >> 31);
  }
}

uint64_t RandomStream::NextBits() {
  const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int RandomStream::Range(int min, int max) {
  if (max <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Multiply-shift keeps the draw unbiased enough for spans far below 2^32.
  const uint64_t r = (NextBits() >> 32) * span >> 32;
  return static_cast<int>(min + static_cast<int64_t>(r));
}

float RandomStream::value() {
  // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
  const uint32_t bits = static_cast<uint32_t>(NextBits() >> 40);
  return static_cast<float>(bits) / 16777215.0f;
}

float RandomStream::Range(float min, float max) { return min + (max - min) * value(); }

void Random::InitState(uint64_t seed) { Shared().InitState(seed); }
int Random::Range(int min, int max) { return Shared().Range(min, max); }
float Random::value() { return Shared().value(); }
float Random::Range(float min, float max) { return Shared().Range(min, max); }
uint64_t Random::Bits() { return Shared().NextBits(); }

}  // namespace engine
