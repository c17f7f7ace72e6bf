#pragma once
// Internal to platform/net: the peer slots of a server's host that handshakes hold.
//
// ENet gives a request to open a connection a peer slot at once and keeps it until the
// handshake completes or times out, seconds later. Requests that never complete, from many
// addresses (each within its allowance), would fill every slot and turn real players away.
// A host keeps a reserve of free slots instead: when it runs short, the handshakes waiting
// longest are given up (a real client answers within a round trip; the flood's never do). The
// reserve is an eighth of the slots, or half of those no open connection holds, whichever is
// less: a nearly full server still takes its last players' handshakes.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

struct _ENetHost;
struct _ENetPeer;

namespace net::detail {

class HalfOpenPeers {
 public:
  // Gives up the oldest unfinished handshakes until the reserve is free; the number given up.
  std::size_t KeepFree(_ENetHost* host);

 private:
  std::vector<std::pair<std::uint32_t, _ENetPeer*>> waiting_;  // age in ms, peer
};

}  // namespace net::detail
