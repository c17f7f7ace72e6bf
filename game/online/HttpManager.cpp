/*
 * Sends the game's requests to its server in two ways. Requests through PlayerRequest and
 * MakeHTTPGET end in Fetch, which drops a failure after a log line, so their callers hear back
 * only on success. Requests through Exchange end in Exchanging, which hands failures over too,
 * with the status and the server's reason. Reward acknowledgements take a path of their own, a
 * loop that repeats until the server answers without an error. Callers find the client through
 * instance, so Awake must have run first.
 */
#include "game/online/HttpManager.h"

#include <algorithm>

#include "game/data/RewardLedger.h"
#include "game/core/WatchMode.h"
#include "game/data/SetupManager.h"
#include "platform/engine/Log.h"
#include "platform/signin/GameServer.h"
#include "platform/signin/SignInService.h"
#include "platform/web/UrlEncoding.h"
#include "platform/web/WebRequest.h"

namespace {

using signin::SignInService;

// With an empty token no header is added at all, so the request goes out anonymous instead of
// carrying a bare Bearer.
web::WebRequest::Headers Authorization() {
  const std::string token = SignInService::Token();
  if (token.empty()) return {};
  return {"Authorization: Bearer " + token};
}

// What the log names a request by: its path, without the query's values.
std::string PathOnly(const std::string& pathAndQuery) { return pathAndQuery.substr(0, pathAndQuery.find('?')); }

// A watched run is someone else's: nothing of it, and nothing while it plays, reaches the server.
bool RefusedWhileWatching(const std::string& what) {
  if (!WatchMode::Active()) return false;
  engine::Debug::Log("HttpManager: a recorded run is being watched; " + what + " not sent");
  return true;
}

}  // namespace

void HttpManager::Awake() {
  instance = this;
  // The hook holds no pointer to this object but looks up instance when a reward is paid, so it
  // reaches the client registered last and does nothing once that one is gone.
  SetupManager::onLeaderboardRewardPaid = [](const std::string& rewardId) {
    if (HttpManager* http = instance.get()) http->AcknowledgeReward(rewardId);
  };
}

void HttpManager::OnDestroy() {
  // A client destroyed after a newer one has registered must leave the newer one's instance and
  // reward hook alone; they are cleared when they are this client's own or when instance is
  // already empty.
  if (instance.get() == this || !instance) {
    instance = nullptr;
    SetupManager::onLeaderboardRewardPaid = nullptr;
  }
}

// Copies the pattern character by character and swaps in a value where braces enclose just digits
// that index the list: "/replay.php?run={0}" with the value a&b gives "/replay.php?run=a%26b". The
// encoding keeps an ampersand inside a value from starting a new query parameter. Braces with
// other content, or with a number past the last value, stay as they are.
std::string HttpManager::Format(const std::string& pattern, std::initializer_list<std::string> values) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const size_t close = pattern[i] == '{' ? pattern.find('}', i) : std::string::npos;
    if (close != std::string::npos) {
      const std::string digits = pattern.substr(i + 1, close - i - 1);
      if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos) {
        const size_t n = std::stoul(digits);
        if (n < values.size()) {
          out += web::PercentEncode(*(values.begin() + n));
          i = close;
          continue;
        }
      }
    }
    out += pattern[i];
  }
  return out;
}

void HttpManager::MakeHTTPGET(const std::string& pathAndQuery, Callback callback) {
  const std::optional<std::string> base = signin::GameServer::BaseUrl();
  const std::string what = "GET " + PathOnly(pathAndQuery);
  if (RefusedWhileWatching(what)) return;
  if (!base) {
    engine::Debug::LogWarning("HttpManager: no game server is configured; " + what + " not sent");
    return;
  }
  StartCoroutine(Fetch(*base + pathAndQuery, what, std::move(callback)));
}

void HttpManager::PlayerRequest(const char* pattern, std::initializer_list<std::string> values, Callback callback) {
  if (!SetupManager::socialId) {
    engine::Debug::LogWarning(std::string("HttpManager: nobody is signed in; ") + PathOnly(pattern) + " not sent");
    return;
  }
  MakeHTTPGET(Format(pattern, values), std::move(callback));
}

// The arguments are taken by value because the coroutine goes on after its caller has returned,
// when references to the caller's strings could dangle.
engine::Coroutine HttpManager::Fetch(std::string url, std::string what, Callback callback) {
  web::WebRequest request = web::WebRequest::Get(std::move(url), Authorization());
  co_await request;
  if (!request.error().empty()) {
    engine::Debug::LogWarning("HttpManager: " + what + " failed: " + request.error());
    co_return;
  }
  if (callback) callback(request.text());
}

void HttpManager::GetStartupData(Callback callback) {
  // The values are built before PlayerRequest can refuse the call, so value_or keeps an absent id
  // from being dereferenced; the empty string does not get into a request.
  PlayerRequest("/getPlayerData.php?playerId={0}&versionId=1", {SetupManager::socialId.value_or("")},
                std::move(callback));
}

void HttpManager::GetLeaderboardsData(bool isNormal, bool isOverall, Callback callback) {
  const char* pattern = isOverall ? (isNormal ? "/getOverallNormalLeaderboardData.php?playerId={0}"
                                              : "/getOverallDuelLeaderboardData.php?playerId={0}")
                                  : (isNormal ? "/getDailyLeaderboardData.php?playerId={0}"
                                              : "/getWeeklyLeaderboardData.php?playerId={0}");
  PlayerRequest(pattern, {SetupManager::socialId.value_or("")}, std::move(callback));
}

void HttpManager::SendNewScore(int score) { SendNewScore(score, SetupManager::mastery, SetupManager::GetItemsJsonString()); }

void HttpManager::SendNewScore(int score, int multiplier, const std::string& itemsList) {
  PlayerRequest("/dailyScorePost.php?playerId={0}&score={1}&multiplier={2}&itemsList={3}",
                {SetupManager::socialId.value_or(""), std::to_string(score), std::to_string(multiplier), itemsList},
                nullptr);
}

void HttpManager::Exchange(std::string pathAndQuery, std::optional<std::string> postBody, StatusCallback done) {
  const std::string what = (postBody ? "POST " : "GET ") + PathOnly(pathAndQuery);
  if (RefusedWhileWatching(what)) return;
  const std::optional<std::string> base = signin::GameServer::BaseUrl();
  if (!base) {
    engine::Debug::LogWarning("HttpManager: no game server is configured; " + what + " not sent");
    if (done) done(0, {});
    return;
  }
  web::WebRequest::Headers headers = Authorization();
  if (postBody) headers.push_back(std::string("Content-Type: ") + kReplayContentType);
  web::WebRequest request = postBody ? web::WebRequest::Post(*base + pathAndQuery, std::move(*postBody), headers)
                                     : web::WebRequest::Get(*base + pathAndQuery, headers);
  StartCoroutine(Exchanging(std::move(request), what, std::move(done)));
}

engine::Coroutine HttpManager::Exchanging(web::WebRequest request, std::string what, StatusCallback done) {
  co_await request;
  if (!request.error().empty())
    engine::Debug::LogWarning("HttpManager: " + what + " failed: " + request.error());
  if (!done) co_return;
  // On an error the body passed on is refusal() in place of text(), so one callback serves both
  // outcomes and tells them apart by the status.
  if (request.error().empty()) done(request.status(), request.text());
  else done(request.status(), request.refusal());
}

void HttpManager::PostRun(int score, int multiplier, const std::string& itemsList, std::string compressedReplay,
                          StatusCallback done) {
  // This check has to come before Format below, which dereferences socialId. The caller gets
  // status 0, the same as when no answer came.
  if (!SetupManager::socialId) {
    engine::Debug::LogWarning("HttpManager: nobody is signed in; /dailyScorePost.php not sent");
    if (done) done(0, {});
    return;
  }
  Exchange(Format("/dailyScorePost.php?playerId={0}&score={1}&multiplier={2}&itemsList={3}",
                  {*SetupManager::socialId, std::to_string(score), std::to_string(multiplier), itemsList}),
           std::move(compressedReplay), std::move(done));
}

void HttpManager::GetRunStatus(const std::string& run, StatusCallback done) {
  Exchange(Format("/runStatus.php?playerId={0}&run={1}", {SetupManager::socialId.value_or(""), run}), std::nullopt,
           std::move(done));
}

void HttpManager::GetReplay(const std::string& run, StatusCallback done) {
  Exchange(Format("/replay.php?run={0}", {run}), std::nullopt, std::move(done));
}

void HttpManager::GetBestRun(StatusCallback done) {
  Exchange("/bestRun.php?board=daily", std::nullopt, std::move(done));
}

void HttpManager::SendDuelWin() {
  PlayerRequest("/duelWin.php?playerId={0}&multiplier={1}&itemsList={2}",
                {SetupManager::socialId.value_or(""), std::to_string(SetupManager::mastery),
                 SetupManager::GetItemsJsonString()},
                nullptr);
}

void HttpManager::Authenticate() {
  PlayerRequest("/authentication.php?user={0}&username={1}",
                {SetupManager::socialId.value_or(""), SignInService::UserName()}, nullptr);
}

void HttpManager::AcknowledgeReward(const std::string& rewardId) {
  // The insert doubles as the test: for an id already in the set, second is false and the call
  // ends, so one id has one retry loop at a time.
  if (rewardId.empty() || !acknowledging_.insert(rewardId).second) return;
  StartCoroutine(Acknowledge(rewardId));
}

engine::Coroutine HttpManager::Acknowledge(std::string rewardId) {
  // The waits run 2, 4, 8 and so on to 256 seconds, then stay at 300, because the doubled 512 is
  // cut to the cap.
  for (float wait = kFirstRetrySeconds;; wait = std::min(wait * 2, kLastRetrySeconds)) {
    // The address and the token are read anew on each round, so a server configured or a sign-in
    // made during the wait is used by the next try.
    if (const std::optional<std::string> base = signin::GameServer::BaseUrl()) {
      web::WebRequest request =
          web::WebRequest::Post(*base + "/ackReward", web::FormBody({{"id", rewardId}}), Authorization());
      co_await request;
      // Acknowledged now or before (a replay finds nothing and says so): the server has it.
      if (request.error().empty()) break;
      engine::Debug::LogWarning("HttpManager: POST /ackReward failed: " + request.error() + "; tried again in " +
                                std::to_string(static_cast<int>(wait)) + " s");
    } else {
      engine::Debug::LogWarning("HttpManager: no game server is configured; POST /ackReward waits");
    }
    co_await engine::WaitForSecondsRealtime(wait);
  }
  RewardLedger::MarkAcknowledged(rewardId);
  acknowledging_.erase(rewardId);
}
