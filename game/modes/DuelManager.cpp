/*
 * Runs one device's side of a two-player duel as a state machine. Update tests the room, the
 * fighter and the scores and picks the next state, SetState passes it to the callbacks, and
 * ChangeState, the first of them, stores it and does the work of entering it. Remote calls arrive
 * in OnRpc, which starts the countdown, queues waves and ends the duel. The scores are shared with
 * MatchmakingManager, whose entry 0 is raised by local kills and whose entry 1 follows the room's
 * properties. Start has to run before any SetState, since it installs ChangeState as a callback.
 */
#include "game/modes/DuelManager.h"

#include "game/combat/CharacterController.h"
#include "game/combat/InputManager.h"
#include "game/combat/NpcManager.h"
#include "game/core/ObserverCenter.h"
#include "game/core/SceneLoader.h"
#include "game/data/EconomyManager.h"
#include "game/data/SetupManager.h"
#include "game/modes/DuelRules.h"
#include "game/modes/MatchmakingManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace {

using SM = SetupManager;
using MM = MatchmakingManager;

constexpr const char* kCountdownStart = "CountdownStart";
constexpr const char* kNewNpcWaveInfo = "NewNpcWaveInfo";
constexpr const char* kGameOver = "GameOver";

// A null player and an absent flag both read as not ready, so callers can pass the result of
// Opponent() unchecked.
bool ReadyOf(const rooms::Player* p) { return p && rooms::Get<bool>(p->customProperties, "isReady").value_or(false); }

}  // namespace

// The names registered here are the ones Start hands to the ObserverCenter as receivers, so the
// two places must keep the same spelling.
DuelManager::DuelManager() {
  RegisterHandler("OnEnemyKilledReceived", &DuelManager::OnEnemyKilledReceived);
  RegisterHandler("OnPlayerKilledReceived", &DuelManager::OnPlayerKilledReceived);
}

// MatchmakingManager::Update calls this on every frame of the duel scene, because the room object
// may appear later than the scene. Once an instance exists the call does nothing.
void DuelManager::SpawnFromRoom() {
  rooms::RoomClient* s = MM::Service();
  if (instance || !s || !s->InRoom()) return;
  for (const rooms::RoomObject& o : s->CurrentRoom()->objects) {
    if (o.prefab != MM::kDuelManagerPrefab) continue;
    engine::GameObject& object = engine::GameObject::Create("DuelManager");
    // Start registers the remote call handler under this id, so it has to be set before Start
    // runs.
    object.AddComponent<DuelManager>().networkedView = o.viewId;
    return;
  }
}

void DuelManager::Awake() { instance = this; }

void DuelManager::OnDestroy() {
  // Leaving the duel scene leaves the duel (a master still waiting for its opponent to go).
  if (rooms::RoomClient* s = MM::Service()) {
    s->RemoveRpcHandler(networkedView);
    if (s->InRoom()) s->Disconnect();
  }
  // The pointer is cleared only while it still names this object, so a manager that has taken its
  // place stays reachable.
  if (instance.get() == this) instance = nullptr;
}

void DuelManager::Start() {
  soulsCollected = 0;
  npcWaveQueue.clear();
  // Put at the front so that callbacks registered before Start also run after it and find
  // currentState already changed.
  onStateChange.insert(onStateChange.begin(), [this](State s) { ChangeState(s); });
  // Assigned directly, not through SetState, so no callback hears of Initializing.
  currentState = State::Initializing;
  ObserverCenter& bus = ObserverCenter::GetInstance();
  bus.AddObserver("OnEnemyKilled", "OnEnemyKilledReceived", instance->gameObject());
  bus.AddObserver("OnPlayerKilled", "OnPlayerKilledReceived", instance->gameObject());
  if (rooms::RoomClient* s = MM::Service()) {
    // The handler holds a Ref and tests it on each call, so a call that finds no manager behind it
    // is dropped.
    engine::Ref<DuelManager> self(this);
    s->SetRpcHandler(networkedView, [self](const rooms::RpcCall& call) {
      if (DuelManager* d = self.get()) d->OnRpc(call);
    });
  }
}

void DuelManager::SetState(State newState) {
  // A copy: a callback may register another.
  auto callbacks = onStateChange;
  // A callback added during this pass is not in the copy and first hears the next change.
  for (auto& f : callbacks) f(newState);
}

void DuelManager::SetInput(bool on) {
  if (InputManager* input = InputManager::instance.get()) input->gameObject().SetActive(on);
}

void DuelManager::SetReady(bool ready) {
  if (rooms::RoomClient* s = MM::Service()) s->SetLocalPlayerProperties({{"isReady", ready}}, false);
}

// Does the work of entering a state. Calling it directly would skip the other callbacks, so
// transitions go through SetState.
void DuelManager::ChangeState(State newState) {
  currentState = newState;
  rooms::RoomClient* s = MM::Service();
  switch (newState) {
    case State::WaitingForPlayers:
      if (NpcManager* waves = NpcManager::instance.get()) waves->Pause();
      // The master's Update waits for this flag on every player in the room. It was set to false
      // before the room was entered, so the countdown waits until both devices have a fighter.
      SetReady(true);
      break;
    case State::Countdown: SetOpponentData(); break;
    case State::Game:
      if (CharacterController* p = CharacterController::player.get()) {
        // Both abilities are set one full cooldown ahead of now: at time 40 with a cooldown of 10,
        // the stored time is 50.
        p->slowTimeProcTime = engine::Time::time() + p->slowTimeCooldown;
        p->lightningProcTime = engine::Time::time() + p->lightningCooldown;
      }
      if (s) gameStartTime = s->ServerTime();
      SetInput(true);
      engine::Debug::Log("duel: the fight begins");
      break;
    case State::Dead:
      // The survivor generates the waves from now on.
      if (s && s->IsMasterClient())
        if (const rooms::Player* o = MM::Opponent()) {
          s->SetMasterClient(o->actorNumber);
          engine::Debug::Log("duel: the master role goes to the opponent");
        }
      SetInput(false);
      // Clearing the flag tells the other device that this fight is over; its EndsAhead and
      // SendsGameOver read it through ReadyOf.
      SetReady(false);
      break;
    case State::GameOver:
      SetInput(false);
      EconomyManager::GetInstance().SaveSouls();
      // The master publishes both sides' final scores; the other publishes its own, so the game
      // server can settle the duel even when the master never does.
      if (s && s->IsMasterClient()) PublishFinalScores();
      else PublishOwnFinalScore();
      break;
    case State::Initializing: break;
  }
}

// Entry 0 is the local side whichever team it has, so the key is chosen by team. A local team 2
// with 300 points against 250 writes team2Score = 300 and team1Score = 250.
void DuelManager::PublishFinalScores() {
  rooms::RoomClient* s = MM::Service();
  if (!s) return;
  const bool own = MM::LocalIsTeam1();
  const auto& players = MM::players;
  s->SetRoomProperties({{DuelRules::ScoreKey(own), static_cast<std::int32_t>(players[0].score)},
                        {DuelRules::ScoreKey(!own), static_cast<std::int32_t>(players[1].score)}},
                       true);
  engine::Debug::Log("duel: final scores " + std::to_string(players[0].score) + " - " + std::to_string(players[1].score) +
                     " published");
}

// Writes only the local key, leaving the opponent's score to the device that counts it. After a
// lost room there is nowhere to publish, and the call returns.
void DuelManager::PublishOwnFinalScore() {
  rooms::RoomClient* s = MM::Service();
  if (!s || !s->InRoom()) return;
  s->SetRoomProperties({{DuelRules::ScoreKey(MM::LocalIsTeam1()), static_cast<std::int32_t>(MM::players[0].score)}},
                       true);
}

void DuelManager::OnRpc(const rooms::RpcCall& call) {
  if (call.method == kCountdownStart) {
    // Counting from the call's server time instead of its arrival lets both devices start
    // together: a call stamped 100.0 begins the fight once the server clock passes 103.0.
    countDownStartTime = call.serverTime;
    SetState(State::Countdown);
  } else if (call.method == kNewNpcWaveInfo) {
    // Both arguments are checked for count and type before use; get_if gives null for another
    // type, and the wave is then dropped with a warning.
    const std::string* wave = call.args.size() == 2 ? std::get_if<std::string>(&call.args[0]) : nullptr;
    const float* speed = call.args.size() == 2 ? std::get_if<float>(&call.args[1]) : nullptr;
    if (!wave || !speed) {
      engine::Debug::LogWarning("duel: a wave call without a wave string and a speed; ignored");
      return;
    }
    // A wave may arrive while enemies are still alive, so it waits here until UpdateGame finds the
    // field empty.
    npcWaveQueue.emplace_back(*wave, *speed);
  } else if (call.method == kGameOver) {
    gameOverTime = call.serverTime;
    // Update sends this call on each frame spent in Dead, so more than one may arrive. The test
    // keeps the entry work, such as publishing the scores, from running again.
    if (currentState != State::GameOver) SetState(State::GameOver);
  } else {
    engine::Debug::LogWarning("duel: unknown call " + call.method + "; ignored");
  }
}

// The count is needed beside the flags, because a player alone in the room and ready would also
// make everyoneReady true.
bool DuelManager::StartsCountdown(bool isMaster, int playerCount, bool everyoneReady) {
  return isMaster && playerCount >= 2 && everyoneReady;
}

// The lead must be strict: at 300 to 300 the survivor fights on, while at 310 to 300 the fight
// ends as soon as no enemy is left.
bool DuelManager::EndsAhead(bool opponentPresent, bool opponentReady, int ownScore, int opponentScore, int enemiesAlive) {
  return (!opponentPresent || !opponentReady) && opponentScore < ownScore && enemiesAlive == 0;
}

// A master that dies hands its role to the opponent, so with both present the call falls to the
// player who finishes last. With the opponent gone, the role does not matter.
bool DuelManager::SendsGameOver(bool opponentPresent, bool isMaster, bool opponentReady) {
  return !opponentPresent || (isMaster && !opponentReady);
}

bool DuelManager::LeavesAfterGameOver(bool isMaster, bool opponentPresent) { return !isMaster || !opponentPresent; }

// GameOver is left out because leaving the room is normal there and would otherwise enter the
// state again. Initializing and WaitingForPlayers have no fight to end.
bool DuelManager::EndsForLostRoom(State state, bool inRoom) {
  return !inRoom && (state == State::Countdown || state == State::Game || state == State::Dead);
}

void DuelManager::Update() {
  rooms::RoomClient* s = MM::Service();
  const rooms::Player* opponent = MM::Opponent();
  if (EndsForLostRoom(currentState, s && s->InRoom())) {
    engine::Debug::Log("duel: the connection to the room service was lost; the duel ends");
    connectionLost = true;
    SetState(State::GameOver);
    // Returns so that the work of GameOver begins with the next frame.
    return;
  }
  switch (currentState) {
    case State::Initializing:
      if (CharacterController::player) SetState(State::WaitingForPlayers);
      break;
    case State::WaitingForPlayers: {
      if (!s || !s->InRoom()) break;
      bool ready = true;
      for (const auto& [actor, p] : s->CurrentRoom()->players) ready = ready && ReadyOf(&p);
      if (StartsCountdown(s->IsMasterClient(), s->CurrentRoom()->PlayerCount(), ready))
        s->Rpc(networkedView, kCountdownStart, {});
      break;
    }
    case State::Countdown:
      if (s && s->ServerTime() > countDownStartTime + kCountdownSeconds) SetState(State::Game);
      break;
    case State::Game: UpdateGame(); break;
    case State::Dead:
      if (s && SendsGameOver(opponent != nullptr, s->IsMasterClient(), ReadyOf(opponent))) s->Rpc(networkedView, kGameOver, {});
      break;
    case State::GameOver:
      if (s && s->IsConnected() && LeavesAfterGameOver(s->IsMasterClient(), opponent != nullptr)) Disconnect();
      break;
  }
}

// The order matters: first the test for the end, then the wait for an empty field, then a queued
// wave, and only with an empty queue a new one from the master.
void DuelManager::UpdateGame() {
  NpcManager* waves = NpcManager::instance.get();
  rooms::RoomClient* s = MM::Service();
  if (!waves) return;
  const rooms::Player* opponent = MM::Opponent();
  const auto& players = MM::players;
  const int alive = waves->GetNpcCount();
  if (EndsAhead(opponent != nullptr, ReadyOf(opponent), players[0].score, players[1].score, alive)) {
    SetState(State::Dead);
    return;
  }
  if (alive > 0) return;
  if (!npcWaveQueue.empty()) {
    npcWaveInfo next = std::move(npcWaveQueue.front());
    npcWaveQueue.pop_front();
    waves->speed = next.waveSpeed;
    waves->SpawnNewWave(next.waveString);
    wavesSpawned.push_back(next.waveString);
    return;
  }
  if (s && s->IsMasterClient()) {
    // The master does not spawn its new wave here but sends it, and takes it from the queue like
    // the other device, so both fight the same waves in the same order.
    std::string wave = waves->CreateWaveString();
    const float speed = waves->speed;
    s->Rpc(networkedView, kNewNpcWaveInfo, {wave, speed});
  }
}

void DuelManager::SetOpponentData() {
  const rooms::Player* o = MM::Opponent();
  if (!o) return;
  const rooms::Properties& p = o->customProperties;
  // Without published values the defaults give a rating of (25 - 3 x 25/3) x 40 + 1000, about
  // 1000.
  const float mu = rooms::Get<float>(p, "mu").value_or(25.0f);
  const float sigma = rooms::Get<float>(p, "sigma").value_or(25.0f / 3.0f);
  const int rating = rooms::Get<std::int32_t>(p, "rating").value_or(DuelRules::RatingOf(mu, sigma));
  DuelPlayer opponent(o->nickName, rating, mu, sigma, p);
  // Only a higher mastery changes the difficulty: with 3 here and 5 there the waves take 5, while
  // the opponent's device, seeing 3, keeps its own.
  if (auto mastery = rooms::Get<std::int32_t>(p, "mastery"); mastery && *mastery > SM::mastery)
    if (NpcManager* waves = NpcManager::instance.get()) waves->SetDifficulty(*mastery);
  // The whole entry is replaced, so the opponent's score starts again from 0.
  MM::players[1] = std::move(opponent);
}

void DuelManager::OnEnemyKilledReceived(const EnemyKillInfo& info) {
  // Only the fight counts: a kill after this player's end (a corpse struck by a late lightning)
  // would change a score the other side has already taken as final.
  if (currentState != State::Game) return;
  const NpcManager* waves = NpcManager::instance.get();
  // By the formula in DuelRules.h, a stat of 2 and a soul value of 10 give 25 at 50 waves and 30
  // from 100 waves on, where the bonus stops growing. Without a wave manager there is no bonus.
  const int souls = DuelRules::KillSouls(CharacterController::WeaponStat(1), info.soul, waves ? waves->numberOfWaves : 0);
  // Paid as survival pays its kills; the results show what the wallet took (it doubles every
  // soul income), which the double-souls video then doubles again.
  soulsCollected += EconomyManager::GetInstance().GainSoul(souls);
  auto& own = MM::players[0];
  own.score += static_cast<int>(info.score);
  if (rooms::RoomClient* s = MM::Service())
    s->SetRoomProperties({{DuelRules::ScoreKey(MM::LocalIsTeam1()), static_cast<std::int32_t>(own.score)}}, false);
}

// A second death, or one after the end, must not repeat the entry into Dead, which hands over the
// master role.
void DuelManager::OnPlayerKilledReceived(int) {
  if (currentState == State::Dead || currentState == State::GameOver) return;
  SetState(State::Dead);
}

void DuelManager::Disconnect() {
  if (rooms::RoomClient* s = MM::Service(); s && s->IsConnected()) s->Disconnect();
}

// The flag is ignored: either value leaves the room and loads scene 0.
void DuelManager::OnApplicationPause(bool) {
  engine::Debug::Log("duel: the game was paused; leaving the duel");
  Disconnect();
  SceneLoader::Load(0);
}

void DuelManager::OnApplicationQuit() { Disconnect(); }
