#pragma once
// The cross-promotion endpoints: "/registerApp.php" answers a device of a taking-part
// application with the promotion it should show (or {"result": false}), "/promotionPicture/N"
// serves the button pictures the promotions file holds, and "/sendAction.php" stores what became
// of a shown promotion. Bad queries get 400 and store nothing. Offers, shows (every reported
// end) and taps are counted per promotion, in the Prometheus text format of MetricsText. The
// routes are served on the game server's own address (Install) or on a listener of their own
// (Start), as the promotions file's "listen" says.
#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "servers/common/HttpServer.h"
#include "servers/gameserver/Clock.h"
#include "servers/gameserver/PromotionConfig.h"
#include "servers/gameserver/PromotionStore.h"

namespace gameserver {

class PromotionServer {
 public:
  // `store` and `clock` must outlive the server; `tls` says how picture links are made when
  // the file gives no "publicUrl".
  PromotionServer(PromotionConfig config, std::shared_ptr<PromotionStore> store, const Clock& clock, bool tls);
  ~PromotionServer();

  // Whether the routes go on the game server's own address.
  bool SharesGameServerAddress() const { return config_.listen.empty(); }
  // Adds the routes to `server` (before it serves).
  void Install(httplib::Server& server);
  // Serves the routes with "/metrics" and "/health" on the file's "listen" address, with the
  // rest of `http` (threads, certificate). False and `error` when it cannot listen there.
  bool Start(servers::HttpSettings http, std::string* error);
  int port() const { return http_ ? http_->port() : 0; }
  void Stop();

  std::string MetricsText() const;
  // Offers answered since start, by the promoted application's id.
  std::vector<std::pair<int, std::uint64_t>> OffersByApp() const;

 private:
  struct Counters {
    std::atomic<std::uint64_t> offers{0}, shows{0}, taps{0};
  };
  void Register(const httplib::Request& req, httplib::Response& res);
  void Picture(const httplib::Request& req, httplib::Response& res);
  void Action(const httplib::Request& req, httplib::Response& res);
  std::string PictureLink(const httplib::Request& req, std::size_t index) const;
  std::size_t IndexOf(const Promotion* promotion) const;

  PromotionConfig config_;
  std::shared_ptr<PromotionStore> store_;
  const Clock& clock_;
  bool tls_;
  std::vector<Counters> counters_;
  std::unique_ptr<servers::HttpServer> http_;
  std::thread thread_;
};

}  // namespace gameserver
