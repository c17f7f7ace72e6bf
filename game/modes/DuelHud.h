#pragma once
// The duel scene's overlay: both players' names, ratings, masteries and scores, the countdown
// and "FIGHT", and at the end the results popup (outcome, jades, the new ratings after the
// rating update, streaks and achievements, both figures posing). It follows the duel manager's
// states through its state-change callbacks. An opponent who never comes (or leaves before
// the countdown) sends the player back to the main menu after 5 s.
#include <array>
#include <string>

#include "game/appearance/Dresser.h"
#include "game/modes/DuelManager.h"
#include "game/ui/PopUp.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

class DuelHud : public engine::Component {
 public:
  using Labels = std::array<engine::Ref<ui::Label>, 2>;
  static constexpr float kMissingOpponentDelay = 5.0f;
  static constexpr float kEndGameDelay = 1.0f;
  static constexpr float kPoseDelay = 4.0f;
  static constexpr int kDuelRewardType = 101;

  static inline engine::Ref<DuelHud> instance;

  Labels names, scores, ratings, multipliers;
  Labels endGameJade, endGameScore, endGameName;
  engine::Ref<ui::Label> endGameWinOrLose, endGameRating, soulsCollectedText, countdownText;
  // Under the outcome: why the duel ended early (its link lost), else empty.
  engine::Ref<ui::Label> endGameNote;
  engine::Ref<ui::Image> rankContainerImage, rankArrowImage;
  std::array<engine::Ref<ui::Image>, 2> playerScoreContainerImages;
  std::string rankContainerWin = "Graphics/Duel/RankContainerWin", rankContainerLose = "Graphics/Duel/RankContainerLose",
              rankContainerDraw = "Graphics/Duel/RankContainerDraw", scoreContainerWin = "Graphics/Duel/ScoreContainerWin",
              scoreContainerLose = "Graphics/Duel/ScoreContainerLose", arrowWin = "Graphics/Duel/ArrowWin",
              arrowLose = "Graphics/Duel/ArrowLose";
  engine::Ref<PopUp> endgamePopup;
  std::array<engine::Ref<Dresser>, 2> dressers;
  std::array<engine::Ref<skeleton::SkeletonAnimation>, 2> playerShowcaseAnimations;
  std::array<engine::Ref<engine::GameObject>, 2> showcases;
  bool gameEnded = false;
  engine::Ref<engine::GameObject> offerWallPanel, videoPanel, loadingObject;
  bool exiting = false;
  bool initialized = false;
  engine::Ref<ui::CanvasGroup> canvasGroup;
  // The score bar over the fight; it gives way to the results, which show the scores.
  engine::Ref<engine::GameObject> scoreBar;

  // What the results showed (the dump reports them): jades of both sides, the outcome and poses.
  std::array<int, 2> jades{};
  int outcome = 0;
  std::array<std::string, 2> poses;
  bool resultsShown = false;

  DuelHud();
  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;

  void ChangeState(DuelManager::State newState);
  void ShowScores();
  void UpdateRatings();
  void EndGame();
  engine::Coroutine PlayVictoryPose(int playerNo, std::string animationId, bool repeat);
  void DelayedPlayerNotFound();
  void ItemsButtonClicked();
  void PacksButtonClicked();
  void MainMenuClicked();
  void RankingsClicked(bool showDaily);
  void DoubleJadeButton();

 private:
  void MissingOpponentRule();
  // The score bar's names, or "reconnecting" for a side whose link is down.
  void ShowLinks();
  void DressOpponent(std::string& opponentPose);
  float targetAlpha_ = 1;
  std::string ownName_;
  bool opponentAway_ = false;
};
