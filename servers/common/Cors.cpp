/*
 * Splits a comma-separated origin list and installs two httplib hooks that share one `allowed`
 * check, an exact string match on the Origin header. The pre-routing hook answers preflights; the
 * post-routing hook then adds the origin header to these and to ordinary answers alike.
 */
#include "servers/common/Cors.h"

#include <algorithm>
#include <sstream>

namespace servers {

std::vector<std::string> SplitOrigins(const std::string& text) {
  std::vector<std::string> origins;
  std::stringstream in(text);
  for (std::string origin; std::getline(in, origin, ',');) {
    // For an entry of spaces alone both searches return npos: the first erase empties it, and npos
    // + 1 wraps to 0, a valid position in an empty string.
    origin.erase(0, origin.find_first_not_of(' '));
    origin.erase(origin.find_last_not_of(' ') + 1);
    if (!origin.empty()) origins.push_back(origin);
  }
  return origins;
}

void AllowOrigins(httplib::Server& server, std::vector<std::string> origins) {
  if (origins.empty()) return;
  auto allowed = [origins = std::move(origins)](const httplib::Request& req) {
    const std::string origin = req.get_header_value("Origin");
    return !origin.empty() && std::find(origins.begin(), origins.end(), origin) != origins.end();
  };
  server.set_pre_routing_handler([allowed](const httplib::Request& req, httplib::Response& res) {
    if (req.method != "OPTIONS" || !allowed(req)) return httplib::Server::HandlerResponse::Unhandled;
    res.status = 204;
    res.set_header("Access-Control-Allow-Methods", "GET, POST");
    res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
    res.set_header("Access-Control-Max-Age", "600");
    return httplib::Server::HandlerResponse::Handled;
  });
  server.set_post_routing_handler([allowed](const httplib::Request& req, httplib::Response& res) {
    if (!allowed(req)) return;
    res.set_header("Access-Control-Allow-Origin", req.get_header_value("Origin"));
    // The answer differs by Origin, so a cache must not reuse it for another one.
    res.set_header("Vary", "Origin");
  });
}

}  // namespace servers
