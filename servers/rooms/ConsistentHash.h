#pragma once
// Which instance of the room service holds a room: a consistent hash of the room's name over
// the configured instances, so every instance (and every lobby) answers the same for a name,
// and adding or removing an instance moves only the rooms that hashed to it.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rooms_server {

class ConsistentHash {
 public:
  // `instances` are the instances' names ("host:port"); every instance must be given the same
  // list. Each gets `points` places on the ring.
  explicit ConsistentHash(std::vector<std::string> instances, int points = 128);

  // The index into the instances of the one that holds `key`; 0 when there is only one.
  int InstanceFor(std::string_view key) const;
  const std::vector<std::string>& instances() const { return instances_; }

  // A stable 64-bit hash (the same in every build and on every machine).
  static std::uint64_t Hash(std::string_view text);

 private:
  std::vector<std::string> instances_;
  std::vector<std::pair<std::uint64_t, int>> ring_;  // sorted by hash
};

}  // namespace rooms_server
