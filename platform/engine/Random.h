#pragma once
// The one random source of the game. Integer ranges include min and exclude max; float ranges
// include both ends. Seed it once (the headless runner's --seed) for repeatable runs.
//
// RandomStream is the same generator as an object of its own, for draws that must leave the
// shared sequence alone: what sound plays, for instance, must never change how a fight goes.
#include <cstdint>

namespace engine {

class RandomStream {
 public:
  explicit RandomStream(uint64_t seed = 0x5eed) { InitState(seed); }
  void InitState(uint64_t seed);
  // 64 random bits.
  uint64_t NextBits();
  // Uniform in [min, max); returns min when max <= min.
  int Range(int min, int max);
  // Uniform in [min, max], both included.
  float Range(float min, float max);
  // Uniform in [0, 1], both included.
  float value();

 private:
  uint64_t s_[4];
};

class Random {
 public:
  static void InitState(uint64_t seed);
  // Uniform in [min, max); returns min when max <= min.
  static int Range(int min, int max);
  // Uniform in [min, max], both included.
  static float Range(float min, float max);
  // Uniform in [0, 1], both included.
  static float value();
  // 64 random bits (a seed for something else).
  static uint64_t Bits();
};

}  // namespace engine
