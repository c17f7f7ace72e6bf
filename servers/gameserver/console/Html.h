#pragma once
// The pieces every console page is made of: escaping, links, the frame around a page, small
// inline charts, and the style sheet and script the console serves itself.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gameserver::html {

// Text made safe for an element's content or a quoted attribute.
std::string Esc(std::string_view text);
// A query value, percent-encoded.
std::string Url(std::string_view value);
// "2027-01-03 22:41 UTC" (with seconds when `seconds`); "never" for 0.
std::string Time(std::int64_t ms, bool seconds = false);
std::string Day(std::int64_t day);  // days since 1970 as "2027-01-03"
// A number with thin grouping ("1 234 567"), and a ratio as "12.5 %".
std::string Count(std::int64_t n);
std::string Percent(double ratio);
std::string Fixed(double value, int decimals);

enum class Nav { Overview, Boards, Players, Runs, Duels, Promotions, Events, Audit, None };

// The whole document: head, the navigation with the operator and a sign-out button, `body`.
std::string Page(const std::string& title, Nav active, const std::string& operatorName, const std::string& csrf,
                 const std::string& body);
// The sign-in page, with an error line when `error` is not empty.
std::string SignInPage(const std::string& error);
// A page that only says what went wrong, with a link back.
std::string MessagePage(const std::string& title, const std::string& message, const std::string& back);

// A bar chart of labelled values as inline SVG, labels under every `labelEvery`-th bar.
std::string BarChart(const std::string& caption, const std::vector<std::pair<std::string, double>>& bars,
                     int labelEvery = 1);
// A hidden field with the session's CSRF token, for every form that changes something.
std::string CsrfField(const std::string& csrf);

extern const char* const kStyle;
extern const char* const kScript;

}  // namespace gameserver::html
