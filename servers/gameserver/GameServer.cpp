/*
 * Runs the game server from start to stop. Start closes ended periods, installs the routes, binds,
 * and then starts three threads: one for HTTP, one for ResetLoop and one for PlaceLoop. ResetLoop
 * closes periods, settles silent duels and clears old data, while PlaceLoop puts verified runs on
 * the boards. Both loops sleep on stopSignal_ under stopMutex_; Stop sets stopping_, wakes them
 * and joins the threads. The jobs they call catch their own exceptions, so a failed one is tried
 * again on a later round.
 */
#include "servers/gameserver/GameServer.h"

#include <algorithm>
#include <chrono>

#include "servers/common/Cors.h"
#include "servers/common/Log.h"
#include "servers/common/RunUpload.h"
#include "servers/gameserver/Routes.h"

namespace gameserver {

// The limiters and duelHook_ are built from the members config_ and store_, not from the
// parameters, which have been moved from by then. Members are initialised in the order the class
// declares them, so config_, store_ and clock_ must stay declared ahead of their users.
GameServer::GameServer(Config config, std::shared_ptr<Store> store, const Clock& clock, servers::HttpSettings http)
    : config_(std::move(config)),
      store_(std::move(store)),
      clock_(clock),
      httpSettings_(std::move(http)),
      postLimiter_(config_.postsPerMinute, config_.postBurst),
      newDeviceLimiter_(config_.newDevicesPerMinutePerAddress, config_.newDevicesBurstPerAddress),
      metrics_(RouteNames()),
      duelHook_(config_, *store_, clock_) {
  // A game over's post carries the run's replay.
  httpSettings_.limits.largeBodyPaths.push_back("/dailyScorePost.php");
  // Only ever raises the limit, so a larger configured one stays.
  httpSettings_.limits.largeBodyBytes = std::max(httpSettings_.limits.largeBodyBytes, servers::kMaxCompressedReplayBytes);
}

GameServer::~GameServer() { Stop(); }

void GameServer::EnableConsole(std::shared_ptr<ConsoleStore> consoleStore) {
  // With the console turned off console_ stays null, which the other methods test before using it.
  if (!config_.console) return;
  consoleStore_ = std::move(consoleStore);
  console_ = std::make_unique<Console>(config_, *store_, *consoleStore_, clock_, metrics_);
}

bool GameServer::Start(std::string* error) {
  // A store that reads but refuses writes would answer every post with a 500.
  try {
    store_->ProbeWrite();
  } catch (const std::exception& e) {
    *error = std::string("the database does not take writes: ") + e.what();
    return false;
  }
  // Done before the server binds, so periods that ended while it was down are dealt with before
  // the first request.
  CloseEndedPeriods();
  http_ = servers::HttpServer::Create(httpSettings_, error);
  if (!http_) return false;
  InstallRoutes(http_->routes(), RouteContext{config_, *store_, clock_, postLimiter_, newDeviceLimiter_, metrics_});
  // http_ is read each time the metrics are written, not now, and may be null again after a failed
  // start; the counts are then zero.
  metrics_.AddSection([this] {
    servers::HttpFront::Counts n = http_ ? http_->refusals() : servers::HttpFront::Counts{};
    return "# HELP dravo_gameserver_http_refused_total Connections and requests the HTTP front refused.\n"
           "# TYPE dravo_gameserver_http_refused_total counter\n"
           "dravo_gameserver_http_refused_total{reason=\"connections\"} " + std::to_string(n.connectionsRefused) + "\n"
           "dravo_gameserver_http_refused_total{reason=\"busy\"} " + std::to_string(n.requestsRefusedBusy) + "\n"
           "dravo_gameserver_http_refused_total{reason=\"timeout\"} " + std::to_string(n.requestsTimedOut) + "\n";
  });
  servers::AllowOrigins(http_->routes(), config_.corsOrigins);
  if (promotions_ && promotions_->SharesGameServerAddress()) {
    promotions_->Install(http_->routes());
    metrics_.AddSection([p = promotions_] { return p->MetricsText(); });
  } else if (!promotions_) {
    // Games look for promotions at this address unless told otherwise: without any they hear
    // "nothing on offer" and wait the long cool-down, instead of a missing page every minute.
    http_->routes().Get("/registerApp.php", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"result":false})", "application/json");
    });
  }
  if (console_ && promotions_) console_->CountOffersFrom([p = promotions_] { return p->OffersByApp(); });
  if (console_ && !console_->HasOwnListener()) console_->Install(http_->routes(), http_->tls());
  // Binding is kept apart from Run so that a failure can still be returned to the caller and the
  // port is known for the log line.
  if (!http_->Bind(error)) {
    http_.reset();
    return false;
  }
  if (console_ && console_->HasOwnListener() && !console_->Start(httpSettings_, error)) {
    http_.reset();
    return false;
  }
  if (promotions_ && !promotions_->SharesGameServerAddress() && !promotions_->Start(httpSettings_, error)) {
    http_.reset();
    return false;
  }
  // The threads start only after the last step that can return false, so a failed Start leaves
  // none of these three running.
  httpThread_ = std::thread([this] { http_->Run(); });
  resetThread_ = std::thread([this] { ResetLoop(); });
  placeThread_ = std::thread([this] { PlaceLoop(); });
  servers::LogInfo("game server listening on " + httpSettings_.host + ":" + std::to_string(http_->port()) +
                   (http_->tls() ? " (https)" : " (http)"));
  return true;
}

void GameServer::Stop() {
  {
    // The flag is set under the mutex the loops wait with, so a loop cannot test it, miss the
    // signal and then sleep through a whole interval. A second call returns here, which lets the
    // destructor call Stop again.
    std::lock_guard lock(stopMutex_);
    if (stopping_) return;
    stopping_ = true;
  }
  stopSignal_.notify_all();
  // Stopped before the join, because httpThread_ ends only when Run returns.
  if (http_) http_->Stop();
  if (httpThread_.joinable()) httpThread_.join();
  if (promotions_) promotions_->Stop();
  if (console_) console_->Stop();
  if (resetThread_.joinable()) resetThread_.join();
  if (placeThread_.joinable()) placeThread_.join();
}

void GameServer::ResetLoop() {
  std::unique_lock lock(stopMutex_);
  while (!stopping_) {
    // With a setting of 0 or less the thread wakes hourly and does nothing, but still ends
    // promptly on Stop.
    auto wait = std::chrono::seconds(config_.resetCheckSeconds > 0 ? config_.resetCheckSeconds : 3600);
    if (stopSignal_.wait_for(lock, wait, [this] { return stopping_; })) break;
    if (config_.resetCheckSeconds <= 0) continue;
    // The lock is given up during the work; otherwise Stop would block on the mutex until the work
    // was done.
    lock.unlock();
    CloseEndedPeriods();
    SettleSilentDuels();
    // nextForgetMs_ starts at 0, so the first round after a start clears old data at once. The
    // next hour is counted from the end of the work.
    if (clock_.NowMs() >= nextForgetMs_) {
      ForgetOldEvents();
      ForgetExpiredRoomTickets();
      ForgetOldReplays();
      nextForgetMs_ = clock_.NowMs() + 3'600'000;  // hourly
    }
    lock.lock();
  }
}

void GameServer::PlaceLoop() {
  std::unique_lock lock(stopMutex_);
  while (!stopping_) {
    if (stopSignal_.wait_for(lock, std::chrono::milliseconds(config_.placeRunsMs), [this] { return stopping_; })) break;
    lock.unlock();
    PlaceVerifiedRuns();
    lock.lock();
  }
}

int GameServer::PlaceVerifiedRuns() {
  // This runs on placeThread_, where an exception that escaped would end the whole process; the
  // other periodic jobs catch theirs for the same reason.
  try {
    return store_->PlaceVerifiedRuns(clock_.NowMs());
  } catch (const std::exception& e) {
    servers::LogError(std::string("placing verified runs failed (retried later): ") + e.what());
    return 0;
  }
}

std::int64_t GameServer::ForgetOldReplays() {
  try {
    const std::int64_t forgotten =
        store_->ForgetReplays(PeriodAt(Board::DailySurvival, clock_.NowMs()), config_.keptRunsPerDay);
    if (forgotten > 0) servers::LogInfo("replays: " + std::to_string(forgotten) + " of closed days forgotten");
    if (config_.runLogDays > 0) {
      const std::int64_t day = PeriodAt(Board::DailySurvival, clock_.NowMs());
      // Periods are day numbers here: on day 500 with runLogDays at 30, the limit passed is 470.
      // These runs are logged but not part of the returned count, which is of replays.
      const std::int64_t runs = store_->ForgetRunsBefore(day - config_.runLogDays);
      if (runs > 0)
        servers::LogInfo("runs: " + std::to_string(runs) + " older than " + std::to_string(config_.runLogDays) +
                         " days forgotten with their verdicts");
    }
    return forgotten;
  } catch (const std::exception& e) {
    servers::LogError(std::string("forgetting old replays failed (retried later): ") + e.what());
    return 0;
  }
}

// Not a plain query: once the wait is over it rejects the runs still pending, so that they cannot
// hold the day open forever. With a wait of 600 seconds, a day with pending runs stays open until
// ten minutes after the next day's start.
bool GameServer::DayMayClose(std::int64_t period, std::int64_t nowMs) {
  const std::int64_t pending = store_->PendingRuns(period);
  if (pending == 0) return true;
  const std::int64_t deadline =
      PeriodStartMs(Board::DailySurvival, period + 1) + std::int64_t{config_.runVerifyWaitSeconds} * 1000;
  if (nowMs < deadline) return false;
  const std::int64_t rejected = store_->RejectPendingRuns(period, "not verified before its day closed", nowMs);
  servers::LogWarning("daily survival period " + std::to_string(period) + ": " + std::to_string(rejected) +
                      " runs were still not verified " + std::to_string(config_.runVerifyWaitSeconds) +
                      " s after the day ended and are rejected");
  return true;
}

std::string GameServer::RewardFor(Board board, std::int64_t ranking, std::int64_t totalCount) const {
  int band = RewardBand(board, TopPercentage(ranking, totalCount));
  // A negative band means no reward and must be caught before it is used as an index.
  if (band < 0) return {};
  return board == Board::WeeklyDuel ? config_.weeklyRewards[band] : config_.dailyRewards[band];
}

std::int64_t GameServer::ForgetOldEvents() {
  if (config_.eventLogDays <= 0) return 0;
  try {
    // Widened to 64 bits first, because 25 days are already 2,160,000,000 ms, more than a 32-bit
    // int holds.
    const std::int64_t before = clock_.NowMs() - std::int64_t{config_.eventLogDays} * 86'400'000;
    const std::int64_t forgotten = store_->ForgetEventsBefore(before);
    if (forgotten > 0)
      servers::LogInfo("usage events: " + std::to_string(forgotten) + " older than " +
                       std::to_string(config_.eventLogDays) + " days forgotten (their daily counts stay)");
    return forgotten;
  } catch (const std::exception& e) {
    servers::LogError(std::string("forgetting old usage events failed (retried later): ") + e.what());
    return 0;
  }
}

void GameServer::ForgetExpiredRoomTickets() {
  try {
    store_->ForgetRoomTicketsBefore(clock_.NowMs());
  } catch (const std::exception& e) {
    servers::LogError(std::string("forgetting expired room tickets failed (retried later): ") + e.what());
  }
}

int GameServer::SettleSilentDuels() {
  try {
    return duelHook_.SettleSilent();
  } catch (const std::exception& e) {
    servers::LogError(std::string("settling duels without a result failed (retried later): ") + e.what());
    return 0;
  }
}

int GameServer::CloseEndedPeriods() {
  int closed = 0;
  for (Board board : {Board::DailySurvival, Board::WeeklyDuel}) {
    // Each board has its own try, so a failure on the daily board does not keep the weekly one
    // from closing.
    try {
      std::int64_t now = clock_.NowMs();
      for (std::int64_t period : store_->UnclosedPeriodsBefore(board, PeriodAt(board, now))) {
        // The day's rewards wait for its runs' verification, and the runs verified meanwhile
        // go on the board first.
        if (board == Board::DailySurvival && !DayMayClose(period, now)) continue;
        auto reward = [&](std::int64_t ranking, std::int64_t total) { return RewardFor(board, ranking, total); };
        // False means that this call did not close the period, so it is neither counted nor logged
        // here.
        if (!store_->ClosePeriod(board, period, reward, now)) continue;
        ++closed;
        metrics_.CountReset();
        servers::LogInfo(std::string(board == Board::WeeklyDuel ? "weekly duel" : "daily survival") +
                         " board closed: period " + std::to_string(period) + ", rewards are pending");
      }
    } catch (const std::exception& e) {
      servers::LogError(std::string("closing ended leaderboard periods failed (retried later): ") + e.what());
    }
  }
  return closed;
}

}  // namespace gameserver
