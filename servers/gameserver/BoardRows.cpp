#include "servers/gameserver/BoardRows.h"

#include <cstdint>
#include <mutex>

namespace gameserver::board_rows {
namespace {

using I = std::int64_t;
using sql::Params;

// The board's top is read only for a player not on it. PostgreSQL tests the condition once
// before the walk; SQLite would test it on every row of the board, so there the limit says it.
std::string TopOnlyWithoutOwn(int size, sql::Dialect dialect) {
  const std::string bestFirst = " ORDER BY e.score DESC, e.tie DESC, e.nid DESC";
  if (dialect == sql::Dialect::Postgres)
    return " AND NOT EXISTS (SELECT 1 FROM o)" + bestFirst + " LIMIT " + std::to_string(size);
  return bestFirst + " LIMIT (CASE WHEN EXISTS (SELECT 1 FROM o) THEN 0 ELSE " + std::to_string(size) + " END)";
}

// A board's window in one statement: a row of part 0 with the board's size and the count of
// entries above the player's (-1 when the player is not on it), then up to `size` rows each of
// part 1, the entries just above the player, and part 2, the player's and those just below, or,
// for a player not on the board, part 2 its top. Entry rows carry (part, score, tie, nid,
// public_id, name, mu, sigma, items_list, multiplier, duel_week, run). Counts above come from the
// buckets (at most 63 siblings a level) and the ties from the index; every part walks the order
// index from the player's place, bounded by the player's key as a value the planner knows is
// one (a scalar subquery), not a join. `board`, `period` and `key` stand in the text as
// {B}, {P} and {K}, which WindowStatement below turns into parameters.
std::string WindowText(int size, sql::Dialect dialect) {
  std::string rank;
  for (int level = 0; level < kLevels; ++level) {
    const std::string b = "(o.score >> " + std::to_string(kBits * level) + ")";
    const std::string last =
        level == kTopLevel ? std::to_string(INT64_MAX) : "(" + b + " | " + std::to_string(kFanout - 1) + ")";
    rank += "(SELECT COALESCE(SUM(k.n), 0) FROM buckets k WHERE k.board = {B} AND k.period = {P} AND k.lvl = " +
            std::to_string(level) + " AND k.b > " + b + " AND k.b <= " + last + ") + ";
  }
  rank += "(SELECT COUNT(*) FROM entries t WHERE t.board = {B} AND t.period = {P} AND t.score = o.score"
          " AND (t.tie, t.nid) > (o.tie, o.nid))";
  const std::string limit = " LIMIT " + std::to_string(size);
  const std::string rows =
      "e.score, e.tie, e.nid, p.public_id, p.name, p.mu, p.sigma, p.items_list, p.multiplier, p.duel_week, e.run "
      "FROM entries e JOIN players p ON p.id = -e.nid WHERE e.board = {B} AND e.period = {P}";
  const std::string own = "((SELECT score FROM o), (SELECT tie FROM o), (SELECT nid FROM o))";
  const std::string bestFirst = " ORDER BY e.score DESC, e.tie DESC, e.nid DESC";
  return "WITH o AS (SELECT score, tie, nid FROM entries WHERE board = {B} AND period = {P} AND player = {K}) "
         "SELECT 0, (SELECT COALESCE(SUM(k.n), 0) FROM buckets k WHERE k.board = {B} AND k.period = {P} AND k.lvl = " +
         std::to_string(kTopLevel) + "), COALESCE((SELECT " + rank + " FROM o), -1), 0, '', '', 0.0, 0.0, '', 0, 0, '' "
         "UNION ALL SELECT * FROM (SELECT 1, " + rows + " AND (e.score, e.tie, e.nid) > " + own +
         " ORDER BY e.score, e.tie, e.nid" + limit + ") x "
         "UNION ALL SELECT * FROM (SELECT 2, " + rows + " AND (e.score, e.tie, e.nid) <= " + own + bestFirst + limit +
         ") y "
         "UNION ALL SELECT * FROM (SELECT 2, " + rows + TopOnlyWithoutOwn(size, dialect) + ") z";
}

}  // namespace

I OpenPeriod(sql::Connection& db, Board board, I period) {
  for (;; ++period) {
    if (db.dialect() == sql::Dialect::Postgres)
      db.Run("SELECT pg_advisory_xact_lock_shared(?, ?)", {kPeriodLocks, PeriodLockKey(board, period)});
    if (db.Run("SELECT 1 FROM resets WHERE board = ? AND period = ?", {BoardId(board), period}).rows.empty())
      return period;
  }
}

std::vector<std::pair<I, I>> LockedPeriods(sql::Connection& db) {
  std::vector<std::pair<I, I>> out;
  for (const auto& r : db.Run("SELECT DISTINCT board, period FROM buckets WHERE lvl = ? ORDER BY board, period",
                              {I{kTopLevel}})
                           .rows)
    out.emplace_back(r.Int(0), r.Int(1));
  if (db.dialect() == sql::Dialect::Postgres)
    for (const auto& [board, period] : out)
      db.Run("SELECT pg_advisory_xact_lock_shared(?, ?)",
             {kPeriodLocks, PeriodLockKey(static_cast<Board>(board), period)});
  return out;
}

std::optional<Key> OwnKey(sql::Connection& db, Board board, I period, I key) {
  auto rows = db.Run("SELECT score, tie, nid FROM entries WHERE board = ? AND period = ? AND player = ?",
                     {BoardId(board), period, key})
                  .rows;
  if (rows.empty()) return std::nullopt;
  return Key{rows[0].Int(0), rows[0].Int(1), rows[0].Int(2)};
}

bool SetEntry(sql::Connection& db, BucketDeltas& buckets, Board board, I period, I key, I score, I nowMs,
              bool onlyHigher) {
  auto old = OwnKey(db, board, period, key);
  if (old && (score == old->score || (onlyHigher && score < old->score))) return false;
  if (old) CountIn(buckets, BoardId(board), period, old->score, -1);
  CountIn(buckets, BoardId(board), period, score, +1);
  if (old)
    db.Run("UPDATE entries SET score = ?, tie = ?, run = NULL WHERE board = ? AND period = ? AND player = ?",
           {score, -nowMs, BoardId(board), period, key});
  else
    db.Run("INSERT INTO entries (board, period, player, score, tie, nid) VALUES (?, ?, ?, ?, ?, ?)",
           {BoardId(board), period, key, score, -nowMs, -key});
  return true;
}

void CountIn(BucketDeltas& buckets, I board, I period, I score, I delta) {
  for (int level = 0; level < kLevels; ++level) buckets[{board, period, level, score >> (kBits * level)}] += delta;
}

void AddToBuckets(sql::Connection& db, const BucketDeltas& buckets) {
  std::string statement = "INSERT INTO buckets (board, period, lvl, b, n) VALUES ";
  Params params;
  int rows = 0;
  for (const auto& [bucket, delta] : buckets) {
    if (delta == 0) continue;
    statement += rows++ ? ",(?, ?, ?, ?, ?)" : "(?, ?, ?, ?, ?)";
    params.insert(params.end(), {bucket[0], bucket[1], bucket[2], bucket[3], delta});
  }
  if (rows > 0)
    db.Run(statement + " ON CONFLICT (board, period, lvl, b) DO UPDATE SET n = buckets.n + excluded.n", params);
}

std::pair<const std::string&, Params> WindowStatement(sql::Dialect dialect, int size, I board, I period, I key) {
  static std::mutex mutex;
  // By dialect and size: the statement and its parameters' order.
  static std::map<std::pair<sql::Dialect, int>, std::pair<std::string, std::string>> made;
  const std::lock_guard lock(mutex);
  auto& [statement, order] = made[{dialect, size}];
  if (statement.empty()) {
    const std::string text = WindowText(size, dialect);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text.compare(i, 3, "{B}") == 0 || text.compare(i, 3, "{P}") == 0 || text.compare(i, 3, "{K}") == 0) {
        order += text[i + 1];
        statement += '?';
        i += 2;
      } else {
        statement += text[i];
      }
    }
  }
  Params params;
  for (char c : order) params.push_back(c == 'B' ? board : c == 'P' ? period : key);
  return {statement, std::move(params)};
}

}  // namespace gameserver::board_rows
