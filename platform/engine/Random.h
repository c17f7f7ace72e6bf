#pragma once
// The one random source of the game. Integer ranges include min and exclude max; float ranges
// include both ends. Seed it once (the headless runner's --seed) for repeatable runs.
#include <cstdint>

namespace engine {

class Random {
 public:
  static void InitState(uint64_t seed);
  // Uniform in [min, max); returns min when max <= min.
  static int Range(int min, int max);
  // Uniform in [min, max], both included.
  static float Range(float min, float max);
  // Uniform in [0, 1], both included.
  static float value();
};

}  // namespace engine
