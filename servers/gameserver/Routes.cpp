/*
 * Serves the game's HTTP API: InstallRoutes binds paths to the methods of one shared Handlers
 * object, and Wrap surrounds each call with timing, error answers and a metrics count. A handler
 * that stores something for a player first resolves the bearer token to an account, checks its
 * parameters and, where a limit applies, takes a use from the limiter; the store is written last,
 * so a refused request leaves no data behind. Helpers end a request from any depth by throwing a
 * Refusal, which Wrap turns into a JSON error. The clock is read into one `now` where several
 * periods or times must agree.
 */
#include "servers/gameserver/Routes.h"

#include <algorithm>
#include <chrono>
#include <charconv>
#include <mutex>

#include "platform/json/Document.h"
#include "servers/common/Log.h"
#include "servers/common/HookSignature.h"
#include "servers/common/RoomAuth.h"
#include "servers/common/RoomHook.h"
#include "servers/common/RunUpload.h"
#include "servers/gameserver/Credentials.h"
#include "servers/gameserver/DuelHook.h"
#include "servers/gameserver/Validation.h"

namespace gameserver {
namespace {

// These values index kPaths and are what Wrap passes to the metrics, whose names come from
// RouteNames in the same order. A new route needs its entry at the same position in both lists,
// before kRouteCount, which sizes the table.
enum RouteId {
  kPlayerData,
  kDailyBoard,
  kWeeklyBoard,
  kOverallNormalBoard,
  kOverallDuelBoard,
  kScorePost,
  kDuelPost,
  kAuthentication,
  kSignIn,
  kRoomAuth,
  kRoomTicket,
  kRoomHook,
  kAckReward,
  kEvents,
  kHealth,
  kReady,
  kMetrics,
  kRunPost,
  kRunStatus,
  kReplay,
  kBestRun,
  kRouteCount
};

// Read both as the path to bind and as the name in logs and metrics. The "+replay" entry (index
// 17, kRunPost) is only a name: that handler is bound to kPaths[kScorePost] as a POST. The array's
// size is fixed by kRouteCount, so a forgotten entry still compiles and leaves a null pointer at
// the end, from which RouteNames would build a string.
const char* kPaths[kRouteCount] = {
    "/getPlayerData.php",     "/getDailyLeaderboardData.php", "/getWeeklyLeaderboardData.php",
    "/getOverallNormalLeaderboardData.php", "/getOverallDuelLeaderboardData.php", "/dailyScorePost.php",
    "/duelWin.php",           "/authentication.php",          "/signin",
    room_auth::kPath,         room_auth::kTicketPath,         room_hook::kPath,
    "/ackReward",             "/events",                      "/health",
    "/ready",                 "/metrics",                     "/dailyScorePost.php+replay",
    "/runStatus.php",         "/replay.php",                  "/bestRun.php"};

// Odd, so the player sits in the middle: away from both ends of a board the store returns 49 rows
// above, the player's own and 49 below. A player who is not on the board gets its top 99.
constexpr int kWindowSize = 99;
constexpr const char* kUpdateToRank = "update the game to rank this run";
// The refusal text in Events spells this number out, so the two change together.
constexpr std::size_t kMaxEventsPerBatch = 100;

// A failure answered to the client: status and a short reason.
struct Refusal {
  int status;
  // Sent as `error`. Where a `message` goes along, this is a short code such as "replay" or
  // "version"; elsewhere it is a sentence.
  std::string reason;
  std::string message = {};  // for the player, when the game shows one
};

const Refusal kInvalidToken{401, "the token is not valid: sign in again"};

void Answer(httplib::Response& res, int status, const json::Value& body) {
  res.status = status;
  res.set_content(json::Write(body), "application/json");
}

void Refuse(httplib::Response& res, const Refusal& refusal) {
  json::Value body = json::Value::MakeObject();
  body.Set("error", refusal.reason);
  if (!refusal.message.empty()) body.Set("message", refusal.message);
  Answer(res, refusal.status, body);
}

// Gives the shortest text that reads back as exactly the same double, whatever the locale, so a
// rating survives the trip unrounded: 0.1 becomes "0.1". The longest such text has 24 characters,
// so the buffer cannot run out and `ec` needs no check.
std::string DecimalText(double value) {
  char buf[64];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, ptr);
}

// Whether the store takes writes, probed at most once a second and by one request at a time: a
// load balancer asks often, and a flood of asking must neither queue behind the writers nor hold
// workers while a probe waits for an unreachable database.
class StoreReadiness {
 public:
  explicit StoreReadiness(Store& store) : store_(store) {}

  // Only the caller that finds a probe due runs it; others get the last verdict at once, even
  // while a probe is under way. Until the first probe has ended that verdict is the initial empty
  // problem_, which reads as ready.
  bool Ready() {
    std::unique_lock lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    if (probing_ || now < nextProbe_) return problem_.empty();
    probing_ = true;
    // probing_ is set before the mutex is released, so no second caller starts a probe, and the
    // mutex is not held during the database call. Holding it would make the other callers wait for
    // the database.
    lock.unlock();
    std::string problem;
    try {
      store_.ProbeWrite();
    } catch (const std::exception& e) {
      problem = e.what();
      // An empty text means ready, so a failure without a message still needs some words.
      if (problem.empty()) problem = "unknown failure";
    }
    lock.lock();
    // Logs only when the verdict or its reason changes, not once per probe. A store that is ready
    // from the start logs nothing.
    if (problem != problem_) {
      if (problem.empty()) servers::LogInfo("ready again: the database takes writes");
      else servers::LogWarning("not ready: the database does not take writes: " + problem);
    }
    problem_ = std::move(problem);
    // Counted from the start of the probe, not its end: one begun at 10.0 s that takes 3 s allows
    // the next from 11.0 s, so the first caller after it ends probes again at once.
    nextProbe_ = now + std::chrono::seconds(1);
    probing_ = false;
    return problem_.empty();
  }

 private:
  Store& store_;
  std::mutex mutex_;
  std::string problem_;  // empty: ready
  std::chrono::steady_clock::time_point nextProbe_{};
  bool probing_ = false;
};

class Handlers {
 public:
  explicit Handlers(RouteContext c) : c_(c), duelHook_(c.config, c.store, c.clock), readiness_(c.store) {}

  // Every handler runs through here: refusals and storage failures become clear answers and
  // metrics count every outcome.
  template <class F>
  httplib::Server::Handler Wrap(RouteId route, F handler) {
    // `this` is a bare pointer here. It stays valid because the `handler` copied beside it, as
    // InstallRoutes builds it, holds a shared_ptr to the same Handlers.
    return [this, route, handler](const httplib::Request& req, httplib::Response& res) {
      auto start = std::chrono::steady_clock::now();
      try {
        handler(req, res);
      } catch (const Refusal& refusal) {
        // Refusal does not derive from std::exception, so it needs this catch of its own; without
        // it a refusal would leave Wrap uncounted and without its JSON answer.
        Refuse(res, refusal);
      } catch (const std::exception& e) {
        // The exception's text goes to the log only, since it may carry database details; the
        // client gets a fixed sentence.
        servers::LogError(std::string(kPaths[route]) + " failed: " + e.what());
        Refuse(res, {500, "the server could not complete the request"});
      }
      std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      // Runs after the catches, so the status of a refusal or a 500 is already set and gets
      // counted too.
      c_.metrics.Count(route, res.status, took.count());
    };
  }

  void PlayerData(const httplib::Request& req, httplib::Response& res) {
    if (req.get_param_value("versionId") != "1") throw Refusal{400, "versionId must be 1"};
    std::string playerId = Param(req, "playerId");
    // One store call finds the token's player together with their data, in place of Authorize
    // followed by a second read. The owner check therefore comes after the read, but before
    // anything is put in the answer.
    auto found = c_.store.SnapshotByToken(TokenHash(req), PeriodAt(Board::DailySurvival, c_.clock.NowMs()));
    if (!found) throw kInvalidToken;
    RequireOwner(found->first, playerId);
    const PlayerSnapshot& s = found->second;
    json::Value body = json::Value::MakeObject();
    body.Set("dailyHighScore", s.dailyHighScore);
    body.Set("dailyReward", s.dailyReward);
    body.Set("weeklyReward", s.weeklyReward);
    // These ids are what the client sends back to AckReward to clear the reward shown.
    body.Set("dailyRewardId", s.dailyRewardId);
    body.Set("weeklyRewardId", s.weeklyRewardId);
    body.Set("rating", DisplayedRating(s.mu, s.sigma));
    body.Set("duelIp", c_.config.duelIp);
    Answer(res, 200, body);
  }

  void Leaderboard(Board board, const httplib::Request& req, httplib::Response& res) {
    Account account = Authorize(req, Param(req, "playerId"));
    std::int64_t now = c_.clock.NowMs();
    // The last argument is the current duel week whatever the board, because it decides
    // playedDuelThisWeek for each row. Both periods come from the same `now`, so they cannot
    // straddle a change of period.
    auto entries = c_.store.Window(board, PeriodAt(board, now), account.key, kWindowSize,
                                   PeriodAt(Board::WeeklyDuel, now));
    json::Value body = json::Value::MakeArray();
    for (const BoardEntry& e : entries) {
      json::Value& item = body.Push(json::Value::MakeObject());
      item.Set("playerId", e.playerId);
      item.Set("playerName", e.playerName);
      // Rating, score and multiplier go out as text while ranking and totalCount are numbers.
      // Clients read these types, so keep them. `dailyHighScore` carries the score of whichever
      // board was asked for.
      item.Set("rating", std::to_string(e.rating));
      item.Set("dailyHighScore", std::to_string(e.score));
      item.Set("itemsList", e.itemsList);
      item.Set("multiplier", std::to_string(e.multiplier));
      item.Set("ranking", e.ranking);
      item.Set("totalCount", e.totalCount);
      item.Set("playedDuelThisWeek", e.playedDuelThisWeek ? 1 : 0);
      if (!e.run.empty()) item.Set("run", e.run);
    }
    Answer(res, 200, body);
  }

  void ScorePost(const httplib::Request& req, httplib::Response& res) {
    // Authorised before the check for plain posts, so a bad token is answered 401 even where plain
    // posts are turned off.
    Account account = Authorize(req, Param(req, "playerId"));
    // A score alone proves nothing: only a run played back here ranks.
    if (!c_.config.plainScorePosts) throw Refusal{409, "replay", kUpdateToRank};
    std::int64_t score = Integer(req, "score", c_.config.scoreCap);
    std::int64_t multiplier = Integer(req, "multiplier", c_.config.multiplierCap);
    std::string items = ItemsList(req);
    std::int64_t now = c_.clock.NowMs();
    // Taken after the parameters are checked, so a malformed post costs the player none of their
    // allowance.
    Throttle(account, now);
    // Returns nothing to act on: a post the store drops because the player was banned meanwhile is
    // answered "ok" as well.
    c_.store.PostScore(account.key, score, multiplier, items, PeriodAt(Board::DailySurvival, now), now);
    Ok(res);
  }

  // A survival game over with its replay: kept and queued for a verifier; the score is pending
  // and on no board until the run has been played back to it.
  void ReplayPost(const httplib::Request& req, httplib::Response& res) {
    Account account = Authorize(req, Param(req, "playerId"));
    gameserver::RunPost run;
    run.key = account.key;
    run.score = Integer(req, "score", c_.config.scoreCap);
    run.multiplier = Integer(req, "multiplier", c_.config.multiplierCap);
    run.itemsList = ItemsList(req);
    if (req.get_header_value("Content-Type") != servers::kReplayContentType)
      throw Refusal{400, std::string("the body must be the run's compressed replay, as ") + servers::kReplayContentType};
    const std::int64_t now = c_.clock.NowMs();
    // Comes before ReplayDocument because inflating and parsing up to 4 MB is the costly step; a
    // player over the limit is turned away before it.
    Throttle(account, now);
    const json::Value replay = ReplayDocument(req.body);
    run.contentVersion = replay["contentVersion"].AsString();
    const auto& accepted = c_.config.acceptedContentVersions;
    // The version must match an entry exactly; an empty list accepts no run.
    if (std::find(accepted.begin(), accepted.end(), run.contentVersion) == accepted.end())
      throw Refusal{409, "version", kUpdateToRank};
    run.summary = json::Write(replay["summary"]);
    // Kept compressed, byte for byte as it arrived, and Replay later serves these same bytes.
    run.replay = req.body;
    // The store recognises a repeated post by player and digest. It is taken over the compressed
    // bytes, so the same run compressed differently counts as a new one.
    run.digest = HashSecret(req.body);
    run.id = NewRunId();
    run.dailyPeriod = PeriodAt(Board::DailySurvival, now);
    run.nowMs = now;
    // A post sent again (its answer lost on the way) names the run it made the first time.
    const auto kept = c_.store.PostRun(run, c_.config.pendingRunsPerPlayer);
    // The store looks for a repeat before it counts pending runs, so sending a kept run again
    // succeeds even for a player who is at the limit.
    if (!kept) throw Refusal{429, "too many of this player's runs wait for verification: post again shortly"};
    json::Value body = json::Value::MakeObject();
    // The id comes from the stored run, not from `run.id`: for a repeated post the id made above
    // was never used.
    body.Set("run", kept->id);
    body.Set("status", RunStateName(kept->state));
    Answer(res, 200, body);
  }

  // The player's own run: pending, verified (with its place on today's board while it stands
  // there) or rejected with the reason.
  void RunStatus(const httplib::Request& req, httplib::Response& res) {
    Account account = Authorize(req, Param(req, "playerId"));
    const std::string id = Param(req, "run");
    auto run = c_.store.FindRun(id);
    // Another player's run gets the same answer as an unknown id, so the answer does not reveal
    // that it exists.
    if (!run || run->key != account.key) throw Refusal{404, "no run of this player has this id"};
    const std::int64_t now = c_.clock.NowMs();
    // Whoever asks first puts a fresh verification on the board, ahead of the periodic look.
    if (run->state == RunState::Verified && !run->placed && c_.store.PlaceVerifiedRuns(now) > 0)
      run = c_.store.FindRun(id);
    json::Value body = json::Value::MakeObject();
    body.Set("run", run->id);
    body.Set("status", RunStateName(run->state));
    body.Set("reason", run->reason);
    body.Set("score", run->score);
    if (run->state == RunState::Verified && run->period == PeriodAt(Board::DailySurvival, now)) {
      // A window of size 1 is the player's own row, or the top row when the player is not on the
      // board; hence the check of playerId. The check of the run leaves out the place when another
      // of the player's runs holds their row.
      auto own = c_.store.Window(Board::DailySurvival, run->period, account.key, 1, PeriodAt(Board::WeeklyDuel, now));
      if (!own.empty() && own[0].playerId == account.playerId && own[0].run == run->id)
        body.Set("place", own[0].ranking);
    }
    Answer(res, 200, body);
  }

  // Any signed-in player may watch a kept run.
  void Replay(const httplib::Request& req, httplib::Response& res) {
    // The account is dropped on purpose: a valid token is all that is needed, whoever made the
    // run.
    AuthorizeAny(req);
    auto replay = c_.store.ReplayOf(Param(req, "run"));
    if (!replay) throw Refusal{404, "this run's replay is not kept"};
    res.status = 200;
    res.set_content(*replay, servers::kReplayContentType);
  }

  void BestRun(const httplib::Request& req, httplib::Response& res) {
    AuthorizeAny(req);
    if (req.get_param_value("board") != "daily") throw Refusal{400, "board must be daily"};
    // The store considers only board rows whose run is still kept, so the id returned can be
    // passed to Replay.
    auto best = c_.store.BestRunOf(PeriodAt(Board::DailySurvival, c_.clock.NowMs()));
    if (!best) throw Refusal{404, "no verified run of today is kept yet"};
    json::Value body = json::Value::MakeObject();
    body.Set("run", best->run);
    body.Set("name", best->name);
    body.Set("score", best->score);
    body.Set("itemsList", best->itemsList);
    Answer(res, 200, body);
  }

  // Stores only the player's multiplier and items. Whatever the path suggests, it records no win,
  // score or rating.
  void DuelPost(const httplib::Request& req, httplib::Response& res) {
    Account account = Authorize(req, Param(req, "playerId"));
    std::int64_t multiplier = Integer(req, "multiplier", c_.config.multiplierCap);
    std::string items = ItemsList(req);
    Throttle(account, c_.clock.NowMs());
    c_.store.SetEquipment(account.key, multiplier, items);
    Ok(res);
  }

  void Authentication(const httplib::Request& req, httplib::Response& res) {
    Account account = Authorize(req, Param(req, "user"));
    std::string name = Name(req.get_param_value("username"), "username");
    // An empty name means none was given and leaves the stored one alone. An unchanged name is
    // skipped to save a write transaction at each call.
    if (!name.empty() && name != account.name) c_.store.SetName(account.key, name);
    auto profile = c_.store.FindByPlayerId(account.playerId);
    if (!profile) throw Refusal{401, "unknown player"};
    RatingAnswer(res, name.empty() ? profile->account.name : name, *profile);
  }

  void SignIn(const httplib::Request& req, httplib::Response& res) {
    std::string device = req.get_param_value("device");
    if (device.size() < kMinDeviceSecret || device.size() > kMaxDeviceSecret || !ValidText(device, kMaxDeviceSecret))
      throw Refusal{400, "device must be a secret of 32 to 256 characters"};
    std::string name = Name(req.get_param_value("name"), "name");
    // The token leaves the server only in this answer; the store gets its hash. Signing in again
    // overwrites that hash, so the device's earlier token stops working.
    std::string token = NewToken();
    const std::int64_t now = c_.clock.NowMs();
    // A known device signs in whenever it likes; only new players are limited per address.
    auto account = c_.store.SignIn(HashSecret(device), HashSecret(token), NewPlayerId(), name, now,
                                   [&] { return c_.newDeviceLimiter.Allow(req.remote_addr, now); });
    if (!account) throw Refusal{429, "too many new players from this address: wait a little"};
    // Asked after the sign-in, so a ban that lands meanwhile is seen here or has ended its token.
    if (auto reason = c_.store.BanOf(account->key)) {
      // The sign-in has already replaced the stored token hash, but the new token is not sent, so
      // nobody holds a token that works for this player.
      json::Value body = json::Value::MakeObject();
      body.Set("error", "this player is banned");
      body.Set("banReason", *reason);
      Answer(res, 403, body);
      return;
    }
    json::Value body = json::Value::MakeObject();
    body.Set("playerId", account->playerId);
    body.Set("token", token);
    body.Set("name", account->name);
    Answer(res, 200, body);
  }

  // The room service relays the player's room ticket (X-Room-Ticket), accepted once: the
  // bearer token, which authorises everything else, never travels the room service's UDP.
  void RoomAuth(const httplib::Request& req, httplib::Response& res) {
    // Must come before the comparison: an absent header reads as an empty string, which could
    // match a secret that was left empty.
    if (c_.config.roomAuthSecret.empty()) throw Refusal{503, "room authentication is not configured"};
    if (!SecretsEqual(req.get_header_value(room_auth::kSecretHeader), c_.config.roomAuthSecret))
      throw Refusal{401, "wrong or missing room service secret"};
    std::string user = Param(req, "user");
    std::string name = Name(req.get_param_value("username"), "username");
    std::string ticket = req.get_header_value(room_auth::kTicketHeader);
    if (ticket.empty() || ticket.size() > 256)
      throw Refusal{401, "the room service takes a room ticket (POST /roomTicket), not the bearer token"};
    // Redeeming deletes the ticket, so it is spent even when the owner check below then refuses
    // the request, or when it had already expired.
    auto account = c_.store.RedeemRoomTicket(HashSecret(ticket), c_.clock.NowMs());
    if (!account) throw Refusal{401, "the room ticket is unknown, used before or expired: ask for a new one"};
    RequireOwner(*account, user);
    auto profile = c_.store.FindByPlayerId(user);
    if (!profile) throw Refusal{404, "unknown player"};
    // The stored name wins over the one the room service relays, which is used only when the
    // player has none.
    RatingAnswer(res, profile->account.name.empty() ? name : profile->account.name, *profile);
  }

  // A ticket for the signed-in player to sign in to the room service with, once, shortly.
  void RoomTicket(const httplib::Request& req, httplib::Response& res) {
    Account account = AuthorizeAny(req);
    const std::int64_t now = c_.clock.NowMs();
    // Tickets draw on the same allowance as the player's score and duel posts.
    Throttle(account, now);
    std::string ticket = NewToken();
    // Widened before multiplying so that the milliseconds are worked out in 64 bits: 60 seconds
    // adds 60000. Only the hash is stored, as with tokens.
    c_.store.IssueRoomTicket(account.key, HashSecret(ticket), now + std::int64_t{c_.config.roomTicketSeconds} * 1000);
    json::Value body = json::Value::MakeObject();
    body.Set("ticket", ticket);
    body.Set("expiresIn", std::int64_t{c_.config.roomTicketSeconds});
    Answer(res, 200, body);
  }

  void RoomHook(const httplib::Request& req, httplib::Response& res) {
    // No bearer token is read here: the raw body and its signature header go to DuelHook, which
    // decides the status. A reason becomes the error when the status is not 200, and a note beside
    // a 200.
    DuelHook::Answer answer = duelHook_.Handle(req.body, req.get_header_value(servers::kHookSignatureHeader));
    if (answer.status != 200) throw Refusal{answer.status, answer.reason};
    json::Value body = json::Value::MakeObject();
    body.Set("settled", answer.settled);
    if (!answer.reason.empty()) body.Set("note", answer.reason);
    Answer(res, 200, body);
  }

  // Removes the one pending reward the id names. An acknowledgement sent again (a lost answer,
  // a retry) finds nothing and says so: the game then knows the server has it.
  void AckReward(const httplib::Request& req, httplib::Response& res) {
    Account account = AuthorizeAny(req);
    std::string id = req.get_param_value("id");
    if (!ValidPlayerId(id)) throw Refusal{400, "id must name a pending reward, as player data sends it"};
    // The store matches the id together with the player's key, so an id of somebody else's reward
    // removes nothing.
    bool removed = c_.store.AckReward(account.key, id);
    json::Value body = json::Value::MakeObject();
    body.Set("acknowledged", removed);
    if (!removed) body.Set("note", "no pending reward has this id: it was acknowledged before");
    Answer(res, 200, body);
  }

  // A JSON array of events: each a name alone (counted on every arrival) or
  // {"id", "name", "time"}, kept for the token's player and counted once per id.
  void Events(const httplib::Request& req, httplib::Response& res) {
    Account account = AuthorizeAny(req);
    std::string error;
    json::Value list = json::Parse(req.body, &error);
    if (!list.IsArray()) throw Refusal{400, "the body must be a JSON array of events"};
    if (list.Size() > kMaxEventsPerBatch) throw Refusal{400, "at most 100 events per request"};
    std::vector<std::string> names;
    std::vector<LoggedEvent> logged;
    // The whole batch is checked before anything is stored, so one bad event refuses all of it and
    // the client can send the corrected batch without double counting.
    for (const json::Value& v : list.Items()) {
      if (v.IsObject()) logged.push_back(EventRecord(v));
      else names.push_back(EventName(v));
    }
    const std::int64_t now = c_.clock.NowMs();
    // The day comes from the server's clock, not from an event's own time, so late events count on
    // the day they arrive.
    if (!names.empty()) c_.store.CountEvents(names, now / kDayMs);
    std::int64_t added = logged.empty() ? 0 : c_.store.RecordEvents(account.key, logged, now / kDayMs, now);
    json::Value body = json::Value::MakeObject();
    // Bare names all count, records only when their id is new. With 3 names and 5 records of which
    // 2 were kept before, `added` is 3, so the answer says counted 6 and duplicates 2.
    body.Set("counted", static_cast<std::int64_t>(names.size()) + added);
    body.Set("duplicates", static_cast<std::int64_t>(logged.size()) - added);
    Answer(res, 200, body);
  }

  void Health(const httplib::Request&, httplib::Response& res) {
    json::Value body = json::Value::MakeObject();
    body.Set("status", "ok");
    Answer(res, 200, body);
  }

  // For a load balancer: 503 while the store takes no writes (/health answers while the process runs).
  void Ready(const httplib::Request&, httplib::Response& res) {
    json::Value body = json::Value::MakeObject();
    if (readiness_.Ready()) {
      body.Set("status", "ready");
      Answer(res, 200, body);
      return;
    }
    body.Set("status", "not ready");
    // The database's own error is left out of the answer; StoreReadiness logs it.
    body.Set("error", "the database does not take writes");
    Answer(res, 503, body);
  }

  void MetricsText(const httplib::Request&, httplib::Response& res) {
    res.set_content(c_.metrics.Text(), "text/plain; version=0.0.4");
  }

 private:
  // Also used for run ids, so NewRunId must keep making ids that ValidPlayerId accepts. An absent
  // parameter reads as an empty string, the same as one sent empty.
  static std::string Param(const httplib::Request& req, const char* key) {
    std::string value = req.get_param_value(key);
    if (!ValidPlayerId(value)) throw Refusal{400, std::string(key) + " must be a player id"};
    return value;
  }

  // The replay document of a post's body, read as far as posting needs: what it was made of and
  // how it says it ended. The verifier reads the rest.
  static json::Value ReplayDocument(const std::string& body) {
    auto document = servers::InflateReplay(body);
    if (!document) throw Refusal{400, "the body is no zlib-compressed replay of at most 4 MB"};
    std::string error;
    // The input and the saved state are most of a long run's document, and the verifier's to read.
    json::Value replay = json::ParseSkipping(*document, {"steps", "events", "plain", "protected"}, &error);
    // The order matters: members are looked up only once the value is known to be an object.
    // ReplayPost relies on these checks when it reads contentVersion and summary without testing
    // them again.
    if (!replay.IsObject() || replay["format"].AsString() != "dravo-replay" || !replay["contentVersion"].IsString() ||
        !replay["summary"].IsObject())
      throw Refusal{400, "the body is no replay document: it needs its format, content version and summary"};
    return replay;
  }

  static std::string EventName(const json::Value& v) {
    if (!v.IsString() || !ValidEventName(v.StringView()))
      throw Refusal{400, "event names are 1 to 64 letters, digits, '_', '.', ':' or '-'"};
    return v.AsString();
  }

  // The name goes through EventName, so a record and a bare name obey the same rule. The time is
  // the client's and is checked only for being a whole number that is not negative; 1.5 or -1 is
  // refused.
  static LoggedEvent EventRecord(const json::Value& v) {
    const json::Value& id = v["id"];
    if (!id.IsString() || !ValidEventId(id.StringView()))
      throw Refusal{400, "event ids are 8 to 64 letters, digits, '-' or '_'"};
    const json::Value& time = v["time"];
    if (!time.IsInt() || time.AsInt64() < 0) throw Refusal{400, "an event's time is whole milliseconds since 1970"};
    return LoggedEvent{id.AsString(), EventName(v["name"]), time.AsInt64()};
  }

  // An absent parameter arrives as an empty string, which the handlers treat as no name given. The
  // limit is in bytes, so letters outside ASCII use up more of it.
  static std::string Name(const std::string& value, const char* key) {
    if (!ValidText(value, kMaxNameBytes))
      throw Refusal{400, std::string(key) + " must be UTF-8 text of at most 64 bytes without control characters"};
    return value;
  }

  // A value above the cap is refused, not clamped, so a stored number is the one the client sent.
  static std::int64_t Integer(const httplib::Request& req, const char* key, std::int64_t cap) {
    auto value = ParseInteger(req.get_param_value(key), 0, cap);
    if (!value) throw Refusal{400, std::string(key) + " must be a whole number from 0 to " + std::to_string(cap)};
    return *value;
  }

  static std::string ItemsList(const httplib::Request& req) {
    std::string items = req.get_param_value("itemsList");
    if (!ValidText(items, kMaxItemsList)) throw Refusal{400, "itemsList must be text of at most 512 bytes"};
    return items;
  }

  static std::string TokenHash(const httplib::Request& req) {
    std::string token = BearerToken(req.get_header_value("Authorization"));
    if (token.empty()) throw Refusal{401, "sign in first: the request carries no bearer token"};
    return HashSecret(token);
  }

  static void RequireOwner(const Account& account, const std::string& playerId) {
    if (account.playerId != playerId) throw Refusal{401, "the token belongs to another player"};
  }

  // A ban replaces the stored token hash with one nobody holds, so a banned player's old token
  // fails here like an unknown one, and handlers need no ban check of their own.
  Account AuthorizeAny(const httplib::Request& req) {
    auto account = c_.store.FindByToken(TokenHash(req));
    if (!account) throw kInvalidToken;
    return *account;
  }

  // The token's player, who must be the player the request names.
  Account Authorize(const httplib::Request& req, const std::string& playerId) {
    Account account = AuthorizeAny(req);
    RequireOwner(account, playerId);
    return account;
  }

  // One bucket per player, shared by ScorePost, ReplayPost, DuelPost and RoomTicket. A use is gone
  // once taken, even if the request fails afterwards.
  void Throttle(const Account& account, std::int64_t nowMs) {
    if (!c_.postLimiter.Allow(account.key, nowMs)) throw Refusal{429, "too many posts: wait a little"};
  }

  static void Ok(httplib::Response& res) {
    json::Value body = json::Value::MakeObject();
    body.Set("status", "ok");
    Answer(res, 200, body);
  }

  // Shared by Authentication and RoomAuth, so both give the same fields. Mean and deviation go out
  // as text to keep every digit.
  static void RatingAnswer(httplib::Response& res, const std::string& name, const Profile& profile) {
    json::Value body = json::Value::MakeObject();
    body.Set("name", name);
    body.Set("mu", DecimalText(profile.mu));
    body.Set("sigma", DecimalText(profile.sigma));
    Answer(res, 200, body);
  }

  // A copy of the struct, but its members are references, so this keeps none of the objects alive.
  RouteContext c_;
  DuelHook duelHook_;
  StoreReadiness readiness_;
};

}  // namespace

std::vector<std::string> RouteNames() { return std::vector<std::string>(kPaths, kPaths + kRouteCount); }

// Each bound handler holds a shared_ptr to the one Handlers object, which therefore lives as long
// as the server keeps its routes and needs no owner elsewhere. The readiness verdict and the duel
// hook are thus common to all requests.
void InstallRoutes(httplib::Server& server, RouteContext context) {
  auto h = std::make_shared<Handlers>(context);
  auto bind = [h](RouteId route, void (Handlers::*method)(const httplib::Request&, httplib::Response&)) {
    return h->Wrap(route, [h, method](const httplib::Request& q, httplib::Response& s) { ((*h).*method)(q, s); });
  };
  // Leaderboard takes the board as an extra argument, so it does not fit the method pointer `bind`
  // expects; this fixes the board for each of the four paths.
  auto board = [h](RouteId route, Board b) {
    return h->Wrap(route, [h, b](const httplib::Request& q, httplib::Response& s) { h->Leaderboard(b, q, s); });
  };
  server.Get(kPaths[kPlayerData], bind(kPlayerData, &Handlers::PlayerData));
  server.Get(kPaths[kDailyBoard], board(kDailyBoard, Board::DailySurvival));
  server.Get(kPaths[kWeeklyBoard], board(kWeeklyBoard, Board::WeeklyDuel));
  server.Get(kPaths[kOverallNormalBoard], board(kOverallNormalBoard, Board::OverallSurvival));
  server.Get(kPaths[kOverallDuelBoard], board(kOverallDuelBoard, Board::OverallDuel));
  server.Get(kPaths[kScorePost], bind(kScorePost, &Handlers::ScorePost));
  // The same path as the line above, told apart by the HTTP method: GET is the plain score and
  // POST the run with its replay. Each is counted under its own RouteId.
  server.Post(kPaths[kScorePost], bind(kRunPost, &Handlers::ReplayPost));
  server.Get(kPaths[kRunStatus], bind(kRunStatus, &Handlers::RunStatus));
  server.Get(kPaths[kReplay], bind(kReplay, &Handlers::Replay));
  server.Get(kPaths[kBestRun], bind(kBestRun, &Handlers::BestRun));
  server.Get(kPaths[kDuelPost], bind(kDuelPost, &Handlers::DuelPost));
  server.Get(kPaths[kAuthentication], bind(kAuthentication, &Handlers::Authentication));
  server.Post(kPaths[kSignIn], bind(kSignIn, &Handlers::SignIn));
  server.Get(kPaths[kRoomAuth], bind(kRoomAuth, &Handlers::RoomAuth));
  server.Post(kPaths[kRoomTicket], bind(kRoomTicket, &Handlers::RoomTicket));
  server.Post(kPaths[kRoomHook], bind(kRoomHook, &Handlers::RoomHook));
  server.Post(kPaths[kAckReward], bind(kAckReward, &Handlers::AckReward));
  server.Post(kPaths[kEvents], bind(kEvents, &Handlers::Events));
  server.Get(kPaths[kHealth], bind(kHealth, &Handlers::Health));
  server.Get(kPaths[kReady], bind(kReady, &Handlers::Ready));
  server.Get(kPaths[kMetrics], bind(kMetrics, &Handlers::MetricsText));
}

}  // namespace gameserver
