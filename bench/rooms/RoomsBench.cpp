// The room service's benches:
// - BM_RemoteCallVsEnetPingPong: the latency of a remote call through the service (sender's
//   call to the other member's handler, and there and back) beside a plain ENet ping-pong on
//   loopback in the same run; both cross two legs of loopback and one process in between.
// - BM_Rooms/N: N rooms of two (2N clients, 20 messages a second each; the goal is 2,000) on
//   the service's one thread: its CPU share of one core, the messages it took in, the calls
//   delivered and their latency. On loopback the kernel charges the receiving side's work to
//   the sender, so the service's share includes part of its clients' receiving.
#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "LoadFleet.h"
#include "platform/rooms/RoomClient.h"
#include "servers/common/Log.h"
#include "servers/rooms/RoomsServer.h"

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * v.size()))];
}

// A game server that lets everyone in.
class OpenAuth {
 public:
  OpenAuth() {
    http_.Get("/roomAuth", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("{\"name\":\"" + req.get_param_value("username") + "\",\"mu\":\"25\",\"sigma\":\"8\"}",
                      "application/json");
    });
    port_ = http_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { http_.listen_after_bind(); });
  }
  ~OpenAuth() {
    http_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server http_;
  std::thread thread_;
  int port_ = 0;
};

struct Service {
  explicit Service(const std::string& authUrl) {
    servers::SetLogQuiet(true);
    rooms_server::RoomsConfig config;
    config.listenPort = 0;
    config.authUrl = authUrl;
    config.statsSeconds = 0;
    config.maxPendingAuth = 100000;
    config.authWorkers = 8;
    // The latency probe sends as fast as answers come back, far past a game's allowance.
    config.messagesPerSecond = 1e6;
    config.messageBurst = 1000000;
    server = std::make_unique<rooms_server::RoomsServer>(config);
    std::string error;
    if (!server->Start(&error)) std::fprintf(stderr, "%s\n", error.c_str());
    thread = std::thread([this] { server->Run(); });
  }
  ~Service() {
    server->Stop();
    thread.join();
  }
  std::unique_ptr<rooms_server::RoomsServer> server;
  std::thread thread;
};

// Raw ENet: an echo host on a thread and a client that waits for each answer, both in ENet's
// service call with `waitMs`: 0 spins (the quickest round trip plain ENet makes here, at the
// price of two busy cores), 1 sleeps in ENet's own wait, which rounds to whole milliseconds.
std::vector<double> EnetPingPong(int samples, int waitMs) {
  enet_initialize();
  ENetAddress address{};
  enet_address_set_host(&address, "127.0.0.1");
  address.port = 0;
  ENetHost* server = enet_host_create(&address, 4, 1, 0, 0);
  enet_socket_get_address(server->socket, &address);
  std::atomic<bool> stop{false};
  std::thread echo([&] {
    ENetEvent event;
    while (!stop) {
      while (enet_host_service(server, &event, waitMs) > 0)
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
          enet_peer_send(event.peer, 0, enet_packet_create(event.packet->data, event.packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
          enet_packet_destroy(event.packet);
          enet_host_flush(server);
        }
    }
  });
  ENetHost* client = enet_host_create(nullptr, 1, 1, 0, 0);
  ENetPeer* peer = enet_host_connect(client, &address, 1, 0);
  ENetEvent event;
  while (!(enet_host_service(client, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_CONNECT)) {
  }
  std::vector<double> out;
  for (int i = 0; i < samples; ++i) {
    double t0 = Now();
    enet_peer_send(peer, 0, enet_packet_create(&t0, sizeof t0, ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(client);
    for (bool back = false; !back;)
      while (enet_host_service(client, &event, waitMs) > 0)
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
          enet_packet_destroy(event.packet);
          back = true;
        }
    out.push_back(Now() - t0);
  }
  enet_peer_disconnect_now(peer, 0);
  enet_host_destroy(client);
  stop = true;
  echo.join();
  enet_host_destroy(server);
  return out;
}

struct Member : rooms::RoomListener {
  rooms::RoomClient client;
  bool ready = false;
  explicit Member(int port, const std::string& user) {
    rooms::AuthValues auth;
    auth.AddParameter("user", user);
    auth.AddParameter("username", user);
    auth.AddParameter("token", "t");
    client.SetAuthValues(auth);
    client.AddListener(this);
    rooms::AppSettings settings;
    settings.port = port;
    client.ConnectUsingSettings(settings, "1.0");
  }
  void OnConnectedToMaster() override { client.JoinOrCreateRoom("latency", {false, 2, 0}); }
  void OnJoinedRoom() override { ready = true; }
};

void BM_RemoteCallVsEnetPingPong(benchmark::State& state) {
  const int kSamples = 2000;
  OpenAuth auth;
  Service service(auth.url());
  Member a(service.server->port(), "a"), b(service.server->port(), "b");
  bool lost = false;
  auto until = [&](auto done) {
    double deadline = Now() + 10;
    while (!done() && !lost) {
      a.client.Service();
      b.client.Service();
      lost = Now() > deadline;
    }
  };
  until([&] { return a.ready && b.ready && a.client.CurrentRoom()->PlayerCount() == 2; });
  a.client.InstantiateRoomObject("Probe", {});
  until([&] { return !a.client.CurrentRoom()->objects.empty() && !b.client.CurrentRoom()->objects.empty(); });
  std::uint32_t view = a.client.CurrentRoom()->objects[0].viewId;
  double arrivedAtB = 0, arrivedAtA = 0;
  b.client.SetRpcHandler(view, [&](const rooms::RpcCall& call) {
    arrivedAtB = Now();
    if (call.method == "Ping") b.client.Rpc(view, "Pong", {});
  });
  a.client.SetRpcHandler(view, [&](const rooms::RpcCall& call) {
    if (call.method == "Pong") arrivedAtA = Now();
  });
  for (auto _ : state) {
    std::vector<double> oneWay, roundTrip;
    for (int i = 0; i < kSamples; ++i) {
      arrivedAtB = arrivedAtA = 0;
      double t0 = Now();
      a.client.Rpc(view, "Ping", {});
      until([&] { return arrivedAtA != 0; });
      oneWay.push_back(arrivedAtB - t0);
      roundTrip.push_back(arrivedAtA - t0);
    }
    if (lost) return state.SkipWithError("a call went missing");
    std::vector<double> spin = EnetPingPong(kSamples, 0), sleep = EnetPingPong(kSamples, 1);
    double r50 = Percentile(oneWay, 0.5), r99 = Percentile(oneWay, 0.99);
    state.counters["rpc_p50_us"] = r50 * 1e6;
    state.counters["rpc_p99_us"] = r99 * 1e6;
    for (auto [name, enet] : {std::pair{"enet_spin", &spin}, std::pair{"enet_wait", &sleep}}) {
      double e50 = Percentile(*enet, 0.5), e99 = Percentile(*enet, 0.99);
      state.counters[std::string(name) + "_p50_us"] = e50 * 1e6;
      state.counters[std::string(name) + "_p99_us"] = e99 * 1e6;
      state.counters[std::string("rpc_vs_") + name + "_p50"] = r50 / e50;
      state.counters[std::string("rpc_vs_") + name + "_p99"] = r99 / e99;
    }
    state.counters["rpc_there_and_back_p50_us"] = Percentile(roundTrip, 0.5) * 1e6;
    state.counters["rpc_there_and_back_p99_us"] = Percentile(roundTrip, 0.99) * 1e6;
  }
}
BENCHMARK(BM_RemoteCallVsEnetPingPong)->Iterations(1)->Unit(benchmark::kMillisecond);

// Rooms of two at 20 messages a second per client; the argument is the number of rooms.
void BM_Rooms(benchmark::State& state) {
  static OpenAuth auth;
  const int rooms = static_cast<int>(state.range(0));
  Service service(auth.url());
  rooms_bench::LoadFleet fleet(service.server->port(), rooms, 8, 20);
  if (!fleet.WaitReady(120)) {
    auto s = service.server->stats();
    std::fprintf(stderr, "%d of %d ready; service: %llu connections, %llu rooms, %llu sign-ins\n", fleet.readyCount(),
                 2 * rooms, static_cast<unsigned long long>(s.sessions), static_cast<unsigned long long>(s.rooms),
                 static_cast<unsigned long long>(s.authAccepted));
    state.SkipWithError("the clients did not all get into their rooms");
    return;
  }
  fleet.SetSending(true);
  std::this_thread::sleep_for(std::chrono::seconds(2));  // warm up
  for (auto _ : state) {
    fleet.TakeLatencies();
    auto s0 = service.server->stats();
    std::uint64_t delivered0 = fleet.delivered(), sent0 = fleet.sent();
    double t0 = Now();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    auto s1 = service.server->stats();
    double wall = Now() - t0;
    std::vector<double> latencies = fleet.TakeLatencies();
    state.counters["service_cpu_share"] = (s1.loopCpuSeconds - s0.loopCpuSeconds) / wall;
    state.counters["sent_per_s"] = (fleet.sent() - sent0) / wall;
    state.counters["in_per_s"] = (s1.messagesIn - s0.messagesIn) / wall;
    state.counters["out_per_s"] = (s1.messagesOut - s0.messagesOut) / wall;
    state.counters["calls_delivered_per_s"] = (fleet.delivered() - delivered0) / wall;
    state.counters["call_p50_ms"] = Percentile(latencies, 0.5) * 1e3;
    state.counters["call_p99_ms"] = Percentile(latencies, 0.99) * 1e3;
  }
  fleet.SetSending(false);
}
BENCHMARK(BM_Rooms)->Arg(500)->Arg(1000)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
