/*
 * Runs the interface of a two-player duel, from the wait for an opponent to the results. Update
 * polls the duel manager each frame for the countdown, live scores and fade, while ChangeState,
 * subscribed to the same manager, does the work that belongs to a single transition. Game over
 * leads to ShowScores at once, which settles outcome, jades and ratings, and to EndGame a second
 * later, which dresses and poses both figures from the stored outcome. In the two-element arrays
 * index 0 is the local player and index 1 the opponent.
 */
#include "game/modes/DuelHud.h"

#include <algorithm>
#include <cmath>

#include "game/ads/AdManagerss.h"
#include "game/ads/AdsManager.h"
#include "game/combat/InputManager.h"
#include "game/core/SceneLoader.h"
#include "game/core/Translator.h"
#include "game/data/EconomyManager.h"
#include "game/data/SetupManager.h"
#include "game/modes/DuelRules.h"
#include "game/modes/MatchmakingManager.h"
#include "game/online/GotRewardPopup.h"
#include "game/online/HttpManager.h"
#include "game/online/SignInSequence.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/rating/TwoPlayerCalculator.h"
#include "platform/signin/SignInService.h"

namespace {

using SM = SetupManager;
using MM = MatchmakingManager;
using State = DuelManager::State;

// An unset or expired reference is skipped, so callers can write to a label without checking that
// the scene has it.
void Set(const engine::Ref<ui::Label>& label, const std::string& text) {
  if (ui::Label* l = label.get()) l->SetText(text);
}

void SetSprite(const engine::Ref<ui::Image>& image, const std::string& sprite) {
  if (ui::Image* i = image.get()) i->sprite = sprite;
}

// Resolves a room property to a catalogue item. A value that isn't a string, or an id the
// catalogue doesn't hold, gives null, so callers must test the result.
const SM::Item* ItemOf(const rooms::PropertyValue& v) {
  const std::string* id = std::get_if<std::string>(&v);
  if (!id) return nullptr;
  auto it = SM::items.find(*id);
  return it == SM::items.end() ? nullptr : it->second;
}

}  // namespace

// Invoke and CancelInvoke find these methods by string, so each name here must match the one used
// in those calls exactly.
DuelHud::DuelHud() {
  RegisterHandler("DelayedPlayerNotFound", &DuelHud::DelayedPlayerNotFound);
  RegisterHandler("EndGame", &DuelHud::EndGame);
}

void DuelHud::Awake() { instance = this; }

// The identity check keeps a HUD that is going away from clearing the reference of another one
// that has already taken its place.
void DuelHud::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void DuelHud::Start() {
  // No advert covers the wait, the countdown or the fight; the results may offer one.
  AdsManager::HoldAdverts(*this);
  if (InputManager* input = InputManager::instance.get()) input->gameObject().SetActive(false);
  for (auto& s : showcases) engine::SetActive(s, false);
  // The signed-in name wins over the locally saved one. It is kept in ownName_ because the label
  // is overwritten while the link is down and has to be restored afterwards.
  const std::string& own = signin::SignInService::UserName();
  ownName_ = own.empty() ? SM::playerName : own;
  Set(names[0], ownName_);
  Set(ratings[0], std::to_string(SM::rating));
  Set(multipliers[0], std::to_string(SM::mastery));
  Set(names[1], "");
  Set(ratings[1], "");
  Set(multipliers[1], "-");
  Set(scores[0], "");
  Set(scores[1], "");
}

// Update calls this every frame while the opponent is missing, so exiting works as a latch: it
// lets one delayed call be scheduled, and stays set until that call or a state change clears it.
void DuelHud::MissingOpponentRule() {
  if (MM::Opponent() || exiting) return;
  exiting = true;
  Invoke("DelayedPlayerNotFound", kMissingOpponentDelay);
}

void DuelHud::Update() {
  DuelManager* duel = DuelManager::GetInstance();
  // The manager may not exist yet when this component starts, so subscribing is retried each frame
  // until it does. Setting initialized then prevents a second subscription, which would run each
  // transition twice.
  if (!initialized) {
    if (duel) {
      // The callback is stored in the manager and may outlive this HUD, so it holds a checked
      // reference instead of a bare this.
      engine::Ref<DuelHud> self(this);
      duel->onStateChange.push_back([self](State s) {
        if (DuelHud* h = self.get()) h->ChangeState(s);
      });
      initialized = true;
    } else {
      MissingOpponentRule();
      targetAlpha_ = 1;
    }
  }
  if (duel) {
    const auto& players = MM::players;
    switch (duel->currentState) {
      case State::Countdown: {
        rooms::RoomClient* s = MM::Service();
        // The opponent left during the countdown while our own link still works: the duel ends
        // here and goes to its results, not through the missing-opponent delay.
        if (!MM::Opponent() && s && s->IsConnected()) {
          duel->SetState(State::GameOver);
          s->Disconnect();
          break;
        }
        // 3, 2, 1: each digit for the second it counts down (truncating would show 0 for the last).
        const double left = DuelManager::kCountdownSeconds - ((s ? s->ServerTime() : 0) - duel->countDownStartTime);
        // With 2.4 s left this shows 3, with 0.2 s left 1. The clamp holds 3 if the clock reads
        // slightly early and 1 if the state change comes late.
        Set(countdownText, std::to_string(std::clamp(static_cast<int>(std::ceil(left)), 1, 3)));
        ShowLinks();
        targetAlpha_ = 1;
        break;
      }
      case State::Game:
        Set(scores[0], std::to_string(players[0].score));
        Set(scores[1], std::to_string(players[1].score));
        ShowLinks();
        targetAlpha_ = 0;
        break;
      // Only the opponent's score is refreshed here; the player's own label keeps the last value
      // written during the fight.
      case State::Dead:
        Set(scores[1], std::to_string(players[1].score));
        ShowLinks();
        targetAlpha_ = 1;
        break;
      case State::GameOver: targetAlpha_ = 1; break;
      case State::Initializing:
      case State::WaitingForPlayers:
        MissingOpponentRule();
        targetAlpha_ = 1;
        break;
    }
  }
  // Moves the opacity by 2 per second, so a full fade takes half a second. The min and max stop it
  // on the target: 0.99 with a step of 0.03 ends at 1, not 1.02.
  if (ui::CanvasGroup* group = canvasGroup.get()) {
    const float step = 2 * engine::Time::deltaTime();
    const float a = group->alpha();
    group->SetAlpha(a < targetAlpha_ ? std::min(targetAlpha_, a + step) : std::max(targetAlpha_, a - step));
  }
}

void DuelHud::ShowLinks() {
  const rooms::RoomClient* s = MM::Service();
  const rooms::Player* o = MM::Opponent();
  const std::string reconnecting = Translator::TranslateText("reconnecting");
  Set(names[0], s && s->IsReconnecting() ? reconnecting : ownName_);
  const bool away = o && o->away;
  Set(names[1], away ? reconnecting : MM::players[1].name);
  // Logged only when the flag flips, since this method runs every frame.
  if (away != opponentAway_) engine::Debug::Log(away ? "duel: the opponent's link is down" : "duel: the opponent's link is back");
  opponentAway_ = away;
}

void DuelHud::DelayedPlayerNotFound() {
  // Only a duel still waiting for its opponent is left this way: once the countdown has begun,
  // an opponent who goes ends the duel, and the player stays on its results.
  const DuelManager* duel = DuelManager::GetInstance();
  // Relies on the declaration order of the states: Countdown and those after it must compare
  // greater than or equal to it.
  const bool begun = duel && duel->currentState >= State::Countdown;
  if (MM::Opponent() || begun) {
    exiting = false;
    return;
  }
  engine::Debug::Log("duel: no opponent in the room; back to the main menu");
  if (rooms::RoomClient* s = MM::Service(); s && s->IsConnected()) s->Disconnect();
  SceneLoader::Load(0);
}

void DuelHud::ChangeState(State newState) {
  switch (newState) {
    case State::Countdown:
      CancelInvoke("DelayedPlayerNotFound");
      exiting = false;
      Set(names[1], MM::players[1].name);
      if (const rooms::Player* o = MM::Opponent()) {
        // A property that is absent or of another type leaves the placeholder from Start in the
        // label.
        if (auto r = rooms::Get<std::int32_t>(o->customProperties, "rating")) Set(ratings[1], std::to_string(*r));
        if (auto m = rooms::Get<std::int32_t>(o->customProperties, "mastery")) Set(multipliers[1], std::to_string(*m));
      }
      break;
    case State::Game:
      Set(countdownText, "FIGHT");
      exiting = false;
      CancelInvoke("DelayedPlayerNotFound");
      break;
    case State::GameOver:
      AdsManager::ReleaseAdverts(*this);
      Set(countdownText, "");
      // ShowScores has to run before the delayed EndGame, which reads the outcome it stores.
      ShowScores();
      Invoke("EndGame", kEndGameDelay);
      break;
    case State::WaitingForPlayers:
    case State::Dead: Set(countdownText, ""); break;
    case State::Initializing: break;
  }
}

void DuelHud::ShowScores() {
  // Jades are credited and the rating is saved below, so a repeated game over must not get past
  // this point.
  if (resultsShown) return;
  resultsShown = true;
  auto& players = MM::players;
  const DuelRules::Outcome o = DuelRules::OutcomeOf(players[0].score, players[1].score);
  outcome = static_cast<int>(o);
  // Negating the outcome gives the opponent's view, which needs win and loss to be opposite
  // numbers and a draw to be zero.
  const DuelRules::Outcome theirs = static_cast<DuelRules::Outcome>(-outcome);
  jades = {DuelRules::Jades(o), DuelRules::Jades(theirs)};
  switch (o) {
    case DuelRules::Outcome::Draw:
      Set(endGameWinOrLose, Translator::TranslateText("draw"));
      SetSprite(rankContainerImage, rankContainerDraw);
      break;
    case DuelRules::Outcome::Win:
      Set(endGameWinOrLose, Translator::TranslateText("youWin"));
      SetSprite(playerScoreContainerImages[0], scoreContainerWin);
      SetSprite(playerScoreContainerImages[1], scoreContainerLose);
      SetSprite(rankContainerImage, rankContainerWin);
      break;
    case DuelRules::Outcome::Loss:
      Set(endGameWinOrLose, Translator::TranslateText("youLose"));
      SetSprite(playerScoreContainerImages[0], scoreContainerLose);
      SetSprite(playerScoreContainerImages[1], scoreContainerWin);
      SetSprite(rankContainerImage, rankContainerLose);
      break;
  }
  const DuelManager* duel = DuelManager::GetInstance();
  const bool lost = duel && duel->connectionLost;
  Set(endGameNote, lost ? Translator::TranslateText("connectionLost") : "");
  // ShowLinks no longer runs after game over, so a "reconnecting" left in the label is replaced
  // here.
  if (lost) Set(names[0], ownName_);
  if (jades[0] > 0) EconomyManager::GetInstance().GainJade(jades[0]);
  for (int i = 0; i < 2; ++i) {
    Set(endGameJade[i], std::to_string(jades[i]));
    Set(endGameScore[i], std::to_string(players[i].score));
    Set(endGameName[i], players[i].name);
  }
  // Must come before SM::rating is overwritten: the arrow and colour are chosen by comparing the
  // saved rating with the new one.
  UpdateRatings();
  Set(ratings[0], std::to_string(players[0].rating));
  Set(ratings[1], std::to_string(players[1].rating));
  SM::rating = players[0].rating;
  Set(endGameRating, std::to_string(players[0].rating));
  SM::SaveRating();
  engine::Debug::Log("duel: " + std::string(outcome > 0 ? "won" : outcome < 0 ? "lost" : "drawn") + " " +
                     std::to_string(players[0].score) + " - " + std::to_string(players[1].score) + ", ratings " +
                     std::to_string(players[0].rating) + " and " + std::to_string(players[1].rating));
}

void DuelHud::UpdateRatings() {
  auto& players = MM::players;
  // A duel that ends 0 - 0 changes no rating and isn't recorded through DuelResult.
  if (players[0].score != 0 || players[1].score != 0) {
    const rating::Rating a{players[0].mu, players[0].sigma}, b{players[1].mu, players[1].sigma};
    if (auto why = rating::TwoPlayerCalculator::Invalid(a, b)) {
      engine::Debug::LogWarning("duel: the ratings cannot be updated: " + *why);
    } else {
      // The cast requires both outcome enums to use the same numbers for win, draw and loss.
      const auto result = static_cast<rating::Outcome>(outcome);
      auto [na, nb] = rating::TwoPlayerCalculator().Rate(a, b, result);
      SM::DuelResult(outcome);
      players[0].rating = DuelRules::RatingOf(na.mu, na.sigma);
      players[1].rating = DuelRules::RatingOf(nb.mu, nb.sigma);
    }
  }
  ui::Label* text = endGameRating.get();
  ui::Image* arrow = rankArrowImage.get();
  // An unchanged rating, including one that could not be updated, is shown in white without an
  // arrow.
  if (SM::rating == players[0].rating) {
    if (text) text->SetColor(engine::Color::white());
    if (arrow) arrow->gameObject().SetActive(false);
    return;
  }
  const bool down = players[0].rating < SM::rating;
  if (text) text->SetColor(down ? engine::Color{0.9f, 0.3f, 0.28f, 1} : engine::Color{0.42f, 0.85f, 0.45f, 1});
  if (arrow) {
    arrow->sprite = down ? arrowLose : arrowWin;
    arrow->gameObject().SetActive(true);
  }
}

// Dresses the opponent's figure from the properties they published. opponentPose is replaced only
// if they name a known pose; otherwise the caller's default stands.
void DuelHud::DressOpponent(std::string& opponentPose) {
  Dresser* d = dressers[1].get();
  const auto& table = MM::players[1].hashTable;
  if (!d || !table) return;
  // Read ahead of the loop so that each item gets the level whatever order the table is walked in.
  // It falls back to 1.
  const int level = rooms::Get<std::int32_t>(*table, "weaponLevel").value_or(1);
  static const char* kSkipped[] = {"sigma", "mu", "weaponLevel", "isTeam1", "isReady", "rating", "multiplier", "isDead"};
  for (const auto& [key, value] : *table) {
    // These keys carry figures and flags, not things to wear.
    if (std::find(std::begin(kSkipped), std::end(kSkipped), key) != std::end(kSkipped)) continue;
    const SM::Item* item = ItemOf(value);
    if (key == "victoryPose") {
      if (item) opponentPose = item->id;
    } else if (key == "skin") {
      if (item) d->ToggleSkin(true, item);
    } else if (key == "cape") {
      if (item) d->ToggleCloak(true, item);
    } else if (item) {
      d->DressItem(key, item->id, level);
    }
  }
}

void DuelHud::EndGame() {
  AdManagerss::Gameover();
  if (HttpManager* http = HttpManager::instance.get()) http->SendDuelWin();
  for (auto& s : showcases) engine::SetActive(s, true);
  gameEnded = true;
  // The figures stand in the world behind the results: nothing of the fight's interface may
  // cover them.
  engine::SetActive(scoreBar, false);
  if (engine::GameObject* gauges = engine::GameObject::Find("Fight/Gauges").get()) gauges->SetActive(false);
  if (ui::CanvasGroup* overlay = canvasGroup.get()) overlay->gameObject().SetActive(false);
  // Cleared first, so that slots the opponent's properties don't mention stay empty.
  if (Dresser* d = dressers[1].get()) d->UndressAll();
  if (Dresser* d = dressers[0].get()) d->DressAll();
  const SM::ItemCategory* posesCategory = SM::GetCategory(SM::VictoryPoses);
  const std::string localPose = posesCategory && posesCategory->equippedItem ? posesCategory->equippedItem->id : "";
  std::string opponentPose = "VictoryPose0";
  DressOpponent(opponentPose);
  // The loser's pose is derived from the winner's. Losing to an opponent without a known pose
  // gives them VictoryPose0 and the player its defeat counterpart. A draw leaves both poses empty,
  // and no animation is started.
  if (outcome > 0) {
    poses = {localPose, DuelRules::DefeatPose(localPose)};
  } else if (outcome < 0) {
    poses = {DuelRules::DefeatPose(opponentPose), opponentPose};
  }
  for (int i = 0; i < 2; ++i)
    if (!poses[i].empty()) StartCoroutine(PlayVictoryPose(i, poses[i], true));
  const int souls = DuelManager::instance ? DuelManager::instance->soulsCollected : 0;
  Set(soulsCollectedText, "+" + std::to_string(souls));
  // Doubling nothing is no offer.
  engine::SetActive(offerWallPanel, souls <= 0);
  engine::SetActive(videoPanel, souls > 0);
  if (SM::DidWinReward())
    if (GotRewardPopup* reward = GotRewardPopup::instance.get()) {
      reward->SetReward(false, kDuelRewardType, 1);
      reward->Open();
    }
  if (PopUp* p = endgamePopup.get()) p->Open();
}

// The id is taken by value because the coroutine suspends before using it, and a copy lives in its
// frame. The figure and dresser are looked up after the wait, so one destroyed meanwhile is
// skipped.
engine::Coroutine DuelHud::PlayVictoryPose(int playerNo, std::string animationId, bool repeat) {
  co_await engine::WaitForSeconds(kPoseDelay);
  skeleton::SkeletonAnimation* anim = playerShowcaseAnimations[static_cast<size_t>(playerNo)].get();
  Dresser* d = dressers[static_cast<size_t>(playerNo)].get();
  if (anim) anim->ClearTracks();
  if (d) d->UndressWeapon();
  if (anim) anim->Play(0, animationId, repeat);
  if (d) d->SetWeaponVisible(false);
}

void DuelHud::ItemsButtonClicked() { SceneLoader::Load(1); }
void DuelHud::PacksButtonClicked() { SceneLoader::Load(4); }
void DuelHud::MainMenuClicked() { SceneLoader::Load(0); }
void DuelHud::RankingsClicked(bool) { SignInSequence::Rankings(loadingObject); }

void DuelHud::DoubleJadeButton() {
  // The amount is stored before the video is requested, and is zero if the manager has gone.
  SM::doubledSoulAmount = DuelManager::instance ? DuelManager::instance->soulsCollected : 0;
  engine::SetActive(offerWallPanel, true);
  engine::SetActive(videoPanel, false);
  AdManagerss::ShowRewardedVideo();
}
