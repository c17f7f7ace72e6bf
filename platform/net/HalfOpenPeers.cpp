#include "platform/net/HalfOpenPeers.h"

#include <enet/enet.h>
#include <enet/time.h>

#include <algorithm>

namespace net::detail {
namespace {

// Since the host first answered the request; 0 while that answer has not left yet.
std::uint32_t WaitedMs(const ENetHost* host, ENetPeer* peer) {
  if (enet_list_empty(&peer->sentReliableCommands)) return 0;
  auto* answer = static_cast<ENetOutgoingCommand*>(enet_list_front(&peer->sentReliableCommands));
  return ENET_TIME_DIFFERENCE(host->serviceTime, answer->sentTime);
}

}  // namespace

std::size_t HalfOpenPeers::KeepFree(ENetHost* host) {
  std::size_t free = 0;
  waiting_.clear();
  for (ENetPeer* peer = host->peers; peer < host->peers + host->peerCount; ++peer) {
    if (peer->state == ENET_PEER_STATE_DISCONNECTED) ++free;
    else if (peer->state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT) waiting_.emplace_back(WaitedMs(host, peer), peer);
  }
  std::size_t reserve = std::min(host->peerCount / 8, (free + waiting_.size()) / 2);
  if (free >= reserve) return 0;
  std::size_t cut = std::min(reserve - free, waiting_.size());
  std::nth_element(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(cut), waiting_.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  // Reset without a word: the other side never finished opening, so it has nothing to close.
  for (std::size_t i = 0; i < cut; ++i) enet_peer_reset(waiting_[i].second);
  return cut;
}

}  // namespace net::detail
