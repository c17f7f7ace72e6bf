/*
 * Puts each instance at many hashed points on a ring and gives a key to the first point at or
 * after the key's own hash.
 */
#include "servers/rooms/ConsistentHash.h"

#include <algorithm>

namespace rooms_server {

std::uint64_t ConsistentHash::Hash(std::string_view text) {
  // FNV-1a, then a 64-bit finaliser: FNV alone leaves similar names (room1, room2) close on
  // the ring.
  std::uint64_t h = 0xcbf29ce484222325ull;
  // Unsigned, so bytes above 127 hash alike whether or not char is signed.
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ull;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebull;
  h ^= h >> 31;
  return h;
}

ConsistentHash::ConsistentHash(std::vector<std::string> instances, int points) : instances_(std::move(instances)) {
  for (int i = 0; i < static_cast<int>(instances_.size()); ++i)
    for (int p = 0; p < points; ++p) ring_.emplace_back(Hash(instances_[i] + "#" + std::to_string(p)), i);
  // Equal hashes are ordered by index, so the result does not depend on the sort.
  std::sort(ring_.begin(), ring_.end());
}

int ConsistentHash::InstanceFor(std::string_view key) const {
  if (ring_.empty()) return 0;
  std::uint64_t h = Hash(key);
  auto it = std::lower_bound(ring_.begin(), ring_.end(), std::make_pair(h, 0));
  // Past the last point the ring wraps: with points at 10, 50 and 90, a key at 60 goes to 90 and
  // one at 95 to 10.
  return (it == ring_.end() ? ring_.front() : *it).second;
}

}  // namespace rooms_server
