/*
 * Copies the saved values a fight depends on out of the two preference stores and writes them back
 * for playback. Capture builds a list of typed keys for each store, partly from the loaded
 * configuration, and Read keeps those that are present with the expected type. Restore empties
 * both stores and lets Write choose a setter from the type each value carries. A key missing from
 * the lists is therefore absent in playback, even if the recorded run had it.
 */
#include "game/replay/ReplayState.h"

#include <string>

#include "game/data/SaveKeys.h"
#include "game/data/SetupManager.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/ProtectedPrefs.h"
#include "platform/prefs/Storage.h"
#include "platform/engine/Log.h"

namespace {

enum class Type { Int, String, Bool };

struct Key {
  std::string name;
  Type type;
};

// A value is taken only when the store holds it with the type the game reads: a getter gives its
// fallback for any other, and two different fallbacks tell the cases apart.
template <class Store>
void Read(const std::vector<Key>& keys, std::vector<ReplayFile::Saved>& out) {
  for (const Key& k : keys) {
    // Absent keys are left out rather than saved with a fallback, so in playback the game applies
    // its own default, as it did in the run.
    if (!Store::HasKey(k.name)) continue;
    switch (k.type) {
      case Type::Int: {
        // A stored 7 comes back as 7 from both calls and is kept; a value that is no int gives 0
        // and 1, which differ, so it is dropped.
        const int a = Store::GetInt(k.name, 0), b = Store::GetInt(k.name, 1);
        if (a == b) out.push_back({k.name, a});
        break;
      }
      case Type::String: {
        const std::string a = Store::GetString(k.name, "a"), b = Store::GetString(k.name, "b");
        if (a == b) out.push_back({k.name, a});
        break;
      }
      case Type::Bool:
        // For a store without GetBool this branch compiles to nothing, and its Bool keys are
        // skipped.
        if constexpr (requires { Store::GetBool(k.name, false); }) {
          const bool a = Store::GetBool(k.name, false), b = Store::GetBool(k.name, true);
          if (a == b) out.push_back({k.name, a});
        }
        break;
    }
  }
}

template <class Store>
void Write(const std::vector<ReplayFile::Saved>& values) {
  for (const auto& s : values) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          // The tests are on the exact type, so a bool does not slip into SetInt; it reaches the
          // last branch, which exists only for stores that have SetBool.
          if constexpr (std::is_same_v<T, int>) Store::SetInt(s.key, v);
          else if constexpr (std::is_same_v<T, float>) Store::SetFloat(s.key, v);
          else if constexpr (std::is_same_v<T, std::string>) Store::SetString(s.key, v);
          else if constexpr (requires { Store::SetBool(s.key, v); }) Store::SetBool(s.key, v);
        },
        s.value);
  }
}

// A setting the fight starts to read from the plain store must be added here, or playback will run
// without it.
std::vector<Key> PlainKeys() {
  using namespace savekeys;
  std::vector<Key> keys;
  for (const char* k : {kReviewState, kReviewShowCount, kDuelWinCount, kConsecutiveDuelWins, kConsecutiveDuelLosses,
                        kTutorial1Played, kTutorial2Played, kTutorial3Played, kTutorial2ReplayState,
                        kTutorial3ReplayState, kBloodRed, kRangeMarkers, kColorBlindMode, kReducedFlash, "soundOn",
                        "musicOn"})
    keys.push_back({k, Type::Int});
  return keys;
}

std::vector<Key> ProtectedKeys() {
  using namespace savekeys;
  std::vector<Key> keys = {{kMastery, Type::Int}, {kRating, Type::Int}, {kSouls, Type::Int}, {kJades, Type::Int},
                           {kHasCompensated, Type::Bool}};
  // The remaining keys are named after configuration entries, so without loaded data only the five
  // fixed ones can be listed.
  if (!SetupManager::data) return keys;
  const SetupManager::ConfigRoot& config = *SetupManager::data;
  int widestRows = 0, widestColumns = 0;
  for (const auto& c : config.itemCategories) {
    keys.push_back({Equipped(c.id), Type::String});
    for (const auto& item : c.items) {
      keys.push_back({ItemPurchaseState(c.id, item.id), Type::Int});
      keys.push_back({ItemLevel(c.id, item.id), Type::Int});
    }
    widestRows = std::max(widestRows, c.numberOfSubCategories);
    widestColumns = std::max(widestColumns, c.numberOfTiers);
  }
  // The tier locks are shared by every category with the same row and column.
  for (int s = 0; s < widestRows; ++s) {
    // Tier 0 gets no lock key. Categories of 2 rows by 4 tiers and 3 by 3 give widths of 3 and 4,
    // so 3 x 3 = 9 keys. Row 2, tier 3 belongs to neither category, and Read drops it if the store
    // has no such key.
    for (int t = 1; t < widestColumns; ++t) keys.push_back({CategoryTierLock(s, t), Type::Bool});
  }
  // Achievements and packs are keyed by their position in the configuration, not by an id as items
  // are, so a saved value fits only the same order.
  for (size_t c = 0; c < config.achievementCategories.size(); ++c) {
    for (size_t a = 0; a < config.achievementCategories[c].achievements.size(); ++a)
      keys.push_back({AchievementCompleted(static_cast<int>(c), static_cast<int>(a)), Type::Bool});
  }
  for (size_t p = 0; p < config.packs.size(); ++p) keys.push_back({PackAmount(static_cast<int>(p)), Type::Int});
  for (size_t p = 0; p < config.packItems.size(); ++p) keys.push_back({PackItemAmount(static_cast<int>(p)), Type::Int});
  return keys;
}

}  // namespace

void ReplayState::Capture(std::vector<ReplayFile::Saved>& plain, std::vector<ReplayFile::Saved>& protectedValues) {
  Read<prefs::PlayerPrefs>(PlainKeys(), plain);
  Read<prefs::ProtectedPrefs>(ProtectedKeys(), protectedValues);
}

bool ReplayState::Restore(const std::vector<ReplayFile::Saved>& plain,
                          const std::vector<ReplayFile::Saved>& protectedValues) {
  // The check comes before the deletes, so a refusal leaves both stores as they were.
  if (prefs::Storage::IsOpen() && !prefs::Storage::InScratch()) {
    engine::Debug::LogError("replay: a data directory is open; a recorded state is only ever put into stores in memory");
    return false;
  }
  // Clearing first keeps values the recording does not name from leaking into the played run.
  prefs::PlayerPrefs::DeleteAll();
  prefs::ProtectedPrefs::DeleteAll();
  Write<prefs::PlayerPrefs>(plain);
  Write<prefs::ProtectedPrefs>(protectedValues);
  return true;
}
