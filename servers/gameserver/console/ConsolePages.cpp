/*
 * Builds the HTML bodies of the console's overview, boards, players and single-player pages. Each
 * function reads the page context's clock and queries, and the request's parameters where it takes
 * a request, then returns one string of markup. Text from the database or the request goes through
 * html::Esc in markup and html::Url in links. Long lists are read one row past the page size: the
 * extra row only shows that more exist, is dropped, and the last row left supplies the cursor in
 * the next link. No state is kept between requests, so the place in a list travels entirely in the
 * link's parameters.
 */
#include "servers/gameserver/console/ConsolePages.h"

#include <algorithm>

#include "servers/gameserver/console/Counters.h"
#include "servers/gameserver/console/PageParts.h"

namespace gameserver {
namespace {

using I = std::int64_t;
using namespace pages;

// The player page shows runs in shorter pages than its usage events, which use kConsolePageRows.
// The query asks for 11 rows, and the eleventh only decides whether there is a next link.
constexpr int kPlayerRunRows = 10;

// The value and the label are escaped here, so callers pass plain text. The id goes into the
// attribute as given and must therefore be a literal; when empty, the attribute is left out.
std::string Tile(const std::string& value, const std::string& label, const std::string& id = "") {
  return "<div class=\"tile\"" + (id.empty() ? std::string() : " id=\"" + id + "\"") + "><b>" + html::Esc(value) +
         "</b><span>" + html::Esc(label) + "</span></div>";
}

// Labels each count by its position: counts[i] is taken as hour fromHour + i, counted from the
// epoch, so the vector must hold one entry per hour without gaps, zeros included. The remainder by
// 24 is the UTC hour of the day: fromHour 479990 gives "14h" for the first bar and "00h" for the
// eleventh.
std::vector<std::pair<std::string, double>> HourBars(const std::vector<I>& counts, I fromHour) {
  std::vector<std::pair<std::string, double>> bars;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const I hourOfDay = (fromHour + static_cast<I>(i)) % 24;
    bars.emplace_back((hourOfDay < 10 ? "0" : "") + std::to_string(hourOfDay) + "h", static_cast<double>(counts[i]));
  }
  return bars;
}

// The periods a player's scores are looked for in: the open one and the last closed one.
std::vector<std::pair<Board, I>> ShownPeriods(ConsoleQueries& q, I nowMs) {
  // Boards that are not periodic have a single entry under period 0, the same number BoardsBody
  // uses for them.
  std::vector<std::pair<Board, I>> out;
  for (Board b : {Board::DailySurvival, Board::WeeklyDuel, Board::OverallSurvival, Board::OverallDuel}) {
    out.emplace_back(b, Periodic(b) ? PeriodAt(b, nowMs) : 0);
    if (!Periodic(b)) continue;
    auto closed = q.ClosedPeriods(b, 1);
    // out.back() is still the open period pushed just above. The comparison keeps a period from
    // being listed twice when the newest closed one is also the current one, which would repeat
    // the player's score row.
    if (!closed.empty() && closed[0].period != out.back().second) out.emplace_back(b, closed[0].period);
  }
  return out;
}

// Daily survival is the only periodic board named by day; other periodic boards read as weeks. The
// time shown is the start of the period, not its close.
std::string PeriodText(Board board, I period) {
  if (!Periodic(board)) return "all time";
  return (board == Board::DailySurvival ? "day of " : "week of ") + html::Time(PeriodStartMs(board, period));
}

}  // namespace

// Turns a stored reward of the form "type;amount" into words: "1;50" becomes "50 jades" and "0;1"
// becomes "1 soul". The amount is copied as text and only an exact "1" takes the singular. The
// result is not escaped, so callers pass it through html::Esc.
std::string RewardText(const std::string& reward) {
  static const char* kTypes[][2] = {{"soul", "souls"},           {"jade", "jades"},
                                    {"pack of kind 0", "packs of kind 0"}, {"pack of kind 1", "packs of kind 1"},
                                    {"pack of kind 2", "packs of kind 2"}, {"pack of kind 3", "packs of kind 3"}};
  const auto semi = reward.find(';');
  const int type = reward.empty() ? -1 : reward[0] - '0';
  // The semicolon must be the second character, so the type is exactly one digit from 0 to 5 and
  // is a valid index into kTypes. Anything else, including an empty text or one without a
  // semicolon, is returned unchanged so the operator still sees what was stored.
  if (semi != 1 || type < 0 || type > 5) return reward;
  const std::string amount = reward.substr(semi + 1);
  return amount + " " + kTypes[type][amount == "1" ? 0 : 1];
}

// Both hourly series are fetched once and used twice, summed for the tiles and drawn as bars, so
// the two always agree. The request figures come from this server's own history and metrics rather
// than from the database queries.
std::string OverviewBody(PageContext& c) {
  const I now = c.clock.NowMs();
  // Both ends are included, so 23 hours back makes 24 bars. The last one is the hour in progress,
  // which means the "last 24 h" sums cover 23 full hours and the part of the current one that has
  // passed.
  const I hour = now / kHourMs, from = hour - 23;
  std::string body = "<div class=\"tiles\">";
  // Taking off the remainder of the day leaves the last midnight in UTC, since the clock counts
  // milliseconds from the epoch.
  body += Tile(html::Count(c.queries.PlayersSignedInSince(now - now % kDayMs)), "players signed in today (UTC)",
               "signed-in-today");
  auto runs = c.queries.HourlyCounter(kSurvivalRunsCounter, from, hour);
  auto duels = c.queries.DuelsByHour(from, hour);
  I runsToday = 0, duelsToday = 0;
  for (I n : runs) runsToday += n;
  for (I n : duels) duelsToday += n;
  body += Tile(html::Count(runsToday), "survival runs, last 24 h");
  body += Tile(html::Count(duelsToday), "duels settled, last 24 h");
  body += "<a class=\"tile-link\" href=\"/console/runs?status=pending\">" +
          Tile(html::Count(c.queries.PendingVerifications()), "runs waiting for verification", "pending-runs") + "</a>";
  body += Tile(html::Count(c.queries.BannedPlayers()), "banned players");
  // The current metric totals go in along with the time so that the history can include the minute
  // still in progress, which has no finished sample yet.
  auto minutes = c.history.Minutes(now, c.metrics.Sum());
  std::uint64_t answers = 0, errors = 0;
  for (const auto& m : minutes) {
    answers += m.answers;
    errors += m.clientErrors + m.serverErrors;
  }
  // The rate is taken over the time the samples really span, not a fixed hour, so a server that
  // has just started is not shown as too slow: 1200 answers over 600 seconds give 2.0. A span
  // under one second shows a dash, which also avoids dividing by zero.
  const double seconds = minutes.empty() ? 0 : (now - minutes.front().startMs) / 1000.0;
  body += Tile(seconds < 1 ? "—" : html::Fixed(static_cast<double>(answers) / seconds, 1),
               "requests per second, last hour");
  body += Tile(minutes.empty() || answers == 0 ? "—" : html::Percent(static_cast<double>(errors) / answers),
               "answered with an error, last hour");
  body += "</div><div class=\"charts\">";
  body += html::BarChart("Survival runs per hour (UTC)", HourBars(runs, from), 3);
  body += html::BarChart("Duels settled per hour (UTC)", HourBars(duels, from), 3);
  std::vector<std::pair<std::string, double>> requests, failures;
  for (const auto& m : minutes) {
    // Cuts the hour and minute out of the formatted time, just as the boards page takes the first
    // ten characters for the date. This relies on the layout html::Time produces; substr throws if
    // the text is shorter than 11 characters.
    const std::string label = html::Time(m.startMs).substr(11, 5);
    requests.emplace_back(label, static_cast<double>(m.answers));
    failures.emplace_back(label, static_cast<double>(m.clientErrors + m.serverErrors));
  }
  body += html::BarChart("Requests per minute (this server)", requests, 10);
  body += html::BarChart("Errors per minute: 4xx and 5xx (this server)", failures, 10);
  body += "</div>";
  body += "<p class=\"note\">Requests count this server's answers, sampled once a minute; the last bar is the "
          "minute in progress.</p>";
  return body;
}

// Serves three kinds of request: the top of a board, a page that starts at a player found by id,
// and a next page given by cursor. They differ only in the cursor and the starting rank, and share
// the query and the table that follow.
std::string BoardsBody(PageContext& c, const httplib::Request& req) {
  const I now = c.clock.NowMs();
  const I boardId = IntParam(req, "board").value_or(0);
  // The range is checked before the cast, so a missing, unreadable or unknown board number never
  // becomes an invalid enum value that would reach the queries.
  const Board board = boardId >= 0 && boardId <= 3 ? static_cast<Board>(boardId) : Board::DailySurvival;
  const I current = Periodic(board) ? PeriodAt(board, now) : 0;
  // An all-time board has period 0 whatever the request says; a periodic one without a period
  // parameter shows the open period.
  const I period = Periodic(board) ? IntParam(req, "period").value_or(current) : 0;
  std::string body = "<div class=\"tabs\">";
  for (Board b : {Board::DailySurvival, Board::WeeklyDuel, Board::OverallSurvival, Board::OverallDuel})
    body += "<a href=\"/console/boards?board=" + std::to_string(static_cast<int>(b)) + "\"" +
            (b == board ? " class=\"on\"" : "") + ">" + BoardName(b) + "</a>";
  body += "</div>";
  // Serves both as the link back to the first page and as the start of the next link. It leaves
  // out the search text, because a find parameter would take precedence over the cursor on the
  // following page.
  const std::string base = "/console/boards?board=" + std::to_string(static_cast<int>(board)) +
                           "&period=" + std::to_string(period);
  if (Periodic(board)) {
    auto closed = c.queries.ClosedPeriods(board, 10);
    body += "<div class=\"tabs\"><a href=\"/console/boards?board=" + std::to_string(static_cast<int>(board)) + "\"" +
            (period == current ? " class=\"on\"" : "") + ">Current</a>";
    for (const ClosedPeriod& p : closed)
      body += "<a href=\"/console/boards?board=" + std::to_string(static_cast<int>(board)) + "&period=" +
              std::to_string(p.period) + "\"" + (p.period == period ? " class=\"on\"" : "") + ">" +
              html::Time(PeriodStartMs(board, p.period)).substr(0, 10) + "</a>";
    body += "</div>";
    for (const ClosedPeriod& p : closed) {
      // The rewards table appears only when the chosen period is among the ten closed ones just
      // read. The open period has none to show.
      if (p.period != period) continue;
      body += "<h2>Rewards given at the close (" + html::Time(p.doneMs) + ")</h2><table><tr><th>Band</th>"
              "<th>Reward</th><th class=\"n\">Players</th></tr>";
      auto paid = c.queries.PaidRewards(board, period);
      const auto& bands = board == Board::WeeklyDuel ? c.config.weeklyRewards : c.config.dailyRewards;
      for (int band = 0; band < kBandCount; ++band) {
        I n = 0;
        // Payments are matched to bands by the reward text itself, so the configured text must be
        // identical to the stored one. A band without a matching payment stays in the table with
        // 0.
        for (const PaidReward& r : paid)
          if (r.reward == bands[band]) n = r.players;
        body += "<tr><td>" + std::to_string(band + 1) + "</td><td>" + html::Esc(RewardText(bands[band])) +
                "</td><td class=\"n\">" + html::Count(n) + "</td></tr>";
      }
      // Rewards the settings no longer name were given under older settings.
      for (const PaidReward& r : paid)
        if (std::find(bands.begin(), bands.end(), r.reward) == bands.end())
          body += "<tr><td>earlier settings</td><td>" + html::Esc(RewardText(r.reward)) + "</td><td class=\"n\">" +
                  html::Count(r.players) + "</td></tr>";
      // The total is the figure recorded with the closed period, not a sum of the rows above.
      body += "<tr><th colspan=\"2\">In all</th><th class=\"n\">" + html::Count(p.rewarded) + "</th></tr></table>";
    }
  }
  // An untouched cursor starts at the top. Otherwise the page holds the rows strictly after it: a
  // next link passes the last shown row's own values, while a search passes the player's nid plus
  // one so that the player's own row is included. For nid 41 the cursor holds 42, and row 41 comes
  // first.
  BoardCursor after;
  I rank = 1;
  const std::string find = TextParam(req, "find");
  body += "<form class=\"search\" method=\"get\" action=\"/console/boards\"><input type=\"hidden\" name=\"board\" "
          "value=\"" + std::to_string(static_cast<int>(board)) + "\"><input type=\"hidden\" name=\"period\" value=\"" +
          std::to_string(period) + "\"><input name=\"find\" placeholder=\"player id\" size=\"24\" value=\"" +
          html::Esc(find) + "\"><button>Find on this board</button></form>";
  // Each lookup needs the one before: the profile gives the key, the key gives the entry with its
  // cursor values, and the window gives the rank. An unknown id or a missing entry leaves the
  // window empty. The first window row must also be the player searched for, or the rank would
  // belong to somebody else.
  if (!find.empty()) {
    auto profile = c.store.FindByPlayerId(find);
    auto entry = profile ? c.queries.EntryOf(board, period, profile->account.key) : std::nullopt;
    auto window = entry ? c.store.Window(board, period, profile->account.key, 1, PeriodAt(Board::WeeklyDuel, now))
                        : std::vector<BoardEntry>{};
    if (window.empty() || window[0].playerId != find) {
      body += "<p class=\"error\">This player is not on this board.</p>";
    } else {
      // The page starts at the player: the cursor sits just above them.
      after = {entry->score, entry->tie, entry->nid + 1, true};
      rank = window[0].ranking;
    }
  } else if (auto s = IntParam(req, "score"), t = IntParam(req, "tie"), n = IntParam(req, "nid"), r = IntParam(req, "rank");
             s && t && n && r && *r > 1) {
    // Reached only when no search is made and all four values are present with a rank above 1. A
    // partial cursor is ignored and the board opens from the top, so ranks and rows cannot drift
    // apart.
    after = {*s, *t, *n, true};
    rank = *r;
  }
  const I size = c.queries.BoardSize(board, period);
  // One row beyond the page is requested to learn whether another page follows without a second
  // query. It must be dropped before the table is drawn and before rows.back() is used for the
  // next link.
  auto rows = c.queries.BoardPage(board, period, after, kConsolePageRows + 1);
  const bool more = rows.size() > static_cast<std::size_t>(kConsolePageRows);
  if (more) rows.pop_back();
  body += "<h2>" + std::string(BoardName(board)) + ", " + PeriodText(board, period) + ": " + html::Count(size) +
          " players</h2><table id=\"board\"><tr><th class=\"n\">Rank</th><th>Player</th><th>Id</th><th class=\"n\">" +
          (board == Board::OverallDuel ? "Rating" : board == Board::WeeklyDuel ? "Wins" : "Score") + "</th></tr>";
  for (std::size_t i = 0; i < rows.size(); ++i)
    body += "<tr><td class=\"n\">" + html::Count(rank + static_cast<I>(i)) + "</td><td>" +
            PlayerLink(rows[i].publicId, rows[i].name) + "</td><td><code>" + html::Esc(rows[i].publicId) +
            "</code></td><td class=\"n\">" + html::Count(rows[i].score) + "</td></tr>";
  if (rows.empty()) body += "<tr><td colspan=\"4\" class=\"note\">Nobody is on this board.</td></tr>";
  body += "</table>";
  std::string next;
  if (more) {
    const BoardRow& last = rows.back();
    // Ranks are not stored in the rows, so the next page has to be told where its numbering
    // begins: a page of 50 rows starting at rank 101 passes on 151.
    next = base + "&score=" + std::to_string(last.score) + "&tie=" + std::to_string(last.tie) +
           "&nid=" + std::to_string(last.nid) + "&rank=" + std::to_string(rank + static_cast<I>(rows.size()));
  }
  return body + Pager(more, next, base);
}

// Lists players by name from the search text on; an empty text starts at the beginning. The same
// text is also tried as an exact public id, but only on the first page, so the match is not
// repeated above later ones.
std::string PlayersBody(PageContext& c, const httplib::Request& req) {
  const std::string q = TextParam(req, "q");
  const std::string afterId = TextParam(req, "after");
  const std::string afterName = TextParam(req, "name");
  std::string body =
      "<form class=\"search\" method=\"get\" action=\"/console/players\"><input name=\"q\" id=\"player-search\" "
      "placeholder=\"public id or name\" value=\"" + html::Esc(q) + "\" size=\"32\"><button>Find</button>"
      "<span class=\"note\">an id opens the player; a name lists players from it on, by name</span></form>";
  if (!q.empty() && afterId.empty()) {
    if (auto exact = c.queries.Player(q)) body += "<p>Player with this id: " + PlayerLink(exact->publicId, exact->name) + "</p>";
  }
  // A later page continues from the last name and id shown rather than from the search text. The
  // id is needed as well because several players can share a name.
  auto rows = afterId.empty() ? c.queries.PlayersByName(q, "", kConsolePageRows + 1)
                              : c.queries.PlayersByName(afterName, afterId, kConsolePageRows + 1);
  const bool more = rows.size() > static_cast<std::size_t>(kConsolePageRows);
  if (more) rows.pop_back();
  body += "<table id=\"players\"><tr><th>Name</th><th>Id</th><th class=\"n\">Rating</th><th>Last sign-in</th>"
          "<th>State</th></tr>";
  for (const PlayerRow& p : rows)
    body += "<tr><td>" + PlayerLink(p.publicId, p.name) + "</td><td><code>" + html::Esc(p.publicId) +
            "</code></td><td class=\"n\">" + html::Count(DisplayedRating(p.mu, p.sigma)) + "</td><td>" +
            html::Time(p.signedInMs) + "</td><td>" + (p.banReason ? "<span class=\"mark\">banned</span>" : "") +
            "</td></tr>";
  if (rows.empty()) body += "<tr><td colspan=\"5\" class=\"note\">No player's name comes at or after this.</td></tr>";
  body += "</table>";
  const std::string first = "/console/players?q=" + html::Url(q);
  std::string next;
  // The search text stays in the link next to the cursor so that the search box keeps its content
  // and the link to the first page still leads to the same search.
  if (more) next = first + "&name=" + html::Url(rows.back().name) + "&after=" + html::Url(rows.back().publicId);
  return body + Pager(more, next, first);
}

// Returns an empty string when no player has this id, so the caller must check for that before
// showing the page. Runs and usage events are paged separately, with rat and rid for the one and
// eat and eid for the other. Each next link is built from the id alone, so moving through one list
// returns the other to its start.
std::string PlayerBody(PageContext& c, const httplib::Request& req, const std::string& csrf) {
  const std::string id = TextParam(req, "id");
  auto player = c.queries.Player(id);
  if (!player) return {};
  const PlayerRow& p = *player;
  const I now = c.clock.NowMs();
  std::string body;
  // Only the console's own words: a link from elsewhere cannot put a message of its choosing here.
  const std::string done = TextParam(req, "done");
  for (const char* known : {"renamed", "name reset", "banned", "unbanned"})
    if (done == known) body += "<p class=\"banner\" id=\"done\">Done: " + done + ".</p>";
  body += "<dl id=\"player\"><dt>Name</dt><dd>" + html::Esc(p.name.empty() ? "(no name)" : p.name) +
          "</dd><dt>Public id</dt><dd><code>" + html::Esc(p.publicId) + "</code></dd><dt>Rating</dt><dd>" +
          html::Count(DisplayedRating(p.mu, p.sigma)) + " (mean " + html::Fixed(p.mu, 3) + ", deviation " +
          html::Fixed(p.sigma, 3) + ")</dd><dt>Mastery</dt><dd>" + html::Count(p.multiplier) +
          "</dd><dt>Equipment</dt><dd><code>" + html::Esc(p.itemsList) + "</code></dd><dt>First seen</dt><dd>" +
          html::Time(p.createdMs) + "</dd><dt>Last sign-in</dt><dd>" + html::Time(p.signedInMs) +
          "</dd><dt>State</dt><dd id=\"ban-state\">" +
          (p.banReason ? "<span class=\"mark\">banned</span> by " + html::Esc(p.bannedBy) + " at " +
                             html::Time(p.bannedMs) + ": " + html::Esc(*p.banReason)
                       : std::string("<span class=\"ok\">in good standing</span>")) +
          "</dd></dl>";
  // Every form on this page carries this pair: the token that ties the post to the operator's
  // session and the id of the player to change. A new form that changes something needs it too.
  const std::string hidden = html::CsrfField(csrf) + "<input type=\"hidden\" name=\"id\" value=\"" +
                             html::Esc(p.publicId) + "\">";
  body += "<div class=\"actions\"><form method=\"post\" action=\"/console/player/rename\" id=\"rename\">" + hidden +
          "<input name=\"name\" placeholder=\"new name\" maxlength=\"64\" required><button>Rename</button></form>"
          "<form method=\"post\" action=\"/console/player/reset-name\" id=\"reset-name\" "
          "data-confirm=\"Clear this player's name?\">" + hidden + "<button>Reset name</button></form>";
  // A ban reason being present is what marks a player as banned, here as in the state line above,
  // so exactly one of the two forms is offered.
  if (p.banReason)
    body += "<form method=\"post\" action=\"/console/player/unban\" id=\"unban\">" + hidden +
            "<button>Unban</button></form>";
  else
    body += "<form method=\"post\" action=\"/console/player/ban\" id=\"ban\" data-confirm=\"Ban this player? "
            "Their scores leave the boards and their sign-in is refused.\">" + hidden +
            "<input name=\"reason\" placeholder=\"reason the player is shown\" maxlength=\"200\" required size=\"30\">"
            "<button class=\"danger\">Ban</button></form>";
  body += "</div>";

  body += "<h2>Scores</h2><table id=\"scores\"><tr><th>Board</th><th>Period</th><th class=\"n\">Score</th>"
          "<th></th></tr>";
  // The scores are limited to the periods ShownPeriods picks, so older closed periods do not
  // appear. A banned player's scores are still listed, marked as held.
  auto scores = c.queries.ScoresOf(p.key, ShownPeriods(c.queries, now));
  for (const PlayerScore& s : scores)
    body += "<tr><td>" + std::string(BoardName(s.board)) + "</td><td>" + PeriodText(s.board, s.period) +
            "</td><td class=\"n\">" + html::Count(s.score) + "</td><td>" +
            (s.held ? "<span class=\"note\">held off the board by the ban</span>" : "") + "</td></tr>";
  if (scores.empty()) body += "<tr><td colspan=\"4\" class=\"note\">No scores on the boards on show.</td></tr>";
  body += "</table>";

  const std::string first = "/console/player?id=" + html::Url(p.publicId);
  body += "<h2>Runs</h2><p id=\"inhuman-runs\">Runs marked for inhuman input timing: <b>" +
          html::Count(c.queries.InhumanRunsOf(p.key)) + "</b> <span class=\"note\">(a signal the verifiers count, "
          "not a verdict)</span></p>";
  // The first page passes time 0 and an empty id as its cursor. Later pages pass both values of
  // the last run shown, the id telling apart runs posted in the same millisecond.
  auto runs = c.queries.Runs({{p.key}, "", false}, {IntParam(req, "rat").value_or(0), TextParam(req, "rid")},
                             kPlayerRunRows + 1);
  const bool moreRuns = runs.size() > static_cast<std::size_t>(kPlayerRunRows);
  if (moreRuns) runs.pop_back();
  body += RunTable(runs, now, false);
  // This pager gets an element id of its own because the page has a second one, for usage events,
  // at its end.
  body += Pager(moreRuns,
                moreRuns ? first + "&rat=" + std::to_string(runs.back().postedMs) + "&rid=" + html::Url(runs.back().id)
                         : "",
                first, "next-runs");

  body += "<h2>Rating history</h2><table id=\"ratings\"><tr><th>Settled</th><th>Opponent</th><th class=\"n\">Score"
          "</th><th class=\"n\">Rating before</th><th class=\"n\">Rating after</th><th>Room</th></tr>";
  // At most 20 duels are listed and there is no pager here; the link under the table leads to the
  // rest.
  auto duels = c.queries.Duels({}, p.publicId, 20);
  for (const DuelRow& d : duels) {
    // A duel stores its two players in fixed places, so this finds the place of the player on show
    // and 1 - side is the opponent. For a player in place 1, scores 3 and 5 read "5 – 3", own
    // score first.
    const int side = d.players[0] == p.publicId ? 0 : 1;
    body += "<tr><td>" + html::Time(d.settledMs) + "</td><td>" + PlayerLink(d.players[1 - side], d.names[1 - side]) +
            "</td>"
            "<td class=\"n\">" + std::to_string(d.scores[side]) + " – " + std::to_string(d.scores[1 - side]) + "</td>";
    // The before and after values are read only when the duel has ratings; otherwise one cell
    // spans both columns to keep the row at six.
    if (d.hasRatings)
      body += "<td class=\"n\">" + html::Count(DisplayedRating(d.muBefore[side], d.sigmaBefore[side])) +
              "</td><td class=\"n\">" + html::Count(DisplayedRating(d.muAfter[side], d.sigmaAfter[side])) + "</td>";
    else
      body += "<td colspan=\"2\" class=\"note\">not rated</td>";
    body += "<td><a href=\"/console/duels?room=" + html::Url(d.roomId) + "\">" + html::Esc(d.roomId) + "</a></td></tr>";
  }
  if (duels.empty()) body += "<tr><td colspan=\"6\" class=\"note\">No settled duels.</td></tr>";
  body += "</table><p><a href=\"/console/duels?player=" + html::Url(p.publicId) + "\">All of this player's duels</a></p>";

  body += "<h2>Rewards</h2><table id=\"rewards\"><tr><th>Board</th><th>Period</th><th>Reward</th><th>Id</th>"
          "<th>State</th></tr>";
  auto pending = c.queries.PendingRewardsOf(p.key);
  auto acknowledged = c.queries.AcknowledgedRewardsOf(p.key, 20);
  // The loop goes over pointers because the address of the list is what tells a pending reward
  // from an acknowledged one below; iterating over copies would break that comparison. Pending
  // rewards come first.
  for (const auto* list : {&pending, &acknowledged})
    for (const RewardRow& r : *list) {
      // Kind 1 is the weekly duel board and any other kind is shown as daily survival. The board
      // also decides how the period number is turned into a date.
      const Board b = r.kind == 1 ? Board::WeeklyDuel : Board::DailySurvival;
      body += "<tr><td>" + std::string(BoardName(b)) + "</td><td>" + PeriodText(b, r.period) + "</td><td>" +
              html::Esc(RewardText(r.reward)) + "</td><td><code>" + html::Esc(r.id) + "</code></td><td>" +
              (list == &pending ? "<b>pending</b>" : "acknowledged") + "</td></tr>";
    }
  if (pending.empty() && acknowledged.empty())
    body += "<tr><td colspan=\"5\" class=\"note\">No reward given yet.</td></tr>";
  body += "</table>";

  body += "<h2>Usage events</h2><table id=\"events\"><tr><th>Time (device)</th><th>Event</th><th>Arrived</th></tr>";
  const std::string beforeId = TextParam(req, "eid");
  // Events are paged by the device's time, the first column, not by arrival. A device can report
  // several events at one time, so the id completes the cursor.
  auto events = c.queries.EventsOf(p.key, IntParam(req, "eat").value_or(0), beforeId, kConsolePageRows + 1);
  const bool more = events.size() > static_cast<std::size_t>(kConsolePageRows);
  if (more) events.pop_back();
  for (const EventRow& e : events)
    body += "<tr><td>" + html::Time(e.atMs, true) + "</td><td>" + html::Esc(e.name) + "</td><td>" +
            html::Time(e.receivedMs, true) + "</td></tr>";
  if (events.empty()) body += "<tr><td colspan=\"3\" class=\"note\">No usage events kept.</td></tr>";
  body += "</table>";
  std::string next;
  if (more) next = first + "&eat=" + std::to_string(events.back().atMs) + "&eid=" + html::Url(events.back().id);
  return body + Pager(more, next, first);
}

}  // namespace gameserver
