#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>

#include "servers/common/ConnectionPool.h"
#include "servers/common/Log.h"
#include "servers/common/PostgresListener.h"
#include "servers/gameserver/BoardRows.h"
#include "servers/gameserver/Credentials.h"
#include "servers/gameserver/PlayerCache.h"
#include "servers/gameserver/Schema.h"
#include "servers/gameserver/Store.h"
#include "servers/gameserver/WriterQueue.h"

namespace gameserver {
namespace {

using namespace board_rows;
using sql::Params;
using sql::Transaction;
using Mode = sql::Transaction::Mode;
using I = std::int64_t;

// Where every write to a player's data is announced (PostgreSQL only), with the player's key or
// kEveryone as the payload; see PlayerCache.h.
constexpr const char* kChangeChannel = "dravo_player_changes";
constexpr const char* kEveryone = "*";
// Players whose data one server keeps in memory.
constexpr std::size_t kCachedPlayers = 100000;

class SqlStore : public Store {
 public:
  SqlStore(const std::string& url, int connections) : pool_(url, connections) {
    {
      auto lease = pool_.Acquire();
      MigrateSchema(*lease);
    }
    if (pool_.dialect() == sql::Dialect::Sqlite) sqliteWriterPool_.emplace(url, 1);
    // On SQLite a read costs less than hearing of changes would, and its servers share one
    // machine: it keeps nothing.
    if (pool_.dialect() == sql::Dialect::Postgres) {
      cache_.emplace(kCachedPlayers);
      listener_.emplace(url, kChangeChannel,
                        sql::PostgresListener::Handlers{
                            [this] { cache_->SetKeeping(true); }, [this] { cache_->SetKeeping(false); },
                            [this](const std::string& payload) { Heard(payload); }});
    }
  }

  ~SqlStore() override {
    listener_.reset();  // its thread uses the cache
  }

  std::optional<Account> SignIn(const std::string& deviceHash, const std::string& tokenHash,
                                const std::string& newPlayerId, const std::string& name, I nowMs,
                                const std::function<bool()>& mayCreate) override {
    std::optional<Account> account = Retry([&]() -> std::optional<Account> {
      auto writer = Writer();
      auto db = WriteConnection();
      Transaction tx(*db, Mode::Write);
      // A banned player keeps the name they had (their sign-in is refused after this).
      auto rows = db->Run(
                        "UPDATE players SET token_hash = ?, name = CASE WHEN ? = '' OR EXISTS (SELECT 1 FROM bans b"
                        " WHERE b.player = players.id) THEN name ELSE ? END, signed_in_ms = ? "
                        "WHERE device_hash = ? RETURNING id, public_id, name",
                        {tokenHash, name, name, nowMs, deviceHash})
                      .rows;
      if (rows.empty() && mayCreate && !mayCreate()) return std::nullopt;
      if (rows.empty())
        rows = db->Run(
                     "INSERT INTO players (public_id, device_hash, token_hash, name, mu, sigma, created_ms, signed_in_ms) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING id, public_id, name",
                     {newPlayerId, deviceHash, tokenHash, name, kInitialMu, kInitialSigma, nowMs, nowMs})
                   .rows;
      Announce(*db, std::to_string(rows[0].Int(0)));
      tx.Commit();
      return Account{rows[0].Int(0), rows[0].Text(1), rows[0].Text(2)};
    });
    if (account) Forget(account->key);
    return account;
  }

  std::optional<Account> FindByToken(const std::string& tokenHash) override {
    auto db = pool_.Acquire();
    auto rows = db->Run("SELECT id, public_id, name FROM players WHERE token_hash = ?", {tokenHash}).rows;
    if (rows.empty()) return std::nullopt;
    return Account{rows[0].Int(0), rows[0].Text(1), rows[0].Text(2)};
  }

  std::optional<Profile> FindByPlayerId(const std::string& playerId) override {
    auto db = pool_.Acquire();
    auto rows = db->Run("SELECT id, public_id, name, mu, sigma FROM players WHERE public_id = ?", {playerId}).rows;
    if (rows.empty()) return std::nullopt;
    return Profile{Account{rows[0].Int(0), rows[0].Text(1), rows[0].Text(2)}, rows[0].Double(3), rows[0].Double(4)};
  }

  void SetName(I key, const std::string& name) override {
    Retry([&] {
      auto writer = Writer();
      auto db = WriteConnection();
      Transaction tx(*db, Mode::Write);
      db->Run("UPDATE players SET name = ? WHERE id = ?", {name, key});
      Announce(*db, std::to_string(key));
      tx.Commit();
      return 0;
    });
    Forget(key);
  }

  std::optional<std::pair<Account, PlayerSnapshot>> SnapshotByToken(const std::string& tokenHash,
                                                                     I dailyPeriod) override {
    if (!cache_) return ReadSnapshot(tokenHash, dailyPeriod);
    if (auto kept = cache_->Find(tokenHash, dailyPeriod)) return kept;
    const std::uint64_t ticket = cache_->Ticket();
    auto read = ReadSnapshot(tokenHash, dailyPeriod);
    if (read) cache_->Keep(ticket, tokenHash, dailyPeriod, *read);
    return read;
  }

  // One statement of plain index lookups, with no subquery: the player, their score of the day
  // and their pending rewards, one row each (a player has only the few not yet acknowledged),
  // of which the oldest of each kind is the one shown.
  std::optional<std::pair<Account, PlayerSnapshot>> ReadSnapshot(const std::string& tokenHash, I dailyPeriod) {
    auto db = pool_.Acquire();
    auto rows = db->Run(
                      "SELECT p.id, p.public_id, p.name, p.mu, p.sigma, e.score, r.kind, r.period, r.reward, r.id "
                      "FROM players p LEFT JOIN entries e ON e.board = ? AND e.period = ? AND e.player = p.id "
                      "LEFT JOIN rewards r ON r.player = p.id WHERE p.token_hash = ?",
                      {BoardId(Board::DailySurvival), dailyPeriod, tokenHash})
                    .rows;
    if (rows.empty()) return std::nullopt;
    const sql::Row& player = rows[0];
    PlayerSnapshot s;
    s.mu = player.Double(3);
    s.sigma = player.Double(4);
    s.dailyHighScore = player.Int(5);
    std::array<I, 2> oldest{};
    std::array<bool, 2> seen{};
    for (const sql::Row& row : rows) {
      if (row.IsNull(6)) continue;
      const I kind = row.Int(6), period = row.Int(7);
      if (kind != static_cast<I>(RewardKind::Daily) && kind != static_cast<I>(RewardKind::Weekly)) continue;
      if (seen[kind] && period >= oldest[kind]) continue;
      seen[kind] = true;
      oldest[kind] = period;
      (kind == static_cast<I>(RewardKind::Daily) ? s.dailyReward : s.weeklyReward) = row.Text(8);
      (kind == static_cast<I>(RewardKind::Daily) ? s.dailyRewardId : s.weeklyRewardId) = row.Text(9);
    }
    return std::make_pair(Account{player.Int(0), player.Text(1), player.Text(2)}, s);
  }

  void IssueRoomTicket(I key, const std::string& ticketHash, I expiresMs) override {
    Retry([&] {
      auto writer = Writer();
      auto db = WriteConnection();
      db->Run("INSERT INTO room_tickets (ticket_hash, player, expires_ms) VALUES (?, ?, ?)", {ticketHash, key, expiresMs});
      return 0;
    });
  }

  std::optional<Account> RedeemRoomTicket(const std::string& ticketHash, I nowMs) override {
    return Retry([&]() -> std::optional<Account> {
      auto writer = Writer();
      auto db = WriteConnection();
      Transaction tx(*db, Mode::Write);
      // The delete is the once-only guard: of two servers redeeming one ticket, one finds no row.
      auto taken = db->Run("DELETE FROM room_tickets WHERE ticket_hash = ? RETURNING player, expires_ms", {ticketHash}).rows;
      std::optional<Account> account;
      if (!taken.empty() && taken[0].Int(1) > nowMs) {
        auto rows = db->Run("SELECT id, public_id, name FROM players WHERE id = ?", {taken[0].Int(0)}).rows;
        if (!rows.empty()) account = Account{rows[0].Int(0), rows[0].Text(1), rows[0].Text(2)};
      }
      tx.Commit();
      return account;
    });
  }

  I ForgetRoomTicketsBefore(I nowMs) override {
    return Retry([&] {
      auto writer = Writer();
      auto db = WriteConnection();
      return db->Run("DELETE FROM room_tickets WHERE expires_ms <= ?", {nowMs}).affected;
    });
  }

  void PostScore(I key, I score, I multiplier, const std::string& itemsList, I dailyPeriod, I nowMs) override {
    Retry([&] {
      auto writer = Writer();
      auto db = WriteConnection();
      Transaction tx(*db, Mode::Write);
      const I day = OpenPeriod(*db, Board::DailySurvival, dailyPeriod);
      // The update takes the player's row lock next, so one player's posts never interleave.
      db->Run("UPDATE players SET multiplier = ?, items_list = ? WHERE id = ?", {multiplier, itemsList, key});
      // A post let in just before a ban: once the ban holds the row it has taken the player off
      // the boards, and the post keeps them off (read under the row's lock, it sees the ban).
      if (!db->Run("SELECT 1 FROM bans WHERE player = ?", {key}).rows.empty()) return 0;  // rolls back
      BucketDeltas buckets;
      const bool newBest = SetEntry(*db, buckets, Board::DailySurvival, day, key, score, nowMs, true);
      SetEntry(*db, buckets, Board::OverallSurvival, 0, key, score, nowMs, true);
      AddToBuckets(*db, buckets);
      // Player data shows only the day's best. PostgreSQL commits announcing transactions one at
      // a time, so a post that changes nothing there announces nothing.
      if (newBest) Announce(*db, std::to_string(key));
      tx.Commit();
      return 0;
    });
    Forget(key);
  }

  std::optional<RunRecord> PostRun(const RunPost& run, int maxPending) override {
    const bool kept = Retry([&] {
      auto writer = Writer();
      auto db = WriteConnection();
      Transaction tx(*db, Mode::Write);
      const I day = OpenPeriod(*db, Board::DailySurvival, run.dailyPeriod);
      // The player's row lock first: one player's posts are counted and kept one at a time.
      db->Run("UPDATE players SET multiplier = ?, items_list = ? WHERE id = ?", {run.multiplier, run.itemsList, run.key});
      if (!db->Run("SELECT 1 FROM runs WHERE player = ? AND digest = ?", {run.key, run.digest}).rows.empty()) return true;
      if (db->Run("SELECT COUNT(*) FROM runs WHERE player = ? AND status = 'pending'", {run.key}).rows[0].Int(0) >=
          maxPending)
        return false;
      db->Run("INSERT INTO runs (id, player, board, period, score, multiplier, items_list, summary, content_version,"
              " posted_ms, digest, replay) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {run.id, run.key, BoardId(Board::DailySurvival), day, run.score, run.multiplier, run.itemsList,
               run.summary, run.contentVersion, run.nowMs, run.digest, sql::Blob{run.replay}});
      tx.Commit();
      return true;
    });
    if (!kept) return std::nullopt;
    auto db = pool_.Acquire();
    auto rows = db->Run("SELECT id FROM runs WHERE player = ? AND digest = ?", {run.key, run.digest}).rows;
    return rows.empty() ? std::nullopt : FindRun(rows[0].Text(0));
  }

  std::optional<RunRecord> FindRun(const std::string& runId) override {
    auto db = pool_.Acquire();
    auto rows =
        db->Run("SELECT id, player, period, score, status, reason, posted_ms, placed FROM runs WHERE id = ?", {runId}).rows;
    if (rows.empty()) return std::nullopt;
    const auto& r = rows[0];
    return RunRecord{r.Text(0), r.Int(1), r.Int(2), r.Int(3), StateOf(r.Text(4)), r.Text(5), r.Int(6), r.Int(7) != 0};
  }

  std::optional<std::string> ReplayOf(const std::string& runId) override {
    auto db = pool_.Acquire();
    auto rows = db->Run("SELECT replay FROM runs WHERE id = ? AND kept = 1 AND replay IS NOT NULL", {runId}).rows;
    if (rows.empty()) return std::nullopt;
    return rows[0].Text(0);
  }

  std::optional<BestRun> BestRunOf(I dailyPeriod) override {
    auto db = pool_.Acquire();
    // The run behind the best row of the day's board that has one: a banned player's rows are off
    // the board, and of a player's runs only the one that made their row stands behind it.
    auto rows = db->Run("SELECT r.id, p.name, r.items_list, r.score FROM entries e JOIN runs r ON r.id = e.run"
                        " JOIN players p ON p.id = e.player WHERE e.board = ? AND e.period = ? AND r.kept = 1"
                        " ORDER BY e.score DESC, e.tie DESC, e.nid DESC LIMIT 1",
                        {BoardId(Board::DailySurvival), dailyPeriod})
                    .rows;
    if (rows.empty()) return std::nullopt;
    return BestRun{rows[0].Text(0), rows[0].Text(1), rows[0].Text(2), rows[0].Int(3)};
  }

  int PlaceVerifiedRuns(I nowMs) override {
    std::vector<std::string> waiting;
    {
      auto db = pool_.Acquire();
      for (const auto& r : db->Run("SELECT id FROM runs WHERE status = 'verified' AND placed = 0 ORDER BY verified_ms"
                                   " LIMIT 500")
                               .rows)
        waiting.push_back(r.Text(0));
    }
    int placed = 0;
    for (const std::string& id : waiting) {
      I player = 0;
      const bool changed = Retry([&] {
        auto writer = Writer();
        auto db = WriteConnection();
        Transaction tx(*db, Mode::Write);
        auto rows = db->Run("SELECT period FROM runs WHERE id = ?", {id}).rows;
        if (rows.empty()) return false;
        // The period's lock before the run's row, as every write to a board takes them.
        if (db->dialect() == sql::Dialect::Postgres)
          db->Run("SELECT pg_advisory_xact_lock_shared(?, ?)",
                  {kPeriodLocks, PeriodLockKey(Board::DailySurvival, rows[0].Int(0))});
        BucketDeltas buckets;
        const auto newBest = PlaceRunIn(*db, buckets, id, nowMs);
        if (!newBest) return false;
        AddToBuckets(*db, buckets);
        player = *newBest;
        if (player) Announce(*db, std::to_string(player));
        tx.Commit();
        return true;
      });
      if (changed) ++placed;
      if (player) Forget(player);
    }
    return placed;
  }

  I PendingRuns(I dailyPeriod) override {
    auto db = pool_.Acquire();
    return db->Run("SELECT COUNT(*) FROM runs WHERE board = ? AND period = ? AND status = 'pending'",
                   {BoardId(Board::DailySurvival), dailyPeriod})
        .rows[0]
        .Int(0);
  }

  I RejectPendingRuns(I dailyPeriod, const std::string& reason, I nowMs) override {
    return Retry([&] {
      auto writer = Writer();
      auto db = WriteConnection();
      return db->Run("UPDATE runs SET status = 'rejected', reason = ?, verified_ms = ?, lease_owner = '',"
                     " replay = NULL, kept = 0 WHERE board = ? AND period = ? AND status = 'pending'",
                     {reason, nowMs, BoardId(Board::DailySurvival), dailyPeriod})
          .affected;
    });
  }

  I ForgetReplays(I beforePeriod, int keepTop) override {
    std::vector<I> days;
    {
      auto db = pool_.Acquire();
      for (const auto& r : db->Run("SELECT DISTINCT period FROM runs WHERE kept = 1 AND board = ? AND period < ?"
                                   " AND status <> 'pending'",
                                   {BoardId(Board::DailySurvival), beforePeriod})
                               .rows)
        days.push_back(r.Int(0));
    }
    I forgotten = 0;
    for (const I day : days) {
      forgotten += Retry([&] {
        auto writer = Writer();
        auto db = WriteConnection();
        Transaction tx(*db, Mode::Write);
        // Each player's best stands on the overall board, which names its run; the day keeps its
        // best verified runs in the board's order. Both lists are read once, not once a run.
        const I n = db->Run("UPDATE runs SET replay = NULL, kept = 0 WHERE board = ? AND period = ? AND kept = 1"
                            " AND status <> 'pending'"
                            " AND id NOT IN (SELECT e.run FROM entries e WHERE e.board = ? AND e.period = 0"
                            " AND e.run IS NOT NULL)"
                            " AND id NOT IN (SELECT t.id FROM runs t WHERE t.board = ? AND t.period = ?"
                            " AND t.status = 'verified' ORDER BY t.score DESC, t.posted_ms, t.player LIMIT ?)",
                            {BoardId(Board::DailySurvival), day, BoardId(Board::OverallSurvival),
                             BoardId(Board::DailySurvival), day, I{keepTop}})
                        .affected;
        if (n > 0)
          db->Run("UPDATE entries SET run = NULL WHERE board = ? AND period = ? AND run IS NOT NULL"
                  " AND run IN (SELECT id FROM runs WHERE board = ? AND period = ? AND kept = 0)",
                  {BoardId(Board::DailySurvival), day, BoardId(Board::DailySurvival), day});
        tx.Commit();
        return n;
      });
    }
    return forgotten;
  }

  I ForgetRunsBefore(I beforePeriod) override {
    return Retry([&] {
      auto writer = Writer();
      auto db = WriteConnection();
      return db->Run("DELETE FROM runs WHERE kept = 0 AND board = ? AND period < ? AND status <> 'pending'",
                     {BoardId(Board::DailySurvival), beforePeriod})
          .affected;
    });
  }

  void SetEquipment(I key, I multiplier, const std::string& itemsList) override {
    Retry([&] {
      auto writer = Writer();
      auto db = WriteConnection();
      db->Run("UPDATE players SET multiplier = ?, items_list = ? WHERE id = ?", {multiplier, itemsList, key});
      return 0;
    });
  }

  void RecordDuel(I key, DuelOutcome outcome, double mu, double sigma, I weekPeriod, I nowMs) override {
    Retry([&] {
      auto writer = Writer();
      auto db = WriteConnection();
      Transaction tx(*db, Mode::Write);
      BucketDeltas buckets;
      RecordDuelIn(*db, buckets, key, outcome, mu, sigma, OpenPeriod(*db, Board::WeeklyDuel, weekPeriod), nowMs);
      AddToBuckets(*db, buckets);
      Announce(*db, std::to_string(key));
      tx.Commit();
      return 0;
    });
    Forget(key);
  }

  SettleResult SettleDuel(const DuelSettlement& duel, const Rerate& rerate, I weekPeriod, I nowMs) override {
    std::array<I, 2> rated{};  // the players whose data changed, forgotten once it is committed
    SettleResult result = Retry([&] {
      rated = {};
      auto writer = Writer();
      auto db = WriteConnection();
      Transaction tx(*db, Mode::Write);
      const I week = OpenPeriod(*db, Board::WeeklyDuel, weekPeriod);
      // The room's row is the once-only guard, as for a period's close.
      if (db->Run("INSERT INTO duels (room_id, player1, player2, score1, score2, settled_ms) "
                  "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING",
                  {duel.roomId, duel.playerIds[0], duel.playerIds[1], duel.scores[0], duel.scores[1], nowMs})
              .affected == 0)
        return SettleResult::AlreadySettled;
      // Both rows are locked in key order before reading, so two rooms of one player settle
      // one after the other and neither update is lost.
      std::string lock = db->dialect() == sql::Dialect::Postgres ? " ORDER BY id FOR UPDATE" : " ORDER BY id";
      auto rows = db->Run("SELECT id, public_id, mu, sigma FROM players WHERE public_id IN (?, ?)" + lock,
                          {duel.playerIds[0], duel.playerIds[1]})
                      .rows;
      std::array<I, 2> keys{};
      std::array<MuSigma, 2> before{};
      int found = 0;
      for (const auto& r : rows)
        for (int side = 0; side < 2; ++side)
          if (r.Text(1) == duel.playerIds[side]) {
            keys[side] = r.Int(0);
            before[side] = {r.Double(2), r.Double(3)};
            ++found;
          }
      if (found != 2 || keys[0] == keys[1]) return SettleResult::UnknownPlayer;  // rolls the row back
      // A banned player counts as unknown: their duels neither rate nor put them back on a board.
      // Asked under the rows' locks, so a ban committed meanwhile is seen.
      if (!db->Run("SELECT 1 FROM bans WHERE player IN (?, ?)", {keys[0], keys[1]}).rows.empty())
        return SettleResult::UnknownPlayer;
      // Counted under both players' row locks: two rooms of the pair settle one after the other.
      const bool capped =
          duel.ratedPerDay >= 0 &&
          db->Run("SELECT COUNT(*) FROM duels WHERE rated = 1 AND settled_ms >= ? AND"
                  " ((player1 = ? AND player2 = ?) OR (player1 = ? AND player2 = ?))",
                  {duel.dayStartMs, duel.playerIds[0], duel.playerIds[1], duel.playerIds[1], duel.playerIds[0]})
                  .rows[0]
                  .Int(0) >= duel.ratedPerDay;
      if (capped) {
        tx.Commit();
        return SettleResult::SettledUnrated;
      }
      if (duel.scores[0] != 0 || duel.scores[1] != 0) {
        std::array<MuSigma, 2> after = rerate(before);
        BucketDeltas buckets;
        for (int side = 0; side < 2; ++side) {
          I mine = duel.scores[side], theirs = duel.scores[1 - side];
          DuelOutcome outcome = duel.forfeit >= 0 ? (side == duel.forfeit ? DuelOutcome::Loss : DuelOutcome::Win)
                                : mine > theirs     ? DuelOutcome::Win
                                : mine < theirs     ? DuelOutcome::Loss
                                                    : DuelOutcome::Draw;
          RecordDuelIn(*db, buckets, keys[side], outcome, after[side].mu, after[side].sigma, week, nowMs);
          Announce(*db, std::to_string(keys[side]));
        }
        AddToBuckets(*db, buckets);
        rated = keys;
        db->Run("UPDATE duels SET mu1_before = ?, sigma1_before = ?, mu2_before = ?, sigma2_before = ?,"
                " mu1_after = ?, sigma1_after = ?, mu2_after = ?, sigma2_after = ?, rated = 1 WHERE room_id = ?",
                {before[0].mu, before[0].sigma, before[1].mu, before[1].sigma, after[0].mu, after[0].sigma,
                 after[1].mu, after[1].sigma, duel.roomId});
      }
      tx.Commit();
      return SettleResult::Settled;
    });
    for (I key : rated)
      if (key != 0) Forget(key);
    return result;
  }

  void RecordFinal(const DuelSettlement& duel, int side, I nowMs) override {
    Retry([&] {
      auto writer = Writer();
      auto db = WriteConnection();
      Transaction tx(*db, Mode::Write);
      if (!db->Run("SELECT 1 FROM duels WHERE room_id = ?", {duel.roomId}).rows.empty()) return 0;
      db->Run("DELETE FROM duel_finals WHERE room_id = ? AND side = ?", {duel.roomId, I{side}});
      db->Run("INSERT INTO duel_finals (room_id, side, player1, player2, score, other_score, at_ms) "
              "VALUES (?, ?, ?, ?, ?, ?, ?)",
              {duel.roomId, I{side}, duel.playerIds[0], duel.playerIds[1], duel.scores[side], duel.scores[1 - side], nowMs});
      tx.Commit();
      return 0;
    });
  }

  std::vector<PendingDuel> PendingDuelsBefore(I beforeMs, int limit) override {
    return Retry([&] {
      auto writer = Writer();
      auto db = WriteConnection();
      Transaction tx(*db, Mode::Write);
      db->Run("DELETE FROM duel_finals WHERE EXISTS (SELECT 1 FROM duels d WHERE d.room_id = duel_finals.room_id)");
      auto rooms = db->Run("SELECT room_id FROM duel_finals GROUP BY room_id HAVING MIN(at_ms) < ? "
                           "ORDER BY MIN(at_ms), room_id LIMIT ?",
                           {beforeMs, I{limit}})
                       .rows;
      std::vector<PendingDuel> out;
      for (const auto& room : rooms) {
        PendingDuel p;
        p.duel.roomId = room.Text(0);
        bool agree = true;
        for (const auto& r : db->Run("SELECT side, player1, player2, score, other_score FROM duel_finals "
                                     "WHERE room_id = ? ORDER BY side",
                                     {p.duel.roomId})
                                 .rows) {
          const int side = static_cast<int>(r.Int(0));
          if (side < 0 || side > 1) continue;
          const std::array<std::string, 2> players{r.Text(1), r.Text(2)};
          if (!p.duel.playerIds[0].empty() && p.duel.playerIds != players) agree = false;
          p.duel.playerIds = players;
          p.published[side] = true;
          p.duel.scores[side] = r.Int(3);
          if (!p.published[1 - side]) p.duel.scores[1 - side] = r.Int(4);
        }
        if (agree) out.push_back(std::move(p));
      }
      tx.Commit();
      return out;
    });
  }

  void ForgetFinals(const std::string& roomId) override {
    Retry([&] {
      auto writer = Writer();
      auto db = WriteConnection();
      Transaction tx(*db, Mode::Write);
      db->Run("DELETE FROM duel_finals WHERE room_id = ?", {roomId});
      tx.Commit();
      return 0;
    });
  }

  std::vector<BoardEntry> Window(Board board, I period, std::optional<I> key, int size, I weekPeriod) override {
    size = std::max(size, 1);
    auto db = pool_.Acquire();
    // One statement, so one snapshot of the board without a transaction of its own.
    const auto [statement, params] = WindowStatement(db->dialect(), size, BoardId(board), period, key.value_or(0));
    const auto rows = db->Run(statement, params).rows;
    I total = 0, above = -1;
    std::vector<std::pair<Key, BoardEntry>> higher, lower;  // around the player, or the top
    for (const auto& r : rows) {
      const I part = r.Int(0);
      if (part == 0) {
        total = r.Int(1);
        above = r.Int(2);
        continue;
      }
      BoardEntry e;
      e.score = r.Int(1);
      e.playerId = r.Text(4);
      e.playerName = r.Text(5);
      e.rating = DisplayedRating(r.Double(6), r.Double(7));
      e.itemsList = r.Text(8);
      e.multiplier = r.Int(9);
      e.playedDuelThisWeek = r.Int(10) == weekPeriod;
      e.run = r.Text(11);
      (part == 1 ? higher : lower).emplace_back(Key{r.Int(1), r.Int(2), r.Int(3)}, std::move(e));
    }
    // A union keeps no order of its own: best first on both sides.
    const auto best = [](const auto& x, const auto& y) {
      return std::tie(x.first.score, x.first.tie, x.first.nid) > std::tie(y.first.score, y.first.tie, y.first.nid);
    };
    std::sort(higher.begin(), higher.end(), best);
    std::sort(lower.begin(), lower.end(), best);
    std::vector<BoardEntry> out;
    I firstRanking = 1;
    if (above < 0) {  // not on the board: its top
      for (std::size_t i = 0; i < lower.size() && static_cast<int>(i) < size; ++i) out.push_back(std::move(lower[i].second));
    } else {
      const I ownRanking = above + 1;
      // Half the window above the player, unless the board ends sooner below.
      const I want = size, below = total - ownRanking + 1;
      const I after = std::min({below, want - std::min(ownRanking - 1, (want - 1) / 2), static_cast<I>(lower.size())});
      const I before = std::min({ownRanking - 1, want - after, static_cast<I>(higher.size())});
      for (I i = static_cast<I>(higher.size()) - before; i < static_cast<I>(higher.size()); ++i)
        out.push_back(std::move(higher[static_cast<std::size_t>(i)].second));
      for (I i = 0; i < after; ++i) out.push_back(std::move(lower[static_cast<std::size_t>(i)].second));
      firstRanking = ownRanking - before;
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i].ranking = firstRanking + static_cast<I>(i);
      out[i].totalCount = std::max(total, static_cast<I>(out.size()));
    }
    return out;
  }

  bool ClosePeriod(Board board, I period, const std::function<std::string(I, I)>& rewardOf, I nowMs) override {
    const bool closed = Retry([&] {
      auto writer = Writer();
      auto db = WriteConnection();
      Transaction tx(*db, Mode::Write);
      // Waits for the writes still in flight to the period, and keeps new ones out: what is read
      // below is the whole board (see OpenPeriod).
      if (db->dialect() == sql::Dialect::Postgres)
        db->Run("SELECT pg_advisory_xact_lock(?, ?)", {kPeriodLocks, PeriodLockKey(board, period)});
      // The row is the once-only guard: a second server blocks here until the first commits,
      // then inserts nothing and leaves.
      if (db->Run("INSERT INTO resets (board, period, done_ms) VALUES (?, ?, ?) ON CONFLICT DO NOTHING",
                  {BoardId(board), period, nowMs})
              .affected == 0)
        return false;
      // Runs verified but not yet placed count before the day's rewards are given.
      if (board == Board::DailySurvival) {
        BucketDeltas buckets;
        for (const auto& r : db->Run("SELECT id FROM runs WHERE board = ? AND period = ? AND status = 'verified'"
                                     " AND placed = 0",
                                     {BoardId(board), period})
                                 .rows) {
          PlaceRunIn(*db, buckets, r.Text(0), nowMs, /*closing=*/true);
        }
        AddToBuckets(*db, buckets);
      }
      auto players = db->Run(
                           "SELECT -nid FROM entries WHERE board = ? AND period = ? "
                           "ORDER BY score DESC, tie DESC, nid DESC",
                           {BoardId(board), period})
                         .rows;
      I total = static_cast<I>(players.size()), rewarded = 0;
      I kind = board == Board::WeeklyDuel ? 1 : 0;
      std::vector<std::pair<I, std::string>> batch;
      std::map<std::string, I> given;  // players by reward, which outlives their acknowledgements
      auto flush = [&] {
        if (batch.empty()) return;
        std::string statement = "INSERT INTO rewards (player, kind, period, reward, id) VALUES ";
        Params params;
        for (std::size_t i = 0; i < batch.size(); ++i) {
          statement += i ? ",(?, ?, ?, ?, ?)" : "(?, ?, ?, ?, ?)";
          params.insert(params.end(), {batch[i].first, kind, period, batch[i].second, NewRewardId()});
        }
        db->Run(statement + " ON CONFLICT DO NOTHING", params);
        batch.clear();
      };
      for (I i = 0; i < total; ++i) {
        std::string reward = rewardOf(i + 1, total);
        if (reward.empty()) continue;
        ++given[reward];
        batch.emplace_back(players[i].Int(0), std::move(reward));
        ++rewarded;
        if (batch.size() == 500) flush();
      }
      flush();
      db->Run("UPDATE resets SET rewarded = ? WHERE board = ? AND period = ?", {rewarded, BoardId(board), period});
      for (const auto& [reward, n] : given)
        db->Run("INSERT INTO period_rewards (board, period, reward, players) VALUES (?, ?, ?, ?)",
                {BoardId(board), period, reward, n});
      // Older periods were closed before; the one just closed stays for a look afterwards.
      db->Run("DELETE FROM entries WHERE board = ? AND period < ?", {BoardId(board), period});
      db->Run("DELETE FROM buckets WHERE board = ? AND period < ?", {BoardId(board), period});
      Announce(*db, kEveryone);  // rewards for the whole board
      tx.Commit();
      return true;
    });
    if (closed && cache_) cache_->ForgetAll();
    return closed;
  }

  std::vector<I> UnclosedPeriodsBefore(Board board, I period) override {
    auto db = pool_.Acquire();
    auto rows = db->Run(
                      "SELECT DISTINCT b.period FROM buckets b WHERE b.board = ? AND b.lvl = ? AND b.period < ? "
                      "AND b.n > 0 AND NOT EXISTS (SELECT 1 FROM resets r WHERE r.board = b.board AND r.period = b.period) "
                      "ORDER BY b.period",
                      {BoardId(board), I{kTopLevel}, period})
                    .rows;
    std::vector<I> out;
    for (auto& r : rows) out.push_back(r.Int(0));
    // A day whose runs all still wait for verifiers has no entries yet; it closes all the same.
    if (board == Board::DailySurvival) {
      for (auto& r : db->Run("SELECT DISTINCT u.period FROM runs u WHERE u.status IN ('pending', 'verified')"
                             " AND u.placed = 0 AND u.board = ? AND u.period < ?"
                             " AND NOT EXISTS (SELECT 1 FROM resets r WHERE r.board = u.board AND r.period = u.period)",
                             {BoardId(board), period})
                         .rows)
        out.push_back(r.Int(0));
      std::sort(out.begin(), out.end());
      out.erase(std::unique(out.begin(), out.end()), out.end());
    }
    return out;
  }

  bool AckReward(I key, const std::string& rewardId) override {
    const bool removed = Retry([&] {
      auto writer = Writer();
      auto db = WriteConnection();
      Transaction tx(*db, Mode::Write);
      // Kept for the operator's console, which shows a player's acknowledged rewards too.
      db->Run("INSERT INTO acked_rewards (player, id, kind, period, reward) SELECT player, id, kind, period, reward"
              " FROM rewards WHERE player = ? AND id = ? ON CONFLICT DO NOTHING",
              {key, rewardId});
      const bool any = db->Run("DELETE FROM rewards WHERE player = ? AND id = ?", {key, rewardId}).affected > 0;
      if (any) Announce(*db, std::to_string(key));
      tx.Commit();
      return any;
    });
    // Even when nothing was pending: what this server answers next agrees with what it just found.
    Forget(key);
    return removed;
  }

  void CountEvents(const std::vector<std::string>& names, I day) override {
    std::map<std::string, I> counts;
    for (const auto& n : names) ++counts[n];
    Retry([&] {
      auto writer = Writer();
      auto db = WriteConnection();
      Transaction tx(*db, Mode::Write);
      for (const auto& [name, n] : counts)
        db->Run("INSERT INTO events (name, day, n) VALUES (?, ?, ?) "
                "ON CONFLICT (name, day) DO UPDATE SET n = events.n + excluded.n",
                {name, day, n});
      tx.Commit();
      return 0;
    });
  }

  I RecordEvents(I key, const std::vector<LoggedEvent>& events, I day, I nowMs) override {
    return Retry([&] {
      auto writer = Writer();
      auto db = WriteConnection();
      Transaction tx(*db, Mode::Write);
      std::map<std::string, I> counts;
      I added = 0, place = 0;
      for (const LoggedEvent& e : events) {
        // Events of one moment keep the order the client sent them in (its clock counts in ms).
        if (db->Run("INSERT INTO event_log (player, event_id, name, at_ms, received_ms, place) VALUES (?, ?, ?, ?, ?, ?) "
                    "ON CONFLICT DO NOTHING",
                    {key, e.id, e.name, e.atMs, nowMs, place++})
                .affected == 0)
          continue;
        ++counts[e.name];
        ++added;
      }
      for (const auto& [name, n] : counts)
        db->Run("INSERT INTO events (name, day, n) VALUES (?, ?, ?) "
                "ON CONFLICT (name, day) DO UPDATE SET n = events.n + excluded.n",
                {name, day, n});
      tx.Commit();
      return added;
    });
  }

  std::vector<LoggedEvent> EventsOf(I key) override {
    auto db = pool_.Acquire();
    auto rows = db->Run("SELECT event_id, name, at_ms FROM event_log WHERE player = ? ORDER BY at_ms, received_ms, place",
                        {key})
                    .rows;
    std::vector<LoggedEvent> out;
    for (auto& r : rows) out.push_back({r.Text(0), r.Text(1), r.Int(2)});
    return out;
  }

  I ForgetEventsBefore(I beforeMs) override {
    return Retry([&] {
      auto writer = Writer();
      auto db = WriteConnection();
      Transaction tx(*db, Mode::Write);
      I removed = db->Run("DELETE FROM event_log WHERE received_ms < ?", {beforeMs}).affected;
      tx.Commit();
      return removed;
    });
  }

  bool Ban(I key, const std::string& reason, const AuditRecord& audit) override {
    const bool banned = Retry([&] {
      auto writer = Writer();
      auto db = WriteConnection();
      Transaction tx(*db, Mode::Write);
      // The periods' locks first, as every write to a board takes them.
      const auto periods = LockedPeriods(*db);
      if (db->Run("INSERT INTO bans (player, reason, by_operator, at_ms) VALUES (?, ?, ?, ?) ON CONFLICT DO NOTHING",
                  {key, reason, audit.operatorName, audit.atMs})
              .affected == 0)
        return false;
      // A token nobody holds: the player's requests fail until a sign-in, which is refused.
      db->Run("UPDATE players SET token_hash = ? WHERE id = ?", {HashSecret(NewToken()), key});
      BucketDeltas buckets;
      for (const auto& [board, period] : periods) {
        auto own = OwnKey(*db, static_cast<Board>(board), period, key);
        if (!own) continue;
        db->Run("INSERT INTO banned_entries (player, board, period, score, tie, nid, run) "
                "SELECT player, board, period, score, tie, nid, run FROM entries"
                " WHERE board = ? AND period = ? AND player = ? ON CONFLICT DO NOTHING",
                {board, period, key});
        db->Run("DELETE FROM entries WHERE board = ? AND period = ? AND player = ?", {board, period, key});
        CountIn(buckets, board, period, own->score, -1);
      }
      AddToBuckets(*db, buckets);
      InsertAudit(*db, audit);
      Announce(*db, std::to_string(key));
      tx.Commit();
      return true;
    });
    Forget(key);
    return banned;
  }

  bool Unban(I key, const AuditRecord& audit) override {
    const bool unbanned = Retry([&] {
      auto writer = Writer();
      auto db = WriteConnection();
      Transaction tx(*db, Mode::Write);
      const auto periods = LockedPeriods(*db);
      if (db->Run("DELETE FROM bans WHERE player = ?", {key}).affected == 0) return false;
      // Periods closed and cleared meanwhile are gone from the boards; their entries stay out.
      BucketDeltas buckets;
      for (const auto& [board, period] : periods) {
        auto kept = db->Run("SELECT score FROM banned_entries WHERE player = ? AND board = ? AND period = ?",
                            {key, board, period})
                        .rows;
        if (kept.empty()) continue;
        if (db->Run("INSERT INTO entries (board, period, player, score, tie, nid, run) "
                    "SELECT board, period, player, score, tie, nid, run FROM banned_entries"
                    " WHERE player = ? AND board = ? AND period = ? ON CONFLICT DO NOTHING",
                    {key, board, period})
                .affected == 0)
          continue;
        CountIn(buckets, board, period, kept[0].Int(0), +1);
      }
      db->Run("DELETE FROM banned_entries WHERE player = ?", {key});
      AddToBuckets(*db, buckets);
      InsertAudit(*db, audit);
      Announce(*db, std::to_string(key));
      tx.Commit();
      return true;
    });
    Forget(key);
    return unbanned;
  }

  void Rename(I key, const std::string& name, const AuditRecord& audit) override {
    Retry([&] {
      auto writer = Writer();
      auto db = WriteConnection();
      Transaction tx(*db, Mode::Write);
      db->Run("UPDATE players SET name = ? WHERE id = ?", {name, key});
      InsertAudit(*db, audit);
      Announce(*db, std::to_string(key));
      tx.Commit();
      return 0;
    });
    Forget(key);
  }

  std::optional<std::string> BanOf(I key) override {
    auto db = pool_.Acquire();
    auto rows = db->Run("SELECT reason FROM bans WHERE player = ?", {key}).rows;
    if (rows.empty()) return std::nullopt;
    return rows[0].Text(0);
  }

  void ProbeWrite() override {
    auto writer = Writer();
    auto db = WriteConnection();
    Transaction tx(*db, Mode::Write);
    // Deletes no row, yet is refused where a write would be.
    db->Run("DELETE FROM resets WHERE board = -1");
    tx.Commit();
  }

  I EventCount(const std::string& name, I day) override {
    auto db = pool_.Acquire();
    auto rows = db->Run("SELECT n FROM events WHERE name = ? AND day = ?", {name, day}).rows;
    return rows.empty() ? 0 : rows[0].Int(0);
  }

 private:
  // Announces a change to the player `key` (or kEveryone) to every server, in the transaction
  // that makes it: PostgreSQL delivers it when the transaction commits, and never if it does not.
  void Announce(sql::Connection& db, const std::string& key) {
    if (cache_) db.Run("SELECT pg_notify(?, ?)", {std::string(kChangeChannel), key});
  }
  // After this server's own committed write: no answer older than it is given from now on.
  void Forget(I key) {
    if (cache_) cache_->Forget(key);
  }
  void Heard(const std::string& payload) {
    I key = 0;
    auto [end, ec] = std::from_chars(payload.data(), payload.data() + payload.size(), key);
    if (payload == kEveryone || ec != std::errc() || end != payload.data() + payload.size()) cache_->ForgetAll();
    else cache_->Forget(key);
  }

  // SQLite takes one writer at a time; its own wait for the file lock sleeps in steps of up to
  // 100 ms, so the writers of this process queue here instead, first come first served (other
  // processes on the same file still meet SQLite's wait).
  std::unique_lock<WriterQueue> Writer() {
    if (pool_.dialect() != sql::Dialect::Sqlite) return {};
    return std::unique_lock<WriterQueue>(sqliteWriter_);
  }

  // On SQLite the writes, one at a time anyway, all go through one connection: a connection's
  // page cache is dropped whenever another connection has written to the file, so a writer that
  // always wrote last keeps its cache, where one taken at random from the pool reads its pages
  // again at every write.
  sql::ConnectionPool::Lease WriteConnection() {
    return sqliteWriterPool_ ? sqliteWriterPool_->Acquire() : pool_.Acquire();
  }

  // Runs `work` again when the database reports a conflict with another transaction (a
  // deadlock, a serialization failure, a busy SQLite file, two first sign-ins of one device).
  template <class F>
  auto Retry(F&& work) -> decltype(work()) {
    for (int attempt = 0;; ++attempt) {
      try {
        return work();
      } catch (const sql::Error& e) {
        bool conflict = e.retryable() || e.state() == "23505";
        if (!conflict || attempt >= 5) throw;
        std::this_thread::sleep_for(std::chrono::milliseconds(1 << attempt));
      }
    }
  }

  // The new rating, a point on the week's duel board for a win (joining the board in any case)
  // and the overall duel board's score, inside the caller's transaction; the bucket counts into
  // `buckets`.
  static void RecordDuelIn(sql::Connection& db, BucketDeltas& buckets, I key, DuelOutcome outcome, double mu,
                           double sigma, I weekPeriod, I nowMs) {
    db.Run("UPDATE players SET mu = ?, sigma = ?, duel_week = ? WHERE id = ?", {mu, sigma, weekPeriod, key});
    auto week = OwnKey(db, Board::WeeklyDuel, weekPeriod, key);
    I points = (week ? week->score : 0) + (outcome == DuelOutcome::Win ? 1 : 0);
    SetEntry(db, buckets, Board::WeeklyDuel, weekPeriod, key, points, nowMs, false);
    SetEntry(db, buckets, Board::OverallDuel, 0, key, std::max<I>(0, DisplayedRating(mu, sigma)), nowMs, false);
  }

  static RunState StateOf(const std::string& status) {
    return status == "verified" ? RunState::Verified : status == "rejected" ? RunState::Rejected : RunState::Pending;
  }

  // Puts one verified run on the boards inside the caller's transaction, which holds its period
  // for writing; the guard on `placed` does it once whoever asks. Nothing when another placed it
  // first; else the player whose day best it made (0 when it beat nothing). A run whose day closed
  // before it was verified counts nowhere: the day's rewards are paid and final. `closing`: the
  // caller is that day's close, which places what was verified before it pays.
  static std::optional<I> PlaceRunIn(sql::Connection& db, BucketDeltas& buckets, const std::string& id, I nowMs,
                                     bool closing = false) {
    auto rows = db.Run("UPDATE runs SET placed = 1 WHERE id = ? AND status = 'verified' AND placed = 0"
                       " RETURNING player, period, score, posted_ms",
                       {id})
                    .rows;
    if (rows.empty()) return std::nullopt;
    const I key = rows[0].Int(0), period = rows[0].Int(1), score = rows[0].Int(2), postedMs = rows[0].Int(3);
    // A banned player's runs are played like any, but their scores stay off the boards: they wait
    // beside the entries the ban took off, for an unban to put back.
    if (!db.Run("SELECT 1 FROM bans WHERE player = ?", {key}).rows.empty()) {
      HoldBannedRun(db, Board::DailySurvival, period, key, score, postedMs, id);
      HoldBannedRun(db, Board::OverallSurvival, 0, key, score, postedMs, id);
      return I{0};
    }
    if (!closing &&
        !db.Run("SELECT 1 FROM resets WHERE board = ? AND period = ?", {BoardId(Board::DailySurvival), period})
             .rows.empty()) {
      db.Run("UPDATE runs SET status = 'rejected', reason = 'verified after its day closed', verified_ms = ?"
             " WHERE id = ?",
             {nowMs, id});
      return I{0};
    }
    // Ranked at the time it was reached, as a plain score post would have been.
    const bool newBest = SetEntry(db, buckets, Board::DailySurvival, period, key, score, postedMs, true);
    if (newBest) SetEntryRun(db, Board::DailySurvival, period, key, id);
    if (SetEntry(db, buckets, Board::OverallSurvival, 0, key, score, postedMs, true))
      SetEntryRun(db, Board::OverallSurvival, 0, key, id);
    return newBest ? key : I{0};
  }

  // Keeps a banned player's better score, with its run, as the entry an unban puts back.
  static void HoldBannedRun(sql::Connection& db, Board board, I period, I key, I score, I atMs, const std::string& id) {
    db.Run("INSERT INTO banned_entries (player, board, period, score, tie, nid, run) VALUES (?, ?, ?, ?, ?, ?, ?)"
           " ON CONFLICT (player, board, period) DO UPDATE SET score = excluded.score, tie = excluded.tie,"
           " run = excluded.run WHERE excluded.score > banned_entries.score",
           {key, BoardId(board), period, score, -atMs, -key, id});
  }

  static void SetEntryRun(sql::Connection& db, Board board, I period, I key, const std::string& id) {
    db.Run("UPDATE entries SET run = ? WHERE board = ? AND period = ? AND player = ?", {id, BoardId(board), period, key});
  }

  sql::ConnectionPool pool_;
  std::optional<sql::ConnectionPool> sqliteWriterPool_;
  WriterQueue sqliteWriter_;
  std::optional<PlayerCache> cache_;
  std::optional<sql::PostgresListener> listener_;  // after cache_, which it uses
};

}  // namespace

std::unique_ptr<Store> OpenStore(const std::string& url, int connections) {
  return std::make_unique<SqlStore>(url, connections);
}

}  // namespace gameserver

namespace gameserver {

const char* RunStateName(RunState state) {
  switch (state) {
    case RunState::Verified: return "verified";
    case RunState::Rejected: return "rejected";
    case RunState::Pending: break;
  }
  return "pending";
}

}  // namespace gameserver
