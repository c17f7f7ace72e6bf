// The operator's console at scale: a database of a million players (BulkLoad) with a third of
// them signed in today, 300,000 settled duels, a pending reward each, usage events, promotion
// reports, an audit table and `--verified-runs` posted runs over 30 days (today's newest still
// pending, some rejected, some marked for their timing), served by a real game server; each page is asked `--runs` times
// over HTTP and its median and slowest times printed. Every page should stay under 100 ms.
//
//   ./build/bin/bench_console [--store sqlite|postgres|both] [--players 1000000] [--runs 21]
//                             [--verified-runs 3000000]
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "BulkLoad.h"
#include "servers/common/Log.h"
#include "servers/common/Sql.h"
#include "servers/gameserver/GameServer.h"
#include "servers/gameserver/PromotionStore.h"
#include "servers/gameserver/console/ConsoleStore.h"
#include "servers/gameserver/console/Counters.h"
#include "servers/gameserver/console/Password.h"

namespace {

using I = std::int64_t;

struct Settings {
  std::string store = "sqlite";
  I players = 1'000'000;
  int runs = 21;
  I verifiedRuns = 3'000'000;
};

constexpr I kRunDays = 30;

std::string Series(I n) {
  return "WITH RECURSIVE g(x) AS (SELECT CAST(1 AS BIGINT) UNION ALL SELECT x + 1 FROM g WHERE x < " + std::to_string(n) + ") ";
}

// What BulkLoad leaves out and the console's pages read, in bulk SQL.
// Posted runs, a day's spread over its hours: the newest 2,000 of today waiting for a verifier,
// about 3 % rejected for one reason or another, about 2.5 % marked for their input timing. The
// first view of the Runs page counts the closed days once; the medians show the views after it.
void FillRuns(sql::Connection& db, I runs, I players, I nowMs, I dailyPeriod) {
  const std::string day = "(x % " + std::to_string(kRunDays) + ")", nth = "(x / " + std::to_string(kRunDays) + ")";
  const std::string status = "CASE WHEN " + day + " = 0 AND " + nth + " < 2000 THEN 'pending'"
                             " WHEN x % 53 = 0 OR x % 89 = 0 THEN 'rejected' ELSE 'verified' END";
  db.Run(Series(runs) +
             "INSERT INTO runs (id, player, board, period, score, multiplier, items_list, summary, content_version,"
             " status, reason, posted_ms, verified_ms, attempts, placed, inhuman, kept, digest)"
             " SELECT 'u' || x, 1 + (x * 7919) % CAST(? AS BIGINT), 0, CAST(? AS BIGINT) - " + day + ", x % 50000, 3,"
             " '0;1;2;3;4;5', '{}', 'config 7 data 3', " + status + ","
             " CASE WHEN " + day + " = 0 AND " + nth + " < 2000 THEN ''"
             " WHEN x % 53 = 0 THEN 'different result: the post claims more than the run scored'"
             " WHEN x % 89 = 0 THEN 'claimed state: weapon level 9 above the player''s 4' ELSE '' END,"
             " CAST(? AS BIGINT) - " + day + " * 86400000 - " + nth + " * 800 - 60000,"
             " CASE WHEN " + day + " = 0 AND " + nth + " < 2000 THEN NULL"
             " ELSE CAST(? AS BIGINT) - " + day + " * 86400000 - " + nth + " * 800 - 57000 END,"
             " 1, 1, CASE WHEN x % 41 = 0 THEN 1 ELSE 0 END, 0, 'd' || x FROM g",
         {players, dailyPeriod, nowMs, nowMs});
  // Every earlier day closed (yesterday's with its rewards, above).
  db.Run(Series(kRunDays - 1) +
             "INSERT INTO resets (board, period, done_ms, rewarded) SELECT 0, CAST(? AS BIGINT) - x, ?, 0 FROM g WHERE x >= 2",
         {dailyPeriod, nowMs});
}

void FillConsoleTables(const std::string& url, I players, I runs, I nowMs, I dailyPeriod) {
  gameserver::PromotionStore promotions(url, 1);  // makes its table
  auto db = sql::Open(url);
  sql::Transaction tx(*db, sql::Transaction::Mode::Write);
  db->Run("UPDATE players SET signed_in_ms = ? WHERE id % 3 = 0", {nowMs});
  const I duels = std::min<I>(300'000, players);
  db->Run(Series(duels) +
              "INSERT INTO duels (room_id, player1, player2, score1, score2, settled_ms, mu1_before, sigma1_before,"
              " mu2_before, sigma2_before, mu1_after, sigma1_after, mu2_after, sigma2_after, rated)"
              " SELECT 'r' || x, 'b' || x, 'b' || ((x * 31) % CAST(? AS BIGINT) + 1), x % 4, (x + 1) % 3, CAST(? AS BIGINT) - x * 1000,"
              " 25.0, 8.3, 25.0, 8.3, 29.0, 7.1, 21.0, 7.1, 1 FROM g",
          {players, nowMs});
  db->Run("INSERT INTO rewards (player, kind, period, reward, id) SELECT id, 0, ?, '0;200', 'd' || id FROM players",
          {dailyPeriod - 1});
  db->Run("INSERT INTO resets (board, period, done_ms, rewarded) VALUES (0, ?, ?, ?)", {dailyPeriod - 1, nowMs, players});
  db->Run("INSERT INTO period_rewards (board, period, reward, players) VALUES (0, ?, '0;200', ?)",
          {dailyPeriod - 1, players});
  db->Run(Series(90 * 60) + "INSERT INTO events (name, day, n) SELECT 'Event' || (x % 60), CAST(? AS BIGINT) - x / 60, x FROM g",
          {nowMs / gameserver::kDayMs});
  db->Run(Series(20'000) +
              "INSERT INTO event_log (player, event_id, name, at_ms, received_ms, place)"
              " SELECT 1 + x % 1000, 'e' || x, 'Event' || (x % 60), CAST(? AS BIGINT) - x * 60000, CAST(? AS BIGINT) - x * 60000, 0 FROM g",
          {nowMs, nowMs});
  db->Run(Series(24 * 30) + "INSERT INTO hourly_counts (name, hour, n) SELECT ?, CAST(? AS BIGINT) - x, x FROM g",
          {std::string(gameserver::kSurvivalRunsCounter), nowMs / gameserver::kHourMs});
  db->Run(Series(300'000) +
              "INSERT INTO promotion_actions (app_id, ad_app_id, action_type, lifetime, platform, at_ms)"
              " SELECT 1, x % 12, CASE WHEN x % 7 = 0 THEN 1 ELSE 0 END, 3, x % 2, CAST(? AS BIGINT) - x * 25000 FROM g",
          {nowMs});
  db->Run(Series(10'000) +
              "INSERT INTO audit (at_ms, id, operator, action, details) SELECT CAST(? AS BIGINT) - x * 1000, 'a' || x, 'ops',"
              " 'rename', 'player b' || x FROM g",
          {nowMs});
  FillRuns(*db, runs, players, nowMs, dailyPeriod);
  tx.Commit();
  if (db->dialect() == sql::Dialect::Postgres) db->RunScript("VACUUM ANALYZE");
  else db->RunScript("ANALYZE");
}

void RunStore(const std::string& store, const Settings& s) {
  char folder[] = "/tmp/dravo-bench-XXXXXX";
  if (store == "sqlite" && !mkdtemp(folder)) return;
  const std::string url = bench::FreshDatabase(store, folder);
  if (url.empty()) return;
  gameserver::SystemClock clock;
  gameserver::Config config;
  config.resetCheckSeconds = 0;
  std::shared_ptr<gameserver::Store> storeHandle = gameserver::OpenStore(url, config.dbConnections);
  auto consoleStore = std::make_shared<gameserver::ConsoleStore>(url, 4);
  const I now = clock.NowMs();
  const I day = gameserver::PeriodAt(gameserver::Board::DailySurvival, now);
  auto loadStart = std::chrono::steady_clock::now();
  bench::BulkLoad(url, s.players, 10, day);
  FillConsoleTables(url, s.players, s.verifiedRuns, now, day);
  consoleStore->AddOperator("ops", gameserver::HashPassword("bench password"), {"bench", "operator add", "ops", now});
  std::printf("%s: %lld players, %lld runs and the console's tables loaded in %.1f s\n", store.c_str(),
              static_cast<long long>(s.players), static_cast<long long>(s.verifiedRuns),
              std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStart).count());

  servers::HttpSettings http;
  gameserver::GameServer server(config, storeHandle, clock, http);
  server.EnableConsole(consoleStore);
  std::string error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return;
  }
  httplib::Client client("127.0.0.1", server.consolePort());
  auto signedIn = client.Post("/console/signin", "name=ops&password=bench+password", "application/x-www-form-urlencoded");
  std::smatch m;
  const std::string setCookie = signedIn ? signedIn->get_header_value("Set-Cookie") : "";
  if (!std::regex_search(setCookie, m, std::regex("dravo_console=[0-9a-f]+"))) {
    std::fprintf(stderr, "%s: cannot sign in to the console\n", store.c_str());
    return;
  }
  const httplib::Headers cookie{{"Cookie", m[0]}};
  const std::string middle = "b" + std::to_string(s.players / 2);
  const std::string deepBoard = "/console/boards?board=2&score=100000&tie=-1&nid=-1&rank=500000";
  const std::pair<const char*, std::string> pages[] = {
      {"overview", "/console/overview"},
      {"daily board, top", "/console/boards?board=0"},
      {"overall board, deep page", deepBoard},
      {"overall board, a player found", "/console/boards?board=2&find=" + middle},
      {"closed day with rewards", "/console/boards?board=0&period=" + std::to_string(day - 1)},
      {"players from a name", "/console/players?q=player+5"},
      {"players, later page", "/console/players?q=player+5&name=player+555555&after=b555555"},
      {"player", "/console/player?id=" + middle},
      {"player with events", "/console/player?id=b500"},
      {"runs, newest", "/console/runs"},
      {"runs, deep page", "/console/runs?at=" + std::to_string(now - 12 * 86'400'000) + "&after=u5"},
      {"runs waiting", "/console/runs?status=pending"},
      {"runs rejected, deep page", "/console/runs?status=rejected&at=" + std::to_string(now - 20 * 86'400'000) + "&after=u5"},
      {"runs marked inhuman", "/console/runs?inhuman=1"},
      {"runs verified and marked", "/console/runs?status=verified&inhuman=1"},
      {"runs of a player", "/console/runs?q=" + middle},
      {"runs of a name", "/console/runs?q=player+500000&status=verified"},
      {"duels, newest", "/console/duels"},
      {"duels, deep page", "/console/duels?at=" + std::to_string(now - 150'000'000) + "&after=r150000"},
      {"duels of a player", "/console/duels?player=" + middle},
      {"duel by room", "/console/duels?room=r777"},
      {"promotions", "/console/promotions"},
      {"usage events", "/console/events"},
      {"usage events of a name", "/console/events?q=Event7"},
      {"audit", "/console/audit"},
  };
  std::printf("%-30s %10s %10s\n", "page", "median ms", "max ms");
  {
    // The Runs page's first view counts the closed days and keeps their counts: once, timed apart.
    auto start = std::chrono::steady_clock::now();
    auto r = client.Get("/console/runs", cookie);
    std::printf("%-30s %10.2f %10s%s\n", "runs, first view",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(), "",
                r && r->status == 200 ? "" : "  failed");
  }
  for (const auto& [name, path] : pages) {
    std::vector<double> ms;
    int status = 0;
    for (int run = 0; run < s.runs; ++run) {
      auto start = std::chrono::steady_clock::now();
      auto r = client.Get(path.c_str(), cookie);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      status = r ? r->status : 0;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-30s %10.2f %10.2f%s%s\n", name, ms[ms.size() / 2], ms.back(), ms[ms.size() / 2] > 100 ? "  OVER 100 ms" : "",
                status == 200 ? "" : ("  answered " + std::to_string(status)).c_str());
  }
  // The changes that walk the boards: a ban and an unban of a player on both survival boards.
  std::smatch token;
  const std::string page = client.Get("/console/overview", cookie)->body;
  if (std::regex_search(page, token, std::regex("name=\"csrf\" value=\"([0-9a-f]+)\""))) {
    for (const char* change : {"ban", "unban"}) {
      const httplib::Params form{{"id", middle}, {"reason", "bench"}, {"csrf", token[1]}};
      auto start = std::chrono::steady_clock::now();
      auto r = client.Post((std::string("/console/player/") + change).c_str(), cookie, form);
      std::printf("%-30s %10.2f %10s%s\n", change,
                  std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(), "",
                  r && r->status == 303 ? "" : "  refused");
    }
  }
  server.Stop();
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string k = argv[i], v = argv[i + 1];
    if (k == "--store") s.store = v;
    else if (k == "--players") s.players = std::stoll(v);
    else if (k == "--runs") s.runs = std::max(1, std::stoi(v));
    else if (k == "--verified-runs") s.verifiedRuns = std::max<I>(0, std::stoll(v));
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
