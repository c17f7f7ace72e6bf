#pragma once
// Saved numbers come back from a file the player can reach and edit: one outside the range the
// game works in would overflow the sums built on it and then be saved wrapped round. Each is
// brought into its range when it is loaded and when it changes, with one warning naming the key.
#include <string>
#include <string_view>

namespace savedrange {

// `value` brought into [lo, hi]; one warning naming `key` when it lay outside.
int Clamp(std::string_view key, long long value, int lo, int hi);
// The int saved under `key` in the protected store (`fallback` when absent), brought into range.
int ProtectedInt(const std::string& key, int fallback, int lo, int hi);
// The int saved under `key` in the plain store (`fallback` when absent), brought into range.
int PlainInt(const std::string& key, int fallback, int lo, int hi);
// `held` changed by `amount` and brought into [lo, hi], without overflow on the way.
int Add(std::string_view key, int held, long long amount, int lo, int hi);

}  // namespace savedrange
