#pragma once
// The game server's storage: players, the four leaderboards with their order statistics,
// pending rewards and usage counters. One implementation runs the same statements on SQLite
// and PostgreSQL (OpenStore picks by URL); every operation is one transaction, safe to call
// from many threads and from several server processes on one database.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "servers/gameserver/Boards.h"
#include "servers/gameserver/console/Audit.h"

namespace gameserver {

struct Account {
  std::int64_t key = 0;  // the database's own id; never leaves the server
  std::string playerId;  // the public id the game knows the player by
  std::string name;
};

struct Profile {
  Account account;
  double mu = kInitialMu, sigma = kInitialSigma;
};

// What player data answers, read in one snapshot.
struct PlayerSnapshot {
  std::int64_t dailyHighScore = 0;
  std::string dailyReward, weeklyReward;  // the oldest pending of each kind, or empty
  std::string dailyRewardId, weeklyRewardId;  // their ids, which acknowledge them
  double mu = kInitialMu, sigma = kInitialSigma;
};

struct BoardEntry {
  std::string playerId, playerName, itemsList;
  std::string run;  // the run behind the score when its replay is kept, else empty
  std::int64_t rating = 0, score = 0, multiplier = 0;
  std::int64_t ranking = 0, totalCount = 0;
  bool playedDuelThisWeek = false;
};

// A usage event as its client sent it.
struct LoggedEvent {
  std::string id, name;
  std::int64_t atMs = 0;  // the client's clock
};

// A survival run posted with its replay, waiting for a verifier before its score counts.
struct RunPost {
  std::string id;  // the run's public id
  std::int64_t key = 0;
  std::int64_t score = 0, multiplier = 0;
  std::string itemsList;
  std::string summary;         // the replay's own summary of its end, as JSON text
  std::string contentVersion;
  std::string replay;          // the compressed replay as posted
  std::string digest;          // of `replay`: the same run posted again is the same run
  std::int64_t dailyPeriod = 0, nowMs = 0;
};

enum class RunState { Pending, Verified, Rejected };
const char* RunStateName(RunState state);

struct RunRecord {
  std::string id;
  std::int64_t key = 0;  // the player's
  std::int64_t period = 0, score = 0;
  RunState state = RunState::Pending;
  std::string reason;
  std::int64_t postedMs = 0;
  bool placed = false;  // a verified score put on the boards
};

// The best verified run of a board's period with a kept replay.
struct BestRun {
  std::string run, name, itemsList;
  std::int64_t score = 0;
};

enum class RewardKind { Daily = 0, Weekly = 1 };
enum class DuelOutcome { Loss, Draw, Win };

// A finished duel of one room, side 0 and side 1 (the room's team 1 and team 2).
struct DuelSettlement {
  std::string roomId;  // the room service's id of the room: a duel is settled once per room
  std::array<std::string, 2> playerIds;
  std::array<std::int64_t, 2> scores{};
  // At most this many duels of the same two players rate from `dayStartMs` on (negative: no cap).
  int ratedPerDay = -1;
  std::int64_t dayStartMs = 0;
  int forfeit = -1;  // the side that went silent and loses whatever the scores; -1: the scores decide
};
// A room whose sides published their own final scores and that nobody settled yet: the scores
// are each side's final, or for a side that never published one, its last published score.
struct PendingDuel {
  DuelSettlement duel;
  std::array<bool, 2> published{};
};
struct MuSigma {
  double mu = 0, sigma = 0;
};
// Both sides' new ratings from their ratings before the duel.
using Rerate = std::function<std::array<MuSigma, 2>(const std::array<MuSigma, 2>&)>;
enum class SettleResult { Settled, SettledUnrated, AlreadySettled, UnknownPlayer };

class Store {
 public:
  virtual ~Store() = default;

  // The player of the device (made when new, with a fresh rating) with its token replaced by
  // `tokenHash`, so only the newest sign-in's token is valid; a non-empty `name` renames it.
  // A device not seen before is made a player only when `mayCreate` (if given) says so; nothing
  // otherwise.
  virtual std::optional<Account> SignIn(const std::string& deviceHash, const std::string& tokenHash,
                                        const std::string& newPlayerId, const std::string& name, std::int64_t nowMs,
                                        const std::function<bool()>& mayCreate) = 0;
  virtual std::optional<Account> FindByToken(const std::string& tokenHash) = 0;
  virtual std::optional<Profile> FindByPlayerId(const std::string& playerId) = 0;
  virtual void SetName(std::int64_t key, const std::string& name) = 0;
  // The token's player and its player data in one read (the most frequent request).
  virtual std::optional<std::pair<Account, PlayerSnapshot>> SnapshotByToken(const std::string& tokenHash,
                                                                            std::int64_t dailyPeriod) = 0;

  // Keeps a room ticket (by its hash) for the player until `expiresMs`.
  virtual void IssueRoomTicket(std::int64_t key, const std::string& ticketHash, std::int64_t expiresMs) = 0;
  // Takes the ticket out, once across every server: its player while it was still valid at
  // `nowMs`; nothing for a ticket unknown, redeemed before or expired.
  virtual std::optional<Account> RedeemRoomTicket(const std::string& ticketHash, std::int64_t nowMs) = 0;
  // Forgets the tickets that expired before `nowMs`; returns how many.
  virtual std::int64_t ForgetRoomTicketsBefore(std::int64_t nowMs) = 0;

  // A survival score: the player's best of the day and of all time when it beats them (a
  // score reached later than an equal one ranks below it), and their mastery and equipment.
  virtual void PostScore(std::int64_t key, std::int64_t score, std::int64_t multiplier, const std::string& itemsList,
                         std::int64_t dailyPeriod, std::int64_t nowMs) = 0;
  // Keeps a posted run and its replay, pending, in the period in force (or the next open one);
  // the player's mastery and equipment as posted. Nothing goes on a board until it is verified.
  // The player's run with the same digest when it was posted before (nothing changes then);
  // nothing when the player has `maxPending` runs waiting already.
  virtual std::optional<RunRecord> PostRun(const RunPost& run, int maxPending) = 0;
  virtual std::optional<RunRecord> FindRun(const std::string& runId) = 0;
  // The compressed replay of a run whose replay is kept.
  virtual std::optional<std::string> ReplayOf(const std::string& runId) = 0;
  virtual std::optional<BestRun> BestRunOf(std::int64_t dailyPeriod) = 0;
  // Puts the verified runs not placed yet on the daily and overall boards, as PostScore does at
  // the time each was posted, once across every server; returns how many it placed.
  virtual int PlaceVerifiedRuns(std::int64_t nowMs) = 0;
  // Runs of the day still waiting for their verifier.
  virtual std::int64_t PendingRuns(std::int64_t dailyPeriod) = 0;
  // Rejects the day's runs still waiting, with `reason`; returns how many.
  virtual std::int64_t RejectPendingRuns(std::int64_t dailyPeriod, const std::string& reason, std::int64_t nowMs) = 0;
  // Forgets the replays of closed days but the best `keepTop` of each day and each player's own
  // best; returns how many it forgot.
  virtual std::int64_t ForgetReplays(std::int64_t beforePeriod, int keepTop) = 0;
  // Forgets the runs of days before `beforePeriod` whose replays are gone (their verdicts
  // with them); returns how many.
  virtual std::int64_t ForgetRunsBefore(std::int64_t beforePeriod) = 0;
  // Mastery and equipment alone (the duel post, which carries no result).
  virtual void SetEquipment(std::int64_t key, std::int64_t multiplier, const std::string& itemsList) = 0;
  // A settled duel: the new rating, a point on the week's duel board for a win (the player
  // joins the week's board in any case), and the overall duel board's score, the displayed rating.
  virtual void RecordDuel(std::int64_t key, DuelOutcome outcome, double mu, double sigma, std::int64_t weekPeriod,
                          std::int64_t nowMs) = 0;
  // Settles a room's duel once, whatever the number of servers and repeated calls: both players'
  // ratings are read and rewritten (with `rerate`) in one transaction, with both duel boards, as
  // RecordDuel does. A 0–0 duel, or one past the pair's daily cap, is recorded as settled and
  // changes nothing else (SettledUnrated for the cap).
  virtual SettleResult SettleDuel(const DuelSettlement& duel, const Rerate& rerate, std::int64_t weekPeriod,
                                  std::int64_t nowMs) = 0;
  // Keeps side `side`'s own final score of a room (duel.scores[side]; the other entry is the
  // other side's last published score), unless the room is settled. A repeat replaces it.
  virtual void RecordFinal(const DuelSettlement& duel, int side, std::int64_t nowMs) = 0;
  // Rooms not settled whose first final was kept before `beforeMs`, oldest first; the finals of
  // rooms settled meanwhile are forgotten. Rooms whose finals name different players are left out.
  virtual std::vector<PendingDuel> PendingDuelsBefore(std::int64_t beforeMs, int limit) = 0;
  virtual void ForgetFinals(const std::string& roomId) = 0;

  // At most `size` entries of the board around the player (the top when `key` is absent or
  // not on the board), best first, each with its ranking and the board's totalCount.
  virtual std::vector<BoardEntry> Window(Board board, std::int64_t period, std::optional<std::int64_t> key, int size,
                                         std::int64_t weekPeriod) = 0;

  // Closes a period of a daily or weekly board once across every server on the database: it
  // records the close and gives each player on the board `rewardOf(ranking, totalCount)` as a
  // pending reward with a new id (empty: none). False when the period was closed before.
  virtual bool ClosePeriod(Board board, std::int64_t period,
                           const std::function<std::string(std::int64_t, std::int64_t)>& rewardOf,
                           std::int64_t nowMs) = 0;
  // Periods before `period` that have entries and were never closed, oldest first.
  virtual std::vector<std::int64_t> UnclosedPeriodsBefore(Board board, std::int64_t period) = 0;
  // Removes the player's pending reward with this id; false when there is none (acknowledged
  // before, or never the player's).
  virtual bool AckReward(std::int64_t key, const std::string& rewardId) = 0;

  // Adds the names to the day's counters (events without ids: each arrival counts).
  virtual void CountEvents(const std::vector<std::string>& names, std::int64_t day) = 0;
  virtual std::int64_t EventCount(const std::string& name, std::int64_t day) = 0;
  // Keeps the player's events whose ids it has not seen before and adds those to the day's
  // counters, in one transaction; returns how many were new.
  virtual std::int64_t RecordEvents(std::int64_t key, const std::vector<LoggedEvent>& events, std::int64_t day,
                                    std::int64_t nowMs) = 0;
  // The player's kept events, oldest first (by their own time, then arrival).
  virtual std::vector<LoggedEvent> EventsOf(std::int64_t key) = 0;
  // Forgets the events that arrived before `beforeMs` one by one (the day's counters keep them);
  // returns how many.
  virtual std::int64_t ForgetEventsBefore(std::int64_t beforeMs) = 0;

  // Operators' changes, each with its audit row in the same transaction. A ban takes the
  // player's entries off every board (kept aside for an unban, which puts back those whose
  // period is still on show), ends their token and keeps duels from rating them; false when the
  // player was banned already (Unban: was not banned).
  virtual bool Ban(std::int64_t key, const std::string& reason, const AuditRecord& audit) = 0;
  virtual bool Unban(std::int64_t key, const AuditRecord& audit) = 0;
  virtual void Rename(std::int64_t key, const std::string& name, const AuditRecord& audit) = 0;
  // Why the player is banned, or nothing when they are not.
  virtual std::optional<std::string> BanOf(std::int64_t key) = 0;

  // Runs a write transaction that changes nothing, as far as a write's own checks go; throws
  // sql::Error when the store does not take writes (a read-only file or database, a database
  // that cannot be reached).
  virtual void ProbeWrite() = 0;
};

// "sqlite:PATH" or "postgresql://..."; creates or migrates the schema. Throws sql::Error.
std::unique_ptr<Store> OpenStore(const std::string& url, int connections);

}  // namespace gameserver
