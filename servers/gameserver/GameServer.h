#pragma once
// The game server: the game's requests, sign-in, the room service's custom authentication,
// reward acknowledgements, usage events, health and metrics over HTTP(S), and the closing of
// leaderboard periods. It keeps nothing but caches and rate limits of its own, so several run
// side by side on one database.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "servers/common/HttpServer.h"
#include "servers/gameserver/Clock.h"
#include "servers/gameserver/Config.h"
#include "servers/gameserver/DuelHook.h"
#include "servers/gameserver/Metrics.h"
#include "servers/gameserver/PromotionServer.h"
#include "servers/gameserver/RateLimiter.h"
#include "servers/gameserver/Store.h"
#include "servers/gameserver/console/Console.h"

namespace gameserver {

class GameServer {
 public:
  // `clock` must outlive the server.
  GameServer(Config config, std::shared_ptr<Store> store, const Clock& clock, servers::HttpSettings http);
  ~GameServer();

  // Closes the periods that ended while no server ran, binds and starts serving on threads of
  // its own. False and `error` when the store takes no writes, or the address or the certificate
  // cannot be used.
  bool Start(std::string* error);
  int port() const { return http_ ? http_->port() : 0; }
  // The cross-promotion endpoints, served from Start on this server's address or on their own
  // (see PromotionServer); set before Start. Stop stops them too.
  void SetPromotions(std::shared_ptr<PromotionServer> promotions) { promotions_ = std::move(promotions); }
  // The operator's console, on this server's address or on the settings' consoleListen; set
  // before Start (unless the settings turn it off). Stop stops it too.
  void EnableConsole(std::shared_ptr<ConsoleStore> consoleStore);
  int consolePort() const { return console_ ? (console_->HasOwnListener() ? console_->port() : port()) : 0; }
  // Stops taking requests, lets those in progress finish, and stops the reset checks.
  void Stop();

  // Closes every ended daily and weekly period not closed yet; returns how many this server
  // closed (another server may have closed the rest).
  int CloseEndedPeriods();
  // Forgets the usage events older than the settings keep; returns how many.
  std::int64_t ForgetOldEvents();
  // Drops the room tickets whose time has passed (each hour, with the old events).
  void ForgetExpiredRoomTickets();
  // Settles the duel rooms whose master never published the result within the settlement
  // window, from their sides' own finals; returns how many. Also at each period check.
  int SettleSilentDuels();
  // Puts the runs verifiers have verified on the boards; returns how many (also every placeRunsMs).
  int PlaceVerifiedRuns();
  // Forgets the replays of closed days the settings do not keep (returns how many), and the runs
  // older than runLogDays whose replays are gone.
  std::int64_t ForgetOldReplays();

 private:
  struct Route;
  void AddRoutes();
  std::string RewardFor(Board board, std::int64_t ranking, std::int64_t totalCount) const;
  void ResetLoop();
  void PlaceLoop();
  // False while the day's runs posted before its end may still be verified.
  bool DayMayClose(std::int64_t period, std::int64_t nowMs);

  Config config_;
  std::shared_ptr<Store> store_;
  const Clock& clock_;
  servers::HttpSettings httpSettings_;
  std::unique_ptr<servers::HttpServer> http_;
  RateLimiter<std::int64_t> postLimiter_;        // by player
  RateLimiter<std::string> newDeviceLimiter_;    // by address
  Metrics metrics_;
  DuelHook duelHook_;
  std::shared_ptr<PromotionServer> promotions_;
  std::shared_ptr<ConsoleStore> consoleStore_;
  std::unique_ptr<Console> console_;
  std::thread httpThread_, resetThread_, placeThread_;
  std::mutex stopMutex_;
  std::condition_variable stopSignal_;
  bool stopping_ = false;
  std::int64_t nextForgetMs_ = 0;  // the reset thread's own
};

}  // namespace gameserver
