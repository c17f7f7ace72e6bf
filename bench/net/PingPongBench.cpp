// Round trips on loopback: raw ENet, and our messaging library on it (a message written,
// queued by the network thread, read, answered). Each benchmark iteration is one round trip;
// p50_us and p99_us are over all of a run's iterations.
#include <benchmark/benchmark.h>

#include "EnetPingPong.h"
#include "platform/net/Client.h"
#include "platform/net/MessageWriter.h"
#include "platform/net/Server.h"

namespace {

void Report(benchmark::State& state, const std::vector<double>& micros) {
  state.counters["p50_us"] = bench_net::Quantile(micros, 0.5);
  state.counters["p99_us"] = bench_net::Quantile(micros, 0.99);
}

// Args: whether the echo (the middle) spins, and whether the pinging end spins. {0, 0} is the
// "both waiting" baseline of the library's round trips below, whose ends wait too; {0, 1}
// "middle waiting" and {1, 1} "all spinning" are the baselines the room service's remote call is
// held to in bench_rooms.
void BM_RawEnetRoundTrip(benchmark::State& state) {
  using bench_net::Party;
  bench_net::EnetEcho echo(state.range(0) ? Party::Spins : Party::Waits);
  const Party end = state.range(1) ? Party::Spins : Party::Waits;
  echo.RoundTrips(200, end);  // warm up: the RTT estimate and the caches
  std::vector<double> all;
  for (auto _ : state) {
    auto one = echo.RoundTrips(1, end);
    state.SetIterationTime(one[0] / 1e6);
    all.push_back(one[0]);
  }
  Report(state, all);
}
BENCHMARK(BM_RawEnetRoundTrip)->ArgNames({"middleSpins", "endSpins"})->Args({0, 0})->Args({0, 1})->Args({1, 1})->UseManualTime()->Iterations(20000)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

net::PeerSettings Settings() {
  net::PeerSettings s;
  s.appIdentifier = "Dravo-Bench";
  return s;
}

// First arg 1: both ends on the library's network threads (the game's way: one more thread
// hop on each side than raw ENet); 0: both ends pumped by their owner's thread, as a
// single-threaded server runs. Second arg: idle connections the server holds beside the
// measured one (ENet's service pass visits every peer of a host). Third arg: peers per host.
// Fourth arg 1: the measured connection goes over WebSocket (as a browser's), the idle ones
// over UDP.
void BM_MessagingRoundTrip(benchmark::State& state) {
  net::PeerSettings settings = Settings();
  settings.ownThread = state.range(0) == 1;
  const bool overWebSocket = state.range(3) == 1;
  net::PeerSettings serverSettings = settings;
  serverSettings.maxConnections = 4095;
  serverSettings.peersPerHost = static_cast<int>(state.range(2));
  if (overWebSocket) serverSettings.webSocketPort = 0;
  net::Server server(serverSettings);
  net::Client client(settings);
  if (!server.Start() || !client.Start()) return state.SkipWithError("cannot start on loopback");
  net::PeerSettings idleSettings = Settings();
  idleSettings.maxConnections = 100;
  std::vector<std::unique_ptr<net::Client>> idle;
  for (int i = 0; i < state.range(1); i += 100) {
    idle.push_back(std::make_unique<net::Client>(idleSettings));
    idle.back()->Start();
    for (int k = 0; k < 100 && i + k < state.range(1); ++k) idle.back()->Connect("127.0.0.1", server.port());
  }
  auto connectBy = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (server.ConnectionsCount() < state.range(1) && std::chrono::steady_clock::now() < connectBy)
    server.Pump(std::chrono::milliseconds(1));
  while (server.ReadMessage()) {
  }
  std::atomic<bool> stop{false};
  std::thread echo([&] {
    while (!stop) {
      auto m = server.WaitMessage(std::chrono::milliseconds(1));
      if (!m || m->kind() != net::MessageKind::Data) continue;
      net::MessageWriter w;
      w.WriteBytes(m->bytes());
      m->connection().Send(w);
      server.Recycle(std::move(m));
    }
  });
  net::Connection c = overWebSocket ? client.Connect("ws://127.0.0.1", server.webSocketPort())
                                    : client.Connect("127.0.0.1", server.port());
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (c.status() != net::ConnectionStatus::Connected && std::chrono::steady_clock::now() < deadline)
    client.WaitMessage(std::chrono::milliseconds(1));
  net::MessageWriter ping;
  for (int i = 0; i < 4; ++i) ping.WriteInt32(i);  // 16 bytes, as the raw one
  auto roundTrip = [&] {
    auto start = std::chrono::steady_clock::now();
    c.Send(ping);
    for (;;) {
      auto m = client.WaitMessage(std::chrono::milliseconds(1));
      if (m && m->kind() == net::MessageKind::Data) {
        client.Recycle(std::move(m));
        break;
      }
    }
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  };
  for (int i = 0; i < 200; ++i) roundTrip();
  std::vector<double> all;
  for (auto _ : state) {
    double us = roundTrip();
    state.SetIterationTime(us / 1e6);
    all.push_back(us);
  }
  Report(state, all);
  stop = true;
  echo.join();
}
BENCHMARK(BM_MessagingRoundTrip)->Args({1, 0, 4095, 0})->Args({0, 0, 4095, 0})->Args({0, 2000, 4095, 0})->Args({0, 2000, 250, 0})
    ->Args({1, 0, 4095, 1})->Args({0, 0, 4095, 1})->Args({0, 2000, 4095, 1})->UseManualTime()->Iterations(20000)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
