#pragma once
// The HTTP routes of the game server. Every request that names a player must carry that
// player's token ("Authorization: Bearer <token>"); without it the answer is 401 and nothing
// is stored.
#include <httplib.h>

#include <string>
#include <vector>

#include "servers/gameserver/Clock.h"
#include "servers/gameserver/Config.h"
#include "servers/gameserver/Metrics.h"
#include "servers/gameserver/RateLimiter.h"
#include "servers/gameserver/Store.h"

namespace gameserver {

// What the handlers use; everything must outlive the HTTP server.
struct RouteContext {
  const Config& config;
  Store& store;
  const Clock& clock;
  RateLimiter<std::int64_t>& postLimiter;      // score and duel posts, by player
  RateLimiter<std::string>& newDeviceLimiter;  // sign-ins of new devices, by address
  Metrics& metrics;
};

// The route names metrics are counted under, in route order.
std::vector<std::string> RouteNames();
void InstallRoutes(httplib::Server& server, RouteContext context);

}  // namespace gameserver
