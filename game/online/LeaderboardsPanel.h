#pragma once
// The leaderboards screen: one of four lists (daily survival, weekly duel, overall survival,
// overall duel) fetched from the game server, the two toggles that move between them, the
// reset time and the reward bands. An answer that holds the player's own entry numbers the
// rows from the player's place, highlights (wobbles) the player's row and moves the grid so
// that it is in view. Only the answer to the latest request fills the rows: an answer to a list
// the player has toggled away from is dropped. A failed or malformed answer leaves the rows.
#include <cstdint>
#include <string>
#include <vector>

#include "game/online/LeaderboardItem.h"
#include "game/online/RewardsListPopup.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"

class LeaderboardsPanel : public engine::Component {
 public:
  // One entry of a leaderboard answer.
  struct LeaderboardData {
    std::string playerId, playerName, rating, dailyHighScore, itemsList, multiplier;
    std::string run;  // the server's id of the run behind the row, when it keeps its replay
    long long ranking = 0, totalCount = 0;
    int playedDuelThisWeek = 0;
    template <class V> void Visit(V& v) {
      v("playerId", playerId); v("playerName", playerName); v("rating", rating);
      v("dailyHighScore", dailyHighScore); v("itemsList", itemsList); v("multiplier", multiplier);
      v("ranking", ranking); v("totalCount", totalCount); v("playedDuelThisWeek", playedDuelThisWeek);
      v("run", run);
    }
  };

  static constexpr int kMaxRows = 99;
  // The grid moves by whole steps of three rows.
  static constexpr float kStep = 268;
  static constexpr int kRowsPerStep = 3;
  // Rows in view at once: three steps, the player's step in the middle.
  static constexpr int kVisibleSteps = 3;

  engine::Ref<engine::GameObject> gridObject;
  engine::Ref<engine::GameObject> loadingObject;
  std::vector<engine::Ref<LeaderboardItem>> leaderboardItems;
  engine::Ref<engine::GameObject> playerItem;
  engine::Ref<ui::Label> titleText, typeButtonText, typeButtonText2, dots, textTimeLeft;
  float yRef = 0;
  engine::Ref<RewardsListPopup> dailyRewards, weeklyRewards;
  // The player's place in the list on screen ("-" while the list lacks the player); may be unset.
  engine::Ref<ui::Label> ownPlaceText;
  // Shown while the list on screen has no entries at all; may be unset.
  engine::Ref<engine::GameObject> emptyNote;
  bool isNormal = true;
  bool isOverall = false;
  engine::Ref<engine::GameObject> rewardButton;
  // The rows' plates and texts: everyone's, and the player's own.
  engine::Color rowColor{0.19f, 0.18f, 0.22f, 0.95f}, rowTextColor{0.96f, 0.94f, 0.89f, 1};
  engine::Color ownRowColor{0.96f, 0.70f, 0.24f, 1}, ownRowTextColor{0.13f, 0.14f, 0.17f, 1};

  void Start() override;
  void Update() override;

  // The first fetch and the texts.
  void Initialize();
  // Survival and duel lists; fetches the new list.
  void ToggleType();
  // Daily-or-weekly and overall lists; fetches the new list.
  void ToggleType2();
  // Fills the rows from a leaderboard answer.
  void OnLoadComplete(const std::string& data);
  // Opens the band popup of the daily or weekly list; nothing for overall lists.
  void ShowRewardsList();
  void BackButtonPresssed();
  // Moves the grid by `steps` steps (positive: further down the list), within the rows shown.
  void Scroll(int steps);

  // The number of the request whose answer the rows wait for (0 before the first).
  std::uint64_t latestRequest() const { return latestRequest_; }
  // The grid's vertical position.
  float GridY() const;

  // The translation keys of the title's period and mode and of the two toggle labels.
  struct ListTexts {
    const char* period;
    const char* mode;
    const char* toggle;
    const char* toggle2;
  };
  static ListTexts TextsOf(bool isNormal, bool isOverall);

 private:
  void Request();
  void SetTexts();
  void SetResetText();
  void SetGridY(float y);
  void FillRow(LeaderboardItem& row, const LeaderboardData& entry);
  void TakeOwnRow(LeaderboardItem& row, const LeaderboardData& entry, int i);
  void ShowRowsInView();
  int ShownRows() const;

  std::uint64_t latestRequest_ = 0;
};
