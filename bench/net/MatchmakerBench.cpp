// The matchmaker's pairing: the logic alone with 100,000 searchers waiting at once (goal: all
// paired in under 100 ms), and 4,000 searchers over the network on loopback, from the first
// request sent to the last room message read (goal: under 1 s), and players connecting one
// after another while 12,000 requests to open a connection that never complete arrive a second
// from S loopback addresses (goal: every one served).
#include <benchmark/benchmark.h>

#include <random>
#include <thread>

#include "../../tests/support/ConnectFlood.h"
#include "platform/net/Client.h"
#include "platform/net/MatchmakingMessages.h"
#include "servers/common/Log.h"
#include "servers/matchmaker/Matchmaker.h"
#include "servers/matchmaker/SearchQueue.h"

namespace {

// Each iteration fills a new queue with the clock paused and restarts the clock just before
// PairAll, so the setup stays out of the result.
void BM_PairWaitingSearchers(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  // The fixed seed makes each run draw the same sequence; iterations within a run carry on from it
  // and so get different mixes.
  std::mt19937 random(1);
  for (auto _ : state) {
    state.PauseTiming();
    matchmaker::SearchQueue queue(static_cast<std::size_t>(count));
    // A made-up clock, one microsecond later per searcher, so arrival times rise with the id: of
    // 100,000 searchers the last arrives at 100 ms.
    auto t = std::chrono::steady_clock::time_point{};
    // Mostly first searches, some back once or twice, a few that left before their turn.
    for (int i = 0; i < count; ++i) queue.Add(static_cast<std::uint64_t>(i), random() % 10 < 8 ? 0 : random() % 3, t += std::chrono::microseconds(1));
    // The draws may repeat an id, so of 100,000 searchers at most 1,000 leave.
    for (int i = 0; i < count / 100; ++i) queue.Remove(random() % static_cast<unsigned>(count));
    std::vector<matchmaker::SearchQueue::Pair> pairs;
    // Room for the most pairs possible, 50,000 from 100,000 searchers, so the vector's growth is
    // not timed.
    pairs.reserve(static_cast<std::size_t>(count / 2));
    state.ResumeTiming();
    queue.PairAll(pairs);
    benchmark::DoNotOptimize(pairs.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PairWaitingSearchers)->Arg(100'000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// 4,000 connections from 40 clients (40 source ports, 100 connections each).
void BM_PairSearchersOverTheNetwork(benchmark::State& state) {
  constexpr int kClients = 40, kPerClient = 100, kSearchers = kClients * kPerClient;
  servers::SetLogQuiet(true);
  matchmaker::Config config;
  config.listen = "127.0.0.1:0";
  config.statsIntervalSeconds = 0;
  config.connectionBurstPerAddress = 1'000'000;  // all of them come from 127.0.0.1
  // Far beyond the 60-second deadline below, so no searcher waits this long within an iteration.
  config.priorityAfterSeconds = 600;
  matchmaker::Matchmaker server(config);
  std::string error;
  if (!server.Start(&error)) return state.SkipWithError(error.c_str());
  std::thread loop([&] { server.Run(); });

  for (auto _ : state) {
    std::vector<std::unique_ptr<net::Client>> clients;
    std::vector<net::Connection> connections;
    net::PeerSettings settings;
    settings.appIdentifier = net::matchmaking::kAppIdentifier;
    settings.maxConnections = kPerClient;
    for (int c = 0; c < kClients; ++c) {
      clients.push_back(std::make_unique<net::Client>(settings));
      clients.back()->Start();
      for (int i = 0; i < kPerClient; ++i) connections.push_back(clients.back()->Connect("127.0.0.1", server.port()));
    }
    // One deadline covers both phases: time spent connecting is taken from the time left for
    // pairing.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Empties every client's queue, calling onRoom for each data message that parses as a room
    // message. While connecting, the callback does nothing and the messages are just cleared away.
    auto drain = [&](auto onRoom) {
      for (auto& client : clients)
        while (auto m = client->ReadMessage()) {
          if (m->kind() == net::MessageKind::Data && net::matchmaking::ReadRoomMessage(m->reader())) onRoom();
          client->Recycle(std::move(m));
        }
    };
    int open = 0;
    while (open < kSearchers && std::chrono::steady_clock::now() < deadline) {
      // ConnectionsCount gives a total, not the newly opened ones, so each pass has to sum again
      // from zero.
      open = 0;
      for (auto& client : clients) open += client->ConnectionsCount();
      drain([] {});
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (open < kSearchers) return state.SkipWithError("not every searcher connected");

    // The clock starts only once all 4,000 connections are open, so handshakes are not measured.
    auto start = std::chrono::steady_clock::now();
    net::MessageWriter request;
    net::matchmaking::Write(request, net::matchmaking::SearchRequest{});
    for (auto& c : connections) c.Send(request);
    // Counts messages, not pairs: both searchers of a pair are told, so 2,000 pairs make 4,000.
    int rooms = 0;
    while (rooms < kSearchers && std::chrono::steady_clock::now() < deadline) drain([&] { ++rooms; });
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (rooms < kSearchers) return state.SkipWithError("not every searcher got a room");
    state.SetIterationTime(seconds);
    for (auto& client : clients) client->Shutdown("bye");
  }
  state.SetItemsProcessed(state.iterations() * kSearchers);
  server.Stop();
  loop.join();
}
BENCHMARK(BM_PairSearchersOverTheNetwork)->UseManualTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_ConnectsDuringConnectFlood(benchmark::State& state) {
  constexpr int kPlayers = 20, kFloodPerSecond = 12'000;
  const int sources = static_cast<int>(state.range(0));
  servers::SetLogQuiet(true);
  matchmaker::Config config;
  config.listen = "127.0.0.1:0";
  config.statsIntervalSeconds = 0;
  matchmaker::Matchmaker server(config);
  std::string error;
  if (!server.Start(&error)) return state.SkipWithError(error.c_str());
  std::thread loop([&] { server.Run(); });
  std::vector<std::unique_ptr<test_support::ConnectFlood>> flood;
  for (int i = 0; i < sources; ++i)
    flood.push_back(std::make_unique<test_support::ConnectFlood>(
        "127.0." + std::to_string(1 + i / 250) + "." + std::to_string(1 + i % 250), server.port(), kFloodPerSecond / sources));
  // Long enough for the flood to take every slot of the ten hosts, if it can.
  std::this_thread::sleep_for(std::chrono::seconds(4));
  for (auto _ : state) {
    net::NetStats n0 = server.netStats();
    int served = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kPlayers; ++i) {
      net::PeerSettings settings;
      settings.appIdentifier = net::matchmaking::kAppIdentifier;
      net::Client client(settings);
      client.Start();
      net::Connection c = client.Connect("127.0.0.1", server.port());
      while (c.status() == net::ConnectionStatus::Connecting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      served += c.status() == net::ConnectionStatus::Connected;
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    net::NetStats n1 = server.netStats();
    state.counters["connects_served_share"] = static_cast<double>(served) / kPlayers;
    state.counters["connect_mean_ms"] = wall / kPlayers * 1e3;
    state.counters["requests_dropped_per_s"] = (n1.droppedConnectRequests - n0.droppedConnectRequests) / wall;
    state.counters["handshakes_given_up_per_s"] = (n1.abandonedHandshakes - n0.abandonedHandshakes) / wall;
  }
  for (auto& f : flood) f->Stop();
  server.Stop();
  loop.join();
}
BENCHMARK(BM_ConnectsDuringConnectFlood)->ArgName("sources")->Arg(1)->Arg(400)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
