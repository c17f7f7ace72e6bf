/*
 * Works out each address's refill from the time elapsed since its last call, so no timer has to
 * top up the buckets.
 */
#include "servers/matchmaker/AddressLimiter.h"

#include <algorithm>

namespace matchmaker {

bool AddressLimiter::Allow(std::uint32_t address, std::int64_t nowMs) {
  auto [it, fresh] = buckets_.try_emplace(address, Bucket{static_cast<double>(burst_), nowMs});
  Bucket& b = it->second;
  if (!fresh) {
    b.tokens = std::min<double>(burst_, b.tokens + static_cast<double>(nowMs - b.lastMs) * perMs_);
    b.lastMs = nowMs;
  }
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}

void AddressLimiter::Prune(std::int64_t nowMs) {
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    // A full bucket equals the one Allow would create afresh, so erasing it changes no later
    // answer.
    bool full = it->second.tokens + static_cast<double>(nowMs - it->second.lastMs) * perMs_ >= burst_;
    it = full ? buckets_.erase(it) : std::next(it);
  }
}

}  // namespace matchmaker
