#pragma once
// The player's wallet: souls (earned per kill, spent on items) and jades (rewards and packs,
// spent on jade items and packs). One per process, created on first use on its own surviving
// object. Souls earned in a fight are held in memory until the next SaveSouls (the game over, a
// scene switch, and the application going to the background or quitting, where a phone may end
// it unseen); jade changes are saved at once.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class EconomyManager : public engine::Component {
 public:
  int souls = 0;
  int jades = 0;

  // The wallet, created and loaded on first use.
  static EconomyManager& GetInstance();
  // The wallet if it exists; never creates it.
  static EconomyManager* Existing() { return instance.get(); }

  // Reads both balances from the saved state.
  void LoadData();
  // Saves souls, then completes the soul achievement the balance has passed.
  void SaveSouls();
  void SaveJades();
  // A negative amount is refused by the four operations below (a log line, nothing changes):
  // money is never taken by an income nor given by a price.
  // Adds twice `amount` souls without saving; returns what was added.
  int GainSoul(int amount);
  // Pays `amount` souls and saves when the balance covers it; otherwise changes nothing.
  bool TryBuyWithSoul(int amount);
  // Adds `amount` jades and saves.
  void GainJade(int amount);
  // Pays `amount` jades and saves when the balance covers it; otherwise changes nothing.
  bool TryBuyWithJade(int amount);
  // Completes at most one soul achievement: the highest threshold strictly below the balance.
  void CheckSoulAchievements();

  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  void WriteSouls() const;
  static inline engine::Ref<EconomyManager> instance;
};
