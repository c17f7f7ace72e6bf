#pragma once
// The operator's console: a sign-in of its own (operators made with `dravo-gameserver operator
// add`), a session cookie (HttpOnly, SameSite=Strict, Secure under HTTPS), a CSRF token in every
// form that changes something, failed sign-ins limited per address, and plain HTML pages over
// the game server's database. Served under /console on the game server's address (Install) or
// on a listener of its own (Start), as the settings say.
#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "servers/common/HttpServer.h"
#include "servers/gameserver/Clock.h"
#include "servers/gameserver/Config.h"
#include "servers/gameserver/Metrics.h"
#include "servers/gameserver/Store.h"
#include "servers/gameserver/console/ConsolePages.h"
#include "servers/gameserver/console/ConsoleQueries.h"
#include "servers/gameserver/console/Html.h"
#include "servers/gameserver/console/ConsoleStore.h"
#include "servers/gameserver/console/RequestHistory.h"
#include "servers/gameserver/console/SignInLimiter.h"

namespace gameserver {

class Console {
 public:
  // Everything given must outlive the console.
  Console(const Config& config, Store& store, ConsoleStore& consoleStore, const Clock& clock, const Metrics& metrics);
  ~Console();

  bool HasOwnListener() const { return !config_.consoleListen.empty(); }
  // Where the promotions' offers are counted (PromotionServer::OffersByApp); set before serving.
  using OfferCounts = std::function<std::vector<std::pair<int, std::uint64_t>>()>;
  void CountOffersFrom(OfferCounts offers) { offers_ = std::move(offers); }
  // Adds the routes to `server`; `tls` says whether it speaks HTTPS. Starts the sampling.
  void Install(httplib::Server& server, bool tls);
  // Serves on the settings' consoleListen with the rest of `http` (threads, certificate). False
  // and `error` when it cannot listen there.
  bool Start(servers::HttpSettings http, std::string* error);
  int port() const { return http_ ? http_->port() : 0; }
  void Stop();

  static constexpr const char* kCookie = "dravo_console";

 private:
  struct Session {
    std::string idHash, operatorName, csrf;
  };
  using Handler = void (Console::*)(const httplib::Request&, httplib::Response&, const Session&);
  httplib::Server::Handler Page(Handler handler);
  httplib::Server::Handler Change(Handler handler);
  std::optional<Session> SessionOf(const httplib::Request& req);

  void SignInForm(const httplib::Request& req, httplib::Response& res);
  void SignIn(const httplib::Request& req, httplib::Response& res);
  void SignOut(const httplib::Request& req, httplib::Response& res, const Session& s);
  void Overview(const httplib::Request& req, httplib::Response& res, const Session& s);
  void Boards(const httplib::Request& req, httplib::Response& res, const Session& s);
  void Players(const httplib::Request& req, httplib::Response& res, const Session& s);
  void Player(const httplib::Request& req, httplib::Response& res, const Session& s);
  void Runs(const httplib::Request& req, httplib::Response& res, const Session& s);
  void Duels(const httplib::Request& req, httplib::Response& res, const Session& s);
  void Promotions(const httplib::Request& req, httplib::Response& res, const Session& s);
  void Events(const httplib::Request& req, httplib::Response& res, const Session& s);
  void Audit(const httplib::Request& req, httplib::Response& res, const Session& s);
  void Rename(const httplib::Request& req, httplib::Response& res, const Session& s);
  void ResetName(const httplib::Request& req, httplib::Response& res, const Session& s);
  void Ban(const httplib::Request& req, httplib::Response& res, const Session& s);
  void Unban(const httplib::Request& req, httplib::Response& res, const Session& s);

  PageContext Context();
  void Show(httplib::Response& res, const Session& s, const char* title, html::Nav nav, const std::string& body);
  std::string SessionCookie(const std::string& value, int maxAgeSeconds) const;
  void SampleLoop();
  void CountRuns();
  void CountOffers();

  const Config& config_;
  Store& store_;
  ConsoleStore& consoleStore_;
  const Clock& clock_;
  const Metrics& metrics_;
  ConsoleQueries queries_;
  RequestHistory history_;
  SignInLimiter limiter_;
  bool secure_ = false;
  std::unique_ptr<servers::HttpServer> http_;
  std::thread httpThread_, sampler_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::uint64_t runsCounted_ = 0;  // the score posts already added to the hourly counter
  OfferCounts offers_;
  std::map<int, std::uint64_t> offersCounted_;  // by promoted application, as runsCounted_
};

}  // namespace gameserver
