#include "game/data/EconomyManager.h"

#include <climits>
#include <cmath>
#include <string>

#include "game/data/SaveKeys.h"
#include "game/data/SetupManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/prefs/ProtectedPrefs.h"

using prefs::ProtectedPrefs;

namespace {
// Balances stop at the int limits instead of wrapping round to a nonsense amount.
int SaturatedAdd(int a, long long b) {
  const long long sum = static_cast<long long>(a) + b;
  return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

// A negative income would take money and a negative price would give it (the weapon price
// tables answer -1 for tiers they do not know), so both are refused with the balance kept.
bool Refused(const char* operation, int amount) {
  if (amount >= 0) return false;
  engine::Debug::LogWarning(std::string("EconomyManager.") + operation + "(" + std::to_string(amount) +
                            "): a negative amount is refused; the balance stays as it is");
  return true;
}
}  // namespace

EconomyManager& EconomyManager::GetInstance() {
  if (instance) return *instance;
  engine::GameObject& object = engine::GameObject::Create("EconomyManager");
  object.DontDestroyOnLoad();
  EconomyManager& wallet = object.AddComponent<EconomyManager>();
  instance = &wallet;
  wallet.LoadData();
  return wallet;
}

void EconomyManager::LoadData() {
  souls = ProtectedPrefs::GetInt(savekeys::kSouls, 0);
  jades = ProtectedPrefs::GetInt(savekeys::kJades, 0);
}

void EconomyManager::SaveSouls() {
  WriteSouls();
  CheckSoulAchievements();
}

void EconomyManager::WriteSouls() const { ProtectedPrefs::SetInt(savekeys::kSouls, souls); }

// Only the balance: an achievement completed now would announce itself over the pause, and the
// next SaveSouls (the game over at the latest) completes it.
void EconomyManager::OnApplicationPause(bool paused) {
  if (paused) WriteSouls();
}

void EconomyManager::OnApplicationQuit() { WriteSouls(); }

void EconomyManager::SaveJades() { ProtectedPrefs::SetInt(savekeys::kJades, jades); }

int EconomyManager::GainSoul(int amount) {
  if (Refused("GainSoul", amount)) return 0;
  // The doubling runs in single precision, as every soul income always has.
  const float doubled = static_cast<float>(amount) * 2.0f;
  const int d = doubled >= 2147483648.0f ? INT_MAX : doubled <= -2147483648.0f ? INT_MIN : static_cast<int>(doubled);
  souls = SaturatedAdd(souls, d);
  return d;
}

bool EconomyManager::TryBuyWithSoul(int amount) {
  if (Refused("TryBuyWithSoul", amount) || souls < amount) return false;
  souls -= amount;
  SaveSouls();
  return true;
}

void EconomyManager::GainJade(int amount) {
  if (Refused("GainJade", amount)) return;
  jades = SaturatedAdd(jades, amount);
  SaveJades();
}

bool EconomyManager::TryBuyWithJade(int amount) {
  if (Refused("TryBuyWithJade", amount) || jades < amount) return false;
  jades -= amount;
  SaveJades();
  return true;
}

void EconomyManager::CheckSoulAchievements() {
  if (auto* cat = SetupManager::GetAchievementCategory(1)) cat->CompleteHighestBelow(souls);
}
