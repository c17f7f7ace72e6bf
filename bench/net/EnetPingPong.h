#pragma once
// A raw ENet ping-pong on loopback, with nothing of ours on top: the floor other round trips (our
// messaging library's, the room service's calls) are measured against in the same run. Each
// party either waits for datagrams in the system (ENet's service call with a time-out: the
// thread sleeps until one comes, and waking it costs) or spins (a zero time-out, over and over).
// The baselines are named by what waits:
//   - "both waiting": the echo and the pinging end wait, as two threads that sleep between messages;
//   - "middle waiting": the echo waits, the pinging end spins, as the game's thread on the room
//     client beside a room service that sleeps between datagrams;
//   - "all spinning": neither waits, as the game's thread beside a busy room service.
//
//   bench_net::EnetEcho echo(bench_net::Party::Waits);
//   std::vector<double> micros = echo.RoundTrips(10'000, bench_net::Party::Spins);
#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

namespace bench_net {

enum class Party { Waits, Spins };

class EnetEcho {
 public:
  explicit EnetEcho(Party middle) : middle_(middle) {
    enet_initialize();
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    server_ = enet_host_create(&address, 4, 1, 0, 0);
    client_ = enet_host_create(nullptr, 1, 1, 0, 0);
    if (!server_ || !client_) throw std::runtime_error("cannot create ENet hosts on loopback");
    echo_ = std::thread([this] { Echo(); });
    address.port = server_->address.port;
    peer_ = enet_host_connect(client_, &address, 1, 0);
    ENetEvent event;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline)
      if (enet_host_service(client_, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_CONNECT) return;
    throw std::runtime_error("the ENet echo did not connect");
  }
  ~EnetEcho() {
    stop_ = true;
    echo_.join();
    enet_peer_disconnect_now(peer_, 0);
    enet_host_destroy(client_);
    enet_host_destroy(server_);
  }

  // Sends `count` reliable `bytes`-byte packets one after the other, each after the echo of the
  // one before, the pinging end waiting or spinning; the round trips in microseconds.
  std::vector<double> RoundTrips(int count, Party end, std::size_t bytes = 16) {
    std::vector<double> out;
    out.reserve(static_cast<std::size_t>(count));
    std::vector<std::uint8_t> payload(bytes, 0x5A);
    const enet_uint32 timeout = end == Party::Spins ? 0 : 1;
    for (int i = 0; i < count; ++i) {
      auto start = std::chrono::steady_clock::now();
      enet_peer_send(peer_, 0, enet_packet_create(payload.data(), payload.size(), ENET_PACKET_FLAG_RELIABLE));
      enet_host_flush(client_);
      ENetEvent event;
      for (;;) {
        if (enet_host_service(client_, &event, timeout) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) {
          enet_packet_destroy(event.packet);
          break;
        }
      }
      out.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    return out;
  }

 private:
  void Echo() {
    const enet_uint32 timeout = middle_ == Party::Spins ? 0 : 1;
    ENetEvent event;
    while (!stop_) {
      while (enet_host_service(server_, &event, timeout) > 0) {
        if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
        enet_peer_send(event.peer, 0,
                       enet_packet_create(event.packet->data, event.packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(server_);
        enet_packet_destroy(event.packet);
      }
    }
  }

  const Party middle_;
  ENetHost* server_ = nullptr;
  ENetHost* client_ = nullptr;
  ENetPeer* peer_ = nullptr;
  std::atomic<bool> stop_{false};
  std::thread echo_;
};

// The `fraction` quantile (0.5 median, 0.99) of `values`.
inline double Quantile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::size_t k = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
  return values[k];
}

}  // namespace bench_net
