// Start-up: the load of the saved state and configuration, the single instance, the
// compensation, and the dump of the headless runner.
#include <set>
#include <stdlib.h>

#include "DataFixture.h"
#include "game/data/EconomyManager.h"
#include "game/data/SaveKeys.h"
#include "game/online/GotRewardPopup.h"
#include "game/scenes/GameDump.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/ProtectedPrefs.h"
#include "platform/prefs/Storage.h"
#include "tests/prefs/PrefsTestSupport.h"

using prefs::PlayerPrefs;
using prefs::ProtectedPrefs;
using SM = SetupManager;

namespace {

// Notes whether the compensation key was already stored when the popup opened.
class RecordingRewardPopup : public GotRewardPopup {
 public:
  // Static because AddComponent creates the popup and a new run replaces the object, while the
  // count has to span both runs. The test therefore sets it back to 0 itself.
  static inline int opens = 0;
  static inline bool keyStoredAtOpen = false;
  void Open() override {
    ++opens;
    // Read before the base class opens the popup, so the value shows what was stored by then and
    // not what opening it may lead to.
    keyStoredAtOpen = ProtectedPrefs::GetBool(savekeys::kHasCompensated, false);
    GotRewardPopup::Open();
  }
};

}  // namespace

// Goes through the component as a scene does, with nothing saved beforehand, so every value
// checked is a default of the load.
TEST_F(DataTest, FreshInstallOwnsAndEquipsOnlyFirstItems) {
  StartScene();
  ASSERT_TRUE(SM::data);
  for (const auto& cat : SM::data->itemCategories) {
    for (size_t i = 0; i < cat.items.size(); ++i) {
      EXPECT_EQ(cat.items[i].purchaseState, i == 0 ? 1 : 0) << cat.items[i].id;
      EXPECT_EQ(cat.items[i].level, 1) << cat.items[i].id;
    }
    // Compares addresses: the equipped item must be the very entry in the category's list, not an
    // equal copy, or later changes to its level or purchase state would be missed.
    EXPECT_EQ(cat.equippedItem, &cat.items.front()) << cat.id;
    EXPECT_EQ(cat.equippedItemId, cat.items.front().id);
  }
  // One inner list per row, one flag per tier column. Only the first column starts open; true
  // means locked.
  EXPECT_EQ(Cat(0).categoryTierLocks, (std::vector<std::vector<bool>>{{false, true, true, true}, {false, true, true, true}}));
  for (const auto& p : SM::data->packs) EXPECT_EQ(p.amount, 0);
  for (const auto& s : SM::data->packItems) EXPECT_EQ(s.amount, 0);
  EXPECT_EQ(AchievedList(), "");
  EXPECT_EQ(SM::rating, 1000);
  EXPECT_EQ(SM::mastery, 0);
  EXPECT_EQ(SM::playerName, "Nameless Warrior");
  EXPECT_FALSE(SM::socialId);
  EXPECT_TRUE(SM::isBloodRed);
  EXPECT_TRUE(SM::isRangeMarkersOn);
  EXPECT_EQ(SM::reviewShowCount, 0);
  EXPECT_GE(SM::backgroundId, 0);
  EXPECT_LE(SM::backgroundId, 2);
  // A new player is never compensated, but the flag is settled.
  EXPECT_TRUE(ProtectedPrefs::GetBool(savekeys::kHasCompensated, false));
  EXPECT_EQ(ProtectedPrefs::GetInt(savekeys::kJades, 0), 0);
}

// All values are saved before Load(), since the load is what reads them. Item keys join the
// category id and the item id, as in "weapons" and "w2a".
TEST_F(DataTest, SavedStateIsReadBack) {
  PlayerPrefs::SetInt("reviewShowCount", 4);
  PlayerPrefs::SetInt("duelWinCount", 12);
  PlayerPrefs::SetInt("consecutiveDuelWins", 3);
  PlayerPrefs::SetInt("tutorial2Played", 1);
  PlayerPrefs::SetInt("tutorial3Played", 2);  // only 1 means played
  PlayerPrefs::SetInt("tutorial3ReplayState", 2);
  PlayerPrefs::SetInt("bloodRed", 0);
  ProtectedPrefs::SetString("socialId", "g-42");
  ProtectedPrefs::SetString("name", "Kai");
  ProtectedPrefs::SetInt("rating", 1234);
  ProtectedPrefs::SetInt("mastery", 3);
  ProtectedPrefs::SetInt("itemPurchaseStateweaponsw2a", 1);
  ProtectedPrefs::SetInt("itemLevelweaponsw2a", 4);
  ProtectedPrefs::SetString("equippedweapons", "w2a");
  // The numbers are row and column, so this opens row 1, column 2. Row 0, column 2 has no saved
  // value and must keep its locked default.
  ProtectedPrefs::SetBool("categoryTierLock1-2", false);
  ProtectedPrefs::SetBool("achievement2-5completed", true);
  ProtectedPrefs::SetInt("packAmount3", 2);
  ProtectedPrefs::SetInt("updatedPackItem9", 7);
  Load();
  EXPECT_EQ(SM::reviewShowCount, 4);
  EXPECT_EQ(SM::duelWinCount, 12);
  EXPECT_EQ(SM::consecutiveDuelWins, 3);
  EXPECT_TRUE(SM::tutorial2Played);
  EXPECT_FALSE(SM::tutorial3Played);
  EXPECT_EQ(SM::tutorial3ReplayState, 2);
  EXPECT_FALSE(SM::isBloodRed);
  EXPECT_EQ(SM::socialId.value_or(""), "g-42");
  EXPECT_EQ(SM::playerName, "Kai");
  EXPECT_EQ(SM::rating, 1234);
  EXPECT_EQ(SM::mastery, 3);
  EXPECT_EQ(ItemById("w2a").purchaseState, 1);
  EXPECT_EQ(ItemById("w2a").level, 4);
  EXPECT_EQ(Cat(0).equippedItem, &ItemById("w2a"));
  EXPECT_FALSE(Cat(0).categoryTierLocks[1][2]);
  EXPECT_TRUE(Cat(0).categoryTierLocks[0][2]);
  EXPECT_EQ(AchievedList(), "2-5");
  EXPECT_EQ(SM::GetPack(3)->amount, 2);
  EXPECT_EQ(SM::GetPackItem(9)->amount, 7);
}

// With the review state at 1 the load skips the saved count of 6, and the class-level value stays
// at its initial 0.
TEST_F(DataTest, ReviewCountIsNotReadOnceTheReviewButtonWasPressed) {
  PlayerPrefs::SetInt("reviewState", 1);
  PlayerPrefs::SetInt("reviewShowCount", 6);
  Load();
  EXPECT_EQ(SM::reviewState, 1);
  EXPECT_EQ(SM::reviewShowCount, 0);
}

// State 2 is final: a press may not move it back to 1, or the next check would pay another pack 2.
TEST_F(DataTest, ReviewButtonAfterTheRewardWasGivenChangesNothing) {
  PlayerPrefs::SetInt("reviewState", 2);
  Load();
  SM::PressedReviewButton();
  EXPECT_EQ(SM::reviewState, 2);
  EXPECT_EQ(PlayerPrefs::GetInt("reviewState", 0), 2);
  SM::CheckForRewards();
  EXPECT_EQ(SM::GetPack(2)->amount, 0);
}

TEST_F(DataTest, IndexesHoldTierListsAndItemsById) {
  Load();
  ASSERT_EQ(Cat(0).tier.size(), 7u);
  // The lists count tiers from zero, so the tier 2 weapons are at index 1. They hold pointers to
  // the same items the id index returns, in the order of the configuration.
  EXPECT_EQ(Cat(0).tier[1], (std::vector<SM::Item*>{&ItemById("w2a"), &ItemById("w2b")}));
  for (int p = 1; p < 7; ++p) EXPECT_TRUE(Cat(1).tier[p].empty());
  EXPECT_EQ(Cat(1).tier[0].size(), 3u);
  // One term per category. The index is keyed by item id alone, so an id used in two categories
  // would make the total fall short.
  EXPECT_EQ(SM::items.size(), 6u + 3 + 2 + 12 + 3 + 3);
  EXPECT_EQ(ItemById("cape4").categoryId, "capes");
  EXPECT_EQ(ItemById("cape4").categoryIndex, 3);
  EXPECT_EQ(ItemById("hat1").maxLevel, 6);
  EXPECT_EQ(Cat(2).itemsByName.at("br1"), &ItemById("br1"));
  // A category with one tier column has nothing to lock.
  EXPECT_EQ(Cat(1).categoryTierLocks, (std::vector<std::vector<bool>>{{false}}));
}

// The saved key has a row and a column but no category. Unlocking through a weapon therefore also
// opens the same place for the capes, once the locks are read again.
TEST_F(DataTest, TierLockKeysAreSharedAcrossCategories) {
  Load();
  ASSERT_TRUE(Cat(3).categoryTierLocks[0][1]);
  ItemById("w1a").UnlockTier();  // weapons row 0, column 1
  EXPECT_FALSE(Cat(0).categoryTierLocks[0][1]);
  EXPECT_FALSE(ProtectedPrefs::GetBool("categoryTierLock0-1", true));
  Restart();
  // The capes' row 0 reads the same key at the next start.
  EXPECT_FALSE(Cat(3).categoryTierLocks[0][1]);
  EXPECT_TRUE(Cat(0).categoryTierLocks[1][1]);
}

// A finished first tutorial marks a returning player. The popup has to exist before the scene
// starts, because the compensation is paid during start-up.
TEST_F(DataTest, ReturningPlayerIsCompensatedOnceAfterStoringTheFlag) {
  PlayerPrefs::SetInt("tutorial1Played", 1);
  auto& popupObject = engine::GameObject::Create("GotRewardPopup");
  popupObject.AddComponent<RecordingRewardPopup>();
  RecordingRewardPopup::opens = 0;
  StartScene();
  EXPECT_EQ(RecordingRewardPopup::opens, 1);
  // With the flag stored before the notice opens, a run that ends while the popup is showing
  // cannot pay a second time.
  EXPECT_TRUE(RecordingRewardPopup::keyStoredAtOpen);
  EXPECT_EQ(EconomyManager::GetInstance().jades, 5000);
  EXPECT_EQ(ProtectedPrefs::GetInt("jades", 0), 5000);

  // The new run empties the world, so the popup must be created again. The saved flag remains: the
  // count stays at 1 and the balance at 5000 instead of 10000.
  NewRun();
  engine::GameObject::Create("GotRewardPopup").AddComponent<RecordingRewardPopup>();
  StartScene();
  EXPECT_EQ(RecordingRewardPopup::opens, 1);
  EXPECT_EQ(EconomyManager::GetInstance().jades, 5000);
}

struct FlagDamage {
  const char* what;
  // Called with the storage closed, so it can change the database file directly or the environment
  // the next run starts with.
  void (*damage)(const std::filesystem::path& database);
  int jades;            // the balance the damaged run reads
  int jadesAfterwards;  // and the next run, with the key back as it was
};

// A compensation flag that may have been stored but cannot be read counts as paid: damage, a
// lost table or the wrong key never pay the 5000 jades again, and the right key finds the old
// balance untouched.
TEST_F(DataTest, ACompensationFlagThatCannotBeReadCountsAsPaid) {
  const FlagDamage cases[] = {
      {"flag altered",
       [](const auto& db) {
         // SQLite's substr counts from 1, so this blanks the first 24 bytes of the flag's value
         // and keeps the rest. The jades are in another row and read as 300 in both runs.
         prefs_test::ExecSql(db, "UPDATE protected_prefs SET value = zeroblob(24) || substr(value, 25) "
                                 "WHERE key = 'hasCompensated'");
       },
       300, 300},
      {"protected table dropped", [](const auto& db) { prefs_test::ExecSql(db, "DROP TABLE protected_prefs"); },
       0, 0},
      {"another key", [](const auto&) { setenv("DRAVO_PREFS_KEY", std::string(64, 'e').c_str(), 1); }, 0, 300},
  };
  for (const FlagDamage& c : cases) {
    SCOPED_TRACE(c.what);
    // Closed before the folder is deleted; an open connection could go on using the removed
    // database instead of starting a new one for this case.
    prefs::Storage::Close();
    std::filesystem::remove_all(dir / "save");
    NewRun();
    PlayerPrefs::SetInt("tutorial1Played", 1);
    ProtectedPrefs::SetBool(savekeys::kHasCompensated, true);
    ProtectedPrefs::SetInt("jades", 300);
    ProtectedPrefs::SetInt("rating", 1200);
    // Closing ends this run's use of the database, so the damage hits stored values and the next
    // run has to read them from disk.
    prefs::Storage::Close();
    c.damage(dir / "save" / prefs::Storage::kDatabaseFile);

    NewRun();
    StartScene();
    EXPECT_EQ(EconomyManager::GetInstance().jades, c.jades);
    // There is no popup in this scene, and a compensation paid without one logs this line. Finding
    // none shows that nothing was paid, besides the balance itself.
    EXPECT_EQ(LogCount("paid without a notice"), 0);

    // Only the last case sets this variable. Removing it brings back the key the values were saved
    // with, so the balance goes from 0 to 300 again; for the other cases it changes nothing.
    unsetenv("DRAVO_PREFS_KEY");
    NewRun();
    StartScene();
    EXPECT_EQ(EconomyManager::GetInstance().jades, c.jadesAfterwards);
    EXPECT_EQ(LogCount("paid without a notice"), 0);
  }
}

// The payment does not depend on the notice: without a popup the jades are still saved, and a log
// line takes its place.
TEST_F(DataTest, CompensationIsPaidEvenWithoutAPopupInTheScene) {
  PlayerPrefs::SetInt("tutorial1Played", 1);
  StartScene();
  EXPECT_EQ(ProtectedPrefs::GetInt("jades", 0), 5000);
  EXPECT_TRUE(engine::Debug::Contains("paid without a notice"));
}

TEST_F(DataTest, ALaterSetupManagerRemovesItselfWithoutReloading) {
  StartScene();
  // Changes the saved rating behind the loaded one. If the second component loaded again, the
  // rating in memory would turn from 1000 to 1500.
  ProtectedPrefs::SetInt("rating", 1500);
  auto& second = engine::GameObject::Create("SetupManager");
  second.AddComponent<SetupManager>();
  // Runs a frame so that the second object's removal has taken effect before the root objects are
  // counted.
  engine::Engine::Step(1.f / 60);
  EXPECT_EQ(SM::rating, 1000);
  int alive = 0;
  for (auto* root : engine::Engine::RootObjects()) alive += root->name() == "SetupManager";
  EXPECT_EQ(alive, 1);
}

// The language has to be set before the load, which picks the texts. The default player name comes
// from those texts, so the English name shows which ones were used.
TEST_F(DataTest, UnknownDeviceLanguageFallsBackToEnglish) {
  engine::Application::SetSystemLanguage("Klingon");
  Load();
  EXPECT_TRUE(engine::Debug::Contains("Failed on primary language"));
  EXPECT_EQ(SM::playerName, "Nameless Warrior");
}

TEST_F(DataTest, SettingsToggleAndSave) {
  Load();
  SM::ToggleBlood();
  SM::ToggleRangeMarkers();
  EXPECT_FALSE(SM::isBloodRed);
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(PlayerPrefs::GetInt("bloodRed", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("rangeMarkers", -1), 0);
  SM::ToggleBlood();
  EXPECT_EQ(PlayerPrefs::GetInt("bloodRed", -1), 1);
  // Starts from the last backdrop to show the wrap-around: after 2 comes 0.
  SM::backgroundId = 2;
  SM::ChangeBackground();
  EXPECT_EQ(SM::backgroundId, 0);
}

// Corpses fade toward the colour of the backdrop shown: a colour of each backdrop's own, never
// the black that turns them into silhouettes on the pale skies.
TEST_F(DataTest, TheFadeColourFollowsTheBackdrop) {
  Load();
  EXPECT_EQ(SM::bgColor, SM::kBackdropColors[SM::backgroundId]) << "chosen at start-up";
  std::set<int> seen;
  // As many steps as there are backdrops visit each one once, wherever the start was: from 1 they
  // go 2, 0, 1.
  for (int step = 0; step < SM::kBackdropCount; ++step) {
    SM::ChangeBackground();
    seen.insert(SM::backgroundId);
    const engine::Color c = SM::bgColor;
    EXPECT_EQ(c, SM::kBackdropColors[SM::backgroundId]);
    // The three channels together exceed 1.5, so they average above one half; black would give 0.
    EXPECT_GT(c.r + c.g + c.b, 1.5f) << "as pale as the backdrop " << SM::backgroundId;
  }
  EXPECT_EQ(seen.size(), 3u);
  SM::SetBackground(7);
  EXPECT_LT(SM::backgroundId, SM::kBackdropCount) << "an unknown backdrop changes nothing";
}

// Mixes state read by the load, the three stones, with changes made through the game's own
// methods, so the dump must reflect the values in memory after both.
TEST_F(DataTest, DumpCarriesProgress) {
  ProtectedPrefs::SetInt("updatedPackItem4", 3);
  Load();
  ItemById("hat1").Buy();
  // Raises the level from 1 to 2. The dump still counts three of stone 4, so this call by itself
  // uses none of them.
  ItemById("hat1").Upgrade();
  ItemById("hat1").Equip();
  EconomyManager::GetInstance().GainJade(12);
  SM::GetPack(1)->Gain(2);
  json::Value dump = json::Value::MakeObject();
  GameDump::Write(dump);
  EXPECT_EQ(dump["state"]["rating"].AsInt(), 1000);
  EXPECT_EQ(dump["state"]["playerName"].AsString(), "Nameless Warrior");
  EXPECT_TRUE(dump["state"]["socialId"].IsNull());
  EXPECT_EQ(dump["wallet"]["jades"].AsInt(), 12);
  EXPECT_EQ(dump["items"]["hat1"]["purchaseState"].AsInt(), 1);
  EXPECT_EQ(dump["items"]["hat1"]["level"].AsInt(), 2);
  // This list is indexed by category, and the hat belongs to category 1.
  EXPECT_EQ(dump["equipped"][1].AsString(), "hat1");
  EXPECT_EQ(dump["packs"][1].AsInt(), 2);
  EXPECT_EQ(dump["stones"][4].AsInt(), 3);
  // The test never sets this achievement itself: it is completed as a result of the steps above,
  // and its neighbour must stay open.
  EXPECT_TRUE(dump["achievements"][3][0].AsBool());
  EXPECT_FALSE(dump["achievements"][3][1].AsBool());
}

// Reads the real assets instead of the fixture's small configuration. It calls Setup() directly
// because Load() would first write the test content.
TEST_F(DataTest, ShippedContentLoadsWithoutFaults) {
  engine::Resources::SetRoot(DRAVO_ASSETS_DIR);
  for (const char* language : {"English", "German", "Spanish"}) {
    // Back to the class-level defaults and an empty log for each language, so that every line
    // found afterwards belongs to this language's load.
    SM::ResetState();
    engine::Debug::ClearLog();
    engine::Application::SetSystemLanguage(language);
    SM::Setup();
    // Any log line at all counts as a fault, and each is reported separately with its language.
    for (const auto& line : engine::Debug::Lines()) ADD_FAILURE() << language << ": " << line.text;
    EXPECT_NE(SM::playerName, "txt_not_found");
  }
  ASSERT_EQ(SM::data->itemCategories.size(), 6u);
  ASSERT_GE(SM::data->packs.size(), 4u);
  ASSERT_GE(SM::data->packItems.size(), 10u);
  ASSERT_EQ(SM::data->achievementCategories.size(), 7u);
  // On a new save the first items are equipped, so the string carries the first ids of categories
  // 0, 3 and 4.
  EXPECT_EQ(SM::GetItemsJsonString(), "1;" + Cat(0).items[0].id + ";;;" + Cat(3).items[0].id + ";" + Cat(4).items[0].id);
  // Every achievement has its notice texts.
  for (const auto& cat : SM::data->achievementCategories) {
    for (const auto& a : cat.achievements) {
      // Looks in the language loaded last, which is Spanish here.
      EXPECT_TRUE(SM::languageData.Find("achievement" + cat.id + a.id + "Title")) << cat.id << a.id;
      // Achievements of categories 0 and 1 share one description per category, keyed without the
      // achievement id. From category 2 on, each has its own.
      const std::string description = a.categoryIndex <= 1 ? "achievement" + cat.id + "Description"
                                                           : "achievement" + cat.id + a.id + "Description";
      EXPECT_TRUE(SM::languageData.Find(description)) << description;
    }
  }
}
