#pragma once
// What the console's pages read from the game server's database. Every list is a page of a
// keyset walk down an index (the cursor is the last row shown), so a page costs the same at the
// first row and at the millionth.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "servers/common/ConnectionPool.h"
#include "servers/gameserver/Boards.h"

namespace gameserver {

inline constexpr int kConsolePageRows = 50;

struct PlayerRow {
  std::int64_t key = 0;
  std::string publicId, name;
  double mu = 0, sigma = 0;
  std::int64_t multiplier = 0, createdMs = 0, signedInMs = 0;
  std::string itemsList;
  std::optional<std::string> banReason;
  std::string bannedBy;
  std::int64_t bannedMs = 0;
};

struct BoardRow {
  std::int64_t score = 0, tie = 0, nid = 0;
  std::string publicId, name;
};
struct BoardCursor {
  std::int64_t score = 0, tie = 0, nid = 0;
  bool set = false;
};

struct ClosedPeriod {
  std::int64_t period = 0, doneMs = 0, rewarded = 0;
};
struct PaidReward {
  std::string reward;
  std::int64_t players = 0;
};

struct DuelRow {
  std::string roomId;
  std::array<std::string, 2> players, names;  // public ids, and the players' names now
  std::array<std::int64_t, 2> scores{};
  std::int64_t settledMs = 0;
  bool rated = false, hasRatings = false;
  std::array<double, 2> muBefore{}, sigmaBefore{}, muAfter{}, sigmaAfter{};
};
struct DuelCursor {
  std::int64_t settledMs = 0;
  std::string roomId;  // empty: from the newest
};

struct PlayerScore {
  Board board = Board::DailySurvival;
  std::int64_t period = 0, score = 0;
  bool held = false;  // kept aside by a ban
};
struct RewardRow {
  std::string id, reward;
  int kind = 0;
  std::int64_t period = 0;
};
struct EventRow {
  std::string id, name;
  std::int64_t atMs = 0, receivedMs = 0;
};

struct DayCount {
  std::string name;
  std::int64_t day = 0, n = 0;
};
struct PromotionDay {
  std::int64_t adAppId = 0, day = 0, offers = 0, shows = 0, taps = 0;
};

// A posted run as the console lists it; never its replay.
struct RunRow {
  Board board = Board::DailySurvival;
  std::string id, playerId, playerName, contentVersion, status, reason, leaseOwner;
  std::int64_t period = 0, score = 0, postedMs = 0, verifiedMs = 0, leaseUntil = 0, attempts = 0;
  bool inhuman = false, kept = false;
};
struct RunCursor {
  std::int64_t postedMs = 0;
  std::string id;  // empty: from the newest
};
// Which runs a list shows: the players' (none: everyone's), one verdict, the marked only.
struct RunFilter {
  std::vector<std::int64_t> players;
  std::string status;
  bool inhumanOnly = false;
};
// One day's runs by what the verifiers made of them; rejections by the kind of reason
// (the words before its colon).
struct RunDay {
  std::int64_t period = 0, posted = 0, pending = 0, verified = 0, rejected = 0, inhuman = 0;
  std::map<std::string, std::int64_t> rejectedBy;
};

class ConsoleQueries {
 public:
  explicit ConsoleQueries(sql::ConnectionPool& pool) : pool_(pool) {}

  // The overview's figures.
  std::int64_t PlayersSignedInSince(std::int64_t ms);
  std::int64_t BannedPlayers();
  // Counts by hour from `fromHour` on (hours since 1970), one entry per hour up to `toHour`.
  std::vector<std::int64_t> HourlyCounter(const std::string& name, std::int64_t fromHour, std::int64_t toHour);
  std::vector<std::int64_t> DuelsByHour(std::int64_t fromHour, std::int64_t toHour);
  // Runs waiting for a verifier.
  std::int64_t PendingVerifications();

  // Boards.
  std::int64_t BoardSize(Board board, std::int64_t period);
  // The player's entry on the board, or nothing.
  std::optional<BoardRow> EntryOf(Board board, std::int64_t period, std::int64_t key);
  std::vector<BoardRow> BoardPage(Board board, std::int64_t period, const BoardCursor& after, int limit);
  std::vector<ClosedPeriod> ClosedPeriods(Board board, int limit);
  std::vector<PaidReward> PaidRewards(Board board, std::int64_t period);

  // Players.
  std::optional<PlayerRow> Player(const std::string& publicId);
  // Players by name from `fromName` on (then by id after `afterId`), for the search list.
  std::vector<PlayerRow> PlayersByName(const std::string& fromName, const std::string& afterId, int limit);
  std::vector<PlayerScore> ScoresOf(std::int64_t key, const std::vector<std::pair<Board, std::int64_t>>& periods);
  std::vector<RewardRow> PendingRewardsOf(std::int64_t key);
  // The latest `limit` rewards the player acknowledged, newest period first.
  std::vector<RewardRow> AcknowledgedRewardsOf(std::int64_t key, int limit);
  // The player's kept events before (atMs, id), newest first; an empty id: from the newest.
  std::vector<EventRow> EventsOf(std::int64_t key, std::int64_t beforeMs, const std::string& beforeId, int limit);

  // Duels, newest first: all, one player's, or one room.
  std::vector<DuelRow> Duels(const DuelCursor& after, const std::string& playerId, int limit);
  std::optional<DuelRow> Duel(const std::string& roomId);

  // Runs, newest posted first, before `after`.
  std::vector<RunRow> Runs(const RunFilter& filter, const RunCursor& after, int limit);
  // The players' keys with exactly this name, for a search by name.
  std::vector<std::int64_t> PlayersNamed(const std::string& name, int limit);
  std::int64_t InhumanRunsOf(std::int64_t key);
  // Days [fromPeriod, toPeriod] of the daily board, newest first, days without runs left out.
  // A closed day's counts are kept once final, so they are counted once.
  std::vector<RunDay> RunDays(std::int64_t fromPeriod, std::int64_t toPeriod);

  // Usage events per name per day, newest day first; one name when `name` is not empty.
  std::vector<DayCount> EventDays(std::int64_t beforeDay, const std::string& afterName, const std::string& name,
                                  int limit);
  // Offers, shows and taps per promotion per day in [fromDay, toDay], newest first.
  std::vector<PromotionDay> PromotionDays(std::int64_t fromDay, std::int64_t toDay);

 private:
  bool HasTable(sql::Connection& db, const std::string& table);
  RunDay CountRunDay(sql::Connection& db, std::int64_t period);
  sql::ConnectionPool& pool_;
};

}  // namespace gameserver
