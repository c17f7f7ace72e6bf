#pragma once
// The single-player survival fight: offers the player's stones on a buff bar, starts the waves,
// counts score and souls per kill, and at the player's death saves the souls, adjusts the
// mastery, records or posts the score and shows the game-over popup.
//
// Timeline: scene start -> stone offer (1 s, 3.5 s when the player holds any stone) ->
// CloseBuffBar -> 0.05 s -> InputOn (waves and input on) -> death -> 2 s -> GameOverScreen.
#include <array>

#include "game/combat/EnemyKillInfo.h"
#include "game/ui/PopUp.h"
#include "game/ui/SettingsMenu.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"

class SurvivalManager : public engine::Component {
 public:
  // Stone positions among the pack items.
  enum Stone { SoulStone = 0, ScoreStone = 1, ProgressStone = 4 };
  // The buff bar's buttons, as StoneUsed numbers them.
  enum BuffButton { ProgressButton = 0, ScoreButton = 1, SoulButton = 2 };

  static constexpr float kOfferTime = 1.0f;
  static constexpr float kOfferTimeWithStones = 3.5f;
  static constexpr float kInputDelay = 0.05f;
  static constexpr float kAnnouncementTime = 2.0f;
  static constexpr float kGameOverDelay = 2.0f;

  int soulsGainedVisual = 0;
  int soulsGained = 0;
  int score = 0;
  int enemyKilled = 0;
  engine::Ref<ui::Label> soulsGainedText, scoreText;
  engine::Ref<PopUp> gameOverPopUp, hudPopUp;
  engine::Ref<SettingsMenu> settingsPop;
  engine::Ref<PopUp> soulStonePop, progressStonePop, scoreStonePop;
  bool scoreStoneUsed = false, soulStoneUsed = false;
  static inline engine::Ref<SurvivalManager> instance;
  engine::Ref<PopUp> buffBar;
  // [0] progress stone, [1] score stone, [2] soul stone.
  std::array<engine::Ref<engine::GameObject>, 3> buffs;
  engine::Ref<engine::GameObject> loadingObject;
  // What belongs to the fight on screen and goes when the game over opens (the special moves'
  // gauges; the tutorial's hints go with them).
  engine::Ref<engine::GameObject> fightGauges;

  SurvivalManager();
  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

  void OnEnemyKilledReceived(const EnemyKillInfo& info);
  void OnPlayerKilledReceived(int playerId);
  // Spends one stone of the buff bar: 0 progress, 1 score, anything else soul. Only while the
  // offer stands, and only a stone the player holds.
  void StoneUsed(int no);
  void CloseBuffBar();
  void InputOn();
  void GameOverScreen();
  void ShowProgressStone();
  void ShowScoreStone();
  void ShowSoulStone();
  void HideProgressStone();
  void HideScoreStone();
  void HideSoulStone();
  // Completes the highest score achievement strictly below the run's score (at most one).
  void CheckScoreAchievements();

  // The game-over buttons.
  void ItemsClicked();
  void PacksClicked();
  void BackToMainMenu();
  void SurvivalClicked();
  void RankingsClicked(bool showDaily);

  // The player holds a soul, score or progress stone.
  static bool HasStones();
  // Stones of one kind held (0 when the configuration lacks it).
  static int StoneCount(Stone stone);
  // The souls one kill is worth before the wallet doubles them.
  static int KillSouls(int weaponSoulStat, int soul, bool soulStone, int numberOfWaves);
  // The points one kill is worth.
  static int KillScore(float killScore, bool scoreStone);
  // The run has ended (the player died).
  bool gameOver() const { return gameOver_; }

 private:
  static void SetInput(bool on);
  // Posts the run's score with its replay once the recorder has written it, or holds it.
  engine::Coroutine PostRun(int score);
  void Announce(const engine::Ref<PopUp>& popup, const char* hideCall);
  bool gameOver_ = false;
  bool offerOpen_ = false;
};
