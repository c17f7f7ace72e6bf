// The console's pages of lists by time: duels with their ratings recomputed, promotions,
// usage events and the audit table.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/rating/TwoPlayerCalculator.h"
#include "servers/gameserver/console/ConsolePages.h"
#include "servers/gameserver/console/PageParts.h"

namespace gameserver {
namespace {

using I = std::int64_t;
using namespace pages;

// The outcome is seen from side 0: scores of 3 and 1 give Win, 1 and 3 give Loss. It therefore
// goes with calls to Rate that pass side 0's rating first.
rating::Outcome OutcomeOf(const DuelRow& d) {
  return d.scores[0] > d.scores[1]   ? rating::Outcome::Win
         : d.scores[0] < d.scores[1] ? rating::Outcome::Loss
                                     : rating::Outcome::Draw;
}

// The tolerance grows with the stored value b: about 1.5e-6 at 1500, and never below 1e-9, so
// values near zero are not held to an impossible precision. A NaN on either side fails the
// comparison and so counts as a difference.
bool Near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); }

// Whether the stored ratings after are what the update gives from the ratings before.
bool Matches(const DuelRow& d, const std::pair<rating::Rating, rating::Rating>& update) {
  return Near(update.first.mu, d.muAfter[0]) && Near(update.first.sigma, d.sigmaAfter[0]) &&
         Near(update.second.mu, d.muAfter[1]) && Near(update.second.sigma, d.sigmaAfter[1]);
}

// Three decimals are for reading only. Matches compares the full values, so a row can be marked as
// differing although the stored and recomputed figures look the same.
std::string MuSigma(double mu, double sigma) {
  return html::Fixed(mu, 3) + " / " + html::Fixed(sigma, 3) + " <span class=\"note\">(" +
         html::Count(DisplayedRating(mu, sigma)) + ")</span>";
}

// The player's name, linked to their page, with their id under it.
std::string Side(const DuelRow& d, int side) {
  return PlayerLink(d.players[side], d.names[side]) + " <code class=\"id\">" + html::Esc(d.players[side]) + "</code>";
}

// Gives two table rows, one for each side. Cells that belong to the whole duel span both rows and
// are written with side 0 only. The cells must add up to the seven columns that DuelsBody heads,
// in both branches below.
std::string DuelRows(const DuelRow& d) {
  const rating::TwoPlayerCalculator calculator;
  std::string row0 = "<td rowspan=\"2\">" + html::Time(d.settledMs, true) + "<br><code>" + html::Esc(d.roomId) +
                     "</code></td>";
  // hasRatings is tested first, so the ratings are examined only when the row has them. Duels that
  // fail either test never reach Rate; they show players and scores, with one note spanning the
  // four rating and check columns. The note tells the two cases apart.
  if (!d.hasRatings || rating::TwoPlayerCalculator::Invalid({d.muBefore[0], d.sigmaBefore[0]},
                                                            {d.muBefore[1], d.sigmaBefore[1]})) {
    std::string out;
    for (int side = 0; side < 2; ++side)
      out += "<tr>" + (side == 0 ? row0 : "") + "<td>" + Side(d, side) + "</td><td class=\"n\">" +
             std::to_string(d.scores[side]) + "</td>" +
             (side == 0 ? "<td colspan=\"4\" rowspan=\"2\" class=\"note\">" +
                              std::string(d.hasRatings ? "stored ratings cannot be rated" : "settled without rating") +
                              "</td>"
                        : "") +
             "</tr>";
    return out;
  }
  const rating::Rating a{d.muBefore[0], d.sigmaBefore[0]}, b{d.muBefore[1], d.sigmaBefore[1]};
  // The recomputation starts from the ratings stored as "before" with this duel, not from the
  // players' present ones, so later duels do not affect the check.
  const auto update = calculator.Rate(a, b, OutcomeOf(d));
  const bool ok = Matches(d, update);
  std::string verdict = ok ? "<span class=\"ok\">matches</span>" : "<span class=\"mark\">differs</span>";
  // A side that went silent loses whatever the scores say; the table keeps no mark of it.
  if (!ok) {
    // Tries the results that the scores did not give: after scores of 2 and 1 that is Loss, after
    // a draw both Win and Loss. Outcomes are from side 0's view, so a fitting Win means that the
    // second side forfeited, shown as side 2. The note only explains the difference; the verdict
    // and the row's warning colour stay.
    for (auto forfeit : {rating::Outcome::Win, rating::Outcome::Loss})
      if (forfeit != OutcomeOf(d) && Matches(d, calculator.Rate(a, b, forfeit)))
        verdict += "<br><span class=\"note\">as a forfeit by side " + std::string(forfeit == rating::Outcome::Win ? "2" : "1") +
                   " would</span>";
  }
  std::string out;
  // Puts the pair into an array so that the loop can pick the recomputed rating by side, as it
  // does with the stored ones.
  const std::array<rating::Rating, 2> recomputed{update.first, update.second};
  for (int side = 0; side < 2; ++side) {
    out += std::string("<tr") + (ok ? "" : " class=\"mismatch\"") + ">" + (side == 0 ? row0 : "") +
           "<td>" + Side(d, side) + "</td><td class=\"n\">" + std::to_string(d.scores[side]) + "</td><td class=\"n\">" +
           MuSigma(d.muBefore[side], d.sigmaBefore[side]) + "</td><td class=\"n\">" +
           MuSigma(d.muAfter[side], d.sigmaAfter[side]) + "</td><td class=\"n recomputed\">" +
           MuSigma(recomputed[side].mu, recomputed[side].sigma) + "</td>" +
           (side == 0 ? "<td rowspan=\"2\" class=\"verdict\">" + verdict + "</td>" : "") + "</tr>";
  }
  return out;
}

}  // namespace

// A room id takes precedence: it looks up that one duel and ignores the player filter and the
// paging. Otherwise the duels come a page at a time, narrowed by the player when one is given.
std::string DuelsBody(PageContext& c, const httplib::Request& req) {
  const std::string player = TextParam(req, "player");
  const std::string room = TextParam(req, "room", 128);
  std::string body =
      "<form class=\"search\" method=\"get\" action=\"/console/duels\"><input name=\"player\" placeholder=\"player id\" "
      "value=\"" + html::Esc(player) + "\" size=\"24\"><input name=\"room\" placeholder=\"room id\" value=\"" +
      html::Esc(room) + "\" size=\"24\"><button>Find</button><span class=\"note\">mean / deviation (displayed rating)"
      "</span></form>";
  std::vector<DuelRow> rows;
  bool more = false;
  if (!room.empty()) {
    if (auto d = c.queries.Duel(room)) rows.push_back(*d);
  } else {
    DuelCursor after{IntParam(req, "at").value_or(0), TextParam(req, "after", 128)};
    // Asks for one row more than a page holds. If it arrives, there is a further page, and no
    // separate count is needed.
    rows = c.queries.Duels(after, player, kConsolePageRows + 1);
    more = rows.size() > static_cast<std::size_t>(kConsolePageRows);
    // The extra row must go before the link is built, because the link below takes rows.back() as
    // the last row shown. If it stayed, the next page would start after a duel that nobody had
    // seen.
    if (more) rows.pop_back();
  }
  body += "<table id=\"duels\"><tr><th>Settled / room</th><th>Player</th><th class=\"n\">Score</th>"
          "<th class=\"n\">Before</th><th class=\"n\">After (stored)</th><th class=\"n\">After (recomputed)</th>"
          "<th>Check</th></tr>";
  for (const DuelRow& d : rows) body += DuelRows(d);
  if (rows.empty()) body += "<tr><td colspan=\"7\" class=\"note\">No settled duel matches.</td></tr>";
  body += "</table>";
  const std::string first = "/console/duels?player=" + html::Url(player);
  std::string next;
  // Carries the room id as well as the time, so that duels settled in the same millisecond can be
  // told apart where one page ends and the next begins.
  if (more) next = first + "&at=" + std::to_string(rows.back().settledMs) + "&after=" + html::Url(rows.back().roomId);
  return body + Pager(more, next, first);
}

std::string PromotionsBody(PageContext& c, const httplib::Request& req) {
  constexpr I kDays = 14;
  const I today = c.clock.NowMs() / kDayMs;
  // A day in the future is pulled back to today. Both ends of the range are included, hence the +
  // 1 below: with today as day 20000 the page covers 19987 to 20000, fourteen days.
  const I to = std::min(IntParam(req, "to").value_or(today), today);
  const I from = to - kDays + 1;
  auto days = c.queries.PromotionDays(from, to);
  const auto app = IntParam(req, "app");
  // The application filter is applied here, after the query has returned the days for all
  // promotions. Without a value for "app" nothing is removed.
  if (app) std::erase_if(days, [&](const PromotionDay& d) { return d.adAppId != *app; });
  std::string body =
      "<form class=\"search\" method=\"get\" action=\"/console/promotions\"><input name=\"app\" "
      "placeholder=\"promoted application id\" value=\"" + (app ? std::to_string(*app) : std::string()) +
      "\"><button>Find</button></form><p class=\"note\">Offers are the promotions the servers answered devices with; each show ends "
                     "in a report from the device, with or without a tap. Days " + html::Day(from) + " to " +
                     html::Day(to) + " (UTC).</p>";
  body += "<table id=\"promotions\"><tr><th>Day</th><th>Promotion (application id)</th><th class=\"n\">Offers</th>"
          "<th class=\"n\">Shows</th><th class=\"n\">Taps</th><th class=\"n\">Tap rate</th></tr>";
  // The tap rate needs at least one show; with none a dash is printed instead of dividing by zero.
  // The cast keeps the division from being done in whole numbers: 3 taps in 24 shows give "12.5
  // %", not 0.
  for (const PromotionDay& d : days)
    body += "<tr><td>" + html::Day(d.day) + "</td><td>" + std::to_string(d.adAppId) + "</td><td class=\"n\">" +
            html::Count(d.offers) + "</td><td class=\"n\">" + html::Count(d.shows) + "</td><td class=\"n\">" +
            html::Count(d.taps) + "</td><td class=\"n\">" +
            (d.shows ? html::Percent(static_cast<double>(d.taps) / d.shows) : "—") + "</td></tr>";
  if (days.empty()) body += "<tr><td colspan=\"6\" class=\"note\">No promotion was offered or reported in these days.</td></tr>";
  body += "</table>";
  const std::string first = "/console/promotions" + (app ? "?app=" + std::to_string(*app) : std::string());
  // The older page is offered even when this one is empty, since fourteen quiet days say nothing
  // about the days before them. It ends on the day before this range, 19986 in the example above,
  // so pages neither overlap nor skip a day. The first parameter needs "?" and a later one "&",
  // which depends on whether the filter is already in the address.
  return body + Pager(true, first + (app ? "&" : "?") + "to=" + std::to_string(from - 1), first);
}

std::string EventsBody(PageContext& c, const httplib::Request& req) {
  const std::string name = TextParam(req, "q");
  // Starts from tomorrow's day number when no page is asked for, so today's counts, still growing,
  // are on the first page.
  const I before = IntParam(req, "before").value_or(c.clock.NowMs() / kDayMs + 1);
  const std::string afterName = TextParam(req, "after");
  auto rows = c.queries.EventDays(before, afterName, name, kConsolePageRows + 1);
  const bool more = rows.size() > static_cast<std::size_t>(kConsolePageRows);
  if (more) rows.pop_back();
  std::string body =
      "<form class=\"search\" method=\"get\" action=\"/console/events\"><input name=\"q\" placeholder=\"event name\" "
      "value=\"" + html::Esc(name) + "\" size=\"32\"><button>Find</button></form>"
      "<table id=\"event-days\"><tr><th>Day (UTC)</th><th>Event</th><th class=\"n\">Count</th></tr>";
  for (const DayCount& d : rows)
    body += "<tr><td>" + html::Day(d.day) + "</td><td><a href=\"/console/events?q=" + html::Url(d.name) + "\">" +
            html::Esc(d.name) + "</a></td><td class=\"n\">" + html::Count(d.n) + "</td></tr>";
  if (rows.empty()) body += "<tr><td colspan=\"3\" class=\"note\">No usage events counted.</td></tr>";
  body += "</table>";
  const std::string first = "/console/events?q=" + html::Url(name);
  std::string next;
  // Without a filter one day can hold rows of many events, so the link names the last event shown
  // besides its day. With a filter the day alone marks the place.
  if (more)
    next = name.empty() ? first + "&before=" + std::to_string(rows.back().day) + "&after=" + html::Url(rows.back().name)
                        : first + "&before=" + std::to_string(rows.back().day);
  return body + Pager(more, next, first);
}

// Pages like the duels: one row too many is fetched, then dropped, and the last row shown becomes
// the cursor. The operator filter is part of the first link, and the next link extends it, so both
// keep the filter.
std::string AuditBody(PageContext& c, const httplib::Request& req) {
  const std::string who = TextParam(req, "operator", 32);
  AuditCursor after{IntParam(req, "at").value_or(0), TextParam(req, "after", 32)};
  auto rows = c.consoleStore.Audit(after, who, kConsolePageRows + 1);
  const bool more = rows.size() > static_cast<std::size_t>(kConsolePageRows);
  if (more) rows.pop_back();
  std::string body =
      "<form class=\"search\" method=\"get\" action=\"/console/audit\"><input name=\"operator\" placeholder=\"operator\" "
      "value=\"" + html::Esc(who) + "\"><button>Find</button></form>"
      "<table id=\"audit\"><tr><th>When</th><th>Operator</th><th>Change</th><th>Details</th></tr>";
  for (const AuditRow& r : rows)
    body += "<tr><td>" + html::Time(r.record.atMs, true) + "</td><td>" + html::Esc(r.record.operatorName) + "</td><td>" +
            html::Esc(r.record.action) + "</td><td>" + html::Esc(r.record.details) + "</td></tr>";
  if (rows.empty()) body += "<tr><td colspan=\"4\" class=\"note\">Nothing recorded.</td></tr>";
  body += "</table>";
  const std::string first = "/console/audit?operator=" + html::Url(who);
  std::string next;
  // The row's id is not shown in the table but has to travel in the link, as several changes may
  // be recorded in the same millisecond.
  if (more) next = first + "&at=" + std::to_string(rows.back().record.atMs) + "&after=" + html::Url(rows.back().id);
  return body + Pager(more, next, first);
}

}  // namespace gameserver
