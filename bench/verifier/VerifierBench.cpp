// bench_verifier [--runs 5] [--queue-runs 400]
//   throughput   one verifier's playback on one core: simulated seconds per second (goal >= 1,500),
//                and the process's resident memory over many runs (it must not grow)
//   post         a game over's post with its replay against a plain score post (goal <= 2x), SQLite
//   queue        runs verified by 8 verifier programs on PostgreSQL, two of them killed on the way:
//                every run verified once, none lost
//   place        from a post to its verified place on the board, one verifier beside a quiet
//                server (goal < 2 s)
// Each figure is the median of --runs repetitions.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PostgresCluster.h"
#include "app/playback/Playback.h"
#include "platform/content/ContentHash.h"
#include "platform/engine/Log.h"
#include "platform/json/Document.h"
#include "servers/common/Log.h"
#include "servers/common/RunUpload.h"
#include "servers/common/Sql.h"
#include "servers/gameserver/GameServer.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Reads the steady clock, so a change of the system time during a measurement does not alter the
// figure.
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Takes the values by copy, so the caller's list keeps its order. With an even count it returns
// the upper of the two middle values (four values give index 2, the third smallest), and with no
// values 0.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// mkdtemp writes the folder's name over the X's, hence a writable array and not a pointer to a
// literal. Each successful call gives a new folder; when none can be made, /tmp itself is used.
std::string TempFolder() {
  char folder[] = "/tmp/dravo-bench-verifier-XXXXXX";
  return mkdtemp(folder) ? folder : "/tmp";
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A bot's run of `seconds` from a fresh saved state, as the game recorded it.
std::string RecordRun(int seed, int seconds) {
  // A folder of its own for each recording keeps the runs of other recordings out of the replays
  // folder read below.
  const std::string dir = TempFolder();
  const std::string cmd = std::string(DRAVO_BIN_DIR) + "/dravo --headless --scene 3 --bot --seed " +
                          std::to_string(seed) + " --seconds " + std::to_string(seconds) + " --data-dir " + dir +
                          " >/dev/null 2>&1";
  // A non-zero exit gives an empty document, which main takes as no run recorded and ends on.
  if (std::system(cmd.c_str()) != 0) return {};
  for (const auto& f : fs::directory_iterator(fs::path(dir) / "replays")) return Slurp(f.path());
  return {};
}

// The run as begun `secondsAgo` before now, so its play fits the time since.
std::string BegunAgo(std::string document, int secondsAgo) {
  const std::time_t start = std::time(nullptr) - secondsAgo;
  std::tm utc{};
  gmtime_r(&start, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  const auto at = document.find("\"recordedAt\":\"");
  // The key with its quotes, colon and opening quote is 14 characters, and a stamp of this format
  // is 20, so only the time between the quotes is replaced and the length stays the same. A
  // document without the key is returned as it came.
  if (at != std::string::npos) document.replace(at + 14, 20, stamp);
  return document;
}

// The second field of statm is the resident size in pages. With 4096-byte pages each counts as 4
// KB, so 250 pages are 1000 KB.
long ResidentKb() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Plays one parsed replay again and again in this process. The rate is simulated time over wall
// time: 20 playbacks of a 300 s run in 3 s give 6000 / 3 = 2000 simulated seconds a second.
// Reading the document is outside the timing.
void Throughput(const std::string& document, int repetitions) {
  std::string error;
  const auto replay = ReadReplay(document, error);
  if (!replay) return (void)std::fprintf(stderr, "throughput: %s\n", error.c_str());
  double simulated = 0;
  // A step entry stands for count frames of dt seconds each, so 60 frames of 1/60 s add one
  // second.
  for (const auto& s : replay->steps) simulated += static_cast<double>(s.count) * s.dt;
  std::vector<double> rates;
  long rssFirst = 0, rssLast = 0;
  constexpr int kRunsPerRepetition = 20;
  for (int r = 0; r < repetitions; ++r) {
    const auto start = Clock::now();
    for (int i = 0; i < kRunsPerRepetition; ++i) {
      // A playback that does not match is reported but still counts in the rate, so the figure
      // holds only when no such message was printed.
      if (!Playback::Play(*replay).matched) std::fprintf(stderr, "throughput: a playback did not match\n");
      // Taken after one full playback, so that what the first play loads and keeps is not mistaken
      // for growth. The last reading is renewed after each repetition.
      if (r == 0 && i == 0) rssFirst = ResidentKb();
    }
    rates.push_back(simulated * kRunsPerRepetition / Seconds(start));
    rssLast = ResidentKb();
  }
  std::printf("throughput: %.0f simulated s of play per s on one core (a %.0f s run, %d playbacks a repetition; "
              "goal >= 1500)\n",
              Median(rates), simulated, kRunsPerRepetition);
  std::printf("throughput: resident memory %ld KB after the first run, %ld KB after %d runs\n", rssFirst, rssLast,
              repetitions * kRunsPerRepetition);
}

// The id goes into the query of a request and the token into its Authorization header.
struct Player {
  std::string id, token;
};

// The device text depends only on n, so a caller that wants separate players on one database must
// pass different numbers. No answer, or a status other than 200, gives a player with empty fields.
Player SignIn(httplib::Client& http, int n) {
  const std::string device = "bench-device-secret-number-" + std::to_string(n) + "-0123456789";
  auto r = http.Post("/signin", "device=" + device, "application/x-www-form-urlencoded");
  if (!r || r->status != 200) return {};
  const json::Value v = json::Parse(r->body);
  return {v["playerId"].AsString(), v["token"].AsString()};
}

// The same query serves the plain post and the one with a replay in its body. The items are
// encoded because characters such as & would otherwise end the parameter early.
std::string Query(const Player& p, std::int64_t score, const std::string& items) {
  return "/dailyScorePost.php?playerId=" + p.id + "&score=" + std::to_string(score) + "&multiplier=0&itemsList=" +
         httplib::detail::encode_query_param(items);
}

// The rate limits are raised far above what the bench sends, so that no figure measures refusals.
// The accepted content version is the hash of the same assets folder that main gives to the
// playback.
gameserver::Config ServerConfig() {
  gameserver::Config c;
  c.postsPerMinute = 1e6;
  c.postBurst = 1'000'000;
  c.newDevicesBurstPerAddress = 1'000'000;  // every bench player signs in from 127.0.0.1
  c.resetCheckSeconds = 0;
  c.acceptedContentVersions = {content::ContentHash(DRAVO_ASSETS_DIR)};
  return c;
}

// The callers declare the clock before the server, so it is destroyed after it. A failed start is
// printed, and the caller gets the server object either way.
std::unique_ptr<gameserver::GameServer> StartServer(const std::string& url, const gameserver::Config& config,
                                                    const gameserver::Clock& clock) {
  servers::HttpSettings http;
  http.threads = config.threads;
  auto server =
      std::make_unique<gameserver::GameServer>(config, gameserver::OpenStore(url, config.dbConnections), clock, http);
  std::string error;
  if (!server->Start(&error)) std::fprintf(stderr, "server: %s\n", error.c_str());
  return server;
}

struct Run {
  std::string document;
  std::int64_t score = 0;
  std::string itemsList;
};

// Builds what a post sends along with the document: the score from the replay's summary (0 when it
// has none) and the items from one playback. The score is read first because the replay is moved
// into the playback. A document that does not parse keeps score 0 and no items.
Run Prepared(const std::string& document) {
  Run run{document, 0, ""};
  std::string error;
  auto replay = ReadReplay(document, error);
  if (!replay) return run;
  run.score = replay->summary.score.value_or(0);
  run.itemsList = Playback::Play(std::move(*replay)).itemsList;
  return run;
}

// Times both kinds of post with the same players, one after another on one client, the plain round
// first. The replay's body is compressed once, before any timing, so the client's compression is
// not part of the cost.
void PostCost(const Run& run, int repetitions) {
  const std::string url = "sqlite:" + TempFolder() + "/bench.sqlite";
  gameserver::SystemClock clock;
  gameserver::Config config = ServerConfig();
  // Set only for this measurement, the one that sends scores without a replay.
  config.plainScorePosts = true;
  auto server = StartServer(url, config, clock);
  httplib::Client http("127.0.0.1", server->port());
  // Without this, small writes can be held back while an earlier one awaits its acknowledgement,
  // which would hide the server's own time.
  http.set_tcp_nodelay(true);
  const std::string body = servers::DeflateReplay(BegunAgo(run.document, 3600));
  constexpr int kPosts = 300;
  std::vector<double> plain, replay;
  int players = 0, failures = 0;
  for (int r = 0; r < repetitions; ++r) {
    std::vector<Player> ps;
    // Signing in happens before the clock starts. The number runs on across repetitions because
    // they share one database.
    for (int i = 0; i < kPosts; ++i) ps.push_back(SignIn(http, ++players));
    auto start = Clock::now();
    for (const Player& p : ps) {
      auto res = http.Get(Query(p, run.score, run.itemsList), {{"Authorization", "Bearer " + p.token}});
      failures += !res || res->status != 200;
      if (res && res->status != 200) std::fprintf(stderr, "post: %d %s\n", res->status, res->body.c_str());
    }
    // Microseconds per post: 300 posts in 0.15 s are 500 us each.
    plain.push_back(Seconds(start) / kPosts * 1e6);
    start = Clock::now();
    for (const Player& p : ps) {
      auto res = http.Post(Query(p, run.score, run.itemsList), {{"Authorization", "Bearer " + p.token}}, body,
                           servers::kReplayContentType);
      failures += !res || res->status != 200;
    }
    replay.push_back(Seconds(start) / kPosts * 1e6);
  }
  // Repeats the reading in this process, without HTTP or the database. The first loop inflates and
  // parses, the second only inflates, so the second figure is a part of the first.
  const auto reading = Clock::now();
  for (int i = 0; i < kPosts; ++i)
    json::ParseSkipping(*servers::InflateReplay(body), {"steps", "events", "plain", "protected"});
  const double read = Seconds(reading) / kPosts * 1e6;
  const auto inflating = Clock::now();
  std::size_t inflated = 0;
  for (int i = 0; i < kPosts; ++i) inflated = servers::InflateReplay(body)->size();
  std::printf("post: reading the replay %.0f us of it, inflating its %zu bytes %.0f us of those\n", read, inflated,
              Seconds(inflating) / kPosts * 1e6);
  std::printf("post: a score post %.0f us, with its replay (%zu bytes compressed) %.0f us: %.2fx (goal <= 2x)%s\n",
              Median(plain), body.size(), Median(replay), Median(replay) / Median(plain),
              failures ? " -- some posts failed" : "");
  server->Stop();
}

// Starts the verifier program as a child with its error output in the log file, and returns its
// pid for the caller to signal and wait for.
pid_t StartVerifier(const std::string& url, const std::string& id, const std::string& log) {
  // The child must not write out what this process has buffered.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string bin = std::string(DRAVO_BIN_DIR) + "/dravo-verifier";
    // _exit leaves without running this process's exit handlers in the child. Code 126 means the
    // redirection failed, 127 below that the program could not be started.
    if (!freopen(log.c_str(), "w", stderr) || !freopen("/dev/null", "w", stdout)) _exit(126);
    // The short lease keeps the wait for a killed verifier's runs to about two seconds.
    execl(bin.c_str(), bin.c_str(), "--db", url.c_str(), "--id", id.c_str(), "--lease-seconds", "2",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// COUNT(*) yields one row even when nothing matches, so the first row can be read without a check.
std::int64_t Count(sql::Connection& db, const std::string& status) {
  return db.Run("SELECT COUNT(*) FROM runs WHERE status = ?", {status}).rows[0].Int(0);
}

// Posts all the runs before a verifier starts, so the rate covers verification and not the
// posting. Without a PostgreSQL cluster this measurement is left out and the bench goes on.
void Queue(const Run& run, int queueRuns, int repetitions) {
  auto& cluster = test_support::PostgresCluster::Shared(true);
  if (!cluster.ok()) return (void)std::fprintf(stderr, "queue: postgres: %s\n", cluster.error().c_str());
  std::vector<double> rates;
  int duplicates = 0, lost = 0, takenOver = 0;
  for (int r = 0; r < repetitions; ++r) {
    // With a new database for each repetition, the counts start from nothing and the device
    // numbers can begin at 0 again.
    const std::string url = cluster.NewDatabase(), logs = TempFolder();
    gameserver::SystemClock clock;
    auto server = StartServer(url, ServerConfig(), clock);
    httplib::Client http("127.0.0.1", server->port());
    const std::string body = servers::DeflateReplay(BegunAgo(run.document, 3600));
    for (int i = 0; i < queueRuns; ++i) {
      const Player p = SignIn(http, i);
      http.Post(Query(p, run.score, run.itemsList), {{"Authorization", "Bearer " + p.token}}, body,
                servers::kReplayContentType);
    }
    auto db = sql::Open(url);
    const auto start = Clock::now();
    std::vector<pid_t> verifiers;
    for (int v = 0; v < 8; ++v)
      verifiers.push_back(StartVerifier(url, "v" + std::to_string(v), logs + "/v" + std::to_string(v) + ".log"));
    // Two die outright a quarter of the way through; their runs wait out their leases.
    while (Count(*db, "verified") < queueRuns / 4 && Seconds(start) < 120) usleep(2000);
    // SIGKILL cannot be caught, so these two get no chance to finish or hand back their work. With
    // 400 runs it comes once 100 are verified, or after 120 s at the latest.
    for (int v = 0; v < 2; ++v) kill(verifiers[v], SIGKILL);
    while (Count(*db, "pending") > 0 && Seconds(start) < 300) usleep(2000);
    // Taken before the shutdown below, but it includes the wait for the killed verifiers' leases.
    const double took = Seconds(start);
    // All are signalled before the first wait, so they stop side by side. The two killed ones have
    // not been waited for yet, so their pids cannot have passed to other processes.
    for (pid_t pid : verifiers) kill(pid, SIGTERM);
    for (pid_t pid : verifiers) waitpid(pid, nullptr, 0);
    rates.push_back(queueRuns / took);
    // The logs are read once the verifiers have exited, when no more lines can come.
    std::string all;
    for (int v = 0; v < 8; ++v) all += Slurp(logs + "/v" + std::to_string(v) + ".log");
    // Log lines beyond the verified rows are counted as duplicates: 401 lines for 400 rows add 1,
    // while 399 lines add 0 rather than -1, so a missing line in one repetition cannot cancel a
    // duplicate in another.
    std::size_t lines = 0;
    for (auto at = all.find(" verified: score"); at != std::string::npos; at = all.find(" verified: score", at + 1))
      ++lines;
    // A verifier killed between its finding and its log line leaves a line fewer, never more.
    duplicates += std::max(0, static_cast<int>(lines) - static_cast<int>(Count(*db, "verified")));
    takenOver += static_cast<int>(db->Run("SELECT COUNT(*) FROM runs WHERE attempts > 1").rows[0].Int(0));
    // Counts whatever did not end as verified, so rejected runs, refused posts and runs unfinished
    // at the time limit are in it too. The reasons of the rejected ones are printed next.
    lost += queueRuns - static_cast<int>(Count(*db, "verified"));
    for (const auto& row : db->Run("SELECT reason, COUNT(*) FROM runs WHERE status = 'rejected' GROUP BY reason").rows)
      std::fprintf(stderr, "queue: %lld rejected: %s\n", static_cast<long long>(row.Int(1)), row.Text(0).c_str());
    server->Stop();
  }
  std::printf("queue: %d runs by 8 verifiers on PostgreSQL, 2 killed on the way: %.0f runs/s; over %d repetitions "
              "%d runs taken over from the killed ones, %d verified twice, %d not verified\n",
              queueRuns, Median(rates), repetitions, takenOver, duplicates, lost);
}

// Posts one run at a time and waits for its place before the next, so runs do not queue behind
// each other. Three samples are taken per repetition, 15 by default, each with its own player.
void Place(const Run& run, int repetitions) {
  const std::string url = "sqlite:" + TempFolder() + "/bench.sqlite";
  gameserver::SystemClock clock;
  auto server = StartServer(url, ServerConfig(), clock);
  const std::string log = TempFolder() + "/verifier.log";
  const pid_t verifier = StartVerifier(url, "v", log);
  httplib::Client http("127.0.0.1", server->port());
  http.set_tcp_nodelay(true);
  const std::string body = servers::DeflateReplay(BegunAgo(run.document, 3600));
  std::vector<double> waits;
  for (int r = 0; r < repetitions * 3; ++r) {
    const Player p = SignIn(http, r);
    const httplib::Headers auth{{"Authorization", "Bearer " + p.token}};
    // The clock starts after the sign-in and before the post, so the post's own time is part of
    // the wait.
    const auto start = Clock::now();
    auto posted = http.Post(Query(p, run.score, run.itemsList), auth, body, servers::kReplayContentType);
    // A failed post leaves no sample; the printed count shows how many went into the median.
    if (!posted || posted->status != 200) continue;
    const std::string id = json::Parse(posted->body)["run"].AsString();
    // Asks about every 5 ms, which bounds the error this polling adds, until the answer holds a
    // number as its place. A run without one after 30 s is recorded with that long wait, not
    // dropped.
    while (Seconds(start) < 30) {
      auto status = http.Get("/runStatus.php?playerId=" + p.id + "&run=" + id, auth);
      if (status && json::Parse(status->body)["place"].IsNumber()) break;
      usleep(5000);
    }
    waits.push_back(Seconds(start));
  }
  kill(verifier, SIGTERM);
  waitpid(verifier, nullptr, 0);
  std::printf("place: %.3f s from a post to its verified place (median of %zu; a verifier looking every 0.2 s; "
              "goal < 2 s)\n",
              Median(waits), waits.size());
  server->Stop();
}

}  // namespace

int main(int argc, char** argv) {
  int repetitions = 5, queueRuns = 400;
  // Arguments are read in pairs; unknown names are skipped, and so is a last name without a value.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--runs")) repetitions = std::max(1, std::atoi(argv[i + 1]));
    // At least 8, so that the quarter awaited before the kill is 2 runs or more and not zero. Text
    // that is not a number counts as 0 and is raised to 8 too.
    if (!std::strcmp(argv[i], "--queue-runs")) queueRuns = std::max(8, std::atoi(argv[i + 1]));
  }
  servers::SetLogQuiet(true);
  engine::Debug::SetEcho(false);
  const std::string longRun = RecordRun(11, 300), shortRun = RecordRun(3, 40);
  if (longRun.empty() || shortRun.empty()) return std::fprintf(stderr, "the game recorded no run\n"), 1;
  // Comes before the first playback, which Throughput and Prepared both need.
  Playback::PrepareProcess(DRAVO_ASSETS_DIR);
  Throughput(longRun, repetitions);
  PostCost(Prepared(longRun), repetitions);
  // The 40 s run serves the queue and the place; the 300 s one is for the throughput and the cost
  // of a post.
  const Run queued = Prepared(shortRun);
  Queue(queued, queueRuns, repetitions);
  Place(queued, repetitions);
  return 0;
}
