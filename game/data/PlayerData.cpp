// The game server's player data, taken into the game state.
#include "game/data/RewardLedger.h"
#include "game/data/RewardPayment.h"
#include "game/data/SaveKeys.h"
#include "game/data/SetupManager.h"
#include "platform/engine/Log.h"
#include "platform/json/Record.h"
#include "platform/prefs/ProtectedPrefs.h"
#include "platform/prefs/SaveBatch.h"

namespace {

// A pending reward the server sent: kept (and saved) when it reads as one with an id that was
// never paid, else left alone, so a malformed string can never sit in front of the rewards
// behind it and a reward sent again before its acknowledgement arrived is not paid again.
void TakeReward(const std::optional<std::string>& sent, const std::optional<std::string>& sentId,
                std::optional<std::string>& pending, std::optional<std::string>& pendingId, const char* key,
                const char* idKey, const char* which) {
  if (!sent || sent->empty()) return;
  int type = 0;
  int amount = 0;
  if (!RewardPayment::Parse(*sent, type, amount)) {
    engine::Debug::LogWarning(std::string("player data: the ") + which + " reward \"" + sent->substr(0, 64) +
                              "\" is not \"type;amount\"; it is not kept");
    return;
  }
  if (!sentId || !RewardLedger::ValidId(*sentId)) {
    engine::Debug::LogWarning(std::string("player data: the ") + which + " reward has no valid id; it is not kept");
    return;
  }
  if (RewardLedger::WasPaid(*sentId)) return;
  prefs::SaveBatch batch;
  pending = *sent;
  pendingId = *sentId;
  prefs::ProtectedPrefs::SetString(key, *sent);
  prefs::ProtectedPrefs::SetString(idKey, *sentId);
  batch.Commit();
}

// A host name or address, with or without a port: printable, no spaces, of a sane length.
bool PlausibleAddress(const std::string& address) {
  if (address.size() > 255) return false;
  for (const char c : address) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || u == 0x7F) return false;
  }
  return true;
}

}  // namespace

void SetupManager::OnPlayerData(const std::string& text) {
  PlayerData answer;
  std::string error;
  json::Warnings warnings;
  if (!json::ReadRecord(text, answer, &error, &warnings) || !warnings.empty()) {
    engine::Debug::LogWarning("player data not read, nothing changes: " + (error.empty() ? warnings.front() : error));
    return;
  }
  TakeReward(answer.dailyReward, answer.dailyRewardId, dailyRewardString, dailyRewardId, savekeys::kDailyRewardString,
             savekeys::kDailyRewardId, "daily");
  TakeReward(answer.weeklyReward, answer.weeklyRewardId, weeklyRewardString, weeklyRewardId,
             savekeys::kWeeklyRewardString, savekeys::kWeeklyRewardId, "weekly");
  // The server answers, so acknowledgements still waiting (a crash, a failed one) go again.
  if (onLeaderboardRewardPaid)
    for (const std::string& id : RewardLedger::Unacknowledged()) onLeaderboardRewardPaid(id);
  if (answer.duelIp && !answer.duelIp->empty()) {
    if (PlausibleAddress(*answer.duelIp)) duelIp = *answer.duelIp;
    else engine::Debug::LogWarning("player data: the matchmaking address is not an address; it is not kept");
  }
  CheckForRewards();
  // An answer without these leaves them as they were: a zero rating would reach the saved
  // rating at its next save.
  if (answer.dailyHighScore) dailyHighScore = *answer.dailyHighScore;
  if (answer.rating) rating = *answer.rating;
}
