#pragma once
// With the built-in player (--bot) in a duel: the bot fights a few waves, drawn from the run's
// random source, then stops tapping so that its fighter falls and the duel ends (a bot that never
// misses would fight forever). Two bots with different seeds so play different duels.
#include "platform/engine/Component.h"

class DuelBotPolicy : public engine::Component {
 public:
  static constexpr int kMinWaves = 1;
  static constexpr int kMaxWaves = 4;  // excluded
  int wavesToFight = kMinWaves;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SetBotTapping(bool on);
};
