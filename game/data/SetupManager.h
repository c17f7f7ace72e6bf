#pragma once
// The game data: the configuration (item categories, items, packs, stones, achievements) with
// its derived indexes, and the player's progress and settings, held process-wide. The first
// SetupManager loads all of it once per process; later copies remove themselves. Every other
// part of the game reads and changes this state directly, and each change is saved at once.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/core/LanguageTable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class SetupManager : public engine::Component {
 public:
  struct ItemCategory;

  // Category positions in "itemCategories", and the weapons' sub-categories.
  enum CategoryIndex { Weapons = 0, Hats = 1, Bracelets = 2, Capes = 3, Skins = 4, VictoryPoses = 5 };
  static constexpr int kTierLists = 7;
  // A category's tier-lock grid has at most kTierLists columns (there are no further tiers) and
  // kMaxSubCategories rows, whatever the configuration asks for.
  static constexpr int kMaxSubCategories = 64;
  // Packs and stones held of one kind stay within 0 to kMaxHeld, far above what play can gather.
  static constexpr int kMaxHeld = 1000000;
  // Game overs counted towards the next review prompt: 0 to kReviewEvery - 1.
  static constexpr int kReviewEvery = 10;

  struct Item {
    std::string id;
    int tier = 0;  // from 1; a document value outside 1 to 7 is moved to the nearest at load
    int subCategory = 0;
    int coinPrice = 0;
    int jadePrice = 0;  // non-zero: sold for jades only
    std::vector<int> baseStats;
    std::vector<int> statUpgradeAmounts;
    float reach = 0;
    std::vector<std::string> wieldSlots;
    std::vector<std::string> colors;
    float trailLength = 0;
    std::string trailColor;
    int length = 0;
    bool isSpecial = false;
    // Set at load.
    std::string categoryId;
    int categoryIndex = 0;
    int maxLevel = 0;
    int purchaseState = 0;  // 1 owned
    int level = 1;

    // The stat at the current level: base + upgrade amount x (level - 1); 0 where the lists
    // have no entry for `statId`.
    int GetStat(int statId) const;
    // Marks the item owned, saves, completes purchase achievements. Charges nothing.
    void Buy();
    // One level up when owned and below maxLevel; saves; completes upgrade achievements.
    void Upgrade();
    // Makes this the category's equipped item and saves. Callers equip owned items only.
    void Equip();
    // The first locked tier column from the item's next tier up to column 2, or 0.
    int GetLockedTier() const;
    // Unlocks the column GetLockedTier names and saves it (for every category sharing the row).
    void UnlockTier();
    // The weapon sub-category's name ("Sword" ...), else the category id.
    std::string getSubCategory() const;
    // Purchase price in souls (weapons by tier, others their coinPrice).
    int GetSoulPrice() const;
    // Price in souls of the next level; 0 above level 3 (stones only) and for categories 3 on.
    int GetUpgradeSoulPrice() const;
    // Price of the next level in upgrade stones, paid from GetUpgradeStoneIndex().
    int GetUpgradeStonePrice() const;
    // The stone position that pays this item's upgrades: 5 + sub-category.
    int GetUpgradeStoneIndex() const;
    // The owning category, or nullptr before the configuration is loaded.
    ItemCategory* Category() const;

    template <class V> void Visit(V& v) {
      v("id", id); v("tier", tier); v("subCategory", subCategory); v("coinPrice", coinPrice);
      v("jadePrice", jadePrice); v("baseStats", baseStats); v("statUpgradeAmounts", statUpgradeAmounts);
      v("reach", reach); v("wieldSlots", wieldSlots); v("colors", colors); v("trailLength", trailLength);
      v("trailColor", trailColor); v("length", length); v("isSpecial", isSpecial);
    }
  };

  struct ItemCategory {
    std::string id;
    std::vector<std::string> stats;
    int numberOfTiers = 0;
    int numberOfSubCategories = 0;
    std::vector<Item> items;  // position 0 is owned from the start and equipped by default
    int maxLevel = 0;
    // Set at load; the pointers stay valid for the process (the lists never change after load).
    std::unordered_map<std::string, Item*> itemsByName;
    std::array<std::vector<Item*>, kTierLists> tier;  // tier[p]: items of tier p + 1
    // [sub-category][tier column], true = locked; column 0 is never locked.
    std::vector<std::vector<bool>> categoryTierLocks;
    std::string equippedItemId;
    Item* equippedItem = nullptr;  // null only for a category without items (logged at load)

    int GetBoughtItemsCount() const;
    bool CheckIfBoughtAll() const;
    // Every item of tier `t` (from 1) is owned; true for an empty or unknown tier.
    bool CheckIfBoughtAllOfTier(int t) const;
    bool CheckIfAllUpgradedTo(int amt) const;
    // The grid cell; cells outside the grid read as unlocked.
    bool IsTierLocked(int subCategoryRow, int tierColumn) const;

    template <class V> void Visit(V& v) {
      v("id", id); v("stats", stats); v("numberOfTiers", numberOfTiers);
      v("numberOfSubCategories", numberOfSubCategories); v("items", items); v("maxLevel", maxLevel);
    }
  };

  struct Pack {
    int price = 0;
    int buffStoneAmount = 0;
    int buffStoneStackAmount = 0;
    int upgradeStoneAmount = 0;
    int upgradeStoneStackAmount = 0;
    int lowMinJade = 0;
    int highMaxJade = 0;
    float highJadeChance = 0;
    bool specialSkin = false;
    float itemDropChance = 0;
    int capeLength = 0;
    // Set at load.
    int id = 0;      // position in "packs"
    int amount = 0;  // packs held

    // Adds packs (up to kMaxHeld) and saves.
    void Gain(int amt);
    // Takes one pack and saves; false (nothing changes) when none is held.
    bool Open();

    template <class V> void Visit(V& v) {
      v("price", price); v("buffStoneAmount", buffStoneAmount); v("buffStoneStackAmount", buffStoneStackAmount);
      v("upgradeStoneAmount", upgradeStoneAmount); v("upgradeStoneStackAmount", upgradeStoneStackAmount);
      v("lowMinJade", lowMinJade); v("highMaxJade", highMaxJade); v("highJadeChance", highJadeChance);
      v("specialSkin", specialSkin); v("itemDropChance", itemDropChance); v("capeLength", capeLength);
    }
  };

  // A kind of stone. Positions: 0 soul, 1 score, 4 progress, 5 + sub-category upgrade, 9 tier.
  struct PackItem {
    std::string id;
    // Set at load.
    int index = 0;   // position in "packItems"
    int amount = 0;  // stones held

    // Adds stones (up to kMaxHeld) and saves.
    void Gain(int amt);
    // Takes stones and saves. Callers check `amount` first; the count never goes below 0.
    void Use(int amt);

    template <class V> void Visit(V& v) { v("id", id); }
  };

  struct Achievement {
    std::string id;
    int amount = 0;  // threshold of score and soul achievements
    int rewardType = 0;
    int rewardIndex = 0;
    int rewardAmount = 0;
    // Set at load.
    int categoryIndex = 0;
    int index = 0;
    bool achieved = false;

    // Marks, saves and shows the achievement once; later calls do nothing.
    void Complete();

    template <class V> void Visit(V& v) {
      v("id", id); v("amount", amount); v("rewardType", rewardType); v("rewardIndex", rewardIndex);
      v("rewardAmount", rewardAmount);
    }
  };

  struct AchievementCategory {
    std::string id;
    std::vector<Achievement> achievements;

    // Completes the achievement of highest position whose amount is strictly below `value`
    // (searching from the last down, stopping at the first match); at most one per call.
    void CompleteHighestBelow(double value);

    template <class V> void Visit(V& v) { v("id", id); v("achievements", achievements); }
  };

  struct ConfigRoot {
    int version = 0;
    bool force = false;
    std::vector<Pack> packs;
    std::vector<PackItem> packItems;
    std::vector<ItemCategory> itemCategories;
    std::vector<AchievementCategory> achievementCategories;
    int duelWinMinJade = 0, duelDrawMinJade = 0, duelWinMaxJade = 0, duelDrawMaxJade = 0;

    template <class V> void Visit(V& v) {
      v("version", version); v("force", force); v("packs", packs); v("packItems", packItems);
      v("itemCategories", itemCategories); v("achievementCategories", achievementCategories);
      v("duelWinMinJade", duelWinMinJade); v("duelDrawMinJade", duelDrawMinJade);
      v("duelWinMaxJade", duelWinMaxJade); v("duelDrawMaxJade", duelDrawMaxJade);
    }
  };

  // The game server's answer to the player-data request. Keys match ignoring case; an absent
  // key stays absent.
  struct PlayerData {
    std::optional<int> dailyHighScore;
    std::optional<std::string> dailyReward;   // "type;amount" or empty
    std::optional<std::string> weeklyReward;  // "type;amount" or empty
    std::optional<int> rating;
    std::optional<std::string> duelIp;
    // The server's ids of the two rewards, by which they are paid once and acknowledged.
    std::optional<std::string> dailyRewardId, weeklyRewardId;

    template <class V> void Visit(V& v) {
      v("dailyHighScore", dailyHighScore); v("dailyReward", dailyReward); v("weeklyReward", weeklyReward);
      v("rating", rating); v("duelIp", duelIp); v("dailyRewardId", dailyRewardId); v("weeklyRewardId", weeklyRewardId);
    }
  };

  // Shows and pays a reward in the reward popup; returns false when no popup can show it (the
  // reward popup installs itself here while it exists).
  using RewardPresenter = std::function<bool(bool isDaily, int type, int amount)>;

  static constexpr const char* kDefaultDuelIp = "127.0.0.1";

  // ---- Class-level state ----
  // The configuration with its indexes; absent until the first instance has loaded.
  static inline std::optional<ConfigRoot> data;
  // The translation table of the device language (keys ignore case).
  static inline LanguageTable languageData;
  // Every item of every category by id.
  static inline std::unordered_map<std::string, Item*> items;
  static inline std::string playerName;
  static inline int rating = 1000;
  static inline int mastery = 0;
  static inline std::optional<std::string> socialId;
  static inline bool isBloodRed = true;
  static inline bool isRangeMarkersOn = true;
  // Range markers and enemy kinds told apart by shape and outline as well as by colour.
  static inline bool isColorBlindMode = false;
  // No full-screen darkening, camera shakes or camera kicks; bright effects drawn subdued.
  static inline bool isReducedFlash = false;
  // The window fills the screen (desktops; a phone is always full screen).
  static inline bool isFullScreen = false;
  static inline bool tutorial1Played = false, tutorial2Played = false, tutorial3Played = false;
  static inline int tutorial2ReplayState = 0, tutorial3ReplayState = 0;
  static inline int backgroundId = 0;
  // The colour dead enemies fade toward: the backdrop's, once a backdrop is chosen.
  static inline engine::Color bgColor = engine::Color::black();
  // The colour behind the figures on each backdrop (its hills over the sky at the horizon), so
  // a corpse sinks into the picture shown rather than turning to a black shape on a pale one.
  // An enemy's tint multiplies its colours, so the corpse also turns half see-through: the
  // backdrop itself shows through it, in its own colour.
  static constexpr engine::Color kBackdropColors[] = {
      {0.71f, 0.70f, 0.66f, 0.45f}, {0.68f, 0.72f, 0.74f, 0.45f}, {0.72f, 0.67f, 0.60f, 0.45f}};
  static constexpr int kBackdropCount = 3;
  static inline int reviewState = 0;
  static inline int reviewShowCount = 0;
  static inline int duelWinCount = 0, consecutiveDuelWins = 0, consecutiveDuelLosses = 0;
  static inline int tempHighScore = 0;
  static inline int dailyHighScore = 0;
  // Pending leaderboard rewards from the game server: "type;amount", and the server's id of each.
  static inline std::optional<std::string> dailyRewardString, weeklyRewardString;
  static inline std::optional<std::string> dailyRewardId, weeklyRewardId;
  static inline std::string duelIp = kDefaultDuelIp;
  static inline int doubledSoulAmount = 0;
  static inline RewardPresenter rewardPresenter;
  // Told the id of a leaderboard reward that has been paid and saved and awaits the server's
  // acknowledgement: once at payment, and again whenever player data arrives while it still
  // waits (the game server client installs itself here, to acknowledge it).
  static inline std::function<void(const std::string& rewardId)> onLeaderboardRewardPaid;
  // Started once the one-time compensation has been settled (the cross-promotion client).
  static inline std::function<void()> onStartupDone;

  // ---- The component ----
  // The first instance survives scene loads and loads everything; later ones destroy themselves.
  void Awake() override;
  // Settles the one-time compensation.
  void Start() override;

  // ---- Loading ----
  // The whole start-up load: translations, saved state, "Data/Config" and its indexes.
  static void Setup();
  // Parses a configuration document and derives every index from the saved state (the
  // configuration steps of Setup). A broken document logs one line per fault and keeps a sound
  // state; an unreadable one leaves an empty configuration. Returns false when unreadable.
  static bool LoadConfiguration(std::string_view configText);
  // Reads the player's part of the state again from the stores, the configuration kept as loaded
  // (its items, packs and achievements stay where they are): a run played back from a recording
  // puts its own saved values into the stores and then takes them back out. The backdrop, the
  // window's mode and the values held in memory only (best scores, pending rewards' answers) are
  // left alone.
  static void ReadSavedState();
  // Back to the state before any load (tests and tools run several loads in one process).
  static void ResetState();

  // ---- Online identity ----
  // Adopts the sign-in service's id for the player and saves it.
  static void UpdateSocialId(const std::string& id);
  // Takes in the game server's player data: the pending rewards with their ids (kept in the
  // protected store until paid; one whose id was paid before is not taken again) and the
  // matchmaking address when sent and not empty, then shows the next reward, then the daily high
  // score and the rating (in memory) when sent. An answer that is
  // not a player-data object, or has a value of the wrong kind, changes nothing and is logged.
  static void OnPlayerData(const std::string& text);

  // ---- Settings and counters ----
  static void ToggleBlood();
  static void ToggleRangeMarkers();
  static void ToggleColorBlindMode();
  static void ToggleReducedFlash();
  // Also asks the window to follow (engine::Screen::SetFullScreen).
  static void ToggleFullScreen();
  // Steps through the three backgrounds.
  static void ChangeBackground();
  // Shows backdrop `id` (0 to kBackdropCount - 1) from now on, and fades corpses toward it.
  static void SetBackground(int id);
  // Counts a game over; true at every tenth while the review button has not been pressed.
  static bool CheckReviewRewardWin();
  // The player went to rate the game: the review reward becomes pending (once; a later press
  // changes nothing).
  static void PressedReviewButton();
  // Shows (and so pays) the next pending reward: the review reward, else the weekly, else the
  // daily leaderboard reward. At most one per call; the reward popup calls it again on closing.
  static void CheckForRewards();
  // Shows a reward through the reward popup, or pays it without a notice when there is none.
  static void ShowReward(bool isDaily, int type, int amount);

  // ---- Progression across runs ----
  // After a survival run that reached wave `lastLevel`: mastery one down when the run fell short
  // of 1.5 x mastery waves, one up when it passed 2 x mastery, else unchanged; saved when it
  // changes. Mastery never goes below 0.
  static void UpdateMastery(int lastLevel);
  // The reward-pack roll after a survival run or a duel: a 6 % chance, raised by one point per
  // point of the equipped bracelet's luck.
  static bool DidWinReward();
  // Stores `rating` in the protected store.
  static void SaveRating();
  // A duel's result for the local player (1 win, -1 loss, 0 draw): the win count and streaks
  // (saved) and the duel achievements.
  static void DuelResult(int result);

  // ---- Prices ----
  // Weapon purchase price by tier: 1000, 50000, 250000, 1250000; -1 for other tiers.
  static int GetLinearWeaponTierSoulPrice(int tier);
  // Weapon upgrade price in souls from `level` (1, 2, other) for tiers 1 to 4; -1 otherwise.
  static int GetLinearWeaponUpgradeSoulPrice(int tier, int level);

  // The equipment list: "weaponLevel;weapon;hat;bracelet;cape;skin" (empty fields for items
  // without wield slots). Changes nothing.
  static std::string GetItemsJsonString();

  // ---- Safe lookups by position (null when the configuration lacks the entry) ----
  static ItemCategory* GetCategory(int position);
  static Pack* GetPack(int position);
  static PackItem* GetPackItem(int position);
  static AchievementCategory* GetAchievementCategory(int position);
  static Achievement* GetAchievement(int category, int position);
  // Completes achievement `position` of `category` when the configuration has it.
  static void CompleteAchievement(int category, int position);

 private:
  static void LoadTranslations();
  static void LoadPlayerState();
  // The saved scalars of the player's state: progress, settings, counters, name and sign-in id.
  static void LoadSavedValues();
  static void SettleCompensation();
};
