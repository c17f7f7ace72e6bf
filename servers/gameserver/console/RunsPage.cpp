// The console's runs: what the verifiers made of each posted run, newest first, and each day's
// counts of their verdicts and timing marks.
#include "servers/gameserver/console/ConsolePages.h"
#include "servers/gameserver/console/PageParts.h"

namespace gameserver {
namespace {

using I = std::int64_t;
using namespace pages;

// Counts today, so the table reaches back six days before it.
constexpr I kShownDays = 7;
// Caps how many players a name search may match, and so the size of the run filter built from
// them.
constexpr int kNameSearchPlayers = 20;

// A status other than the two verdicts, "pending" among them, is shown as it stands, escaped and
// in bold.
std::string StatusCell(const std::string& status) {
  if (status == "verified") return "<span class=\"ok\">verified</span>";
  if (status == "rejected") return "<span class=\"mark\">rejected</span>";
  return "<b>" + html::Esc(status) + "</b>";
}

// The verifier holding a pending run, and whether its lease has run out (another may take it).
std::string LeaseCell(const RunRow& r, I nowMs) {
  // Only a pending run can be held; an owner left on a run that already has its verdict is not
  // shown.
  if (r.status != "pending" || r.leaseOwner.empty()) return "—";
  // Characters 11 to 18 of the full time are its HH:MM:SS, the date and its separator taking the
  // first 11.
  return html::Esc(r.leaseOwner) + "<br><span class=\"note\">until " + html::Time(r.leaseUntil, true).substr(11, 8) +
         (r.leaseUntil < nowMs ? ", ran out" : "") + "</span>";
}

// The table's times, with the zone said once in its head.
std::string Utc(I ms) { return ms ? html::Time(ms, true).substr(0, 19) : "—"; }

// The verdict's time, its date left out when it is the posting's.
std::string VerifiedText(const RunRow& r) {
  // An unset time gives the short "—", where substr(11) would throw, so verifiedMs is tested
  // before the dates are compared. A run posted at 23:59:58 and verified five seconds later keeps
  // its date, since the first ten characters differ.
  const std::string verified = Utc(r.verifiedMs);
  return r.verifiedMs && verified.compare(0, 10, Utc(r.postedMs), 0, 10) == 0 ? verified.substr(11) : verified;
}

// Turns a board's period number into the date that period starts on.
std::string DayText(Board board, I period) {
  return html::Time(PeriodStartMs(board, period)).substr(0, 10);
}

// Expects periods counted as the daily board counts them, which is how RunsBody asks for them.
std::string RunDaysTable(const std::vector<RunDay>& days) {
  std::string out = "<h2>Runs by day (last " + std::to_string(kShownDays) + " days)</h2><table id=\"run-days\"><tr>"
                    "<th>Day</th><th class=\"n\">Posted</th><th class=\"n\">Pending</th><th class=\"n\">Verified</th>"
                    "<th class=\"n\">Rejected</th><th>Rejected by reason</th><th class=\"n\">Inhuman timing</th></tr>";
  for (const RunDay& d : days) {
    std::string reasons;
    // One line for each kind, with the break put before every entry but the first, so no stray
    // break ends the cell.
    for (const auto& [kind, n] : d.rejectedBy)
      reasons += (reasons.empty() ? "" : "<br>") + html::Esc(kind) + ": " + html::Count(n);
    out += "<tr><td>" + DayText(Board::DailySurvival, d.period) + "</td><td class=\"n\">" + html::Count(d.posted) +
           "</td><td class=\"n\">" + html::Count(d.pending) + "</td><td class=\"n\">" + html::Count(d.verified) +
           "</td><td class=\"n\">" + html::Count(d.rejected) + "</td><td>" + reasons + "</td><td class=\"n\">" +
           (d.inhuman ? "<span class=\"mark\">" + html::Count(d.inhuman) + "</span>" : "0") + "</td></tr>";
  }
  // The note spans all seven columns; a new column has to be added to the heading, the rows and
  // this number.
  if (days.empty()) out += "<tr><td colspan=\"7\" class=\"note\">No run posted in these days.</td></tr>";
  return out + "</table>";
}

// The three options carry no value attribute, so a browser submits their text, and RunsBody must
// accept exactly these words. The first sends an empty status, meaning no filter.
std::string StatusOptions(const std::string& chosen) {
  std::string out = "<select name=\"status\"><option value=\"\">any verdict</option>";
  for (const char* s : {"pending", "verified", "rejected"})
    out += std::string("<option") + (chosen == s ? " selected" : "") + ">" + s + "</option>";
  return out + "</select>";
}

}  // namespace

// `withPlayer` adds the player column to the heading and to each row alike. `nowMs` serves only to
// tell which leases have run out. Text that comes from the database is escaped on its way into the
// cells.
std::string RunTable(const std::vector<RunRow>& runs, I nowMs, bool withPlayer) {
  std::string out = std::string("<div class=\"wide\"><table class=\"runs\"><tr><th>Posted (UTC)</th>") +
                    (withPlayer ? "<th>Player</th>" : "") + "<th>Day, board</th>"
                    "<th class=\"n\">Score</th><th>Version</th><th>Verdict</th><th>Reason</th><th>Verified</th>"
                    "<th class=\"n\">Tries</th><th>Lease</th><th>Timing, replay</th></tr>";
  for (const RunRow& r : runs)
    out += "<tr><td>" + Utc(r.postedMs) + "<br><code class=\"id\">" + html::Esc(r.id) + "</code></td><td>" +
           (withPlayer ? PlayerLink(r.playerId, r.playerName) + "</td><td>" : "") + DayText(r.board, r.period) + "<br><span class=\"note\">" +
           BoardName(r.board) + "</span>" +
           "</td><td class=\"n\">" + html::Count(r.score) + "</td><td><code>" + html::Esc(r.contentVersion) +
           "</code></td><td>" + StatusCell(r.status) + "</td><td class=\"reason\">" + html::Esc(r.reason) + "</td><td>" +
           VerifiedText(r) + "</td><td class=\"n\">" +
           std::to_string(r.attempts) + "</td><td>" + LeaseCell(r, nowMs) + "</td><td>" +
           (r.inhuman ? "<span class=\"mark\">inhuman</span><br>" : "") + "<span class=\"note\">" +
           (r.kept ? "replay kept" : "replay forgotten") + "</span></td></tr>";
  if (runs.empty()) out += "<tr><td colspan=\"11\" class=\"note\">No run matches.</td></tr>";
  return out + "</table></div>";
}

std::string RunsBody(PageContext& c, const httplib::Request& req) {
  // One reading of the clock serves both the leases and the choice of days, so they agree even
  // around midnight.
  const I now = c.clock.NowMs();
  const std::string q = TextParam(req, "q");
  std::string status = TextParam(req, "status", 16);
  // An unknown status becomes "any verdict". After this line it is empty or one of three plain
  // words, which is why the links below can take it without escaping.
  if (status != "pending" && status != "verified" && status != "rejected") status.clear();
  const bool inhuman = req.get_param_value("inhuman") == "1";
  std::string body =
      "<form class=\"search\" method=\"get\" action=\"/console/runs\"><input name=\"q\" id=\"run-search\" "
      "placeholder=\"player id or name\" value=\"" + html::Esc(q) + "\" size=\"28\">" + StatusOptions(status) +
      "<label><input type=\"checkbox\" name=\"inhuman\" value=\"1\"" + (inhuman ? " checked" : "") +
      "> inhuman timing only</label><button>Find</button></form>";
  RunFilter filter{{}, status, inhuman};
  if (!q.empty()) {
    // The text is tried as one player's id first, and as a name only when that finds nobody.
    if (auto p = c.queries.Player(q)) filter.players = {p->key};
    else filter.players = c.queries.PlayersNamed(q, kNameSearchPlayers);
    if (filter.players.size() == static_cast<std::size_t>(kNameSearchPlayers))
      body += "<p class=\"note\">The runs of the first " + std::to_string(kNameSearchPlayers) +
              " players with this name; search by id for another.</p>";
  }
  std::vector<RunRow> rows;
  bool more = false;
  // An empty player list means every player to the filter. A search that matched nobody must
  // therefore skip the query, or it would list everyone's runs.
  if (q.empty() || !filter.players.empty()) {
    // Asks for one row more than a page holds: getting it proves that another page follows,
    // without a count. An absent `at` becomes 0, the start of the list.
    rows = c.queries.Runs(filter, {IntParam(req, "at").value_or(0), TextParam(req, "after", 64)}, kConsolePageRows + 1);
    more = rows.size() > static_cast<std::size_t>(kConsolePageRows);
    // The extra row is dropped before the next link is made, so the link continues from the last
    // row shown and the dropped one opens the next page.
    if (more) rows.pop_back();
  } else {
    body += "<p class=\"error\">No player has this id or name.</p>";
  }
  body += RunTable(rows, now, true);
  // Carries the search without a position, so it leads back to the first page; the next link is
  // this one plus `at` and `after`. The run's id goes along with its time because several runs can
  // share a millisecond.
  const std::string first = "/console/runs?q=" + html::Url(q) + "&status=" + status + (inhuman ? "&inhuman=1" : "");
  std::string next;
  if (more) next = first + "&at=" + std::to_string(rows.back().postedMs) + "&after=" + html::Url(rows.back().id);
  // Both ends of the range are included: if today is period 100, periods 94 to 100 are read, seven
  // days.
  const I today = PeriodAt(Board::DailySurvival, now);
  return body + Pager(more, next, first) + RunDaysTable(c.queries.RunDays(today - kShownDays + 1, today));
}

}  // namespace gameserver
