/*
 * Runs one survival fight from the stone offer to the game-over screen. Start schedules the
 * offer's end and subscribes to the kill and death messages; kills then add to the totals that
 * Update eases into the labels. The first death message freezes the waves, saves the souls, starts
 * PostRun and schedules GameOverScreen. Delayed steps are called by name through Invoke, so they
 * depend on the constructor's registrations.
 */
#include "game/modes/SurvivalManager.h"

#include <algorithm>
#include <cmath>

#include "game/ads/AdManagerss.h"
#include "game/ads/AdsManager.h"
#include "game/combat/CharacterController.h"
#include "game/combat/InputManager.h"
#include "game/combat/NpcManager.h"
#include "game/core/ObserverCenter.h"
#include "game/core/SceneLoader.h"
#include "game/core/ToolManager.h"
#include "game/core/WatchMode.h"
#include "game/data/EconomyManager.h"
#include "game/data/SetupManager.h"
#include "game/online/HttpManager.h"
#include "game/online/RunChecks.h"
#include "game/online/SignInSequence.h"
#include "game/online/VantorManager.h"
#include "game/replay/ReplayRecorder.h"
#include "platform/engine/Application.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/web/Deflate.h"

using SM = SetupManager;

// These strings have to match the ones passed to Invoke, Announce and AddObserver. The compiler
// does not check them, so renaming a handler means changing its string in both places.
SurvivalManager::SurvivalManager() {
  RegisterHandler("OnEnemyKilledReceived", &SurvivalManager::OnEnemyKilledReceived);
  RegisterHandler("OnPlayerKilledReceived", &SurvivalManager::OnPlayerKilledReceived);
  RegisterHandler("CloseBuffBar", &SurvivalManager::CloseBuffBar);
  RegisterHandler("InputOn", &SurvivalManager::InputOn);
  RegisterHandler("GameOverScreen", &SurvivalManager::GameOverScreen);
  RegisterHandler("HideProgressStone", &SurvivalManager::HideProgressStone);
  RegisterHandler("HideScoreStone", &SurvivalManager::HideScoreStone);
  RegisterHandler("HideSoulStone", &SurvivalManager::HideSoulStone);
}

void SurvivalManager::Awake() { instance = this; }

void SurvivalManager::OnDestroy() {
  // Clears the pointer only while it still names this object, so a manager that has already taken
  // over in Awake keeps its place.
  if (instance.get() == this) instance = nullptr;
}

int SurvivalManager::StoneCount(Stone stone) {
  const SM::PackItem* item = SM::GetPackItem(stone);
  return item ? item->amount : 0;
}

bool SurvivalManager::HasStones() {
  return StoneCount(ProgressStone) > 0 || StoneCount(ScoreStone) > 0 || StoneCount(SoulStone) > 0;
}

void SurvivalManager::SetInput(bool on) {
  if (InputManager* input = InputManager::instance.get()) input->gameObject().SetActive(on);
}

void SurvivalManager::Start() {
  if (NpcManager* waves = NpcManager::instance.get()) waves->isSurvival = true;
  const bool stones = HasStones();
  // Scheduled with or without stones, because CloseBuffBar is also what leads to InputOn. The
  // waves therefore start after 1 + 0.05 = 1.05 s, or 3.5 + 0.05 = 3.55 s when a stone is offered.
  Invoke("CloseBuffBar", stones ? kOfferTimeWithStones : kOfferTime);
  SetInput(false);
  scoreStoneUsed = soulStoneUsed = false;
  if (hudPopUp) hudPopUp->Open();
  if (soulsGainedText) soulsGainedText->SetText("0");
  if (scoreText) scoreText->SetText("0");
  ObserverCenter& bus = ObserverCenter::GetInstance();
  bus.AddObserver("OnEnemyKilled", "OnEnemyKilledReceived", gameObject());
  bus.AddObserver("OnPlayerKilled", "OnPlayerKilledReceived", gameObject());
  if (!stones) return;
  offerOpen_ = true;
  if (buffBar) buffBar->Open();
  // Listed in button order, which differs from the Stone values: button 0 is ProgressStone, whose
  // pack item position is 4. A button whose stone count is zero is hidden.
  const Stone byButton[] = {ProgressStone, ScoreStone, SoulStone};
  for (size_t i = 0; i < buffs.size(); ++i) engine::SetActive(buffs[i], StoneCount(byButton[i]) > 0);
}

void SurvivalManager::StoneUsed(int no) {
  // The bar keeps taking presses while it fades out: without this a second press would spend a
  // second stone, or one the player no longer holds.
  const Stone stone = no == ProgressButton ? ProgressStone : (no == ScoreButton ? ScoreStone : SoulStone);
  SM::PackItem* item = SM::GetPackItem(stone);
  if (!offerOpen_ || !item || item->amount <= 0) return;
  // Ends the offer before the stone is spent, so one offer costs at most one stone. The
  // CloseBuffBar timer keeps running, so picking a stone early does not start the waves sooner.
  offerOpen_ = false;
  item->Use(1);
  switch (stone) {
    case ProgressStone:
      if (NpcManager* waves = NpcManager::instance.get()) waves->UseProgressStone();
      ShowProgressStone();
      break;
    case ScoreStone:
      scoreStoneUsed = true;
      ShowScoreStone();
      break;
    case SoulStone:
      soulStoneUsed = true;
      ShowSoulStone();
      break;
  }
  if (buffBar) buffBar->Close();
}

// Reached by the timer from Start, whether or not a stone was used. Lowering offerOpen_ makes
// StoneUsed refuse presses that arrive while the bar fades, and the isOpen test skips a bar that
// StoneUsed has closed already.
void SurvivalManager::CloseBuffBar() {
  offerOpen_ = false;
  Invoke("InputOn", kInputDelay);
  if (CharacterController* player = CharacterController::player.get()) player->RestartCooldowns();
  if (buffBar && buffBar->isOpen) buffBar->Close();
}

void SurvivalManager::InputOn() {
  if (NpcManager* waves = NpcManager::instance.get()) waves->Continue();
  SetInput(true);
}

// hideCall must be a name registered in the constructor, since it is called kAnnouncementTime (2
// s) later to close the same popup.
void SurvivalManager::Announce(const engine::Ref<PopUp>& popup, const char* hideCall) {
  if (popup) popup->Open();
  Invoke(hideCall, kAnnouncementTime);
}

void SurvivalManager::ShowProgressStone() { Announce(progressStonePop, "HideProgressStone"); }
void SurvivalManager::ShowScoreStone() { Announce(scoreStonePop, "HideScoreStone"); }
void SurvivalManager::ShowSoulStone() { Announce(soulStonePop, "HideSoulStone"); }
void SurvivalManager::HideProgressStone() {
  if (progressStonePop) progressStonePop->Close();
}
void SurvivalManager::HideScoreStone() {
  if (scoreStonePop) scoreStonePop->Close();
}
void SurvivalManager::HideSoulStone() {
  if (soulStonePop) soulStonePop->Close();
}

// The wave bonus grows by 0.5% a wave and stops at 50%, reached at wave 100. Stat 2, soul 3 and no
// stone at wave 50 give f = 2 * 3 * 350 = 2100 and m = 1.25, so 2625 souls; the stone doubles that
// to 5250. The final cast drops any fraction.
int SurvivalManager::KillSouls(int weaponSoulStat, int soul, bool soulStone, int numberOfWaves) {
  const int f = weaponSoulStat * soul * (soulStone ? 700 : 350);
  const float m = std::min(static_cast<float>(numberOfWaves) / 200.0f, 0.5f) + 1.0f;
  return static_cast<int>(m * static_cast<float>(f));
}

// The cast drops the fraction: a killScore of 1.25 gives 10 points without the stone, and 12.5,
// cut to 12, with it.
int SurvivalManager::KillScore(float killScore, bool scoreStone) {
  return static_cast<int>((scoreStone ? 10.0f : 8.0f) * killScore);
}

void SurvivalManager::OnEnemyKilledReceived(const EnemyKillInfo& info) {
  const NpcManager* waves = NpcManager::instance.get();
  const int souls = KillSouls(CharacterController::WeaponStat(1), info.soul, soulStoneUsed, waves ? waves->numberOfWaves : 0);
  // The run's total adds what GainSoul returns, not the figure passed in, so it follows the
  // wallet's own doubling. With no NpcManager the wave count is 0 and the bonus factor is 1.
  soulsGained += EconomyManager::GetInstance().GainSoul(souls);
  score += KillScore(info.score, scoreStoneUsed);
  enemyKilled += 1;
}

void SurvivalManager::Update() {
  if (input::Input::GetMouseButtonDown(0)) {
    const engine::Vec2 at = input::Input::mousePosition();
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    // The enabled test matters after death: OnPlayerKilledReceived disables the settings popup, so
    // a tap in the corner no longer opens it over the game-over screen.
    if (InputManager::InSettingsCorner(at, w, h) && settingsPop && settingsPop->enabled()) settingsPop->Open();
  }
  if (soulsGainedVisual == soulsGained) return;
  const float eased = engine::mathf::Lerp(static_cast<float>(soulsGainedVisual), static_cast<float>(soulsGained),
                                   3 * engine::Time::deltaTime());
  // Rounding up lets the counter reach its target. At 99 of 100 with a 0.02 s frame the eased
  // value is about 99.06; a plain cast would fall back to 99 and stay there, while ceil gives 100.
  soulsGainedVisual = static_cast<int>(std::ceil(eased));
  if (soulsGainedText) soulsGainedText->SetText(ToolManager::SetNumberFormat(soulsGainedVisual));
  if (scoreText) scoreText->SetText(ToolManager::SetNumberFormat(score));
}

void SurvivalManager::OnApplicationPause(bool) {
  const CharacterController* player = CharacterController::player.get();
  // The flag is ignored, so the settings popup opens on both pause and resume as long as the
  // fighter is not dead.
  if (player && player->state != CharacterController::States::Dead && settingsPop) settingsPop->Open();
}

void SurvivalManager::OnPlayerKilledReceived(int) {
  // One run ends once: a repeated death message would otherwise save, post and schedule the
  // game-over screen again.
  if (gameOver_) return;
  gameOver_ = true;
  if (SettingsMenu* settings = settingsPop.get()) {
    settings->SetEnabled(false);
    // Disabled in the middle of its fade-out it would stay half drawn, catching every tap over
    // the game-over screen: a closed popup goes at once.
    if (!settings->isOpen) settings->gameObject().SetActive(false);
  }
  NpcManager* waves = NpcManager::instance.get();
  if (waves) waves->speed = 0;
  EconomyManager::GetInstance().SaveSouls();
  Invoke("GameOverScreen", kGameOverDelay);
  if (waves) SM::UpdateMastery(waves->numberOfWaves);
  // Someone else's run is neither posted nor held; its best stays in memory, which the watch
  // puts back as it was.
  if (!WatchMode::Active()) StartCoroutine(PostRun(score));
  // The best score is kept in dailyHighScore when socialId is set and in tempHighScore otherwise;
  // an equal score changes neither.
  if (SM::socialId) {
    if (score > SM::dailyHighScore) SM::dailyHighScore = score;
  } else if (score > SM::tempHighScore) {
    SM::tempHighScore = score;
  }
}

engine::Coroutine SurvivalManager::PostRun(int finalScore) {
  // The recorder writes the replay at the end of the frame in which it sees the fighter fallen,
  // which may come after this message.
  const auto written = [] {
    const ReplayRecorder* recorder = ReplayRecorder::instance.get();
    // Three cases end the wait: no recorder exists, the death document is ready, or recording
    // stopped at its size limit. Without the last one, a run whose recording hit the limit could
    // wait forever for a document.
    return !recorder || !recorder->deathDocument().empty() || recorder->replay().reason == ReplayFile::EndReason::SizeLimit;
  };
  if (!written()) co_await engine::WaitUntil(written);
  // Looked up again because the recorder may have gone during the wait. After a size limit the
  // document can be empty, and the run then takes the path without a replay.
  const ReplayRecorder* recorder = ReplayRecorder::instance.get();
  if (recorder && !recorder->deathDocument().empty()) {
    RunChecks::Submit({finalScore, SM::mastery, SM::GetItemsJsonString(), web::Deflate(recorder->deathDocument())});
    // Returns here so that a run handed over with its replay is not also sent as a bare score
    // below.
    co_return;
  }
  // Without a replay the score goes as it always went: the server keeps it unranked.
  engine::Debug::LogWarning("survival: the run has no replay to post with its score");
  if (!SM::socialId) co_return;
  if (HttpManager* http = HttpManager::instance.get()) http->SendNewScore(finalScore);
  else engine::Debug::LogWarning("survival: no game server client; the score is not posted");
}

// Runs kGameOverDelay after the death. The HUD, gauges and tap hints are cleared before the
// game-over popup opens, so they do not remain behind it.
void SurvivalManager::GameOverScreen() {
  AdManagerss::Gameover();
  CheckScoreAchievements();
  if (hudPopUp) hudPopUp->Close();
  engine::SetActive(fightGauges, false);
  if (NpcManager* waves = NpcManager::instance.get()) waves->HideTapHints();
  if (gameOverPopUp) gameOverPopUp->Open();
}

void SurvivalManager::CheckScoreAchievements() {
  if (SM::AchievementCategory* scores = SM::GetAchievementCategory(0)) scores->CompleteHighestBelow(score);
}

void SurvivalManager::ItemsClicked() {
  // The buttons that leave this scene call Hide before loading the next one; a new exit should
  // keep that order.
  VantorManager::Hide();
  if (AdsManager* ads = AdsManager::adcontrol.get()) ads->ShowAutoInterstitialAd();
  SceneLoader::Load(1);
}

void SurvivalManager::PacksClicked() {
  VantorManager::Hide();
  SceneLoader::Load(4);
}

void SurvivalManager::BackToMainMenu() {
  VantorManager::Hide();
  SceneLoader::Load(0);
}

void SurvivalManager::SurvivalClicked() {
  VantorManager::Hide();
  SceneLoader::Load(2);
}

void SurvivalManager::RankingsClicked(bool) { SignInSequence::Rankings(loadingObject); }
