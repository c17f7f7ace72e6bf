#include <algorithm>
#include <charconv>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "servers/common/ConnectionPool.h"
#include "servers/common/Log.h"
#include "servers/common/PostgresListener.h"
#include "servers/gameserver/Credentials.h"
#include "servers/gameserver/PlayerCache.h"
#include "servers/gameserver/Schema.h"
#include "servers/gameserver/Store.h"
#include "servers/gameserver/WriterQueue.h"

namespace gameserver {
namespace {

using sql::Params;
using sql::Transaction;
using Mode = sql::Transaction::Mode;
using I = std::int64_t;

constexpr int kLevels = 6;
constexpr int kBits = 6;
constexpr I kFanout = I{1} << kBits;
constexpr int kTopLevel = kLevels - 1;

// Where every write to a player's data is announced (PostgreSQL only), with the player's key or
// kEveryone as the payload; see PlayerCache.h.
constexpr const char* kChangeChannel = "dravo_player_changes";
constexpr const char* kEveryone = "*";
// Players whose data one server keeps in memory.
constexpr std::size_t kCachedPlayers = 100000;

I BoardId(Board board) { return static_cast<I>(board); }

// One entry's place in a board: bigger is better, column by column.
struct Key {
  I score = 0, tie = 0, nid = 0;
};

// The player is read back from nid, so the board walks stay inside the order index.
const char* kEntryColumns =
    "SELECT p.public_id, p.name, p.mu, p.sigma, e.score, p.items_list, p.multiplier, p.duel_week "
    "FROM entries e JOIN players p ON p.id = -e.nid WHERE e.board = ? AND e.period = ? ";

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
      auto rows = db->Run(
                        "UPDATE players SET token_hash = ?, name = CASE WHEN ? = '' THEN name ELSE ? END "
                        "WHERE device_hash = ? RETURNING id, public_id, name",
                        {tokenHash, name, name, deviceHash})
                      .rows;
      if (rows.empty() && mayCreate && !mayCreate()) return std::nullopt;
      if (rows.empty())
        rows = db->Run(
                     "INSERT INTO players (public_id, device_hash, token_hash, name, mu, sigma, created_ms) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id, public_id, name",
                     {newPlayerId, deviceHash, tokenHash, name, kInitialMu, kInitialSigma, nowMs})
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

  std::optional<std::pair<Account, PlayerSnapshot>> ReadSnapshot(const std::string& tokenHash, I dailyPeriod) {
    auto db = pool_.Acquire();
    auto rows = db->Run(
                      "SELECT p.mu, p.sigma,"
                      " (SELECT score FROM entries WHERE board = ? AND period = ? AND player = p.id),"
                      " (SELECT reward FROM rewards WHERE player = p.id AND kind = 0 ORDER BY period LIMIT 1),"
                      " (SELECT reward FROM rewards WHERE player = p.id AND kind = 1 ORDER BY period LIMIT 1),"
                      " p.id, p.public_id, p.name,"
                      " (SELECT id FROM rewards WHERE player = p.id AND kind = 0 ORDER BY period LIMIT 1),"
                      " (SELECT id FROM rewards WHERE player = p.id AND kind = 1 ORDER BY period LIMIT 1) "
                      "FROM players p WHERE p.token_hash = ?",
                      {BoardId(Board::DailySurvival), dailyPeriod, tokenHash})
                    .rows;
    if (rows.empty()) return std::nullopt;
    PlayerSnapshot s;
    s.mu = rows[0].Double(0);
    s.sigma = rows[0].Double(1);
    s.dailyHighScore = rows[0].Int(2);
    s.dailyReward = rows[0].Text(3);
    s.weeklyReward = rows[0].Text(4);
    s.dailyRewardId = rows[0].Text(8);
    s.weeklyRewardId = rows[0].Text(9);
    return std::make_pair(Account{rows[0].Int(5), rows[0].Text(6), rows[0].Text(7)}, s);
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
      // The update takes the player's row lock first, so one player's posts never interleave.
      db->Run("UPDATE players SET multiplier = ?, items_list = ? WHERE id = ?", {multiplier, itemsList, key});
      const bool newBest = SetEntry(*db, Board::DailySurvival, dailyPeriod, key, score, nowMs, true);
      SetEntry(*db, Board::OverallSurvival, 0, key, score, nowMs, true);
      // Player data shows only the day's best. PostgreSQL commits announcing transactions one at
      // a time, so a post that changes nothing there announces nothing.
      if (newBest) Announce(*db, std::to_string(key));
      tx.Commit();
      return 0;
    });
    Forget(key);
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
      RecordDuelIn(*db, key, outcome, mu, sigma, weekPeriod, nowMs);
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
        for (int side = 0; side < 2; ++side) {
          I mine = duel.scores[side], theirs = duel.scores[1 - side];
          DuelOutcome outcome = mine > theirs ? DuelOutcome::Win : mine < theirs ? DuelOutcome::Loss : DuelOutcome::Draw;
          RecordDuelIn(*db, keys[side], outcome, after[side].mu, after[side].sigma, weekPeriod, nowMs);
          Announce(*db, std::to_string(keys[side]));
        }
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

  std::vector<BoardEntry> Window(Board board, I period, std::optional<I> key, int size, I weekPeriod) override {
    auto db = pool_.Acquire();
    Transaction tx(*db, Mode::Read);
    // The board walks need plans made for the player's own score: a generic plan of the
    // range scans can read far more of the board.
    if (db->dialect() == sql::Dialect::Postgres) db->Run("SET LOCAL plan_cache_mode = force_custom_plan");
    I total = TotalCount(*db, board, period);
    std::optional<Key> own = key ? OwnKey(*db, board, period, *key) : std::nullopt;
    std::vector<BoardEntry> out;
    I firstRanking = 1;
    if (!own) {
      out = Entries(*db,
                    std::string(kEntryColumns) + "ORDER BY e.score DESC, e.tie DESC, e.nid DESC LIMIT ?",
                    {BoardId(board), period, I{size}}, weekPeriod);
    } else {
      I ownRanking = CountAbove(*db, board, period, *own) + 1;
      // Half the window above the player, unless the board ends sooner below; only the rows
      // shown are read.
      I want = size, below = total - ownRanking + 1;
      I after = std::min(below, want - std::min(ownRanking - 1, (want - 1) / 2));
      I before = std::min(ownRanking - 1, want - after);
      auto aboveRows = Entries(*db,
                               std::string(kEntryColumns) +
                                   "AND (e.score, e.tie, e.nid) > (?, ?, ?) ORDER BY e.score, e.tie, e.nid LIMIT ?",
                               {BoardId(board), period, own->score, own->tie, own->nid, before}, weekPeriod);
      auto belowRows = Entries(*db,
                               std::string(kEntryColumns) +
                                   "AND (e.score, e.tie, e.nid) <= (?, ?, ?) "
                                   "ORDER BY e.score DESC, e.tie DESC, e.nid DESC LIMIT ?",
                               {BoardId(board), period, own->score, own->tie, own->nid, after}, weekPeriod);
      for (std::size_t i = aboveRows.size(); i-- > 0;) out.push_back(std::move(aboveRows[i]));
      for (auto& row : belowRows) out.push_back(std::move(row));
      before = static_cast<I>(aboveRows.size());
      firstRanking = ownRanking - static_cast<I>(before);
    }
    tx.Commit();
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
      // The row is the once-only guard: a second server blocks here until the first commits,
      // then inserts nothing and leaves.
      if (db->Run("INSERT INTO resets (board, period, done_ms) VALUES (?, ?, ?) ON CONFLICT DO NOTHING",
                  {BoardId(board), period, nowMs})
              .affected == 0)
        return false;
      auto players = db->Run(
                           "SELECT -nid FROM entries WHERE board = ? AND period = ? "
                           "ORDER BY score DESC, tie DESC, nid DESC",
                           {BoardId(board), period})
                         .rows;
      I total = static_cast<I>(players.size()), rewarded = 0;
      I kind = board == Board::WeeklyDuel ? 1 : 0;
      std::vector<std::pair<I, std::string>> batch;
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
        batch.emplace_back(players[i].Int(0), std::move(reward));
        ++rewarded;
        if (batch.size() == 500) flush();
      }
      flush();
      db->Run("UPDATE resets SET rewarded = ? WHERE board = ? AND period = ?", {rewarded, BoardId(board), period});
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
    return out;
  }

  bool AckReward(I key, const std::string& rewardId) override {
    const bool removed = Retry([&] {
      auto writer = Writer();
      auto db = WriteConnection();
      Transaction tx(*db, Mode::Write);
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
  // and the overall duel board's score, inside the caller's transaction.
  static void RecordDuelIn(sql::Connection& db, I key, DuelOutcome outcome, double mu, double sigma, I weekPeriod,
                           I nowMs) {
    db.Run("UPDATE players SET mu = ?, sigma = ?, duel_week = ? WHERE id = ?", {mu, sigma, weekPeriod, key});
    auto week = OwnKey(db, Board::WeeklyDuel, weekPeriod, key);
    I points = (week ? week->score : 0) + (outcome == DuelOutcome::Win ? 1 : 0);
    SetEntry(db, Board::WeeklyDuel, weekPeriod, key, points, nowMs, false);
    SetEntry(db, Board::OverallDuel, 0, key, std::max<I>(0, DisplayedRating(mu, sigma)), nowMs, false);
  }

  static std::optional<Key> OwnKey(sql::Connection& db, Board board, I period, I key) {
    auto rows = db.Run("SELECT score, tie, nid FROM entries WHERE board = ? AND period = ? AND player = ?",
                       {BoardId(board), period, key})
                    .rows;
    if (rows.empty()) return std::nullopt;
    return Key{rows[0].Int(0), rows[0].Int(1), rows[0].Int(2)};
  }

  // Sets the player's score on a board (only upwards when `onlyHigher`), keeping the bucket
  // counts in step within the same transaction. False when the score stays as it was.
  static bool SetEntry(sql::Connection& db, Board board, I period, I key, I score, I nowMs, bool onlyHigher) {
    auto old = OwnKey(db, board, period, key);
    if (old && (score == old->score || (onlyHigher && score < old->score))) return false;
    std::map<std::pair<I, I>, I> deltas;
    for (int level = 0; level < kLevels; ++level) {
      if (old) deltas[{level, old->score >> (kBits * level)}] -= 1;
      deltas[{level, score >> (kBits * level)}] += 1;
    }
    if (old)
      db.Run("UPDATE entries SET score = ?, tie = ? WHERE board = ? AND period = ? AND player = ?",
             {score, -nowMs, BoardId(board), period, key});
    else
      db.Run("INSERT INTO entries (board, period, player, score, tie, nid) VALUES (?, ?, ?, ?, ?, ?)",
             {BoardId(board), period, key, score, -nowMs, -key});
    // One statement, rows in key order: every transaction locks buckets in the same order.
    std::string statement = "INSERT INTO buckets (board, period, lvl, b, n) VALUES ";
    Params params;
    int rows = 0;
    for (const auto& [bucket, delta] : deltas) {
      if (delta == 0) continue;
      statement += rows++ ? ",(?, ?, ?, ?, ?)" : "(?, ?, ?, ?, ?)";
      params.insert(params.end(), {BoardId(board), period, bucket.first, bucket.second, delta});
    }
    if (rows > 0)
      db.Run(statement + " ON CONFLICT (board, period, lvl, b) DO UPDATE SET n = buckets.n + excluded.n", params);
    return true;
  }

  static I TotalCount(sql::Connection& db, Board board, I period) {
    auto rows = db.Run("SELECT COALESCE(SUM(n), 0) FROM buckets WHERE board = ? AND period = ? AND lvl = ?",
                       {BoardId(board), period, I{kTopLevel}})
                    .rows;
    return rows.empty() ? 0 : rows[0].Int(0);
  }

  // Entries ranked above `own`: higher scores from the buckets (siblings to the right at each
  // level), equal scores reached earlier from the index.
  static I CountAbove(sql::Connection& db, Board board, I period, const Key& own) {
    static const std::string statement = [] {
      std::string s = "SELECT ";
      for (int level = 0; level < kLevels; ++level)
        s += std::string(level ? " + " : "") +
             "(SELECT COALESCE(SUM(n), 0) FROM buckets WHERE board = ? AND period = ? AND lvl = ? AND b > ? AND b <= ?)";
      return s;
    }();
    Params params;
    for (int level = 0; level < kLevels; ++level) {
      I b = own.score >> (kBits * level);
      I last = level == kTopLevel ? INT64_MAX : (b | (kFanout - 1));
      params.insert(params.end(), {BoardId(board), period, I{level}, b, last});
    }
    I above = db.Run(statement, params).rows[0].Int(0);
    auto ties = db.Run(
                      "SELECT COUNT(*) FROM entries WHERE board = ? AND period = ? AND score = ? AND (tie, nid) > (?, ?)",
                      {BoardId(board), period, own.score, own.tie, own.nid})
                    .rows;
    return above + ties[0].Int(0);
  }

  static std::vector<BoardEntry> Entries(sql::Connection& db, const std::string& statement, const Params& params,
                                         I weekPeriod) {
    std::vector<BoardEntry> out;
    for (const auto& r : db.Run(statement, params).rows) {
      BoardEntry e;
      e.playerId = r.Text(0);
      e.playerName = r.Text(1);
      e.rating = DisplayedRating(r.Double(2), r.Double(3));
      e.score = r.Int(4);
      e.itemsList = r.Text(5);
      e.multiplier = r.Int(6);
      e.playedDuelThisWeek = r.Int(7) == weekPeriod;
      out.push_back(std::move(e));
    }
    return out;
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
