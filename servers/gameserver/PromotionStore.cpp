/*
 * Stores device reports in the promotion_actions table and reads them back as counts or as a list
 * of the newest. The constructor runs Migrate before any other method can use the table. Each
 * method takes its own connection from the pool, so calls share no connection state of their own.
 */
#include "servers/gameserver/PromotionStore.h"

namespace gameserver {
namespace {

void Migrate(sql::Connection& db) {
  // The Postgres advisory lock lasts until this transaction ends, so a second server waits and
  // then finds the table made. Every server must use the same lock number.
  sql::Transaction tx(db, sql::Transaction::Mode::Write);
  // Two servers starting together must not both create the table.
  if (db.dialect() == sql::Dialect::Postgres) db.Run("SELECT pg_advisory_xact_lock(7431002)");
  db.RunScript(
      "CREATE TABLE IF NOT EXISTS promotion_actions (app_id BIGINT NOT NULL, ad_app_id BIGINT NOT NULL,"
      " action_type INTEGER NOT NULL, lifetime BIGINT NOT NULL, platform INTEGER NOT NULL, at_ms BIGINT NOT NULL);"
      "CREATE INDEX IF NOT EXISTS promotion_actions_by_app ON promotion_actions (ad_app_id, action_type);"
      // The console's counts by day read a range of time.
      "CREATE INDEX IF NOT EXISTS promotion_actions_at ON promotion_actions (at_ms)");
  tx.Commit();
}

}  // namespace

PromotionStore::PromotionStore(const std::string& url, int connections) : pool_(url, connections) {
  auto db = pool_.Acquire();
  Migrate(*db);
}

void PromotionStore::Record(const PromotionAction& a) {
  auto db = pool_.Acquire();
  db->Run(
      "INSERT INTO promotion_actions (app_id, ad_app_id, action_type, lifetime, platform, at_ms) VALUES (?, ?, ?, ?, ?, ?)",
      {std::int64_t{a.appId}, std::int64_t{a.adAppId}, std::int64_t{a.actionType}, std::int64_t{a.lifetime},
       std::int64_t{a.platform}, a.atMs});
}

std::int64_t PromotionStore::Count(int adAppId, int actionType) {
  auto db = pool_.Acquire();
  // The index on ad_app_id and action_type made in Migrate serves this filter.
  auto rows = db->Run("SELECT COUNT(*) FROM promotion_actions WHERE ad_app_id = ? AND action_type = ?",
                      {std::int64_t{adAppId}, std::int64_t{actionType}})
                  .rows;
  return rows.empty() ? 0 : rows[0].Int(0);
}

std::vector<PromotionAction> PromotionStore::Latest(int limit) {
  auto db = pool_.Acquire();
  // Rows with the same at_ms come in no fixed order. The column order must match the field order
  // of PromotionAction, which is filled by position below.
  auto rows = db->Run(
                    "SELECT app_id, ad_app_id, action_type, lifetime, platform, at_ms FROM promotion_actions "
                    "ORDER BY at_ms DESC LIMIT ?",
                    {std::int64_t{limit}})
                  .rows;
  std::vector<PromotionAction> out;
  for (const sql::Row& r : rows)
    out.push_back({static_cast<int>(r.Int(0)), static_cast<int>(r.Int(1)), static_cast<int>(r.Int(2)),
                   static_cast<int>(r.Int(3)), static_cast<int>(r.Int(4)), r.Int(5)});
  return out;
}

}  // namespace gameserver
