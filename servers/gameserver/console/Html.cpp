/*
 * Builds the console's HTML as strings: small formatters turn text, times and numbers into pieces,
 * and the page builders join the pieces into whole documents. Page, SignInPage and MessagePage
 * start from the same Head, which opens the document, and each closes it itself. Titles, names,
 * messages and chart labels arrive raw and go through Esc here, while the body given to Page goes
 * in as it stands, so whoever makes it must escape its text first. Nothing changes between calls;
 * what is shared is constant.
 */
#include "servers/gameserver/console/Html.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace gameserver::html {

// Works in one pass, so the ampersand of an entity just written is not looked at again. Text must
// come through here exactly once: a second pass would escape the ampersands of the first, and the
// reader would see the entities themselves.
std::string Esc(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Url(std::string_view value) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // The byte is taken as unsigned because a plain char may be negative from 0x80 up, which would
  // break both isalnum and the index into kHex. UTF-8 text is encoded byte by byte: a space (0x20)
  // gives "%20", and the two bytes C3 A9 give "%C3%A9".
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string Time(std::int64_t ms, bool seconds) {
  // Zero and negative times both mean "never", so the first instant of 1970 cannot be shown here.
  // Milliseconds are cut off, not rounded: 1999 shows as second 1.
  if (ms <= 0) return "never";
  std::time_t t = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, seconds ? "%Y-%m-%d %H:%M:%S UTC" : "%Y-%m-%d %H:%M UTC", &tm);
  return buf;
}

// Day 0 is a real date here, unlike 0 in Time: it gives "1970-01-01", and day 1 becomes 86400
// seconds and gives "1970-01-02".
std::string Day(std::int64_t day) {
  std::time_t t = static_cast<std::time_t>(day * 86400);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[20];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

std::string Count(std::int64_t n) {
  std::string digits = std::to_string(n < 0 ? -n : n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in wherever the digits still to come, this one included, number a multiple
    // of three. For 1234567 that is at i = 1 (six left) and i = 4 (three left). The test for i > 0
    // keeps one from leading a number such as 123456.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += "\u2009";
    out += digits[i];
  }
  // The sign is added after grouping so that it does not count as a digit.
  return n < 0 ? "-" + out : out;
}

// The precision comes from the argument through "%.*f". snprintf cuts the text at 63 characters,
// so a huge value is shortened rather than written past the buffer.
std::string Fixed(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

std::string Percent(double ratio) { return Fixed(ratio * 100, 1) + " %"; }

std::string CsrfField(const std::string& csrf) {
  return "<input type=\"hidden\" name=\"csrf\" value=\"" + Esc(csrf) + "\">";
}

namespace {

// Returns an unfinished document: callers add the body and the closing html tag. The title is
// escaped here, so it must be passed raw, and a caller that also shows it as a heading escapes it
// separately.
std::string Head(const std::string& title) {
  return "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<title>" + Esc(title) + " · Dravo console</title>"
         "<link rel=\"stylesheet\" href=\"/console/style.css\"><script src=\"/console/console.js\" defer></script>"
         "</head>";
}

}  // namespace

std::string Page(const std::string& title, Nav active, const std::string& operatorName, const std::string& csrf,
                 const std::string& body) {
  // The order of this table is the order of the links on the page. Nav::None has no entry, so a
  // page that passes it gets the full navigation with no link highlighted.
  static const std::pair<Nav, std::pair<const char*, const char*>> kLinks[] = {
      {Nav::Overview, {"Overview", "/console/overview"}}, {Nav::Boards, {"Leaderboards", "/console/boards"}},
      {Nav::Players, {"Players", "/console/players"}},    {Nav::Runs, {"Runs", "/console/runs"}}, {Nav::Duels, {"Duels", "/console/duels"}},
      {Nav::Promotions, {"Promotions", "/console/promotions"}}, {Nav::Events, {"Usage events", "/console/events"}},
      {Nav::Audit, {"Audit", "/console/audit"}}};
  std::string nav = "<nav><span class=\"brand\">Dravo</span>";
  for (const auto& [which, link] : kLinks)
    nav += std::string("<a href=\"") + link.second + "\"" + (which == active ? " class=\"on\"" : "") + ">" +
           link.first + "</a>";
  // Signing out is a POST form with the session's token rather than a link, because it changes the
  // session; merely following an address must not do that.
  nav += "<form method=\"post\" action=\"/console/signout\" class=\"out\">" + CsrfField(csrf) + "<span>" +
         Esc(operatorName) + "</span><button>Sign out</button></form></nav>";
  return Head(title) + "<body>" + nav + "<main><h1>" + Esc(title) + "</h1>" + body + "</main></body></html>";
}

// The name and password fields are not filled in again after an error; the operator types both
// anew.
std::string SignInPage(const std::string& error) {
  return Head("Sign in") +
         "<body class=\"signin\"><main><h1>Dravo console</h1>"
         "<form method=\"post\" action=\"/console/signin\" class=\"card\">" +
         (error.empty() ? "" : "<p class=\"error\" id=\"signin-error\">" + Esc(error) + "</p>") +
         "<label>Operator<input name=\"name\" autocomplete=\"username\" required autofocus></label>"
         "<label>Password<input name=\"password\" type=\"password\" autocomplete=\"current-password\" required></label>"
         "<button>Sign in</button></form></main></body></html>";
}

// Takes neither operator nor token and draws no navigation, so it can be shown when there is no
// session. The link target is escaped for its quoted attribute like the other text.
std::string MessagePage(const std::string& title, const std::string& message, const std::string& back) {
  return Head(title) + "<body><main><h1>" + Esc(title) + "</h1><p class=\"error\">" + Esc(message) +
         "</p><p><a href=\"" + Esc(back) + "\">Back</a></p></main></body></html>";
}

// Sizes are in the units of the viewBox, 480 by 140, and the style sheet stretches the drawing to
// the width of its figure. All bars share one scale that starts at zero and ends at the highest
// value.
std::string BarChart(const std::string& caption, const std::vector<std::pair<std::string, double>>& bars,
                     int labelEvery) {
  constexpr int kWidth = 480, kHeight = 140, kTop = 18, kBottom = 20;
  double top = 0, total = 0;
  for (const auto& b : bars) {
    top = std::max(top, b.second);
    total += b.second;
  }
  // Each bar gets an equal share of the width, for example 20 units with 24 bars. An empty list
  // takes the whole width, which avoids dividing by zero; the chart then shows its axis, a peak of
  // 0 and the caption.
  const double slot = bars.empty() ? kWidth : static_cast<double>(kWidth) / bars.size();
  // Leaves 102 units for the bars, between the peak text above and the labels below.
  const double plot = kHeight - kTop - kBottom;
  std::string svg = "<figure class=\"chart\"><svg viewBox=\"0 0 " + std::to_string(kWidth) + " " +
                    std::to_string(kHeight) + "\" role=\"img\" aria-label=\"" + Esc(caption) + "\">";
  svg += "<line x1=\"0\" y1=\"" + Fixed(kHeight - kBottom, 1) + "\" x2=\"" + std::to_string(kWidth) + "\" y2=\"" +
         Fixed(kHeight - kBottom, 1) + "\" class=\"axis\"/>";
  svg += "<text x=\"0\" y=\"12\" class=\"peak\">peak " + Esc(Fixed(top, top < 10 ? 1 : 0)) + "</text>";
  for (std::size_t i = 0; i < bars.size(); ++i) {
    // The highest bar fills all 102 units, so its top edge lies at y = 18; one of half that value
    // is 51 high and starts at y = 69, since SVG counts y downwards. When no value is above zero
    // the heights are 0 instead of the result of a division by zero.
    const double h = top > 0 ? bars[i].second / top * plot : 0;
    // The bar takes the middle 70 % of its slot, with 15 % free on both sides. With a slot of 20,
    // bar 0 runs from 3 to 17, and its label is centred at 3 + 7 = 10, the middle of the slot.
    const double x = i * slot + slot * 0.15;
    svg += "<rect x=\"" + Fixed(x, 1) + "\" y=\"" + Fixed(kHeight - kBottom - h, 1) + "\" width=\"" +
           Fixed(slot * 0.7, 1) + "\" height=\"" + Fixed(h, 1) + "\"><title>" + Esc(bars[i].first) + ": " +
           Esc(Fixed(bars[i].second, bars[i].second < 10 ? 2 : 0)) + "</title></rect>";
    // Zero or a negative labelEvery leaves out the labels, and testing it first keeps the
    // remainder from dividing by zero. With 6, bars 0, 6, 12 and 18 are labelled; the others still
    // give their name in the tooltip.
    if (labelEvery > 0 && i % labelEvery == 0)
      svg += "<text x=\"" + Fixed(x + slot * 0.35, 1) + "\" y=\"" + std::to_string(kHeight - 5) +
             "\" text-anchor=\"middle\">" + Esc(bars[i].first) + "</text>";
  }
  svg += "</svg><figcaption>" + Esc(caption) + " · total " + Esc(Fixed(total, 0)) + "</figcaption></figure>";
  return svg;
}

// The selectors rely on class names written by the page builders, such as "mismatch", "note" and
// "on", so a class must be renamed in both places. Shared colours are variables on the root
// element.
const char* const kStyle = R"css(
:root { --ink: #1d2330; --soft: #5d6677; --line: #d8dce4; --bg: #f5f6f8; --accent: #2f5fd0; --bad: #b3261e; --warn: #fff1d6; }
* { box-sizing: border-box; }
body { margin: 0; font: 14px/1.45 "DejaVu Sans", system-ui, sans-serif; color: var(--ink); background: var(--bg); }
nav { display: flex; align-items: center; gap: 4px; padding: 0 20px; height: 48px; background: #1d2330; }
nav a { color: #c9d1e0; text-decoration: none; padding: 6px 10px; border-radius: 4px; }
nav a.on, nav a:hover { background: #334055; color: #fff; }
nav .brand { color: #fff; font-weight: bold; margin-right: 16px; }
nav .out { margin-left: auto; display: flex; gap: 10px; align-items: center; color: #c9d1e0; }
main { max-width: 1180px; margin: 0 auto; padding: 16px 20px 40px; }
h1 { font-size: 22px; margin: 8px 0 16px; }
h2 { font-size: 16px; margin: 24px 0 8px; }
table { border-collapse: collapse; width: 100%; background: #fff; border: 1px solid var(--line); }
th, td { text-align: left; padding: 6px 10px; border-bottom: 1px solid var(--line); vertical-align: top; }
th { background: #eceff4; font-weight: 600; white-space: nowrap; }
td.n, th.n { text-align: right; font-variant-numeric: tabular-nums; }
tr.mismatch td { background: var(--warn); }
code.id { display: block; color: var(--soft); font-size: 12px; }
.mark { color: var(--bad); font-weight: bold; }
.ok { color: #1e7b34; }
.tiles { display: grid; grid-template-columns: repeat(auto-fill, minmax(200px, 1fr)); gap: 12px; }
.tile { background: #fff; border: 1px solid var(--line); border-radius: 6px; padding: 12px 14px; }
.tile b { display: block; font-size: 24px; }
.tile span { color: var(--soft); }
.tile-link { color: inherit; text-decoration: none; display: block; }
.tile-link:hover .tile { border-color: var(--soft); }
.wide { overflow-x: auto; }
table.runs td { white-space: nowrap; }
table.runs td.reason { white-space: normal; min-width: 12em; font-size: 13px; }
.charts { display: grid; grid-template-columns: repeat(auto-fill, minmax(420px, 1fr)); gap: 12px; margin-top: 16px; }
figure.chart { margin: 0; background: #fff; border: 1px solid var(--line); border-radius: 6px; padding: 10px; }
figure.chart svg { width: 100%; height: auto; display: block; }
figure.chart rect { fill: var(--accent); }
figure.chart text { font-size: 10px; fill: var(--soft); }
figure.chart .axis { stroke: var(--line); }
figcaption { color: var(--soft); font-size: 12px; margin-top: 4px; }
form.search { display: flex; gap: 8px; margin: 0 0 12px; flex-wrap: wrap; align-items: center; }
input, select, button { font: inherit; padding: 5px 8px; border: 1px solid var(--line); border-radius: 4px; background: #fff; }
button { background: var(--accent); color: #fff; border-color: var(--accent); cursor: pointer; }
button.danger { background: var(--bad); border-color: var(--bad); }
.actions { display: flex; gap: 12px; flex-wrap: wrap; margin: 8px 0 16px; }
.actions form { display: flex; gap: 6px; background: #fff; border: 1px solid var(--line); padding: 8px; border-radius: 6px; }
dl { display: grid; grid-template-columns: max-content 1fr; gap: 4px 16px; background: #fff; border: 1px solid var(--line); padding: 12px; margin: 0; }
dt { color: var(--soft); }
dd { margin: 0; word-break: break-all; }
.pager { margin: 10px 0; display: flex; gap: 12px; }
.note { color: var(--soft); }
.error { color: var(--bad); font-weight: bold; }
.banner { background: var(--warn); border: 1px solid #e6c178; padding: 8px 12px; border-radius: 6px; margin-bottom: 12px; }
.tabs { display: flex; gap: 6px; margin-bottom: 12px; flex-wrap: wrap; }
.tabs a { padding: 4px 10px; border: 1px solid var(--line); border-radius: 14px; background: #fff; text-decoration: none; color: var(--ink); }
.tabs a.on { background: var(--accent); color: #fff; border-color: var(--accent); }
body.signin main { max-width: 360px; margin-top: 80px; }
.card { display: flex; flex-direction: column; gap: 12px; background: #fff; border: 1px solid var(--line); border-radius: 6px; padding: 20px; }
.card .error { margin: 0; }
.card label { display: flex; flex-direction: column; gap: 4px; color: var(--soft); }
)css";

// Changes that cannot be taken back ask first; search boxes go as the operator presses Enter.
const char* const kScript = R"js(
document.addEventListener('submit', function (event) {
  var question = event.target.getAttribute('data-confirm');
  if (question && !window.confirm(question)) event.preventDefault();
});
)js";

}  // namespace gameserver::html
