/*
 * Feeds a fight with enemies. Once the manager is active and both sides are empty, Update spawns a
 * pending tutorial encounter or a random wave. A wave travels as text: CreateWaveString draws
 * slots and kinds from variety, SpawnNewWave reads them back, and SpawnNpc builds the objects
 * nearest first, so a list begins with its front enemy. Start derives the first speed and variety
 * from the stored mastery.
 */
#include "game/combat/NpcManager.h"

#include <algorithm>
#include <cmath>

#include "game/core/Translator.h"
#include "game/data/SetupManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace {

using SM = SetupManager;

bool IsEnemyKind(char c) { return c >= '0' && c <= '3'; }

}  // namespace

void NpcManager::Awake() {
  instance = this;
  RegisterHandler("Continue", &NpcManager::Continue);
}

void NpcManager::ShowTapHint(int side, const char* textKey) {
  ui::Label* text = (side == 1 ? tapRightText : tapLeftText).get();
  if (text) text->SetText(Translator::TranslateText(textKey));
  engine::SetActive(tapRight, side == 1);
  engine::SetActive(tapLeft, side == -1);
}

void NpcManager::HideTapHints() {
  engine::SetActive(tapRight, false);
  engine::SetActive(tapLeft, false);
}

void NpcManager::OnDestroy() {
  // Another manager may have taken the instance since, and it must keep it.
  if (instance.get() == this) instance = nullptr;
}

void NpcManager::Start() {
  numberOfWaves = 0;
  SetDifficulty(SM::mastery);
  npcs[0].clear();
  npcs[1].clear();
  // The replay request is used up here; clearing the played flag makes Update stage that encounter
  // again in survival.
  if (SM::tutorial2ReplayState == 1) {
    SM::tutorial2ReplayState = 0;
    SM::tutorial2Played = false;
  }
  if (SM::tutorial3ReplayState == 1) {
    SM::tutorial3ReplayState = 0;
    SM::tutorial3Played = false;
  }
}

bool NpcManager::AnyTutorialPending() const {
  return isSurvival && (!SM::tutorial1Played || !SM::tutorial2Played || !SM::tutorial3Played);
}

void NpcManager::Update() {
  if (AnyTutorialPending()) SM::isRangeMarkersOn = true;
  // Only living handles count, so enemies removed with their scene don't hold back the next wave.
  if (GetNpcCount() > 0 || !isActive) return;
  if (AnyTutorialPending()) {
    SpawnTutorial();
    return;
  }
  SpawnNewWave(CreateWaveString());
}

void NpcManager::SpawnTutorial() {
  // Reset on each encounter because SpawnNewWave raises it; tutorial enemies run at
  // kEnemyBaseSpeed alone.
  speed = 0;
  if (!SM::tutorial1Played) {
    variety = 0;
    SpawnNewWave(kTutorialWave);
    return;
  }
  if (variety == 0) variety = 1;
  // Bypasses SpawnNewWave, so this encounter is not counted as a wave and raises neither speed nor
  // variety.
  SpawnNpc(1, 0, !SM::tutorial2Played ? '2' : '3');
}

Npc* NpcManager::GetFrontNpc(int side) {
  auto& list = npcs[ListIndex(side)];
  // An enemy removed with its scene (not through OnNpcDead) leaves a dead handle: drop it here.
  while (!list.empty() && !list.front()) list.erase(list.begin());
  return list.empty() ? nullptr : list.front().get();
}

int NpcManager::GetNpcCount() const {
  int count = 0;
  for (const auto& list : npcs) {
    for (const auto& n : list) count += n ? 1 : 0;
  }
  return count;
}

void NpcManager::OnNpcDead(int side, Npc& n) {
  auto& list = npcs[ListIndex(side)];
  // Found by identity, as the dead enemy need not be the front one; one already off the list is
  // ignored.
  auto it = std::find_if(list.begin(), list.end(), [&](const engine::Ref<Npc>& r) { return r.get() == &n; });
  if (it != list.end()) list.erase(it);
}

void NpcManager::SpawnNewWave(std::string_view waveString) {
  ++numberOfWaves;
  // The slot loop reads indices 0 to 19 and 23 to 42 unchecked, so the length must be exact.
  if (waveString.size() != kWaveStringLength) {
    engine::Debug::LogWarning("wave string of " + std::to_string(waveString.size()) + " characters (not " +
                              std::to_string(kWaveStringLength) + "): no enemy spawned");
    return;
  }
  int refused = 0;
  for (int k = 0; k < npcSlotCount; ++k) {
    // Slot 0 sits next to the " | " separator on both sides, so the left half is read backwards.
    // Going outward from slot 0 gives the lists the near-to-far order GetFrontNpc relies on.
    for (auto [s, c] : {std::pair{-1, waveString[static_cast<size_t>(19 - k)]},
                        std::pair{1, waveString[static_cast<size_t>(23 + k)]}}) {
      if (!IsEnemyKind(c)) {
        ++refused;
        continue;
      }
      SpawnNpc(s, k, c);
    }
  }
  if (refused > 0) {
    engine::Debug::LogWarning("wave string '" + std::string(waveString) + "': " + std::to_string(refused) +
                              " slot(s) hold a character other than '0' to '3' and stay empty");
  }
  // Growth comes after spawning, so it first affects the next wave.
  variety += 0.1f;
  speed = NextWaveSpeed(speed);
}

// From 0 the speeds run 1, 1.5, 2, 2.1 and so on, up to kSpeedCap.
float NpcManager::NextWaveSpeed(float current) {
  float next;
  if (current < 1) {
    next = current + 1.0f;
  } else if (current < 2) {
    next = current + 0.5f;
  } else if (current < 3) {
    next = current + 0.1f;
  } else {
    next = current + 0.4f;
  }
  return next > kSpeedCap ? kSpeedCap : next;
}

void NpcManager::SpawnNpc(int side, int index, char type) {
  if (type == '0') return;
  const engine::Template* t = nullptr;
  switch (type) {
    case '1': t = &thugTemplate; break;
    case '2': t = &bruteTemplate; break;
    case '3': t = &blinkerTemplate; break;
    default:
      engine::Debug::LogWarning(std::string("enemy kind '") + type + "' is not one of '0' to '3'; slot left empty");
      return;
  }
  if (!*t) {
    engine::Debug::LogError(std::string("the wave manager has no template for enemy kind '") + type + "'");
    return;
  }
  const float s = static_cast<float>(side);
  const float anchorX = anchor ? anchor->transform().position().x : 0.0f;
  // With the anchor at 0, slot 3 lands at 18 to 18.7 on the right and -18 to -17.3 on the left.
  // The random shift stays below minInterval, so neighbours never swap order.
  const float x = anchorX + static_cast<float>(spawnDistance) * s + minInterval * s * static_cast<float>(index) +
                  engine::Random::Range(0.0f, 0.7f);
  engine::Transform* parent = enemyParent ? &enemyParent->transform() : nullptr;
  engine::GameObject& root = engine::Instantiate(*t, {x, 0, 0}, parent);
  Npc* npc = root.GetComponent<Npc>();
  if (!npc) {
    engine::Debug::LogError(std::string("enemy template '") + type + "' builds no Npc component; removed");
    engine::Destroy(&root);
    return;
  }
  npc->Init(*this, side, speed + kEnemyBaseSpeed);
  npcs[ListIndex(side)].emplace_back(npc);
}

// Group 0 (slots 0, 5, 10, 15) is always filled, so a side gets at least four enemies, the nearest
// slot included. The other slots share n extras: for v = 2 a draw of 8.6 gives n = 3. The order of
// `groups` decides which slots are tried first.
std::array<bool, NpcManager::npcSlotCount> NpcManager::DrawOccupancy(int v, const std::array<int, 5>& groups) {
  const float r = engine::Random::Range(static_cast<float>(v) + 5.0f,
                                        static_cast<float>(static_cast<int>(1.5f * static_cast<float>(v)) + 7));
  int n = static_cast<int>(r) - 5;
  int c = 15;
  std::array<bool, npcSlotCount> slots{};
  for (int g : groups) {
    for (int slot = g; slot < npcSlotCount; slot += 5) {
      if (g == 0) {
        slots[static_cast<size_t>(slot)] = true;
        continue;
      }
      if (n >= 1) {
        // With as many enemies still wanted as slots left, every remaining slot is taken.
        const bool taken = c - n <= 0 || engine::Random::Range(0, c - n) == 0;
        if (taken) {
          slots[static_cast<size_t>(slot)] = true;
          --n;
        }
      }
      --c;
    }
  }
  return slots;
}

// The chance of a special enemy is about t percent, capped at 70. For v = 1, t is 6.61, so d from
// 0 to 6 gives a brute when even and a blinker when odd; 7 and above stay plain. Below t = 4 no
// random number is drawn.
char NpcManager::DrawKind(float v) {
  const float t = std::min((v + 0.9f) * (v + 0.9f) + 3.0f, 70.0f);
  if (t < 4) return '1';
  const int d = engine::Random::Range(0, 100);
  if (t > static_cast<float>(d)) return d % 2 == 0 ? '2' : '3';
  return '1';
}

std::string NpcManager::CreateWaveString() const {
  const int whole = static_cast<int>(variety);  // truncation toward zero
  // The left side's extras stop growing at variety 3, the right side's go on. Recorded fights
  // replay the random sequence, so the order of these draws matters.
  const auto left = DrawOccupancy(std::min(whole, 3), {0, 1, 2, 3, 4});
  const auto right = DrawOccupancy(whole, {4, 3, 2, 1, 0});
  std::array<char, npcSlotCount> leftKinds{}, rightKinds{};
  for (int k = 0; k < npcSlotCount; ++k) leftKinds[static_cast<size_t>(k)] = left[static_cast<size_t>(k)] ? DrawKind(variety) : '0';
  for (int k = 0; k < npcSlotCount; ++k) rightKinds[static_cast<size_t>(k)] = right[static_cast<size_t>(k)] ? DrawKind(variety) : '0';
  std::string out;
  out.reserve(kWaveStringLength);
  for (int k = npcSlotCount - 1; k >= 0; --k) out += leftKinds[static_cast<size_t>(k)];
  out += " | ";
  for (int k = 0; k < npcSlotCount; ++k) out += rightKinds[static_cast<size_t>(k)];
  return out;
}

// Replays `level` growth steps, smaller than those of NextWaveSpeed: level 4 gives speed 0.5, 1,
// 1.25, then 1.5, and variety 1.4.
void NpcManager::SetDifficulty(int level) {
  speed = 0;
  variety = 1;
  numberOfWaves = level;
  for (int i = 0; i < level; ++i) {
    if (speed < 1) {
      speed += 0.5f;
    } else if (speed < 2) {
      speed += 0.25f;
    } else if (speed < 3) {
      speed += 0.05f;
    } else {
      speed += 0.02f;
    }
    speed = std::min(speed, kSpeedCap);
    variety += 0.1f;
  }
}

void NpcManager::Continue() { isActive = true; }

void NpcManager::Pause() {
  // A Continue still scheduled would otherwise end the pause. Enemies already spawned are not
  // stopped here.
  CancelInvoke("Continue");
  isActive = false;
}

// Callers loop over this copy, so an enemy leaving its list meanwhile can't upset the loop.
std::vector<Npc*> NpcManager::Snapshot() const {
  std::vector<Npc*> all;
  for (const auto& list : npcs) {
    for (const auto& n : list) {
      if (Npc* p = n.get()) all.push_back(p);
    }
  }
  return all;
}

void NpcManager::StopAllNpcs() {
  for (Npc* n : Snapshot()) n->Stop();
}

void NpcManager::ContinueAllNpcs() {
  for (Npc* n : Snapshot()) n->Continue();
}

void NpcManager::StructLightning(engine::GameObject* /*target*/) {
  for (auto& list : npcs) {
    while (!list.empty()) {
      Npc* front = list.front().get();
      if (front) front->LightningStruct(false);
      // Whatever the enemy did, it must leave the list, or this loop would never end.
      if (!list.empty() && list.front().get() == front) list.erase(list.begin());
    }
  }
}
