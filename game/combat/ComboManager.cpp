/*
 * Keeps one position in the combo and derives the rest from it: GetHitString moves it, CurrentHit
 * looks it up, and GetMovementType and GetGotHitString turn it into a reaction. A strike therefore
 * has to be named before its reaction is asked for. The position is 0 after BuildCombo and counts
 * from 1 once a strike has been named. The reactions keep their own memory, the last variant drawn
 * for each kind.
 */
#include "game/combat/ComboManager.h"

#include "game/appearance/WeaponAnimations.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

namespace {

// -1 stands for no weapon; GetComboTypes then answers four sideways kinds through its default
// case.
int EquippedWeaponSubCategory() {
  const SetupManager::ItemCategory* cat = SetupManager::GetCategory(SetupManager::Weapons);
  return cat && cat->equippedItem ? cat->equippedItem->subCategory : -1;
}

}  // namespace

void ComboManager::Awake() { instance = this; }

void ComboManager::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void ComboManager::Start() {
  lastGotHitIndex = {0, 0, 0};
  RefuseBadCounts();
  BuildCombo(EquippedWeaponSubCategory());
}

void ComboManager::RefuseBadCounts() {
  static constexpr std::array<int, 3> kDefaults{3, 2, 2};
  for (size_t k = 0; k < gotHitTypeCounts.size(); ++k) {
    if (gotHitTypeCounts[k] >= 2) continue;
    engine::Debug::LogError("gotHitTypeCounts[" + std::to_string(k) + "] = " + std::to_string(gotHitTypeCounts[k]) +
                            " refused: each struck-animation kind needs at least 2 variants; using " +
                            std::to_string(kDefaults[k]));
    gotHitTypeCounts[k] = kDefaults[k];
  }
}

// Sub-category 1 gives its type name followed by "Attack0_0" to "Attack0_3", with the kinds 1, 2,
// 0, 2. Resetting the position to 0 makes the next GetHitString name the first of them.
void ComboManager::BuildCombo(int subCategory) {
  combos.clear();
  const std::string t = GetTypeString(subCategory);
  const std::array<int, 4> kinds = GetComboTypes(subCategory);
  std::vector<HitAnimationInfo> combo;
  for (int i = 0; i < 4; ++i) combo.emplace_back(t + "Attack0_" + std::to_string(i), kinds[static_cast<size_t>(i)]);
  AddNewCombo(std::move(combo));
  currentHitIndex = 0;
  currentComboIndex = 0;
}

std::string ComboManager::GetTypeString(int subCategory) { return WeaponAnimations::TypeName(subCategory); }

std::string ComboManager::GetGotHitTypeString(int typeCode) {
  switch (typeCode) {
    case 0: return "Side";
    case 1: return "Up";
    case 2: return "Down";
    default: return "";
  }
}

std::array<int, 4> ComboManager::GetComboTypes(int subCategory) {
  switch (subCategory) {
    case 0: return {0, 0, 1, 2};
    case 1: return {1, 2, 0, 2};
    case 2: return {2, 1, 1, 0};
    case 3: return {2, 1, 0, 1};
    case 4: return {0, 0, 2, 1};
    default: return {0, 0, 0, 0};
  }
}

void ComboManager::AddNewCombo(std::vector<HitAnimationInfo> combo) {
  if (combo.empty()) {
    engine::Debug::LogError("combo refused: it has no strikes to play");
    return;
  }
  // Every strike is checked before the combo is stored, so a bad one leaves nothing half added.
  // GetGotHitString later uses the kind as an array index without a range test of its own.
  for (const HitAnimationInfo& hit : combo) {
    // The kind picks a struck-animation family; an unknown one has no variants to draw from.
    if (hit.gotHitType >= 0 && hit.gotHitType < static_cast<int>(gotHitTypeCounts.size())) continue;
    engine::Debug::LogError("combo refused: strike \"" + hit.hitString + "\" has reaction kind " +
                            std::to_string(hit.gotHitType) + "; kinds are 0 sideways, 1 upward, 2 downward");
    return;
  }
  combos.push_back(std::move(combo));
}

const HitAnimationInfo* ComboManager::CurrentHit() const {
  if (currentComboIndex < 0 || currentComboIndex >= static_cast<int>(combos.size())) return nullptr;
  const auto& combo = combos[static_cast<size_t>(currentComboIndex)];
  // Positions start at 1 and the vector at 0, hence the shift below. Position 0, before any
  // strike, has no hit.
  if (currentHitIndex < 1 || currentHitIndex > static_cast<int>(combo.size())) return nullptr;
  return &combo[static_cast<size_t>(currentHitIndex - 1)];
}

std::string ComboManager::GetHitString(const std::string& cat) {
  ++currentHitIndex;
  const double now = engine::Time::timeExact();
  const size_t length = combos.empty() ? 0 : combos[static_cast<size_t>(currentComboIndex)].size();
  // With four strikes the position runs 1, 2, 3, 4; the fifth call makes it 5 and starts again at
  // 1, as does a pause longer than comboResetTime. Without any combo the length is 0, so each call
  // restarts and the combo's own name comes out empty.
  if (currentHitIndex > static_cast<int>(length) || now - lastHitTime > comboResetTime) StartNewCombo();
  lastHitTime = now;
  if (!cat.empty()) return cat + "Attack0_" + std::to_string(currentHitIndex - 1);
  const HitAnimationInfo* hit = CurrentHit();
  return hit ? hit->hitString : std::string();
}

void ComboManager::StartNewCombo() {
  const int count = static_cast<int>(combos.size());
  if (count > 1) {
    // Draws among the other combos by leaving a gap at the current one: with three combos and 1
    // current, a draw of 0 stays 0 and a draw of 1 becomes 2.
    const int a = engine::Random::Range(0, count - 1);
    currentComboIndex = a >= currentComboIndex ? a + 1 : a;
  }
  currentHitIndex = 1;
}

int ComboManager::GetMovementType() const {
  const HitAnimationInfo* hit = CurrentHit();
  return hit ? hit->gotHitType : 0;
}

// An enemy reacts to the kind of the latest strike. The player's reaction depends on the attacker:
// downward for a blinker, sideways for a brute, and by combo position for a plain enemy.
std::string ComboManager::GetGotHitString(bool isPlayer, int ty) {
  int k = 0;
  if (!isPlayer) {
    k = GetMovementType();
  } else if (ty == 1) {
    k = 2;
  } else if (ty == 0) {
    static constexpr int kByPosition[] = {0, 0, 0, 1, 2};
    // Positions 1 and 2 give sideways, 3 upward and 4 downward; entry 0 is there so that the
    // position can be the index.
    k = currentHitIndex >= 1 && currentHitIndex <= 4 ? kByPosition[currentHitIndex] : 0;
  }
  const size_t kind = static_cast<size_t>(k);
  const int count = gotHitTypeCounts[kind];
  if (count < 2) {
    // With one variant (or none) there is nothing to vary: avoiding the last one would leave an
    // empty choice.
    engine::Debug::LogError("gotHitTypeCounts[" + std::to_string(k) + "] is " + std::to_string(count) +
                            ": every struck-animation kind needs at least 2 variants; playing variant 0");
    lastGotHitIndex[kind] = 0;
    return "GotHit" + GetGotHitTypeString(k) + "0";
  }
  // Leaves out the variant played last: with three variants and 1 last, the draw is between 0 and
  // 2. With two variants they simply alternate. Start sets the memory to 0, so the first reaction
  // of a kind is not variant 0.
  std::vector<int> choices;
  choices.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    if (i != lastGotHitIndex[kind]) choices.push_back(i);
  }
  const int drawn = choices[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(choices.size())))];
  lastGotHitIndex[kind] = drawn;
  return "GotHit" + GetGotHitTypeString(k) + std::to_string(drawn);
}

std::string ComboManager::GetIdleString() const { return GetTypeString(EquippedWeaponSubCategory()) + "Idle0"; }

std::string ComboManager::GetIdleString(const SetupManager::Item& item) const { return WeaponAnimations::IdleName(item); }
