#pragma once
// The names under which the player's progress is saved. They are a file format: saved games
// depend on them, so a name never changes. Parts are joined as they are, numbers in decimal.
// Store: P = the plain preference store, S = the protected one.
#include <string>
#include <string_view>

namespace savekeys {

inline constexpr const char* kReviewState = "reviewState";                      // P int
inline constexpr const char* kReviewShowCount = "reviewShowCount";              // P int
inline constexpr const char* kSocialId = "socialId";                            // S string
inline constexpr const char* kDuelWinCount = "duelWinCount";                    // P int
inline constexpr const char* kConsecutiveDuelWins = "consecutiveDuelWins";      // P int
inline constexpr const char* kConsecutiveDuelLosses = "consecutiveDuelLosses";  // P int
inline constexpr const char* kTutorial1Played = "tutorial1Played";              // P int 1/0
inline constexpr const char* kTutorial2Played = "tutorial2Played";              // P int 1/0
inline constexpr const char* kTutorial3Played = "tutorial3Played";              // P int 1/0
inline constexpr const char* kTutorial2ReplayState = "tutorial2ReplayState";    // P int
inline constexpr const char* kTutorial3ReplayState = "tutorial3ReplayState";    // P int
inline constexpr const char* kBloodRed = "bloodRed";                            // P int 1/0
inline constexpr const char* kRangeMarkers = "rangeMarkers";                    // P int 1/0
inline constexpr const char* kColorBlindMode = "colorBlindMode";                // P int 1/0
inline constexpr const char* kReducedFlash = "reducedFlash";                    // P int 1/0
inline constexpr const char* kFullScreen = "fullScreen";                        // P int 1/0
inline constexpr const char* kMastery = "mastery";                              // S int
inline constexpr const char* kName = "name";                                    // S string
inline constexpr const char* kRating = "rating";                                // S int
inline constexpr const char* kHasCompensated = "hasCompensated";                // S bool
inline constexpr const char* kSouls = "souls";                                  // S int
inline constexpr const char* kJades = "jades";                                  // S int
// Pending leaderboard rewards, "type;amount", kept until paid so that a reward shown after
// another is not lost when the game closes in between.
inline constexpr const char* kDailyRewardString = "dailyRewardString";          // S string
inline constexpr const char* kWeeklyRewardString = "weeklyRewardString";        // S string
// The game server's ids of those pending rewards; a pending string saved without one is dropped
// at load (the server still holds it, as it was never acknowledged).
inline constexpr const char* kDailyRewardId = "dailyRewardId";                  // S string
inline constexpr const char* kWeeklyRewardId = "weeklyRewardId";                // S string
// Ids of paid leaderboard rewards, joined by ",": waiting for the server's acknowledgement, and
// the last few it acknowledged (RewardLedger).
inline constexpr const char* kPaidRewardIds = "paidRewardIds";                  // S string
inline constexpr const char* kAcknowledgedRewardIds = "acknowledgedRewardIds";  // S string

// S int: 1 when the item is owned.
inline std::string ItemPurchaseState(std::string_view categoryId, std::string_view itemId) {
  return "itemPurchaseState" + std::string(categoryId) + std::string(itemId);
}
// S int: the item's level.
inline std::string ItemLevel(std::string_view categoryId, std::string_view itemId) {
  return "itemLevel" + std::string(categoryId) + std::string(itemId);
}
// S bool: that tier column locked for that sub-category row, in every category alike.
inline std::string CategoryTierLock(int subCategory, int tierColumn) {
  return "categoryTierLock" + std::to_string(subCategory) + "-" + std::to_string(tierColumn);
}
// S string: the category's equipped item id.
inline std::string Equipped(std::string_view categoryId) { return "equipped" + std::string(categoryId); }
// S bool: the achievement is completed.
inline std::string AchievementCompleted(int category, int position) {
  return "achievement" + std::to_string(category) + "-" + std::to_string(position) + "completed";
}
// S int: packs of that kind held.
inline std::string PackAmount(int packId) { return "packAmount" + std::to_string(packId); }
// S int: stones of that kind held.
inline std::string PackItemAmount(int index) { return "updatedPackItem" + std::to_string(index); }

}  // namespace savekeys
