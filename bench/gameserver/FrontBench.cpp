// The game server's HTTP side under attack and beside a reference, on SQLite and PostgreSQL:
//   1. wrk (-t4 -c16) against nginx answering `return 200`, the server's /health and its player
//      data, in turns, each run's ratios to nginx (skipped without nginx or wrk);
//   2. a legitimate client's player-data latency alone, then while 1,000 slow connections
//      trickle a header byte every 3 s (reconnecting whenever the server cuts them).
//
//   bench_gameserver_front [--store sqlite|postgres|both] [--players N] [--seconds S] [--runs R]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "BulkLoad.h"
#include "FreePort.h"
#include "servers/common/Log.h"
#include "servers/gameserver/Boards.h"
#include "servers/gameserver/Clock.h"
#include "servers/gameserver/GameServer.h"

namespace {

struct Settings {
  std::string store = "both";
  std::int64_t players = 100'000;
  int seconds = 3;
  int runs = 5;
  int slowConnections = 1000;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::string Run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

bool Installed(const char* program) { return !Run(std::string("command -v ") + program + " 2>/dev/null").empty(); }

// nginx with `return 200` on 127.0.0.1, as Debian's default configuration runs it (one worker a core).
class Nginx {
 public:
  explicit Nginx(const std::string& folder) : folder_(folder), port_(test_support::FreePort()) {
    std::ofstream(folder_ + "/nginx.conf")
        << "worker_processes auto; daemon off; pid " << folder_ << "/nginx.pid; error_log " << folder_
        << "/error.log;\nevents { worker_connections 4096; }\nhttp { access_log off; server { listen 127.0.0.1:"
        << port_ << "; location / { return 200; } } }\n";
    pid_ = fork();
    if (pid_ == 0) {
      execlp("nginx", "nginx", "-p", folder_.c_str(), "-c", (folder_ + "/nginx.conf").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    httplib::Client probe("127.0.0.1", port_);
    for (int i = 0; i < 100 && !probe.Get("/"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ~Nginx() {
    if (pid_ > 0) {
      kill(pid_, SIGQUIT);
      waitpid(pid_, nullptr, 0);
    }
  }
  int port() const { return port_; }

 private:
  std::string folder_;
  int port_;
  pid_t pid_ = -1;
};

// Requests per second wrk measures at `url`, with the requests of `script` when given.
double Wrk(const std::string& url, int seconds, const std::string& script = "") {
  std::string out = Run("wrk -t4 -c16 -d" + std::to_string(seconds) + "s " + (script.empty() ? "" : "-s " + script + " ") +
                        url + " 2>&1");
  auto at = out.find("Requests/sec:");
  double rate = at == std::string::npos ? 0 : std::atof(out.c_str() + at + 13);
  if (out.find("Non-2xx") != std::string::npos) std::printf("    (wrk saw failures at %s)\n", url.c_str());
  return rate;
}

// A wrk script that asks for the player data of the sampled players in turn, each with its token.
std::string PlayerDataScript(const std::string& folder, const std::vector<bench::BenchPlayer>& players) {
  std::string path = folder + "/players.lua";
  std::ofstream out(path);
  out << "local p = {\n";
  for (std::size_t i = 0; i < std::min<std::size_t>(players.size(), 1000); ++i)
    out << "{\"" << players[i].id << "\",\"" << players[i].token << "\"},\n";
  out << "}\nlocal n = 0\nrequest = function()\n  n = n % #p + 1\n"
         "  return wrk.format(\"GET\", \"/getPlayerData.php?versionId=1&playerId=\" .. p[n][1], "
         "{[\"Authorization\"] = \"Bearer \" .. p[n][2]})\nend\n";
  return path;
}

// Connections that each send a header byte every 3 s from many loopback addresses (one address
// alone would meet the per-address cap), reopened whenever the server closes them.
class SlowClients {
 public:
  SlowClients(int port, int count) : port_(port), fds_(count, -1) {
    thread_ = std::thread([this] { Loop(); });
  }
  ~SlowClients() {
    stop_ = true;
    thread_.join();
    for (int fd : fds_)
      if (fd >= 0) close(fd);
  }
  int open() const { return open_; }

 private:
  int Connect(std::size_t i) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{}, to{};
    from.sin_family = to.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(0x7f000000u | (2 + static_cast<std::uint32_t>(i % 50)));  // 127.0.0.2 to .51
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<std::uint16_t>(port_));
    bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
      close(fd);
      return -1;
    }
    send(fd, "GET /health HTTP/1.1\r\n", 22, MSG_NOSIGNAL);
    return fd;
  }
  void Loop() {
    auto nextByte = std::chrono::steady_clock::now();
    while (!stop_) {
      int alive = 0;
      bool trickle = std::chrono::steady_clock::now() >= nextByte;
      for (std::size_t i = 0; i < fds_.size() && !stop_; ++i) {
        // Closed, or answered (a 408, and closed next): open another.
        char answer[512];
        if (fds_[i] >= 0 && recv(fds_[i], answer, sizeof answer, MSG_DONTWAIT) >= 0) {
          close(fds_[i]);
          fds_[i] = -1;
        }
        if (fds_[i] < 0) fds_[i] = Connect(i);
        if (fds_[i] >= 0 && trickle) send(fds_[i], "X", 1, MSG_NOSIGNAL);
        alive += fds_[i] >= 0;
      }
      if (trickle) nextByte += std::chrono::seconds(3);
      open_ = alive;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  int port_;
  std::vector<int> fds_;
  std::atomic<bool> stop_{false};
  std::atomic<int> open_{0};
  std::thread thread_;
};

// One client's player-data latencies for `seconds`: p50 and p99 in ms, and the failures.
struct Latency {
  double p50 = 0, p99 = 0;
  int failures = 0;
};
Latency Measure(int port, const std::vector<bench::BenchPlayer>& players, int seconds) {
  httplib::Client client("127.0.0.1", port);
  client.set_keep_alive(true);
  client.set_read_timeout(20, 0);
  std::vector<double> ms;
  Latency out;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (std::size_t n = 0; n < 1'000'000 && std::chrono::steady_clock::now() < end; ++n) {
    const auto& p = players[n % players.size()];
    auto start = std::chrono::steady_clock::now();
    auto r = client.Get(("/getPlayerData.php?versionId=1&playerId=" + p.id).c_str(),
                        httplib::Headers{{"Authorization", "Bearer " + p.token}});
    if (!r || r->status != 200) ++out.failures;
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return out;
  out.p50 = ms[ms.size() / 2];
  out.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  return out;
}

void RunStore(const std::string& store, const Settings& s, const std::string& folder) {
  const std::string url = bench::FreshDatabase(store, folder);
  if (url.empty()) return;
  gameserver::SystemClock clock;
  gameserver::Config config;
  config.resetCheckSeconds = 0;
  std::shared_ptr<gameserver::Store> storeHandle = gameserver::OpenStore(url, config.dbConnections);  // the schema
  auto players =
      bench::BulkLoad(url, s.players, 1000, gameserver::PeriodAt(gameserver::Board::DailySurvival, clock.NowMs()));
  servers::HttpSettings http;
  http.threads = config.threads;
  gameserver::GameServer server(config, storeHandle, clock, http);
  std::string error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return;
  }
  const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
  std::printf("%s, %lld players:\n", store.c_str(), static_cast<long long>(s.players));

  if (Installed("nginx") && Installed("wrk")) {
    Nginx nginx(folder);
    const std::string script = PlayerDataScript(folder, players);
    std::vector<double> reference, health, data;
    for (int run = 0; run < s.runs; ++run) {
      reference.push_back(Wrk("http://127.0.0.1:" + std::to_string(nginx.port()) + "/", s.seconds));
      health.push_back(Wrk(base + "/health", s.seconds));
      data.push_back(Wrk(base + "/", s.seconds, script));
      std::printf("  run %d: nginx %8.0f/s  /health %8.0f/s (%.2fx)  player data %8.0f/s (%.2fx)\n", run + 1,
                  reference.back(), health.back(), health.back() / reference.back(), data.back(),
                  data.back() / reference.back());
    }
    std::printf("  median of %d: nginx %.0f/s, /health %.0f/s (%.2fx), player data %.0f/s (%.2fx)\n", s.runs,
                Median(reference), Median(health), Median(health) / Median(reference), Median(data),
                Median(data) / Median(reference));
  } else {
    std::printf("  nginx or wrk is not installed: no side-by-side comparison\n");
  }

  std::vector<double> aloneP99, slowP99;
  int failures = 0, openMin = s.slowConnections;
  for (int run = 0; run < s.runs; ++run) {
    Latency alone = Measure(server.port(), players, s.seconds);
    SlowClients slow(server.port(), s.slowConnections);
    std::this_thread::sleep_for(std::chrono::seconds(1));  // let them all connect
    openMin = std::min(openMin, slow.open());
    Latency during = Measure(server.port(), players, s.seconds);
    aloneP99.push_back(alone.p99);
    slowP99.push_back(during.p99);
    failures += alone.failures + during.failures;
    std::printf("  run %d: player data alone p50 %.3f ms p99 %.3f ms; beside %d slow connections p50 %.3f ms p99 %.3f ms\n",
                run + 1, alone.p50, alone.p99, slow.open(), during.p50, during.p99);
  }
  std::printf("  median p99 of %d: alone %.3f ms, beside %d slow connections %.3f ms; %d failures\n", s.runs,
              Median(aloneP99), openMin, Median(slowP99), failures);
  std::fflush(stdout);
  server.Stop();
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string k = argv[i], v = argv[i + 1];
    if (k == "--store") s.store = v;
    else if (k == "--players") s.players = std::stoll(v);
    else if (k == "--seconds") s.seconds = std::stoi(v);
    else if (k == "--runs") s.runs = std::stoi(v);
    else if (k == "--slow") s.slowConnections = std::stoi(v);
    else {
      std::fprintf(stderr, "unknown option %s\n", k.c_str());
      return 2;
    }
  }
  servers::SetLogQuiet(true);
  signal(SIGPIPE, SIG_IGN);
  char folder[] = "/tmp/dravo-front-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  for (const char* store : {"sqlite", "postgres"})
    if (s.store == store || s.store == "both") RunStore(store, s, folder);
  std::filesystem::remove_all(folder);
  return 0;
}
