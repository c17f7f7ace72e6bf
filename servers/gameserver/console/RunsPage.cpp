// The console's runs: what the verifiers made of each posted run, newest first, and each day's
// counts of their verdicts and timing marks.
#include "servers/gameserver/console/ConsolePages.h"
#include "servers/gameserver/console/PageParts.h"

namespace gameserver {
namespace {

using I = std::int64_t;
using namespace pages;

constexpr I kShownDays = 7;
constexpr int kNameSearchPlayers = 20;

std::string StatusCell(const std::string& status) {
  if (status == "verified") return "<span class=\"ok\">verified</span>";
  if (status == "rejected") return "<span class=\"mark\">rejected</span>";
  return "<b>" + html::Esc(status) + "</b>";
}

// The verifier holding a pending run, and whether its lease has run out (another may take it).
std::string LeaseCell(const RunRow& r, I nowMs) {
  if (r.status != "pending" || r.leaseOwner.empty()) return "—";
  return html::Esc(r.leaseOwner) + "<br><span class=\"note\">until " + html::Time(r.leaseUntil, true) +
         (r.leaseUntil < nowMs ? ", ran out" : "") + "</span>";
}

std::string DayText(Board board, I period) {
  return html::Time(PeriodStartMs(board, period)).substr(0, 10);
}

std::string RunDaysTable(const std::vector<RunDay>& days) {
  std::string out = "<h2>Runs by day (last " + std::to_string(kShownDays) + " days)</h2><table id=\"run-days\"><tr>"
                    "<th>Day</th><th class=\"n\">Posted</th><th class=\"n\">Pending</th><th class=\"n\">Verified</th>"
                    "<th class=\"n\">Rejected</th><th>Rejected by reason</th><th class=\"n\">Inhuman timing</th></tr>";
  for (const RunDay& d : days) {
    std::string reasons;
    for (const auto& [kind, n] : d.rejectedBy)
      reasons += (reasons.empty() ? "" : "<br>") + html::Esc(kind) + ": " + html::Count(n);
    out += "<tr><td>" + DayText(Board::DailySurvival, d.period) + "</td><td class=\"n\">" + html::Count(d.posted) +
           "</td><td class=\"n\">" + html::Count(d.pending) + "</td><td class=\"n\">" + html::Count(d.verified) +
           "</td><td class=\"n\">" + html::Count(d.rejected) + "</td><td>" + reasons + "</td><td class=\"n\">" +
           (d.inhuman ? "<span class=\"mark\">" + html::Count(d.inhuman) + "</span>" : "0") + "</td></tr>";
  }
  if (days.empty()) out += "<tr><td colspan=\"7\" class=\"note\">No run posted in these days.</td></tr>";
  return out + "</table>";
}

std::string StatusOptions(const std::string& chosen) {
  std::string out = "<select name=\"status\"><option value=\"\">any verdict</option>";
  for (const char* s : {"pending", "verified", "rejected"})
    out += std::string("<option") + (chosen == s ? " selected" : "") + ">" + s + "</option>";
  return out + "</select>";
}

}  // namespace

std::string RunTable(const std::vector<RunRow>& runs, I nowMs) {
  std::string out = "<table class=\"runs\"><tr><th>Posted</th><th>Player</th><th>Board, day</th>"
                    "<th class=\"n\">Score</th><th>Content version</th><th>Verdict</th><th>Reason</th><th>Verified</th>"
                    "<th class=\"n\">Attempts</th><th>Lease</th><th>Timing</th><th>Replay</th></tr>";
  for (const RunRow& r : runs)
    out += "<tr><td>" + html::Time(r.postedMs, true) + "<br><code class=\"id\">" + html::Esc(r.id) + "</code></td><td>" +
           PlayerLink(r.playerId, r.playerName) + "</td><td>" + BoardName(r.board) + ", " + DayText(r.board, r.period) +
           "</td><td class=\"n\">" + html::Count(r.score) + "</td><td><code>" + html::Esc(r.contentVersion) +
           "</code></td><td>" + StatusCell(r.status) + "</td><td class=\"reason\">" + html::Esc(r.reason) + "</td><td>" +
           (r.verifiedMs ? html::Time(r.verifiedMs, true) : "—") + "</td><td class=\"n\">" +
           std::to_string(r.attempts) + "</td><td>" + LeaseCell(r, nowMs) + "</td><td>" +
           (r.inhuman ? "<span class=\"mark\">inhuman</span>" : "") + "</td><td>" + (r.kept ? "kept" : "forgotten") +
           "</td></tr>";
  if (runs.empty()) out += "<tr><td colspan=\"12\" class=\"note\">No run matches.</td></tr>";
  return out + "</table>";
}

std::string RunsBody(PageContext& c, const httplib::Request& req) {
  const I now = c.clock.NowMs();
  const std::string q = TextParam(req, "q");
  std::string status = TextParam(req, "status", 16);
  if (status != "pending" && status != "verified" && status != "rejected") status.clear();
  const bool inhuman = req.get_param_value("inhuman") == "1";
  std::string body =
      "<form class=\"search\" method=\"get\" action=\"/console/runs\"><input name=\"q\" id=\"run-search\" "
      "placeholder=\"player id or name\" value=\"" + html::Esc(q) + "\" size=\"28\">" + StatusOptions(status) +
      "<label><input type=\"checkbox\" name=\"inhuman\" value=\"1\"" + (inhuman ? " checked" : "") +
      "> inhuman timing only</label><button>Find</button></form>";
  RunFilter filter{{}, status, inhuman};
  if (!q.empty()) {
    if (auto p = c.queries.Player(q)) filter.players = {p->key};
    else filter.players = c.queries.PlayersNamed(q, kNameSearchPlayers);
  }
  std::vector<RunRow> rows;
  bool more = false;
  if (q.empty() || !filter.players.empty()) {
    rows = c.queries.Runs(filter, {IntParam(req, "at").value_or(0), TextParam(req, "after", 64)}, kConsolePageRows + 1);
    more = rows.size() > static_cast<std::size_t>(kConsolePageRows);
    if (more) rows.pop_back();
  } else {
    body += "<p class=\"error\">No player has this id or name.</p>";
  }
  body += RunTable(rows, now);
  const std::string first = "/console/runs?q=" + html::Url(q) + "&status=" + status + (inhuman ? "&inhuman=1" : "");
  std::string next;
  if (more) next = first + "&at=" + std::to_string(rows.back().postedMs) + "&after=" + html::Url(rows.back().id);
  const I today = PeriodAt(Board::DailySurvival, now);
  return body + Pager(more, next, first) + RunDaysTable(c.queries.RunDays(today - kShownDays + 1, today));
}

}  // namespace gameserver
