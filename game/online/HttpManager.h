#pragma once
// The game's client of its own game server. Every exchange of the protocol is one GET whose query
// carries the data, each value percent-encoded; answers the game reads are passed to a callback
// as text. Requests are independent: none waits for or cancels another, and their callbacks run
// on the main thread in the order the answers arrive. Each request carries the signed-in
// player's token as "Authorization: Bearer". A failed request (no server configured, no
// network, an error status) only writes one line to the log; its callback does not run.
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/web/WebRequest.h"

class HttpManager : public engine::Component {
 public:
  using Callback = std::function<void(const std::string& body)>;
  // An exchange's outcome: the HTTP status (0 when no answer came: no server, no network) and
  // the body (the server's reason when the status is an error).
  using StatusCallback = std::function<void(long status, const std::string& body)>;
  static constexpr const char* kReplayContentType = "application/x-dravo-replay";

  // The client that registered itself last; callers reach the server through it.
  static inline engine::Ref<HttpManager> instance;

  // Registers itself, and acknowledges the leaderboard rewards the game data pays.
  void Awake() override;
  void OnDestroy() override;

  // The player's data (daily high score, rating, pending rewards, matchmaking address).
  void GetStartupData(Callback callback);
  // One of the four leaderboards: daily survival (normal, not overall), weekly duel, overall
  // survival, overall duel.
  void GetLeaderboardsData(bool isNormal, bool isOverall, Callback callback);
  // Posts a survival score with the mastery and the equipment list.
  void SendNewScore(int score);
  // The same with the mastery and equipment list the run was played with.
  void SendNewScore(int score, int multiplier, const std::string& itemsList);
  // Posts a survival score with the run's replay (a zlib stream of the replay document) and the
  // mastery and equipment list the run was played with. `done` gets every outcome.
  void PostRun(int score, int multiplier, const std::string& itemsList, std::string compressedReplay,
               StatusCallback done);
  // Where a posted run stands: pending, verified with its place, or rejected with why.
  void GetRunStatus(const std::string& run, StatusCallback done);
  // A kept run's replay (compressed); 404 when the server keeps none for it.
  void GetReplay(const std::string& run, StatusCallback done);
  // The best run of today's daily board; 404 when there is none.
  void GetBestRun(StatusCallback done);
  // Posts the end of a duel, whatever its result.
  void SendDuelWin();
  // Registers the signed-in player's name with the server.
  void Authenticate();
  // Tells the server that the leaderboard reward with this id has been paid and saved, so it
  // stops sending it; tried again after a failure, waiting twice as long each time (from
  // kFirstRetrySeconds up to kLastRetrySeconds), until the server has it. An id already on its
  // way is not sent twice.
  void AcknowledgeReward(const std::string& rewardId);
  static constexpr float kFirstRetrySeconds = 2, kLastRetrySeconds = 300;

  // `pattern` with {0}, {1} ... replaced by the percent-encoded `values` in that order.
  static std::string Format(const std::string& pattern, std::initializer_list<std::string> values);

 private:
  void MakeHTTPGET(const std::string& pathAndQuery, Callback callback);
  // The request for a player: refused with a log line while no player is signed in to the game.
  void PlayerRequest(const char* pattern, std::initializer_list<std::string> values, Callback callback);
  engine::Coroutine Fetch(std::string url, std::string what, Callback callback);
  // Any GET or POST whose outcome the caller reads, failures included.
  void Exchange(std::string pathAndQuery, std::optional<std::string> postBody, StatusCallback done);
  engine::Coroutine Exchanging(web::WebRequest request, std::string what, StatusCallback done);
  engine::Coroutine Acknowledge(std::string rewardId);

  std::set<std::string> acknowledging_;  // reward ids whose acknowledgement is on its way
};
