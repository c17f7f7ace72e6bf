#pragma once
// Small pieces the console's page files share: reading query values and writing links.
#include <httplib.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "servers/gameserver/Boards.h"
#include "servers/gameserver/console/Html.h"

namespace gameserver::pages {

// The query's integer, or nothing when it is absent or not a whole number.
inline std::optional<std::int64_t> IntParam(const httplib::Request& req, const char* key) {
  const std::string text = req.get_param_value(key);
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The query's text, cut to `max` bytes (search boxes).
inline std::string TextParam(const httplib::Request& req, const char* key, std::size_t max = 64) {
  std::string text = req.get_param_value(key);
  if (text.size() > max) text.resize(max);
  return text;
}

inline std::string PlayerLink(const std::string& publicId, const std::string& name) {
  return "<a href=\"/console/player?id=" + html::Url(publicId) + "\">" +
         html::Esc(name.empty() ? "(no name)" : name) + "</a>";
}

inline const char* BoardName(Board board) {
  switch (board) {
    case Board::DailySurvival: return "Daily survival";
    case Board::WeeklyDuel: return "Weekly duel";
    case Board::OverallSurvival: return "Overall survival";
    case Board::OverallDuel: return "Overall duel";
  }
  return "?";
}

inline bool Periodic(Board board) { return board == Board::DailySurvival || board == Board::WeeklyDuel; }

// A "next page" link, or a note that this is the last.
// `id` names the link for a page with more than one list.
inline std::string Pager(bool more, const std::string& nextHref, const std::string& firstHref,
                         const char* id = "next-page") {
  std::string out = "<div class=\"pager\"><a href=\"" + html::Esc(firstHref) + "\">First page</a>";
  out += more ? "<a href=\"" + html::Esc(nextHref) + "\" id=\"" + id + "\">Next page</a>" : "<span class=\"note\">last page</span>";
  return out + "</div>";
}

}  // namespace gameserver::pages
