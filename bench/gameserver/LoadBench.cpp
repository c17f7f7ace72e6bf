// Load on loopback against the game server holding a million players, on SQLite and on
// PostgreSQL: requests per second of player data against the server's trivial /health route in
// the same run, and the latency percentiles of leaderboard windows and score posts. Player data is
// read twice: over a few players a server keeps in memory, and rotating over more signed-in
// players than it keeps (`--working-set`), so that part of the reads go to the database.
//
//   bench_gameserver [--store sqlite|postgres|both] [--players N] [--seconds S] [--runs R] [--clients C]
//                    [--working-set W] [--only NAME]
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BulkLoad.h"
#include "servers/common/Log.h"
#include "servers/gameserver/Boards.h"
#include "servers/gameserver/Clock.h"
#include "servers/gameserver/GameServer.h"

namespace {

struct Settings {
  std::string store = "both";
  std::int64_t players = 1'000'000;
  double seconds = 3;
  int runs = 5;
  int clients = 8;
  // The latency scenarios also run with this many clients, for latency away from saturation.
  int lightClients = 1;
  // Signed-in players that the "beyond the cache" reads rotate over: more than a server keeps.
  int workingSet = 110'000;
  // Only the scenarios whose name contains this (and /health, the reference).
  std::string only;
};

// The players read by most scenarios: the first of the signed-in ones.
constexpr std::size_t kHotPlayers = 1000;

// Result of one Load call; the rate and percentiles stay zero if no request was started before the
// deadline.
struct Sample {
  double perSecond = 0, p50Ms = 0, p99Ms = 0;
  std::int64_t failures = 0;
};

// Sorts its own copy, so the caller's order is kept. An even count yields the upper middle value:
// {1, 2, 3, 4} gives 3.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

using Request = std::function<httplib::Result(httplib::Client&, std::mt19937&)>;

// Each client thread sends its next request once the last one is answered, so the number in flight
// never exceeds the client count and slower answers lower the rate. A thread appends only to its
// own latency vector, which therefore needs no lock, while the shared failure count is atomic.
Sample Load(int port, const Settings& s, const Request& request) {
  std::vector<std::vector<double>> latencies(s.clients);
  std::atomic<std::int64_t> failures{0};
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(s.seconds);
  std::vector<std::thread> threads;
  for (int c = 0; c < s.clients; ++c) {
    threads.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", port);
      client.set_tcp_nodelay(true);
      client.set_keep_alive(true);
      // A fixed seed per client (1, 7920, 15839 ...) repeats the same sequence of random draws in
      // every run, yet differs between clients.
      std::mt19937 random(c * 7919 + 1);
      // Bounded in time and count: the loop stops at the deadline or after a million requests.
      for (int n = 0; n < 1'000'000; ++n) {
        auto start = std::chrono::steady_clock::now();
        // Tested before sending, so a request begun just ahead of the deadline still finishes and
        // is counted.
        if (start >= end) break;
        auto r = request(client, random);
        // A missing answer or a status other than 200 is a failure, but its time still enters the
        // latencies and the rate.
        if (!r || r->status != 200) ++failures;
        latencies[c].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      }
    });
  }
  for (auto& t : threads) t.join();
  std::vector<double> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  Sample out;
  out.failures = failures;
  if (all.empty()) return out;
  out.perSecond = all.size() / s.seconds;
  out.p50Ms = all[all.size() / 2];
  // With 200 sorted samples p50 is entry 100 and p99 entry 198, counted from 0.
  out.p99Ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
  return out;
}

void RunStore(const std::string& store, const Settings& s) {
  char folder[] = "/tmp/dravo-bench-XXXXXX";
  if (store == "sqlite" && !mkdtemp(folder)) return;
  const std::string url = bench::FreshDatabase(store, folder);
  if (url.empty()) return;
  gameserver::SystemClock clock;
  gameserver::Config config;
  config.postsPerMinute = 1e5;
  config.postBurst = 100000;
  // The plain score post measures the boards' own write: a replay's post is bench_verifier's.
  config.plainScorePosts = true;
  config.resetCheckSeconds = 0;
  config.threads = 16;
  config.dbConnections = 16;
  std::shared_ptr<gameserver::Store> storeHandle = gameserver::OpenStore(url, config.dbConnections);
  auto loadStart = std::chrono::steady_clock::now();
  auto players = bench::BulkLoad(url, s.players, std::max<int>(kHotPlayers, s.workingSet),
                                 gameserver::PeriodAt(gameserver::Board::DailySurvival, clock.NowMs()));
  std::printf("%s: %lld players loaded in %.1f s\n", store.c_str(), static_cast<long long>(s.players),
              std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStart).count());
  servers::HttpSettings http;
  http.threads = config.threads;
  gameserver::GameServer server(config, storeHandle, clock, http);
  std::string error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return;
  }
  const std::size_t hot = std::min(kHotPlayers, players.size());
  auto pick = [&](std::mt19937& r) -> const bench::BenchPlayer& { return players[r() % hot]; };
  // The clients walk the whole working set together, so no player is read again before all the
  // others have been: the worst order for a cache smaller than the set.
  std::atomic<std::size_t> rotation{0};
  auto next = [&]() -> const bench::BenchPlayer& { return players[rotation++ % players.size()]; };
  auto auth = [](const bench::BenchPlayer& p) { return httplib::Headers{{"Authorization", "Bearer " + p.token}}; };
  struct Scenario {
    const char* name;
    Request request;
  } scenarios[] = {
      {"trivial /health", [](httplib::Client& c, std::mt19937&) { return c.Get("/health"); }},
      {"player data",
       [&](httplib::Client& c, std::mt19937& r) {
         auto& p = pick(r);
         return c.Get(("/getPlayerData.php?playerId=" + p.id + "&versionId=1").c_str(), auth(p));
       }},
      {"player data beyond the cache",
       [&](httplib::Client& c, std::mt19937&) {
         auto& p = next();
         return c.Get(("/getPlayerData.php?playerId=" + p.id + "&versionId=1").c_str(), auth(p));
       }},
      {"leaderboard window",
       [&](httplib::Client& c, std::mt19937& r) {
         auto& p = pick(r);
         return c.Get(("/getDailyLeaderboardData.php?playerId=" + p.id).c_str(), auth(p));
       }},
      {"score post",
       [&](httplib::Client& c, std::mt19937& r) {
         auto& p = pick(r);
         std::string q = "/dailyScorePost.php?playerId=" + p.id + "&score=" + std::to_string(r() % 250000) +
                         "&multiplier=3&itemsList=3%3B1%3B2%3B4%3B0%3B1";
         return c.Get(q.c_str(), auth(p));
       }},
  };
  constexpr int kScenarios = sizeof scenarios / sizeof scenarios[0];
  Settings light = s;
  light.clients = s.lightClients;
  // Each scenario at full load, then the two latency scenarios with few clients.
  std::vector<std::vector<Sample>> samples(kScenarios + 2);
  // The cache starts empty: one untimed pass over the working set first, so the runs measure the
  // steady state a long-running server is in.
  for (const Scenario& scenario : scenarios)
    if (scenario.name == std::string("player data beyond the cache") && std::strstr(scenario.name, s.only.c_str()))
      Load(server.port(), s, scenario.request);
  for (int run = 0; run < s.runs; ++run) {
    for (int i = 0; i < kScenarios + 2; ++i) {
      bool isLight = i >= kScenarios;
      const Scenario& scenario = scenarios[isLight ? i - 2 : i];
      if (i > 0 && !std::strstr(scenario.name, s.only.c_str())) continue;
      Sample sample = Load(server.port(), isLight ? light : s, scenario.request);
      samples[i].push_back(sample);
      std::printf("  run %d %-28s %2d clients %9.0f req/s  p50 %6.3f ms  p99 %6.3f ms  failed %lld\n", run + 1,
                  scenario.name, isLight ? light.clients : s.clients, sample.perSecond, sample.p50Ms, sample.p99Ms,
                  static_cast<long long>(sample.failures));
    }
  }
  std::printf("%s, median of %d runs (%d clients; the last two rows %d):\n", store.c_str(), s.runs, s.clients,
              light.clients);
  // Each run's ratio to the /health measured just before it, then their median: the machine's
  // load changes between runs more than within one.
  for (int i = 0; i < kScenarios + 2; ++i) {
    std::vector<double> rate, p50, p99, ratio;
    if (samples[i].empty()) continue;
    for (std::size_t run = 0; run < samples[i].size(); ++run) {
      const Sample& x = samples[i][run];
      rate.push_back(x.perSecond);
      p50.push_back(x.p50Ms);
      p99.push_back(x.p99Ms);
      const double trivial = samples[0][run].perSecond;
      ratio.push_back(trivial > 0 ? x.perSecond / trivial : 0);
    }
    const char* name = scenarios[i >= kScenarios ? i - 2 : i].name;
    std::printf("  %-28s %9.0f req/s (%.2f of trivial)  p50 %6.3f ms  p99 %6.3f ms\n", name, Median(rate),
                Median(ratio), Median(p50), Median(p99));
  }
  std::fflush(stdout);
  server.Stop();
  if (store == "sqlite") std::filesystem::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string k = argv[i], v = argv[i + 1];
    if (k == "--store") s.store = v;
    else if (k == "--players") s.players = std::stoll(v);
    else if (k == "--seconds") s.seconds = std::stod(v);
    else if (k == "--runs") s.runs = std::stoi(v);
    else if (k == "--clients") s.clients = std::stoi(v);
    else if (k == "--light-clients") s.lightClients = std::stoi(v);
    else if (k == "--working-set") s.workingSet = std::stoi(v);
    else if (k == "--only") s.only = v;
    else {
      std::fprintf(stderr, "unknown option %s\n", k.c_str());
      return 2;
    }
  }
  servers::SetLogQuiet(true);
  if (s.store == "sqlite" || s.store == "both") RunStore("sqlite", s);
  if (s.store == "postgres" || s.store == "both") RunStore("postgres", s);
  return 0;
}
