/*
 * Forces numbers into a range given by the caller. The other three functions only obtain a value,
 * from a store or a sum, and pass it through Clamp.
 */
#include "game/data/SavedRange.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/ProtectedPrefs.h"

namespace savedrange {

int Clamp(std::string_view key, long long value, int lo, int hi) {
  // std::clamp needs lo <= hi; both bounds are ints, so the cast back below cannot lose anything.
  const long long kept = std::clamp<long long>(value, lo, hi);
  if (kept != value) {
    engine::Debug::LogWarning("saved \"" + std::string(key) + "\" of " + std::to_string(value) + " lies outside " +
                              std::to_string(lo) + " to " + std::to_string(hi) + ": it is taken as " +
                              std::to_string(kept));
  }
  return static_cast<int>(kept);
}

int ProtectedInt(const std::string& key, int fallback, int lo, int hi) {
  return Clamp(key, prefs::ProtectedPrefs::GetInt(key, fallback), lo, hi);
}

int PlainInt(const std::string& key, int fallback, int lo, int hi) {
  return Clamp(key, prefs::PlayerPrefs::GetInt(key, fallback), lo, hi);
}

int Add(std::string_view key, int held, long long amount, int lo, int hi) {
  // Widened before adding: 2147483647 + 1 reaches Clamp as 2147483648 instead of overflowing an
  // int.
  return Clamp(key, static_cast<long long>(held) + amount, lo, hi);
}

}  // namespace savedrange
