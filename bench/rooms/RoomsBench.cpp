// The room service's benches:
// - BM_RemoteCallVsEnetPingPong: a remote call from A through the service to B's handler beside
//   a raw ENet ping-pong on loopback in the same run. Both cross two legs of loopback with one
//   party in between turning the message round (the service relaying, the echo answering), and
//   both are measured with that party waiting for datagrams ("middle_waiting") and with it
//   spinning ("all_spinning"); the ends spin in both. These are the "middle waiting" and "all
//   spinning" baselines of bench/net/EnetPingPong.h; bench_net's round trips of the messaging
//   library wait at both ends and are held to its "both waiting" one. The call there and back
//   (four legs) is shown beside them.
// - BM_Rooms/N: N rooms of two (2N clients, 20 messages a second each; the goal is 2,000) on
//   the service's one thread: its CPU share of one core (that thread's own CPU time), the
//   messages it took in, the calls delivered and their latency. On loopback the kernel
//   charges the receiving side's work to the sender, so the service's share includes part of
//   its clients' receiving.
// - BM_SignInsDuringConnectFlood/S: players signing in one after another while requests to
//   open a connection that never complete arrive at 10,000 a second from S loopback addresses:
//   the share served within their time-out, and how long a sign-in took.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#include "../../tests/support/ConnectFlood.h"
#include "../net/EnetPingPong.h"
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
  // `oneAddress`: every client comes from 127.0.0.1, past any per-address allowance.
  explicit Service(const std::string& authUrl, int busyPollMicroseconds = 0, bool oneAddress = true) {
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
    if (oneAddress) config.connectBurstPerAddress = 10'000'000;
    config.busyPollMicroseconds = busyPollMicroseconds;
    server = std::make_unique<rooms_server::RoomsServer>(config);
    std::string error;
    if (!server->Start(&error)) std::fprintf(stderr, "%s\n", error.c_str());
    thread = std::thread([this] {
      pthread_setname_np(pthread_self(), "rooms-service");  // for profilers
      server->Run();
    });
  }
  ~Service() {
    server->Stop();
    thread.join();
  }
  std::unique_ptr<rooms_server::RoomsServer> server;
  std::thread thread;
};

// Starts `client` signing in as `user`, telling `listener`.
void SignInAs(rooms::RoomClient& client, rooms::RoomListener* listener, int port, const std::string& user) {
  rooms::AuthValues auth;
  auth.AddParameter("user", user);
  auth.AddParameter("username", user);
  auth.AddParameter("ticket", "t");
  client.SetAuthValues(auth);
  client.AddListener(listener);
  rooms::AppSettings settings;
  settings.port = port;
  client.ConnectUsingSettings(settings, "1.0");
}

struct Member : rooms::RoomListener {
  rooms::RoomClient client;
  bool ready = false;
  explicit Member(int port, const std::string& user) { SignInAs(client, this, port, user); }
  void OnConnectedToMaster() override { client.JoinOrCreateRoom("latency", {false, 2, 0}); }
  void OnJoinedRoom() override { ready = true; }
};

// Two members of a room on one service; B answers A's "Ping" call with a "Pong".
class CallProbe {
 public:
  CallProbe(const std::string& authUrl, int busyPollMicroseconds)
      : service_(authUrl, busyPollMicroseconds), a_(service_.server->port(), "a"), b_(service_.server->port(), "b") {
    Until([&] { return a_.ready && b_.ready && a_.client.CurrentRoom()->PlayerCount() == 2; });
    a_.client.InstantiateRoomObject("Probe", {});
    Until([&] { return !a_.client.CurrentRoom()->objects.empty() && !b_.client.CurrentRoom()->objects.empty(); });
    if (lost_) return;
    std::uint32_t view = view_ = a_.client.CurrentRoom()->objects[0].viewId;
    b_.client.SetRpcHandler(view, [this, view](const rooms::RpcCall& call) {
      arrivedAtB_ = Now();
      if (call.method == "Ping") b_.client.Rpc(view, "Pong", {});
    });
    a_.client.SetRpcHandler(view, [this](const rooms::RpcCall& call) {
      if (call.method == "Pong") arrivedAtA_ = Now();
    });
  }
  bool lost() const { return lost_; }
  // A's call to B's handler (two legs of loopback, the service turning it round between: the
  // shape of a ping-pong), and there and back (four legs), in seconds.
  void Measure(int samples, std::vector<double>* oneWay, std::vector<double>* thereAndBack) {
    for (int i = 0; i < samples && !lost_; ++i) {
      arrivedAtB_ = arrivedAtA_ = 0;
      double t0 = Now();
      a_.client.Rpc(view_, "Ping", {});
      Until([&] { return arrivedAtA_ != 0; });
      oneWay->push_back(arrivedAtB_ - t0);
      thereAndBack->push_back(arrivedAtA_ - t0);
    }
  }

 private:
  template <class Done>
  void Until(Done done) {
    double deadline = Now() + 10;
    while (!done() && !lost_) {
      a_.client.Service();
      b_.client.Service();
      lost_ = Now() > deadline;
    }
  }
  Service service_;
  Member a_, b_;
  std::uint32_t view_ = 0;
  double arrivedAtB_ = 0, arrivedAtA_ = 0;
  bool lost_ = false;
};

double Median(std::vector<double> v) { return Percentile(std::move(v), 0.5); }

// A remote call through the service beside a raw ENet ping-pong, alike on both sides: the ends
// spin (the game's thread on Service, the ENet client in its service call) and the middle
// (the service, the ENet echo) either waits for datagrams in the system or spins as well.
// Rounds alternate between the four so that the machine's load falls on all alike; each
// counter is the median over the rounds of that round's percentile.
void BM_RemoteCallVsEnetPingPong(benchmark::State& state) {
  const int kSamples = 2000, kRounds = 3;
  OpenAuth auth;
  CallProbe waiting(auth.url(), 0), spinning(auth.url(), 1'000'000);
  if (waiting.lost() || spinning.lost()) return state.SkipWithError("the probes did not get into their rooms");
  for (auto _ : state) {
    std::map<std::string, std::vector<double>> rounds;
    for (int r = 0; r < kRounds; ++r) {
      for (auto [name, probe] : {std::pair{"middle_waiting", &waiting}, std::pair{"all_spinning", &spinning}}) {
        std::vector<double> oneWay, thereAndBack;
        probe->Measure(kSamples, &oneWay, &thereAndBack);
        std::vector<double> enet;
        {
          // Made for the round and gone after it, so a spinning echo takes no core from the rest.
          using bench_net::Party;
          bench_net::EnetEcho echo(probe == &spinning ? Party::Spins : Party::Waits);
          echo.RoundTrips(200, Party::Spins);  // warm up, as the probes are
          for (double us : echo.RoundTrips(kSamples, Party::Spins)) enet.push_back(us / 1e6);
        }
        std::string n = name;
        for (auto [what, v] : {std::pair{"rpc_", &oneWay}, std::pair{"rpc_there_and_back_", &thereAndBack},
                               std::pair{"enet_", &enet}})
          for (auto [q, label] : {std::pair{0.5, "p50_us"}, std::pair{0.99, "p99_us"}})
            rounds[std::string(what) + n + "_" + label].push_back(Percentile(*v, q) * 1e6);
        for (auto [q, label] : {std::pair{0.5, "_p50"}, std::pair{0.99, "_p99"}})
          rounds["rpc_vs_enet_" + n + label].push_back(Percentile(oneWay, q) / Percentile(enet, q));
      }
      if (waiting.lost() || spinning.lost()) return state.SkipWithError("a call went missing");
    }
    for (auto& [name, values] : rounds) state.counters[name] = Median(values);
  }
}
BENCHMARK(BM_RemoteCallVsEnetPingPong)->Iterations(1)->Unit(benchmark::kMillisecond);

// Rooms of two at 20 messages a second per client; the arguments are the number of rooms and
// whether the fleet spins. The fleet speaks from 8 sockets, and the system keeps each socket's
// connections on one of the service's hosts, chosen by a hash: with hosts of fewer than 4,000
// peers two of its sockets could meet on one and refuse part of the fleet (real players each
// have their own address and spread), so the service keeps one host of 4,095. A fleet that waits for datagrams makes every datagram the service
// sends on loopback wake a sleeping thread, and the kernel does that waking in the sender's
// system call: on a real network the receiving machine does it. A spinning fleet (8 cores)
// leaves the service only its own work.
void BM_Rooms(benchmark::State& state) {
  static OpenAuth auth;
  const int rooms = static_cast<int>(state.range(0));
  Service service(auth.url());
  rooms_bench::LoadFleet fleet(service.server->port(), rooms, 8, 20, state.range(1) != 0);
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
    // The service thread's own CPU time per message taken in: a figure that holds on a shared
    // machine, where the share and the latencies follow the machine's load. Goal: 12 us or less
    // (80,000 messages a second on one core).
    const double in = static_cast<double>(s1.messagesIn - s0.messagesIn);
    state.counters["cpu_us_per_message_in"] = in > 0 ? (s1.loopCpuSeconds - s0.loopCpuSeconds) / in * 1e6 : 0;
    state.counters["sent_per_s"] = (fleet.sent() - sent0) / wall;
    state.counters["in_per_s"] = (s1.messagesIn - s0.messagesIn) / wall;
    state.counters["out_per_s"] = (s1.messagesOut - s0.messagesOut) / wall;
    state.counters["datagrams_out_per_s"] = (s1.datagramsOut - s0.datagramsOut) / wall;
    state.counters["send_calls_per_s"] = (s1.sendCalls - s0.sendCalls) / wall;
    state.counters["calls_delivered_per_s"] = (fleet.delivered() - delivered0) / wall;
    state.counters["call_p50_ms"] = Percentile(latencies, 0.5) * 1e3;
    state.counters["call_p99_ms"] = Percentile(latencies, 0.99) * 1e3;
  }
  fleet.SetSending(false);
}
BENCHMARK(BM_Rooms)
    ->ArgNames({"rooms", "fleetSpins"})
    ->Args({500, 0})
    ->Args({1000, 0})
    ->Args({2000, 0})
    ->Args({1000, 1})
    ->Args({2000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// One player signing in: connected to the service and through the game server's check.
struct SignIn : rooms::RoomListener {
  rooms::RoomClient client;
  bool done = false, failed = false;
  SignIn(int port, const std::string& user) { SignInAs(client, this, port, user); }
  void OnConnectedToMaster() override { done = true; }
  void OnDisconnected(const std::string&) override { failed = true; }
};

void BM_SignInsDuringConnectFlood(benchmark::State& state) {
  constexpr int kSignIns = 20, kFloodPerSecond = 10'000;
  static OpenAuth auth;
  const int sources = static_cast<int>(state.range(0));
  Service service(auth.url(), 0, false);
  const int port = service.server->port();
  std::vector<std::unique_ptr<test_support::ConnectFlood>> flood;
  for (int i = 0; i < sources; ++i)
    flood.push_back(std::make_unique<test_support::ConnectFlood>("127.0.1." + std::to_string(1 + i % 250), port,
                                                                  kFloodPerSecond / sources));
  std::this_thread::sleep_for(std::chrono::seconds(1));  // the flood's slots taken, if it can take them
  for (auto _ : state) {
    auto s0 = service.server->stats();
    std::vector<double> took;
    int served = 0;
    double t0 = Now();
    for (int i = 0; i < kSignIns; ++i) {
      SignIn player(port, "p" + std::to_string(i));
      double start = Now();
      while (!player.done && !player.failed && Now() - start < 10) player.client.Service();
      if (player.done) {
        ++served;
        took.push_back(Now() - start);
      }
    }
    double wall = Now() - t0;
    auto s1 = service.server->stats();
    std::uint64_t sent = 0;
    for (auto& f : flood) sent += f->sent();
    state.counters["signins_served_share"] = static_cast<double>(served) / kSignIns;
    state.counters["signin_p50_ms"] = Percentile(took, 0.5) * 1e3;
    state.counters["signin_max_ms"] = Percentile(took, 1.0) * 1e3;
    state.counters["flood_requests_sent"] = static_cast<double>(sent);
    state.counters["requests_dropped_per_s"] = (s1.connectRequestsDropped - s0.connectRequestsDropped) / wall;
    state.counters["handshakes_given_up_per_s"] = (s1.abandonedHandshakes - s0.abandonedHandshakes) / wall;
  }
  for (auto& f : flood) f->Stop();
}
BENCHMARK(BM_SignInsDuringConnectFlood)->ArgName("sources")->Arg(1)->Arg(250)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
