#pragma once
// The duel on each device. It lives on the room object the master client creates once the duel
// scene has loaded, so both devices have one, sharing its view id, through which the remote
// calls travel. It drives the duel's states, feeds the waves the master generates to the wave
// manager in the order they were sent, counts the local kills and publishes the score.
//
// Initializing -> (fighter exists) WaitingForPlayers -> ("CountdownStart" once both are ready)
// Countdown -> (3 s of server time) Game -> (died, or ahead once the opponent ended or left,
// with the wave cleared) Dead -> ("GameOver") GameOver. A duel whose link to the room service is
// lost for good (past the seat's grace) goes to GameOver from wherever the fight was, with the
// scores as they stood.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "game/combat/EnemyKillInfo.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/rooms/RoomTypes.h"

class DuelManager : public engine::Component {
 public:
  enum class State { Initializing = 0, WaitingForPlayers = 1, Countdown = 2, Game = 3, Dead = 4, GameOver = 5 };

  struct npcWaveInfo {
    std::string waveString;
    float waveSpeed = 0;
    npcWaveInfo(std::string s, float speed) : waveString(std::move(s)), waveSpeed(speed) {}
  };

  static constexpr double kCountdownSeconds = 3.0;

  static inline engine::Ref<DuelManager> instance;

  std::uint32_t networkedView = 0;  // the room object's view id
  double countDownStartTime = 0;
  double gameOverTime = 0;
  std::vector<std::function<void(State)>> onStateChange;
  int soulsCollected = 0;  // souls the duel's kills paid into the wallet
  std::deque<npcWaveInfo> npcWaveQueue;
  State currentState = State::Initializing;
  // Every wave spawned here, in order (the dump shows them), and the server time the fight began.
  std::vector<std::string> wavesSpawned;
  double gameStartTime = 0;
  // The duel ended because the link to the room service was lost.
  bool connectionLost = false;

  DuelManager();
  static DuelManager* GetInstance() { return instance.get(); }
  // Creates this device's duel manager for the room's duel object, when there is one and no
  // duel manager yet.
  static void SpawnFromRoom();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Runs every state-change callback with `newState` (this manager's own handler first).
  void SetState(State newState);
  void ChangeState(State newState);
  void OnEnemyKilledReceived(const EnemyKillInfo& info);
  void OnPlayerKilledReceived(int playerId);
  void SetOpponentData();
  void Disconnect();

  // The rules of the states, by what each device can see.
  // The master starts the countdown once the room holds both players, all of them ready.
  static bool StartsCountdown(bool isMaster, int playerCount, bool everyoneReady);
  // A survivor's fight ends once it leads with no enemy left, the opponent having ended or left.
  static bool EndsAhead(bool opponentPresent, bool opponentReady, int ownScore, int opponentScore, int enemiesAlive);
  // A device whose fight ended calls the duel over when nobody is left to wait for.
  static bool SendsGameOver(bool opponentPresent, bool isMaster, bool opponentReady);
  // After the duel the master stays until the opponent has gone (its final scores are settled).
  static bool LeavesAfterGameOver(bool isMaster, bool opponentPresent);
  // A duel under way (counted down or fought) ends at once when its room is gone.
  static bool EndsForLostRoom(State state, bool inRoom);

 private:
  void OnRpc(const rooms::RpcCall& call);
  void UpdateGame();
  void PublishFinalScores();
  void PublishOwnFinalScore();
  static void SetInput(bool on);
  static void SetReady(bool ready);
};
