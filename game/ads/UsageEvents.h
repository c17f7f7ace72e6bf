#pragma once
// The usage events the game reports to the analytics service, by name and without data.
class UsageEvents {
 public:
  static constexpr const char* kDuelButtonClicked = "DuelButtonClicked";      // the duel is asked for
  static constexpr const char* kMatchedWithOpponent = "MatchedWithOpponent";  // matchmaking paired the player
  static constexpr const char* kDuelStarted = "DuelStarted";                  // the duel scene has loaded
  static constexpr const char* kGameOver = "GameOver";                        // a survival or duel fight ended
  static constexpr const char* kShopOpened = "ShopOpened";
  static constexpr const char* kInterstitialShown = "InterstitialShown";
  static constexpr const char* kRewardedVideoWatched = "RewardedVideoWatched";

  static void Record(const char* name);
};
