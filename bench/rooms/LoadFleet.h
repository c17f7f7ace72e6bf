#pragma once
// Thousands of room clients for the load bench, cheaper than RoomClient (which keeps a thread
// each): a few threads each pump one messaging client with hundreds of connections and speak
// the wire format directly. Bots pair into rooms of two; the first of each room makes a room
// object; once in, each bot sends its messages evenly spaced, alternating a remote call that
// carries its send time and a room property change.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rooms_bench {

class LoadFleet {
 public:
  // `spin`: the fleet's threads poll their sockets without waiting, so that the service's sends
  // never have to wake a sleeping reader (on loopback the kernel charges that to the sender).
  LoadFleet(int port, int rooms, int threads, double messagesPerSecond, bool spin = false);
  ~LoadFleet();
  // True once every bot is in its room with its room object, within `seconds`.
  bool WaitReady(double seconds);
  // Starts or stops the bots' traffic.
  void SetSending(bool on) { sending_ = on; }
  // Latencies of remote calls delivered since the last call, in seconds (the samples are taken
  // away).
  std::vector<double> TakeLatencies();
  std::uint64_t delivered() const { return delivered_; }
  std::uint64_t sent() const { return sent_; }
  int readyCount() const { return ready_; }

 private:
  struct Shard;
  std::vector<std::unique_ptr<Shard>> shards_;
  std::vector<std::thread> threads_;
  std::atomic<bool> stop_{false}, sending_{false};
  std::atomic<std::uint64_t> delivered_{0}, sent_{0};
  std::atomic<int> ready_{0};
  int bots_ = 0;
  double interval_;
  bool spin_;
  std::mutex latencyMutex_;
  std::vector<double> latencies_;
  void Run(Shard& shard, int port);
};

}  // namespace rooms_bench
