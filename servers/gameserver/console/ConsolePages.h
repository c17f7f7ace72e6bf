#pragma once
// The console's pages, each the body of one document (html::Page puts the frame around it),
// built from what the request asks and the database holds. Bad query values fall back to the
// page's first view instead of failing it.
#include <httplib.h>

#include <string>

#include "servers/gameserver/Clock.h"
#include "servers/gameserver/Config.h"
#include "servers/gameserver/Store.h"
#include "servers/gameserver/console/ConsoleQueries.h"
#include "servers/gameserver/console/ConsoleStore.h"
#include "servers/gameserver/console/RequestHistory.h"

namespace gameserver {

struct PageContext {
  Store& store;
  ConsoleQueries& queries;
  ConsoleStore& consoleStore;
  const Config& config;
  const Clock& clock;
  const RequestHistory& history;
  const Metrics& metrics;
};

std::string OverviewBody(PageContext& c);
std::string BoardsBody(PageContext& c, const httplib::Request& req);
std::string PlayersBody(PageContext& c, const httplib::Request& req);
// Empty when no player has the id the request names.
std::string PlayerBody(PageContext& c, const httplib::Request& req, const std::string& csrf);
std::string RunsBody(PageContext& c, const httplib::Request& req);
// The table of runs the Runs page and (without the player's column) a player's page show.
std::string RunTable(const std::vector<RunRow>& runs, std::int64_t nowMs, bool withPlayer);
std::string DuelsBody(PageContext& c, const httplib::Request& req);
std::string PromotionsBody(PageContext& c, const httplib::Request& req);
std::string EventsBody(PageContext& c, const httplib::Request& req);
std::string AuditBody(PageContext& c, const httplib::Request& req);

// A reward string ("1;30") in words ("30 jades").
std::string RewardText(const std::string& reward);

}  // namespace gameserver
