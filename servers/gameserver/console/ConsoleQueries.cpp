/*
 * Runs the SQL behind the console's pages and turns the rows into plain structs. Each public
 * method takes one connection from the pool and holds it until it returns, handing it to the
 * helpers that need further statements. The Read functions take columns by position, so they
 * depend on the order in the column constants above them. Paged lists compare a cursor with the
 * same columns they sort by, and values are bound in the order their placeholders appear in the
 * text. The one write is in RunDays, which stores the counts of days that can no longer change.
 */
#include "servers/gameserver/console/ConsoleQueries.h"

#include <cstring>
#include <map>

#include "servers/common/Log.h"
#include "servers/gameserver/BoardRows.h"
#include "servers/gameserver/console/Counters.h"

namespace gameserver {
namespace {

using I = std::int64_t;
using sql::Params;

// ReadDuel reads these by index, and both halves of the union in Duels select them, so a new
// column belongs at the end, with its index added there.
constexpr const char* kDuelColumns =
    "room_id, player1, player2, score1, score2, settled_ms, rated, mu1_before, sigma1_before, mu2_before,"
    " sigma2_before, mu1_after, sigma1_after, mu2_after, sigma2_after";

DuelRow ReadDuel(const sql::Row& r) {
  DuelRow d;
  d.roomId = r.Text(0);
  d.players = {r.Text(1), r.Text(2)};
  d.scores = {r.Int(3), r.Int(4)};
  d.settledMs = r.Int(5);
  d.rated = r.Int(6) != 0;
  // Columns 7 and 11 are mu1_before and mu1_after. They answer for all eight rating columns, which
  // therefore have to be filled or left null together.
  d.hasRatings = !r.IsNull(7) && !r.IsNull(11);
  if (d.hasRatings) {
    // The columns go player by player, mu then sigma, so one array takes every second index: 7 and
    // 9 are the two mu values before the duel, 8 and 10 the sigmas.
    d.muBefore = {r.Double(7), r.Double(9)};
    d.sigmaBefore = {r.Double(8), r.Double(10)};
    d.muAfter = {r.Double(11), r.Double(13)};
    d.sigmaAfter = {r.Double(12), r.Double(14)};
  }
  return d;
}

// The players' names, in one statement for the whole page.
void NameDuels(sql::Connection& db, std::vector<DuelRow>& duels) {
  // The map's keys drop repeated ids: 50 duels of one player against 50 different opponents bind
  // 51 ids, not 100.
  std::map<std::string, std::string> names;
  for (const DuelRow& d : duels)
    for (const std::string& id : d.players) names[id];
  // Without ids the statement would end in "IN ()", which standard SQL does not accept.
  if (names.empty()) return;
  std::string statement = "SELECT public_id, name FROM players WHERE public_id IN (";
  Params params;
  for (const auto& [id, name] : names) {
    statement += params.empty() ? "?" : ", ?";
    params.emplace_back(id);
  }
  // An id without a row in players keeps the empty name it got above, so its duel is still listed.
  for (const auto& r : db.Run(statement + ")", params).rows) names[r.Text(0)] = r.Text(1);
  for (DuelRow& d : duels)
    for (int side = 0; side < 2; ++side) d.names[side] = names[d.players[side]];
}

PlayerRow ReadPlayer(const sql::Row& r) {
  PlayerRow p;
  p.key = r.Int(0);
  p.publicId = r.Text(1);
  p.name = r.Text(2);
  p.mu = r.Double(3);
  p.sigma = r.Double(4);
  p.multiplier = r.Int(5);
  p.createdMs = r.Int(6);
  p.signedInMs = r.Int(7);
  p.itemsList = r.Text(8);
  // The left join gives nulls for a player without a row in bans. banReason then stays unset,
  // which keeps "not banned" apart from a ban whose reason is an empty text.
  if (!r.IsNull(9)) {
    p.banReason = r.Text(9);
    p.bannedBy = r.Text(10);
    p.bannedMs = r.Int(11);
  }
  return p;
}

// The text already holds FROM and the join, so callers append their WHERE straight after it, with
// the aliases p and b.
constexpr const char* kPlayerColumns =
    "p.id, p.public_id, p.name, p.mu, p.sigma, p.multiplier, p.created_ms, p.signed_in_ms, p.items_list,"
    " b.reason, b.by_operator, b.at_ms FROM players p LEFT JOIN bans b ON b.player = p.id";

// The page of runs is cut before the players are joined to it, so the join never weighs on the
// planner's choice of the runs' index.
constexpr const char* kRunColumns =
    "SELECT r.id, p.public_id, p.name, r.content_version, r.status, r.reason, r.lease_owner, r.period, r.score,"
    " r.posted_ms, r.verified_ms, r.lease_until, r.attempts, r.inhuman, r.kept, r.board FROM (SELECT id, player,"
    " content_version, status, reason, lease_owner, period, score, posted_ms, verified_ms, lease_until, attempts,"
    " inhuman, kept, board FROM runs";

// The indexes follow the outer SELECT of kRunColumns, not the subquery's list, which has a
// different order. That constant ends inside the open subquery; Runs adds the conditions, closes
// it and joins the players.
RunRow ReadRun(const sql::Row& r) {
  RunRow run;
  run.id = r.Text(0);
  run.playerId = r.Text(1);
  run.playerName = r.Text(2);
  run.contentVersion = r.Text(3);
  run.status = r.Text(4);
  run.reason = r.Text(5);
  run.leaseOwner = r.Text(6);
  run.period = r.Int(7);
  run.score = r.Int(8);
  run.postedMs = r.Int(9);
  // A run with no verification time yet shows 0 here.
  run.verifiedMs = r.IsNull(10) ? 0 : r.Int(10);
  run.leaseUntil = r.Int(11);
  run.attempts = r.Int(12);
  run.inhuman = r.Int(13) != 0;
  run.kept = r.Int(14) != 0;
  run.board = static_cast<Board>(r.Int(15));
  return run;
}

// Cuts the details off a reason so that rejections can be grouped: "bad score: 10 not 12" and "bad
// score: 7 not 9" both become "bad score". A reason without a colon is its own kind.
std::string ReasonKind(const std::string& reason) {
  const auto colon = reason.find(':');
  return colon == std::string::npos ? reason : reason.substr(0, colon);
}

// A closed day whose runs all have their verdicts, and whose verified runs were all placed (one
// verified after the close is still turned into a rejection when the placing comes to it).
bool RunDayFinal(sql::Connection& db, I period) {
  // The checks stop at the first that fails, so a day that is still open costs one lookup in
  // resets and leaves runs alone.
  return !db.Run("SELECT 1 FROM resets WHERE board = 0 AND period = ?", {period}).rows.empty() &&
         db.Run("SELECT 1 FROM runs WHERE period = ? AND status = 'pending' LIMIT 1", {period}).rows.empty() &&
         db.Run("SELECT 1 FROM runs WHERE status = 'verified' AND placed = 0 AND period = ? LIMIT 1", {period})
             .rows.empty();
}

// Put before a reason's kind in run_day_counts by KeepRunDay and taken off again by
// ReadKeptRunDay. It keeps a reason called "inhuman" from colliding with the row of that name.
constexpr const char* kReasonPrefix = "rejected: ";

// A day that was never kept comes back with posted at 0, which RunDays takes as the sign to count
// it. pending has no row of its own and stays 0, as it must be for a day that was kept.
RunDay ReadKeptRunDay(sql::Connection& db, I period) {
  RunDay d;
  d.period = period;
  for (const auto& r : db.Run("SELECT kind, n FROM run_day_counts WHERE period = ?", {period}).rows) {
    const std::string kind = r.Text(0);
    const I n = r.Int(1);
    if (kind == "posted") d.posted = n;
    else if (kind == "verified") d.verified = n;
    else if (kind == "rejected") d.rejected = n;
    else if (kind == "inhuman") d.inhuman = n;
    else if (kind.starts_with(kReasonPrefix)) d.rejectedBy[kind.substr(std::strlen(kReasonPrefix))] = n;
  }
  return d;
}

// Kept for the next view; a write that fails (another server kept it first, or the store is busy)
// only means the day is counted again then.
void KeepRunDay(sql::Connection& db, const RunDay& d) {
  // A day takes four rows plus one for each kind of reason; with two kinds of rejection that makes
  // six.
  std::vector<std::pair<std::string, I>> rows{
      {"posted", d.posted}, {"verified", d.verified}, {"rejected", d.rejected}, {"inhuman", d.inhuman}};
  for (const auto& [kind, n] : d.rejectedBy) rows.emplace_back(kReasonPrefix + kind, n);
  try {
    // All rows go in together, because ReadKeptRunDay accepts a day as soon as its posted row is
    // there. Written singly, they could be read as a day with its rejections missing.
    sql::Transaction tx(db, sql::Transaction::Mode::Write);
    for (const auto& [kind, n] : rows)
      db.Run("INSERT INTO run_day_counts (period, kind, n) VALUES (?, ?, ?) ON CONFLICT DO NOTHING", {d.period, kind, n});
    tx.Commit();
  } catch (const sql::Error& e) {
    servers::LogWarning(std::string("console: a day's run counts were not kept: ") + e.what());
  }
}

}  // namespace

// Looks in the catalogue of the dialect in use, since selecting from a table that does not exist
// would fail the whole page. Outside SQLite only the current schema counts, so a table of the same
// name in another schema is not taken for it.
bool ConsoleQueries::HasTable(sql::Connection& db, const std::string& table) {
  const char* statement = db.dialect() == sql::Dialect::Sqlite
                              ? "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"
                              : "SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema()"
                                " AND table_name = ?";
  return !db.Run(statement, {table}).rows.empty();
}

// COUNT without GROUP BY gives one row even when nothing matches, so rows[0] exists here and in
// the other counting methods.
I ConsoleQueries::PlayersSignedInSince(I ms) {
  auto db = pool_.Acquire();
  return db->Run("SELECT COUNT(*) FROM players WHERE signed_in_ms >= ?", {ms}).rows[0].Int(0);
}

I ConsoleQueries::BannedPlayers() {
  auto db = pool_.Acquire();
  return db->Run("SELECT COUNT(*) FROM bans").rows[0].Int(0);
}

std::vector<I> ConsoleQueries::HourlyCounter(const std::string& name, I fromHour, I toHour) {
  auto db = pool_.Acquire();
  // One slot per hour with both ends included, all starting at 0, so hours without a row need no
  // handling. Hours 100 to 102 give three slots, and hour 101 lands in slot 1. A range that ends
  // before it starts gives an empty list.
  std::vector<I> out(static_cast<std::size_t>(std::max<I>(0, toHour - fromHour + 1)));
  for (const auto& r :
       db->Run("SELECT hour, n FROM hourly_counts WHERE name = ? AND hour >= ? AND hour <= ?", {name, fromHour, toHour})
           .rows)
    out[static_cast<std::size_t>(r.Int(0) - fromHour)] = r.Int(1);
  return out;
}

std::vector<I> ConsoleQueries::DuelsByHour(I fromHour, I toHour) {
  auto db = pool_.Acquire();
  std::vector<I> out(static_cast<std::size_t>(std::max<I>(0, toHour - fromHour + 1)));
  // Integer division turns milliseconds into hours since 1970. The divisor is written into the
  // text because SELECT and GROUP BY must hold the same expression, and two separate placeholders
  // need not be recognised as equal.
  const std::string hour = "settled_ms / " + std::to_string(kHourMs);
  // The upper bound is the start of the hour after toHour, left out: hours 5 to 6 cover everything
  // from 5 * kHourMs up to, but not including, 7 * kHourMs.
  for (const auto& r : db->Run("SELECT " + hour + ", COUNT(*) FROM duels WHERE settled_ms >= ? AND settled_ms < ?"
                                   " GROUP BY " + hour,
                               {fromHour * kHourMs, (toHour + 1) * kHourMs})
                           .rows)
    if (r.Int(0) >= fromHour && r.Int(0) <= toHour) out[static_cast<std::size_t>(r.Int(0) - fromHour)] = r.Int(1);
  return out;
}

I ConsoleQueries::PendingVerifications() {
  auto db = pool_.Acquire();
  return db->Run("SELECT COUNT(*) FROM runs WHERE status = 'pending'").rows[0].Int(0);
}

// SUM over no rows is null, so COALESCE makes a board without entries 0. Adding up the buckets
// saves counting the entries one by one.
I ConsoleQueries::BoardSize(Board board, I period) {
  auto db = pool_.Acquire();
  // The top level's buckets count every entry of the board.
  return db->Run("SELECT COALESCE(SUM(n), 0) FROM buckets WHERE board = ? AND period = ? AND lvl = ?",
                 {board_rows::BoardId(board), period, I{board_rows::kTopLevel}})
      .rows[0]
      .Int(0);
}

// Fills the same BoardRow as BoardPage, so score, tie and nid of the result are the three values a
// BoardCursor is made of.
std::optional<BoardRow> ConsoleQueries::EntryOf(Board board, I period, I key) {
  auto db = pool_.Acquire();
  auto rows = db->Run("SELECT e.score, e.tie, e.nid, p.public_id, p.name FROM entries e JOIN players p ON p.id = e.player"
                      " WHERE e.board = ? AND e.period = ? AND e.player = ?",
                      {static_cast<I>(board), period, key})
                  .rows;
  if (rows.empty()) return std::nullopt;
  return BoardRow{rows[0].Int(0), rows[0].Int(1), rows[0].Int(2), rows[0].Text(3), rows[0].Text(4)};
}

// nid is the player's key negated, hence the join on -e.nid. That lets all three sort columns run
// downwards and one row comparison stand for "after the cursor", while the lower key still comes
// first in a full tie. After (500, 3, -7) the page goes on with (500, 3, -9), but leaves out (500,
// 4, -2), which was shown earlier.
std::vector<BoardRow> ConsoleQueries::BoardPage(Board board, I period, const BoardCursor& after, int limit) {
  auto db = pool_.Acquire();
  Params params{static_cast<I>(board), period};
  std::string where;
  // A flag of its own marks the cursor, as 0 may be a real score.
  if (after.set) {
    where = " AND (e.score, e.tie, e.nid) < (?, ?, ?)";
    params.insert(params.end(), {after.score, after.tie, after.nid});
  }
  params.emplace_back(I{limit});
  std::vector<BoardRow> out;
  for (const auto& r : db->Run("SELECT e.score, e.tie, e.nid, p.public_id, p.name FROM entries e "
                               "JOIN players p ON p.id = -e.nid WHERE e.board = ? AND e.period = ?" + where +
                                   " ORDER BY e.score DESC, e.tie DESC, e.nid DESC LIMIT ?",
                               params)
                           .rows)
    out.push_back({r.Int(0), r.Int(1), r.Int(2), r.Text(3), r.Text(4)});
  return out;
}

std::vector<ClosedPeriod> ConsoleQueries::ClosedPeriods(Board board, int limit) {
  auto db = pool_.Acquire();
  std::vector<ClosedPeriod> out;
  for (const auto& r : db->Run("SELECT period, done_ms, rewarded FROM resets WHERE board = ? ORDER BY period DESC LIMIT ?",
                               {static_cast<I>(board), I{limit}})
                           .rows)
    out.push_back({r.Int(0), r.Int(1), r.Int(2)});
  return out;
}

// Fewest players first, so the rarest rewards lead the list.
std::vector<PaidReward> ConsoleQueries::PaidRewards(Board board, I period) {
  auto db = pool_.Acquire();
  std::vector<PaidReward> out;
  for (const auto& r : db->Run("SELECT reward, players FROM period_rewards WHERE board = ? AND period = ? ORDER BY players",
                               {static_cast<I>(board), period})
                           .rows)
    out.push_back({r.Text(0), r.Int(1)});
  return out;
}

std::optional<PlayerRow> ConsoleQueries::Player(const std::string& publicId) {
  auto db = pool_.Acquire();
  auto rows = db->Run(std::string("SELECT ") + kPlayerColumns + " WHERE p.public_id = ?", {publicId}).rows;
  if (rows.empty()) return std::nullopt;
  return ReadPlayer(rows[0]);
}

// Without afterId the first page includes a player named exactly fromName. With it, fromName has
// to be the name in the last row shown, and the pair is compared strictly, so players who share a
// name are neither skipped nor repeated: after ("Ann", "a1") comes ("Ann", "b2").
std::vector<PlayerRow> ConsoleQueries::PlayersByName(const std::string& fromName, const std::string& afterId,
                                                     int limit) {
  auto db = pool_.Acquire();
  Params params{fromName};
  std::string where = " WHERE p.name >= ?";
  if (!afterId.empty()) {
    where = " WHERE (p.name, p.public_id) > (?, ?)";
    params.emplace_back(afterId);
  }
  params.emplace_back(I{limit});
  std::vector<PlayerRow> out;
  for (const auto& r :
       db->Run(std::string("SELECT ") + kPlayerColumns + where + " ORDER BY p.name, p.public_id LIMIT ?", params).rows)
    out.push_back(ReadPlayer(r));
  return out;
}

// Scores on the boards come first, in the order of `periods`, and a period without an entry is
// left out.
std::vector<PlayerScore> ConsoleQueries::ScoresOf(I key, const std::vector<std::pair<Board, I>>& periods) {
  auto db = pool_.Acquire();
  std::vector<PlayerScore> out;
  for (const auto& [board, period] : periods) {
    auto rows = db->Run("SELECT score FROM entries WHERE board = ? AND period = ? AND player = ?",
                        {static_cast<I>(board), period, key})
                    .rows;
    if (!rows.empty()) out.push_back({board, period, rows[0].Int(0), false});
  }
  // The scores a ban keeps aside are read for every period, not only those in `periods`, and are
  // marked as held.
  for (const auto& r : db->Run("SELECT board, period, score FROM banned_entries WHERE player = ? ORDER BY board, period",
                               {key})
                           .rows)
    out.push_back({static_cast<Board>(r.Int(0)), r.Int(1), r.Int(2), true});
  return out;
}

// There is no limit here, unlike for the acknowledged rewards.
std::vector<RewardRow> ConsoleQueries::PendingRewardsOf(I key) {
  auto db = pool_.Acquire();
  std::vector<RewardRow> out;
  for (const auto& r :
       db->Run("SELECT id, reward, kind, period FROM rewards WHERE player = ? ORDER BY period DESC, kind", {key}).rows)
    out.push_back({r.Text(0), r.Text(1), static_cast<int>(r.Int(2)), r.Int(3)});
  return out;
}

std::vector<RewardRow> ConsoleQueries::AcknowledgedRewardsOf(I key, int limit) {
  auto db = pool_.Acquire();
  std::vector<RewardRow> out;
  for (const auto& r : db->Run("SELECT id, reward, kind, period FROM acked_rewards WHERE player = ?"
                               " ORDER BY period DESC, kind LIMIT ?",
                               {key, I{limit}})
                           .rows)
    out.push_back({r.Text(0), r.Text(1), static_cast<int>(r.Int(2)), r.Int(3)});
  return out;
}

std::vector<EventRow> ConsoleQueries::EventsOf(I key, I beforeMs, const std::string& beforeId, int limit) {
  auto db = pool_.Acquire();
  Params params{key};
  std::string where;
  // beforeMs counts only together with an id. The id separates events of the same millisecond;
  // with the time alone, a page that ended among them would lose the rest.
  if (!beforeId.empty()) {
    where = " AND (at_ms, event_id) < (?, ?)";
    params.insert(params.end(), {beforeMs, beforeId});
  }
  params.emplace_back(I{limit});
  std::vector<EventRow> out;
  for (const auto& r : db->Run("SELECT event_id, name, at_ms, received_ms FROM event_log WHERE player = ?" + where +
                                   " ORDER BY at_ms DESC, event_id DESC LIMIT ?",
                               params)
                           .rows)
    out.push_back({r.Text(0), r.Text(1), r.Int(2), r.Int(3)});
  return out;
}

// Without a player this is one walk over all duels; with one it is two walks merged, as the player
// may stand on either side.
std::vector<DuelRow> ConsoleQueries::Duels(const DuelCursor& after, const std::string& playerId, int limit) {
  auto db = pool_.Acquire();
  const std::string cursor = after.roomId.empty() ? "" : " AND (settled_ms, room_id) < (?, ?)";
  const std::string order = " ORDER BY settled_ms DESC, room_id DESC LIMIT ?";
  Params params;
  // Builds one half of the union and binds its values as it goes. Both halves bind the same
  // player, cursor and limit in the same order, so it does not matter which of the two calls runs
  // first.
  auto side = [&](const char* column) {
    std::string part = std::string("SELECT ") + kDuelColumns + " FROM duels WHERE " + column + cursor + order;
    params.emplace_back(playerId);
    if (!after.roomId.empty()) params.insert(params.end(), {after.settledMs, after.roomId});
    // Each half needs the full limit, since the whole page may come from one side. With a limit of
    // 50, at most 100 rows reach the outer sort, which keeps 50.
    params.emplace_back(I{limit});
    return part;
  };
  std::string statement;
  if (playerId.empty()) {
    // The condition that is true for every row lets the cursor's text begin with AND in both
    // branches.
    statement = std::string("SELECT ") + kDuelColumns + " FROM duels WHERE 1 = 1" + cursor + order;
    if (!after.roomId.empty()) params.insert(params.end(), {after.settledMs, after.roomId});
    params.emplace_back(I{limit});
  } else {
    // Each side walks its own index; the two short lists are merged.
    statement = "SELECT * FROM (" + side("player1 = ?") + ") a UNION ALL SELECT * FROM (" + side("player2 = ?") +
                ") b" + order;
    params.emplace_back(I{limit});
  }
  std::vector<DuelRow> out;
  for (const auto& r : db->Run(statement, params).rows) out.push_back(ReadDuel(r));
  NameDuels(*db, out);
  return out;
}

std::optional<DuelRow> ConsoleQueries::Duel(const std::string& roomId) {
  auto db = pool_.Acquire();
  auto rows = db->Run(std::string("SELECT ") + kDuelColumns + " FROM duels WHERE room_id = ?", {roomId}).rows;
  if (rows.empty()) return std::nullopt;
  // NameDuels works on a list, so the single duel is put in one.
  std::vector<DuelRow> one{ReadDuel(rows[0])};
  NameDuels(*db, one);
  return one[0];
}

// The conditions are placed inside the subquery of kRunColumns, where runs is the only table, so
// their columns carry no alias.
std::vector<RunRow> ConsoleQueries::Runs(const RunFilter& filter, const RunCursor& after, int limit) {
  auto db = pool_.Acquire();
  std::string where = " WHERE 1 = 1";
  Params params;
  // An empty list means everyone's runs. A caller whose search by name found nobody must therefore
  // not pass the empty result on as a filter.
  if (!filter.players.empty()) {
    where += " AND player IN (";
    for (std::size_t i = 0; i < filter.players.size(); ++i) {
      where += i ? ", ?" : "?";
      params.emplace_back(filter.players[i]);
    }
    where += ")";
  }
  if (!filter.status.empty()) {
    where += " AND status = ?";
    params.emplace_back(filter.status);
  }
  if (filter.inhumanOnly) where += " AND inhuman = 1";
  if (!after.id.empty()) {
    where += " AND (posted_ms, id) < (?, ?)";
    params.insert(params.end(), {after.postedMs, after.id});
  }
  std::vector<RunRow> out;
  // The limit is the page's own number, written in so that the planner sees how short the walk is.
  const std::string order = " ORDER BY posted_ms DESC, id DESC LIMIT " + std::to_string(limit);
  // The order is given again outside because a join need not keep the order of its subquery.
  for (const auto& r : db->Run(std::string(kRunColumns) + where + order +
                                   ") r JOIN players p ON p.id = r.player ORDER BY r.posted_ms DESC, r.id DESC",
                               params)
                           .rows)
    out.push_back(ReadRun(r));
  return out;
}

// Names are not taken to be unique, so this gives a list of keys that fits RunFilter::players.
std::vector<I> ConsoleQueries::PlayersNamed(const std::string& name, int limit) {
  auto db = pool_.Acquire();
  std::vector<I> out;
  for (const auto& r :
       db->Run("SELECT id FROM players WHERE name = ? ORDER BY name, public_id LIMIT ?", {name, I{limit}}).rows)
    out.push_back(r.Int(0));
  return out;
}

I ConsoleQueries::InhumanRunsOf(I key) {
  auto db = pool_.Acquire();
  return db->Run("SELECT COUNT(*) FROM runs WHERE player = ? AND inhuman = 1", {key}).rows[0].Int(0);
}

// Groups by verdict and mark in one statement. Groups of 40 verified, 2 verified and marked, 3
// rejected and marked and 5 pending give posted 50, verified 42, rejected 3, pending 5 and inhuman
// 5.
RunDay ConsoleQueries::CountRunDay(sql::Connection& db, I period) {
  RunDay d;
  d.period = period;
  for (const auto& r :
       db.Run("SELECT status, inhuman, COUNT(*) FROM runs WHERE period = ? GROUP BY status, inhuman", {period}).rows) {
    const I n = r.Int(2);
    d.posted += n;
    if (r.Int(1) != 0) d.inhuman += n;
    // Any status but the two verdicts counts as pending, so the three always add up to posted.
    // inhuman cuts across them and is no part of that sum.
    const std::string status = r.Text(0);
    (status == "verified" ? d.verified : status == "rejected" ? d.rejected : d.pending) += n;
  }
  // Adds up rather than assigns, as several full reasons can share one kind.
  if (d.rejected)
    for (const auto& r : db.Run("SELECT reason, COUNT(*) FROM runs WHERE period = ? AND status = 'rejected'"
                                " GROUP BY reason",
                                {period})
                             .rows)
      d.rejectedBy[ReasonKind(r.Text(0))] += r.Int(1);
  return d;
}

std::vector<RunDay> ConsoleQueries::RunDays(I fromPeriod, I toPeriod) {
  auto db = pool_.Acquire();
  std::vector<RunDay> out;
  for (I period = toPeriod; period >= fromPeriod; --period) {
    RunDay d = ReadKeptRunDay(*db, period);
    // Nothing was kept, or the day had no runs. A day without runs is never kept, so it is counted
    // again on each view.
    if (d.posted == 0) {
      // Final before the count is final for it: no verdict of a final day changes after.
      const bool final = RunDayFinal(*db, period);
      d = CountRunDay(*db, period);
      // The pending test also holds back a day whose count still found runs without a verdict.
      if (final && d.posted > 0 && d.pending == 0) KeepRunDay(*db, d);
    }
    if (d.posted > 0) out.push_back(std::move(d));
  }
  return out;
}

// With a name, afterName plays no part and the day alone is the cursor. Without one, days run
// downwards but names upwards, so a single row comparison cannot express the position: beforeDay
// 20 with afterName "login" gives the names after "login" on day 20, then day 19 and older.
std::vector<DayCount> ConsoleQueries::EventDays(I beforeDay, const std::string& afterName, const std::string& name,
                                                int limit) {
  auto db = pool_.Acquire();
  std::vector<DayCount> out;
  sql::Result result;
  if (!name.empty())
    result = db->Run("SELECT name, day, n FROM events WHERE name = ? AND day < ? ORDER BY day DESC LIMIT ?",
                     {name, beforeDay, I{limit}});
  else
    result = db->Run("SELECT name, day, n FROM events WHERE day < ? OR (day = ? AND name > ?)"
                     " ORDER BY day DESC, name LIMIT ?",
                     {beforeDay, beforeDay, afterName, I{limit}});
  for (const auto& r : result.rows) out.push_back({r.Text(0), r.Int(1), r.Int(2)});
  return out;
}

std::vector<PromotionDay> ConsoleQueries::PromotionDays(I fromDay, I toDay) {
  auto db = pool_.Acquire();
  std::map<std::pair<I, I>, PromotionDay> days;  // by (-day, application): newest first
  // Makes the record on first use, so a promotion that has only offers or only actions on a day
  // still gets its row, with zeros for the rest.
  auto at = [&](I day, I app) -> PromotionDay& {
    PromotionDay& d = days[{-day, app}];
    d.day = day;
    d.adAppId = app;
    return d;
  };
  for (const auto& r : db->Run("SELECT day, ad_app_id, n FROM promotion_offers WHERE day >= ? AND day <= ?",
                               {fromDay, toDay})
                           .rows)
    at(r.Int(0), r.Int(1)).offers = r.Int(2);
  // Without this table the offers are still listed, with shows and taps at 0.
  if (HasTable(*db, "promotion_actions")) {
    const std::string day = "at_ms / " + std::to_string(kDayMs);
    // Every action in the group counts as a show, and those with action_type 1 as taps too: 10
    // rows, 3 of them of type 1, give 10 shows and 3 taps.
    for (const auto& r : db->Run("SELECT ad_app_id, " + day +
                                     ", COUNT(*), SUM(CASE WHEN action_type = 1 THEN 1 ELSE 0 END) FROM promotion_actions"
                                     " WHERE at_ms >= ? AND at_ms < ? GROUP BY ad_app_id, " + day,
                                 {fromDay * kDayMs, (toDay + 1) * kDayMs})
                             .rows) {
      // The statement returns the application first and the day second, the reverse of the order
      // `at` takes them in.
      PromotionDay& d = at(r.Int(1), r.Int(0));
      d.shows = r.Int(2);
      d.taps = r.Int(3);
    }
  }
  std::vector<PromotionDay> out;
  for (auto& [key, d] : days) out.push_back(d);
  return out;
}

}  // namespace gameserver
