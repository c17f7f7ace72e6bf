// The start-up load: translation table and the player's saved state.
#include "game/core/Translator.h"
#include "game/data/SavedRange.h"
#include "game/data/SaveKeys.h"
#include "game/data/SetupManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/ProtectedPrefs.h"

using prefs::PlayerPrefs;
using prefs::ProtectedPrefs;
namespace keys = savekeys;

namespace {

// Fills the shared languageData from the table named after the language. `why` must not be null,
// as a missing table writes its reason there.
bool LoadTable(const std::string& language, std::string* why) {
  const auto text = engine::Resources::LoadText("Data/Translations/" + language);
  if (!text) {
    *why = "no translation table for " + language;
    return false;
  }
  return SetupManager::languageData.LoadJson(*text, why);
}

// A pending reward saved before rewards had ids cannot be acknowledged: it is dropped, and the
// server, which keeps every reward until it is acknowledged, sends it again with its id.
void LoadPendingReward(const char* stringKey, const char* idKey, std::optional<std::string>& text,
                       std::optional<std::string>& id) {
  // Both start out absent, so a repeated load keeps nothing from an earlier one, and they end up
  // either both set or both absent.
  text.reset();
  id.reset();
  if (!ProtectedPrefs::HasKey(stringKey)) return;
  if (!ProtectedPrefs::HasKey(idKey)) {
    engine::Debug::Log(std::string("the saved ") + stringKey + " has no id; the game server sends it again");
    ProtectedPrefs::DeleteKey(stringKey);
    return;
  }
  text = ProtectedPrefs::GetString(stringKey);
  id = ProtectedPrefs::GetString(idKey);
}

}  // namespace

// The order matters: the default player name comes from the translation table, and
// LoadConfiguration derives its indexes from the saved state.
void SetupManager::Setup() {
  LoadTranslations();
  LoadPlayerState();
  const auto config = engine::Resources::LoadText("Data/Config");
  if (!config) {
    engine::Debug::LogError("Data/Config is missing; the game runs without items, packs or achievements");
    // Even an empty configuration counts as loaded: Awake tests `data`, and without it a later
    // copy would run the whole load again instead of removing itself.
    data.emplace();
    return;
  }
  LoadConfiguration(*config);
}

void SetupManager::LoadTranslations() {
  std::string why;
  if (LoadTable(engine::Application::systemLanguage(), &why)) return;
  engine::Debug::Log("Failed on primary language");
  // English is the last resort; if it fails too, the start-up still goes on.
  if (!LoadTable("English", &why)) engine::Debug::LogError("the English translation table failed too: " + why);
}

// Adds to LoadSavedValues the steps that touch the window, the backdrop and the item index, which
// a mere re-read of the saved state has to leave alone.
void SetupManager::LoadPlayerState() {
  LoadSavedValues();
  isFullScreen = PlayerPrefs::GetInt(keys::kFullScreen, 0) == 1;
  engine::Screen::SetFullScreen(isFullScreen);
  SetBackground(engine::Random::Range(0, kBackdropCount));
  // The map holds pointers into the configuration's item lists, so it is emptied before a new
  // configuration is loaded.
  items.clear();
}

void SetupManager::LoadSavedValues() {
  reviewState = PlayerPrefs::GetInt(keys::kReviewState, 0);
  // The count matters only while the review button has not been pressed. It is held to 0 to 9: a
  // saved 25 becomes 9, and the next game over makes it 10 and brings up the prompt.
  reviewShowCount = reviewState == 0 ? savedrange::PlainInt(keys::kReviewShowCount, 0, 0, kReviewEvery - 1) : 0;
  socialId.reset();
  // HasKey keeps "no id yet" apart from a stored empty one.
  if (ProtectedPrefs::HasKey(keys::kSocialId)) socialId = ProtectedPrefs::GetString(keys::kSocialId);
  duelWinCount = PlayerPrefs::GetInt(keys::kDuelWinCount, 0);
  consecutiveDuelWins = PlayerPrefs::GetInt(keys::kConsecutiveDuelWins, 0);
  consecutiveDuelLosses = PlayerPrefs::GetInt(keys::kConsecutiveDuelLosses, 0);
  tutorial1Played = PlayerPrefs::GetInt(keys::kTutorial1Played, 0) == 1;
  tutorial2Played = PlayerPrefs::GetInt(keys::kTutorial2Played, 0) == 1;
  tutorial3Played = PlayerPrefs::GetInt(keys::kTutorial3Played, 0) == 1;
  tutorial2ReplayState = PlayerPrefs::GetInt(keys::kTutorial2ReplayState, 0);
  tutorial3ReplayState = PlayerPrefs::GetInt(keys::kTutorial3ReplayState, 0);
  // Blood and range markers are on until switched off, while the other switches start off. A
  // stored number other than 1 reads as off.
  isBloodRed = PlayerPrefs::GetInt(keys::kBloodRed, 1) == 1;
  isRangeMarkersOn = PlayerPrefs::GetInt(keys::kRangeMarkers, 1) == 1;
  isColorBlindMode = PlayerPrefs::GetInt(keys::kColorBlindMode, 0) == 1;
  isReducedFlash = PlayerPrefs::GetInt(keys::kReducedFlash, 0) == 1;
  mastery = ProtectedPrefs::GetInt(keys::kMastery, 0);
  playerName = ProtectedPrefs::HasKey(keys::kName) ? ProtectedPrefs::GetString(keys::kName)
                                                    : Translator::TranslateText("namelessWarrior");
  // 1000 is also the starting rating in the declaration and in ResetState; keep the three equal.
  rating = ProtectedPrefs::GetInt(keys::kRating, 1000);
  LoadPendingReward(keys::kDailyRewardString, keys::kDailyRewardId, dailyRewardString, dailyRewardId);
  LoadPendingReward(keys::kWeeklyRewardString, keys::kWeeklyRewardId, weeklyRewardString, weeklyRewardId);
}
