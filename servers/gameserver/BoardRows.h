#pragma once
// The rows behind the boards: entries and the bucket counts that rank them, and the period locks
// that keep writes and closes apart. Every function runs inside the caller's transaction.
//
// Ranks come from `buckets`: per board and period, counts of entries by score at kLevels levels,
// level L counting scores by score >> (kBits * L), so the entries above a score are sums of at
// most 63 sibling buckets a level (see the schema).
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "servers/common/Sql.h"
#include "servers/gameserver/Store.h"

namespace gameserver::board_rows {

inline constexpr int kLevels = 6;
inline constexpr int kBits = 6;
inline constexpr std::int64_t kFanout = std::int64_t{1} << kBits;
inline constexpr int kTopLevel = kLevels - 1;
// The advisory locks of board periods, (kPeriodLocks, PeriodLockKey): see OpenPeriod.
inline constexpr std::int64_t kPeriodLocks = 7431003;

inline std::int64_t BoardId(Board board) { return static_cast<std::int64_t>(board); }
inline std::int64_t PeriodLockKey(Board board, std::int64_t period) { return period * 4 + BoardId(board); }

// Changes to bucket counts by (board, period, level, bucket). A transaction collects its own and
// writes them in one statement at its end, so every transaction locks bucket rows in this one
// order: rows locked by separate statements in their own orders deadlock on PostgreSQL.
using BucketDeltas = std::map<std::array<std::int64_t, 4>, std::int64_t>;

// One entry's place in a board: bigger is better, column by column.
struct Key {
  std::int64_t score = 0, tie = 0, nid = 0;
};

// The period a write to `board` lands in, first thing in its transaction: `period` (the one in
// force when the request read the clock) unless that one was closed since, else the next one
// open. On PostgreSQL the write holds the period's lock shared until it commits and a close
// takes it alone, so a close waits for the writes in flight and none starts during it; taken
// before any row lock, it never closes a cycle with the close's own. SQLite writes one at a
// time, so the check alone does.
std::int64_t OpenPeriod(sql::Connection& db, Board board, std::int64_t period);

// Every (board, period) on show, with the periods' locks held shared as a score post holds
// them, so a ban or unban never changes a board while it is being closed. A few rows: the
// server keeps the open period and the last closed one of each board.
std::vector<std::pair<std::int64_t, std::int64_t>> LockedPeriods(sql::Connection& db);

// The player's place on a board, if they are on it.
std::optional<Key> OwnKey(sql::Connection& db, Board board, std::int64_t period, std::int64_t key);

// Sets the player's score on a board (only upwards when `onlyHigher`); the bucket counts that
// keep in step go into `buckets`, for AddToBuckets in the same transaction. False when the
// score stays as it was.
bool SetEntry(sql::Connection& db, BucketDeltas& buckets, Board board, std::int64_t period, std::int64_t key,
              std::int64_t score, std::int64_t nowMs, bool onlyHigher);

// An entry of `score` coming onto (+1) or leaving (-1) the board's bucket counts, at every level.
void CountIn(BucketDeltas& buckets, std::int64_t board, std::int64_t period, std::int64_t score, std::int64_t delta);

// One statement, rows in key order.
void AddToBuckets(sql::Connection& db, const BucketDeltas& buckets);

// A board's window in one statement: a row of part 0 with the board's size and the count of
// entries above the player's (-1 when the player is not on it), then up to `size` rows each of
// part 1, the entries just above the player, and part 2, the player's and those just below, or,
// for a player not on the board, part 2 its top. Entry rows carry (part, score, tie, nid,
// public_id, name, mu, sigma, items_list, multiplier, duel_week, run). Counts above come from the
// buckets (at most 63 siblings a level) and the ties from the index; every part walks the order
// index from the player's place, bounded by the player's key as a value the planner knows is
// one (a scalar subquery), not a join. The statement is made once per dialect and size.
std::pair<const std::string&, sql::Params> WindowStatement(sql::Dialect dialect, int size, std::int64_t board,
                                                           std::int64_t period, std::int64_t key);

}  // namespace gameserver::board_rows
