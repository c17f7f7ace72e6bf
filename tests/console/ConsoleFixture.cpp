// console_fixture URL PASSWORD: fills a fresh game server database with what the console shows
// (players with names and scores, a closed day with its rewards, settled duels of which one was
// stored wrong, usage events, promotion reports, counted runs, posted runs with the verifiers'
// verdicts) and an operator "ops" with the
// password. Prints, as one JSON line, what the browser test looks for.
#include <cstdio>
#include <string>

#include "platform/json/Document.h"
#include "platform/rating/TwoPlayerCalculator.h"
#include "servers/common/Sql.h"
#include "servers/gameserver/Clock.h"
#include "servers/gameserver/Config.h"
#include "servers/gameserver/Credentials.h"
#include "servers/gameserver/PromotionStore.h"
#include "servers/gameserver/Store.h"
#include "servers/gameserver/console/ConsoleStore.h"
#include "servers/gameserver/console/Counters.h"
#include "servers/gameserver/console/Html.h"
#include "servers/gameserver/console/Password.h"

namespace {

using namespace gameserver;
using I = std::int64_t;

const char* kNames[] = {"Kestrel", "Mirae", "Tobiah", "Saoirse", "Ilya", "Noor", "Bastien", "Yuki", "Odalys",
                        "Caspian", "Leilani", "Ravi", "Greta", "Anouk", "Matteo", "Zuri", "Emeka", "Linnea",
                        "Hamish", "Priya", "Soren", "Amara", "Dov", "Fenna"};

std::array<MuSigma, 2> Rated(const std::array<MuSigma, 2>& before, rating::Outcome outcome) {
  auto [a, b] = rating::TwoPlayerCalculator().Rate({before[0].mu, before[0].sigma}, {before[1].mu, before[1].sigma},
                                                   outcome);
  return {{{a.mu, a.sigma}, {b.mu, b.sigma}}};
}

// Posted runs of the last three days as the verifiers leave them: most verified, some rejected
// for each kind of reason, a few marked for their timing, today's last still waiting (one under
// a verifier's lease); the verified ones placed on their boards in time. Every replay holds a marker no page may show.
// Returns how many of the target's runs are marked.
I InsertRuns(const std::string& url, const std::vector<Account>& players, const Account& target, I now) {
  static const char* kReasons[] = {
      "different result: the post claims 48210, the run scored 12400",
      "claimed state: weapon level 9 above the player's 4",
      "content version: recorded with config 6 data 2, verified with config 7 data 3",
      "damaged file: no zlib stream of a replay",
  };
  auto db = sql::Open(url);
  sql::Transaction tx(*db, sql::Transaction::Mode::Write);
  for (int n = 0; n < 90; ++n) {
    const Account& p = n % 9 == 4 ? target : players[static_cast<std::size_t>(n * 7) % players.size()];
    const I posted = now - n * 2'400'000 - 90'000;
    const bool pending = n < 3, rejected = !pending && n % 11 == 5, inhuman = n % 9 == 4 || n % 17 == 8;
    const std::string status = pending ? "pending" : rejected ? "rejected" : "verified";
    db->Run("INSERT INTO runs (id, player, board, period, score, multiplier, items_list, summary, content_version,"
            " status, reason, posted_ms, verified_ms, lease_owner, lease_until, attempts, inhuman, kept, placed, digest,"
            " replay) VALUES (?, ?, 0, ?, ?, 3, '0;1;2;3;4;5', '{}', 'config 7 data 3', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {"r" + std::to_string(100000 + n * 7919), p.key, PeriodAt(Board::DailySurvival, posted),
             I{800 + (n * 613) % 9000}, status, rejected ? std::string(kReasons[n % 4]) : std::string(), posted,
             pending ? sql::Param(nullptr) : sql::Param(posted + 4000 + n * 37),
             n == 0 ? std::string("verifier-2@game-host-b") : std::string(), n == 0 ? now + 240'000 : I{0},
             I{pending ? n : 1}, I{inhuman}, I{n < 40}, I{status == "verified"}, "fixture-digest-" + std::to_string(n),
             sql::Blob{"REPLAY-BYTES-NEVER-SHOWN"}});
  }
  tx.Commit();
  return db->Run("SELECT COUNT(*) FROM runs WHERE player = ? AND inhuman = 1", {target.key}).rows[0].Int(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: console_fixture URL PASSWORD\n", stderr);
    return 2;
  }
  const std::string url = argv[1];
  const I now = SystemClock().NowMs();
  auto store = OpenStore(url, 2);
  ConsoleStore consoleStore(url, 1);
  consoleStore.AddOperator("ops", HashPassword(argv[2]), {"(command line)", "operator add", "operator ops", now});

  const I today = PeriodAt(Board::DailySurvival, now), week = PeriodAt(Board::WeeklyDuel, now);
  std::vector<Account> players;
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    const I joined = now - static_cast<I>(i) * 3'600'000 * 5;
    auto a = store->SignIn(HashSecret("fixture-device-" + std::to_string(i) + "-0123456789abcdef"), HashSecret(NewToken()),
                           NewPlayerId(), kNames[i], joined, nullptr);
    players.push_back(*a);
    // Yesterday's board, closed below with its rewards; today's, where the ban shows.
    store->PostScore(a->key, 400 + static_cast<I>(i * 37 % 23) * 55, 3, "0;1;2;3;4;5", today - 1, joined - 86'400'000);
    store->PostScore(a->key, 800 + static_cast<I>(i * 53 % 29) * 71, 3, "0;1;2;3;4;5", today, joined);
  }
  // The best of today, the one the test bans.
  const Account& target = players[3];
  store->PostScore(target.key, 99'000, 3, "0;1;2;3;4;5", today, now - 60'000);
  Config config;
  store->ClosePeriod(Board::DailySurvival, today - 1, [&](I ranking, I total) {
    const int band = RewardBand(Board::DailySurvival, TopPercentage(ranking, total));
    return band < 0 ? std::string() : config.dailyRewards[band];
  }, now - 3'600'000);

  std::string wrongRoom, wrongRecomputed;
  for (int d = 0; d < 12; ++d) {
    const Account& x = players[d % players.size()];
    const Account& y = players[(d * 5 + 1) % players.size()];
    const std::string room = "room-" + std::to_string(1000 + d);
    const I scores[2] = {(d % 3) + 1, (d % 2) * 2};
    const auto outcome = scores[0] > scores[1] ? rating::Outcome::Win : scores[0] < scores[1] ? rating::Outcome::Loss
                                                                                              : rating::Outcome::Draw;
    const bool faulty = d == 7;
    auto rerate = [&](const std::array<MuSigma, 2>& before) {
      auto after = Rated(before, outcome);
      if (faulty) {
        wrongRecomputed = html::Fixed(after[0].mu, 3);
        after[0].mu += 1.25;  // what a faulty settlement would have stored
      }
      return after;
    };
    store->SettleDuel({room, {x.playerId, y.playerId}, {scores[0], scores[1]}}, rerate, week, now - (12 - d) * 1'800'000);
    if (faulty) wrongRoom = room;
  }

  for (int h = 0; h < 24; ++h)
    consoleStore.AddToHour(kSurvivalRunsCounter, now / kHourMs - h, (h * 7) % 11 + 2);
  for (int day = 0; day < 5; ++day) {
    std::vector<std::string> names;
    for (int n = 0; n < 20 + day * 3; ++n) names.push_back(n % 3 ? "GameOver" : "MenuOpened");
    for (int n = 0; n < 4 + day; ++n) names.push_back("ShopVisited");
    store->CountEvents(names, now / kDayMs - day);
  }
  store->RecordEvents(target.key, {{"fixture-event-01", "GameOver", now - 7200'000}, {"fixture-event-02", "ShopVisited", now - 3600'000}},
                      now / kDayMs, now);
  for (int day = 0; day < 4; ++day)
    for (int app : {7, 9}) consoleStore.AddOffers(app, now / kDayMs - day, 40 + day * 3 + app);
  PromotionStore promotions(url, 1);
  for (int day = 0; day < 4; ++day)
    for (int n = 0; n < 30; ++n)
      promotions.Record({1, n % 2 ? 7 : 9, n % (4 + day) == 0 ? 1 : 0, 3, n % 2, now - day * 86'400'000 - n * 1000});

  const I targetInhuman = InsertRuns(url, players, target, now);

  json::Value out = json::Value::MakeObject();
  out.Set("targetId", target.playerId);
  out.Set("targetName", target.name);
  out.Set("wrongRoom", wrongRoom);
  out.Set("targetInhuman", targetInhuman);
  out.Set("wrongRecomputed", wrongRecomputed);
  std::printf("%s\n", json::Write(out).c_str());
  return 0;
}
