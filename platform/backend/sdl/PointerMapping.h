#pragma once
// Conversions of window pointer positions to the engine's touch pixels (origin bottom left), and
// the small touch ids the engine uses for the window's fingers.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"

namespace backend::sdl {

struct Extent {
  int width = 0, height = 0;
};

// The mouse's touch id; fingers take ids from 1 up.
constexpr int kMouseTouchId = 0;

// A mouse position in window units (whole units, origin top left) to the centre of the pixel
// under it, origin bottom left. `window` and `pixels` differ on high-density screens.
engine::Vec2 MouseToPixels(int x, int y, Extent window, Extent pixels);
// A finger position (0 to 1 across the window, origin top left) to pixels, origin bottom left.
engine::Vec2 FingerToPixels(float x, float y, Extent pixels);

// Hands the device's finger ids small touch ids, the lowest free one first.
class FingerIds {
 public:
  // The id of a finger that just touched (the one it already has if its lift was lost).
  int Acquire(int64_t finger);
  std::optional<int> Find(int64_t finger) const;
  // Frees and returns the finger's id; nothing when the finger was unknown.
  std::optional<int> Release(int64_t finger);
  // Frees every id (focus lost: the lifts may never arrive) and returns them.
  std::vector<int> ReleaseAll();

 private:
  std::vector<std::pair<int64_t, int>> held_;
};

}  // namespace backend::sdl
