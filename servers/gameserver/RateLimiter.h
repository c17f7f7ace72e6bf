#pragma once
// A bucket of uses per key (a player, an address): `burst` at once, refilled at `perMinute`. It
// lives in each server's memory, so behind a load balancer a key gets the allowance once per
// instance: it stops floods, not careful abuse. Safe from any thread.
#include <cstdint>
#include <mutex>

#include "platform/net/TokenBuckets.h"

namespace gameserver {

template <class Key>
class RateLimiter {
 public:
  RateLimiter(double perMinute, int burst) : buckets_(perMinute / 60000.0, burst) {}
  // True (and one use taken) when `key` may act at `nowMs`.
  bool Allow(const Key& key, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    // Full buckets carry no information: forget them now and then so the map stays small.
    if (buckets_.tracked() > 100000) buckets_.Prune(nowMs);
    return buckets_.Allow(key, nowMs);
  }

 private:
  std::mutex mutex_;
  net::TokenBuckets<Key> buckets_;
};

}  // namespace gameserver
