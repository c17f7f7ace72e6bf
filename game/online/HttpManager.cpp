#include "game/online/HttpManager.h"

#include "platform/engine/Log.h"

void HttpManager::Awake() { instance = this; }

void HttpManager::MakeHTTPGET(const std::string& pathAndQuery, Callback) {
  engine::Debug::LogWarning("HttpManager: no game server is configured; " + pathAndQuery + " not sent");
}

void HttpManager::GetStartupData(Callback callback) { MakeHTTPGET("/getPlayerData.php", std::move(callback)); }

void HttpManager::GetLeaderboardsData(bool isNormal, bool isOverall, Callback callback) {
  const char* path = isOverall ? (isNormal ? "/getOverallNormalLeaderboardData.php" : "/getOverallDuelLeaderboardData.php")
                               : (isNormal ? "/getDailyLeaderboardData.php" : "/getWeeklyLeaderboardData.php");
  MakeHTTPGET(path, std::move(callback));
}

void HttpManager::SendNewScore(int) { MakeHTTPGET("/dailyScorePost.php", nullptr); }
void HttpManager::SendDuelWin() { MakeHTTPGET("/duelWin.php", nullptr); }
void HttpManager::Authenticate() { MakeHTTPGET("/authentication.php", nullptr); }
