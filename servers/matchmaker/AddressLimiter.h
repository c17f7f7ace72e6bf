#pragma once
// New connections per IPv4 address: a bucket of `burst` refilled at `perSecond`; Prune forgets
// the addresses idle long enough to have a full bucket again. Not thread-safe: the
// matchmaker's loop owns it.
#include <cstdint>

#include "platform/net/TokenBuckets.h"

namespace matchmaker {

class AddressLimiter : public net::TokenBuckets<std::uint32_t> {
 public:
  AddressLimiter(double perSecond, int burst) : TokenBuckets(perSecond / 1000.0, burst) {}
};

}  // namespace matchmaker
