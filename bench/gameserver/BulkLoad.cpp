#include "BulkLoad.h"

#include <cstdio>

#include "PostgresCluster.h"
#include "servers/common/Sql.h"
#include "servers/gameserver/Credentials.h"

namespace bench {

std::string FreshDatabase(const std::string& store, const std::string& folder) {
  if (store == "sqlite") return "sqlite:" + folder + "/bench.sqlite";
  auto& cluster = test_support::PostgresCluster::Shared(true);
  if (!cluster.ok()) {
    std::fprintf(stderr, "postgres: %s\n", cluster.error().c_str());
    return {};
  }
  return cluster.NewDatabase();
}

std::vector<BenchPlayer> BulkLoad(const std::string& url, std::int64_t players, int sampled, std::int64_t dailyPeriod) {
  auto db = sql::Open(url);
  using I = std::int64_t;
  const std::string series = "WITH RECURSIVE g(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM g WHERE x < " +
                             std::to_string(players) + ") ";
  {
    sql::Transaction tx(*db, sql::Transaction::Mode::Write);
    db->Run(series +
            "INSERT INTO players (id, public_id, device_hash, token_hash, name, mu, sigma, multiplier, items_list, "
            "created_ms) SELECT x, 'b' || x, 'd' || x, 't' || x, 'player ' || x, 25.0, 8.333333333333334, x % 50, "
            "'3;1;2;4;0;1', 0 FROM g");
    // Scores spread over 0..200002 with about five players per score, so ties are common.
    for (auto [board, period] : {std::pair<I, I>{0, dailyPeriod}, std::pair<I, I>{2, 0}})
      db->Run("INSERT INTO entries (board, period, player, score, tie, nid) SELECT ?, ?, id, (id * 7919) % 200003, "
              "-id, -id FROM players",
              {board, period});
    // The shift is a constant of ours, written into the text so that both stores see one
    // grouping expression.
    for (int level = 0; level < 6; ++level) {
      // Each level is 64 times coarser than the one before: score 1000 lands in bucket 1000, then
      // 15, then 0.
      std::string bucket = "score >> " + std::to_string(6 * level);
      db->Run("INSERT INTO buckets (board, period, lvl, b, n) SELECT board, period, ?, " + bucket +
                  ", COUNT(*) FROM entries GROUP BY board, period, " + bucket,
              {I{level}});
    }
    tx.Commit();
  }
  std::vector<BenchPlayer> out;
  sql::Transaction tx(*db, sql::Transaction::Mode::Write);
  for (int k = 0; k < sampled; ++k) {
    // Evenly spaced ids: 1000 out of a million gives 1, 1001, 2001 and so on.
    I x = 1 + (k * (players / sampled)) % players;
    std::string token = gameserver::NewToken();
    db->Run("UPDATE players SET token_hash = ? WHERE id = ?", {gameserver::HashSecret(token), x});
    out.push_back({"b" + std::to_string(x), token});
  }
  tx.Commit();
  // Follows the commit because PostgreSQL refuses VACUUM inside a transaction block.
  if (db->dialect() == sql::Dialect::Postgres) db->RunScript("VACUUM ANALYZE");
  else db->RunScript("ANALYZE");
  return out;
}

}  // namespace bench
