// Pending rewards and their payment.
#include <cctype>
#include <charconv>

#include "game/data/EconomyManager.h"
#include "game/data/RewardLedger.h"
#include "game/data/RewardPayment.h"
#include "game/data/SaveKeys.h"
#include "game/data/SetupManager.h"
#include "platform/engine/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/ProtectedPrefs.h"
#include "platform/prefs/SaveBatch.h"

namespace {

void GainPacks(int kind, int amount) {
  if (SetupManager::Pack* pack = SetupManager::GetPack(kind)) {
    pack->Gain(amount);
    return;
  }
  engine::Debug::LogWarning("reward of pack kind " + std::to_string(kind) + " not paid: the configuration has no such pack");
}

// Accepts one whole decimal int with blanks around it: " +12 " gives 12, while "12x", an empty
// text and a number too large for int give false. `out` may already have been written when the
// answer is false, so use it only on true.
bool ParseInt(std::string_view text, int& out) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  // std::from_chars takes a minus sign but no plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// The amount ends at a second semicolon, if there is one: "3;2;x" reads as type 3, amount 2. A
// type that Pay does not know still parses.
bool RewardPayment::Parse(const std::string& text, int& type, int& amount) {
  const size_t split = text.find(';');
  if (split == std::string::npos) return false;
  const std::string_view rest = std::string_view(text).substr(split + 1);
  return ParseInt(std::string_view(text).substr(0, split), type) && ParseInt(rest.substr(0, rest.find(';')), amount) &&
         amount >= 0;
}

void RewardPayment::Pay(int type, int amount) {
  if (type == 0) {
    EconomyManager& wallet = EconomyManager::GetInstance();
    wallet.GainSoul(amount);
    // Souls are saved by this separate call; the other branches leave saving to the gain itself.
    wallet.SaveSouls();
  } else if (type == 1) {
    EconomyManager::GetInstance().GainJade(amount);
  } else if (type >= 2 && type <= 5) {
    // Type 3 with amount 2 gives two packs of kind 1.
    GainPacks(type - 2, amount);
  } else if (type == 100) {
    // Types 100, 101 and 999 ignore `amount`, which is why the compensation can be shown with
    // amount 0.
    GainPacks(2, 1);
  } else if (type == 101) {
    GainPacks(0, 1);
  } else if (type == 999) {
    EconomyManager::GetInstance().GainJade(kCompensationJades);
  }
}

void SetupManager::ShowReward(bool isDaily, int type, int amount) {
  // Exactly one side pays: a presenter that returns true has taken over the payment, and false
  // leaves it to Pay below.
  if (rewardPresenter && rewardPresenter(isDaily, type, amount)) return;
  engine::Debug::Log("no reward popup to show reward type " + std::to_string(type) + "; it is paid without a notice");
  RewardPayment::Pay(type, amount);
}

void SetupManager::CheckForRewards() {
  if (reviewState == 1) {
    // The state moves on, in memory and in the store, before the reward is shown, so the popup's
    // next call on closing does not find the review reward pending again.
    reviewState = 2;
    prefs::PlayerPrefs::SetInt(savekeys::kReviewState, 2);
    ShowReward(false, 100, 1);
    return;
  }
  const bool weekly = weeklyRewardString && !weeklyRewardString->empty();
  // A weekly reward holds the daily one back until a later call, so at most one of the two flags
  // is true.
  const bool daily = !weekly && dailyRewardString && !dailyRewardString->empty();
  if (!weekly && !daily) return;
  std::optional<std::string>& pending = weekly ? weeklyRewardString : dailyRewardString;
  int type = 0;
  int amount = 0;
  if (!RewardPayment::Parse(*pending, type, amount)) {
    engine::Debug::LogWarning(std::string(weekly ? "weekly" : "daily") + " reward \"" + *pending +
                              "\" is not \"type;amount\"; it stays pending");
    return;
  }
  // The payment, the id marked paid and the pending reward cleared reach the disk together, so
  // a crash pays it either not at all (it is still pending) or once (its id is kept until the
  // server acknowledges it).
  const std::string id = (weekly ? weeklyRewardId : dailyRewardId).value_or("");
  prefs::SaveBatch batch;
  // `pending` refers to the member itself, so type, amount and id had to be copied out before
  // this. Clearing comes before ShowReward so that another call finds this reward gone.
  pending.reset();
  (weekly ? weeklyRewardId : dailyRewardId).reset();
  prefs::ProtectedPrefs::DeleteKey(daily ? savekeys::kDailyRewardString : savekeys::kWeeklyRewardString);
  prefs::ProtectedPrefs::DeleteKey(daily ? savekeys::kDailyRewardId : savekeys::kWeeklyRewardId);
  if (!id.empty()) RewardLedger::MarkPaid(id);
  ShowReward(daily, type, amount);
  batch.Commit();
  // Told only after the commit: the server may forget a reward once it is acknowledged, so the
  // payment must be saved first.
  if (!id.empty() && onLeaderboardRewardPaid) onLeaderboardRewardPaid(id);
}
