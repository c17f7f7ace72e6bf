/*
 * Converts mouse and finger positions to pixels with y running up, and keeps the list of fingers
 * now held with their touch ids. An id is taken by Acquire and stays with its finger until Release
 * or ReleaseAll frees it.
 */
#include "platform/backend/sdl/PointerMapping.h"

#include <algorithm>

namespace backend::sdl {

engine::Vec2 MouseToPixels(int x, int y, Extent window, Extent pixels) {
  // A window without width, as one of zero size, falls back to a scale of 1 instead of dividing by
  // zero.
  const float sx = window.width > 0 ? static_cast<float>(pixels.width) / static_cast<float>(window.width) : 1;
  const float sy = window.height > 0 ? static_cast<float>(pixels.height) / static_cast<float>(window.height) : 1;
  // The half unit aims at the middle: on an 800 × 600 window with 1600 × 1200 pixels, (0, 0)
  // becomes (1, 1199).
  return {(static_cast<float>(x) + 0.5f) * sx, static_cast<float>(pixels.height) - (static_cast<float>(y) + 0.5f) * sy};
}

engine::Vec2 FingerToPixels(float x, float y, Extent pixels) {
  x = engine::mathf::Clamp01(x);
  y = engine::mathf::Clamp01(y);
  return {x * static_cast<float>(pixels.width), (1 - y) * static_cast<float>(pixels.height)};
}

int FingerIds::Acquire(int64_t finger) {
  if (auto id = Find(finger)) return *id;
  // The search starts above the mouse's id: with 1 and 3 held, the next finger gets 2.
  int id = kMouseTouchId + 1;
  while (std::any_of(held_.begin(), held_.end(), [id](const auto& h) { return h.second == id; })) ++id;
  held_.emplace_back(finger, id);
  return id;
}

std::optional<int> FingerIds::Find(int64_t finger) const {
  for (const auto& [f, id] : held_) {
    if (f == finger) return id;
  }
  return std::nullopt;
}

std::optional<int> FingerIds::Release(int64_t finger) {
  const auto it = std::find_if(held_.begin(), held_.end(), [finger](const auto& h) { return h.first == finger; });
  if (it == held_.end()) return std::nullopt;
  const int id = it->second;
  held_.erase(it);
  return id;
}

std::vector<int> FingerIds::ReleaseAll() {
  std::vector<int> ids;
  for (const auto& h : held_) ids.push_back(h.second);
  held_.clear();
  return ids;
}

}  // namespace backend::sdl
