#pragma once
// Owns the enemies of a fight: one list of living enemies per side in spawn order (the first is
// the side's front enemy), waves described by 43-character wave strings and spawned whenever
// both lists are empty, the difficulty (enemy speed and variety) and its growth per wave, and the
// three survival tutorial encounters.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/combat/Npc.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"
#include "platform/ui/Label.h"

class NpcManager : public engine::Component {
 public:
  static constexpr int spawnDistance = 12;
  static constexpr float minInterval = 2.0f;
  static constexpr int npcSlotCount = 20;
  static constexpr size_t kWaveStringLength = 43;
  static constexpr float kSpeedCap = 4.0f;
  static constexpr float kEnemyBaseSpeed = 2.5f;
  static constexpr const char* kTutorialWave = "00000000000000000010 | 10000000000000000000";

  static inline engine::Ref<NpcManager> instance;

  engine::Ref<engine::GameObject> anchor;
  // [0] the left side (-1), [1] the right side (1).
  std::array<std::vector<engine::Ref<Npc>>, 2> npcs;
  engine::Template thugTemplate, blinkerTemplate, bruteTemplate;
  // Where spawned enemies go in the object tree; the world root when unset.
  engine::Ref<engine::GameObject> enemyParent;
  bool isActive = false;
  float speed = 0;
  float variety = 1;
  int numberOfWaves = 0;
  bool isSurvival = false;
  // The tutorial's tap hints, each on the half of the screen it asks for, with its line of text.
  engine::Ref<engine::GameObject> tapRight, tapLeft;
  engine::Ref<ui::Label> tapRightText, tapLeftText;

  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;

  // The first living enemy of the left list for side -1, of the right list otherwise; or none.
  Npc* GetFrontNpc(int side);
  int GetNpcCount() const;
  void OnNpcDead(int side, Npc& n);
  // Spawns a wave string (43 characters); another length spawns nothing. Counts the wave either way.
  void SpawnNewWave(std::string_view waveString);
  // A random wave string for the current variety.
  std::string CreateWaveString() const;
  // Spawns one enemy; '0' is an empty slot and any character but '0'..'3' is refused with a line.
  void SpawnNpc(int side, int index, char type);
  void SetDifficulty(int level);
  void Continue();
  void Pause();
  void StopAllNpcs();
  void ContinueAllNpcs();
  // Strikes every enemy with lightning; `target` is the point the bolts come from.
  void StructLightning(engine::GameObject* target);
  // Shows the hint of `side` (1 right, -1 left) with the translation of `textKey`; hides the other.
  void ShowTapHint(int side, const char* textKey);
  void HideTapHints();
  // The progress stone changes nothing in the waves.
  void UseProgressStone() {}

  // The speed after one more wave from `current`: the growth band of the value before the step.
  static float NextWaveSpeed(float current);
  // Slot occupancy of one side: `groups` is the visiting order of the five slot groups.
  static std::array<bool, npcSlotCount> DrawOccupancy(int v, const std::array<int, 5>& groups);
  // Kind of one occupied slot for `variety`: '1' plain, '2' brute, '3' blinker.
  static char DrawKind(float variety);

 private:
  static size_t ListIndex(int side) { return side == -1 ? 0 : 1; }
  bool AnyTutorialPending() const;
  void SpawnTutorial();
  std::vector<Npc*> Snapshot() const;
};
