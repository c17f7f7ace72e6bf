#pragma once
// Allowances per key: each key a bucket of `burst` tokens refilled at `perMs` tokens a
// millisecond, one token taken per use. A key idle long enough to have its bucket full again
// carries nothing, and Prune forgets it, so the table stays the size of the recent users. Not
// thread-safe.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <unordered_map>

namespace net {

template <class Key>
class TokenBuckets {
 public:
  TokenBuckets(double perMs, int burst) : perMs_(perMs), burst_(burst) {}

  // True (and one token taken) when `key` may act at `nowMs`. A clock that steps back refills
  // nothing.
  bool Allow(const Key& key, std::int64_t nowMs) {
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{static_cast<double>(burst_), nowMs});
    Bucket& b = it->second;
    if (!fresh) {
      b.tokens = std::min<double>(burst_, b.tokens + static_cast<double>(std::max<std::int64_t>(0, nowMs - b.lastMs)) * perMs_);
      b.lastMs = std::max(b.lastMs, nowMs);
    }
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
  }

  void Prune(std::int64_t nowMs) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
      const auto& b = it->second;
      const bool full = b.tokens + static_cast<double>(std::max<std::int64_t>(0, nowMs - b.lastMs)) * perMs_ >= burst_;
      it = full ? buckets_.erase(it) : std::next(it);
    }
  }

  std::size_t tracked() const { return buckets_.size(); }

 private:
  struct Bucket {
    double tokens;
    std::int64_t lastMs;
  };
  double perMs_;
  int burst_;
  std::unordered_map<Key, Bucket> buckets_;
};

}  // namespace net
