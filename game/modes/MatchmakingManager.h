#pragma once
// The duel search, one per process: signs in to the room service with the game's custom
// authentication (which yields the player's rating), asks the matchmaking server for an
// opponent over UDP, enters the room it names and loads the duel scene. It also holds the two
// duel participants and owns the room client that the duel scene plays through.
//
// Search: ConnectingServiceLobby -> (lobby) ConnectingMatchmakingServer -> (connected)
// SearchingGame -> (room message) StartingGame -> our own "bye" comes back as Idle, which
// closes the popup, while the room entry goes on -> joined room -> duel scene. A "priority"
// disconnect reconnects with priority + 1; any other disconnect ends in Idle. A search that
// cannot go on (service refused, room refused, service lost) ends in Idle with `failure` set, so
// the popup can say why before it closes.
#include <array>
#include <memory>
#include <string>
#include <utility>

#include "game/modes/DuelPlayer.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/net/Client.h"
#include "platform/net/Connection.h"
#include "platform/rooms/RoomClient.h"

class MatchmakingManager : public engine::Component, public rooms::RoomListener {
 public:
  enum class status { Idle = 0, ConnectingServiceLobby, ConnectingMatchmakingServer, SearchingGame, StartingGame, InGame, AfterOver };

  static constexpr int port = 1946;
  static constexpr const char* kGameVersion = "1.0";
  // The room object that carries the duel manager.
  static constexpr const char* kDuelManagerPrefab = "DuelManager";
  // "HOST:PORT" of the matchmaking server, over the player data's address and the port above.
  static constexpr const char* kAddressVariable = "DRAVO_MATCHMAKER";
  static constexpr int kDuelScene = 4;

  static inline engine::Ref<MatchmakingManager> instance;
  // 0 the local player, 1 the opponent.
  static inline std::array<DuelPlayer, 2> players;

  std::unique_ptr<net::Client> client;
  net::Connection server;
  bool shouldBeSearching = false;
  status currentStatus = status::Idle;
  int priority = 0;
  // Why the last search stopped short (a translation key), empty when it did not; the popup
  // shows it and clears it.
  std::string failure;

  MatchmakingManager();
  ~MatchmakingManager() override;
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

  void SearchForGames();
  void Connect();
  void SendConnectionMessage(double mu, double sigma, int priority);
  void OnRoomMessage(const std::string& roomName, bool isTeam1, const std::string& pairing);
  void Disconnect();

  // The room client of the duel (one per process).
  rooms::RoomClient& service() { return *service_; }
  static rooms::RoomClient* Service();
  // The opponent in the current room, or nullptr.
  static const rooms::Player* Opponent();
  // The local player's "isTeam1".
  static bool LocalIsTeam1();
  // Takes in the custom authentication's answer: the nickname, the rating (saved) from "mu" and
  // "sigma", players[0] and the published properties. False, changing nothing but the
  // nickname, when "mu" or "sigma" is not a text holding a number.
  bool TakeAuthenticationAnswer(const rooms::Properties& data);

  // Room service callbacks.
  void OnConnectedToMaster() override;
  void OnJoinedLobby() override;
  void OnCustomAuthenticationResponse(const rooms::Properties& data) override;
  void OnCustomAuthenticationFailed(const std::string& reason) override;
  void OnJoinRoomFailed(int code, const std::string& reason) override;
  void OnJoinedRoom() override;
  void OnRoomPropertiesUpdate(const rooms::Properties& changed) override;
  void OnDisconnected(const std::string& reason) override;

 private:
  void ReadOneMessage();
  void OnDuelSceneLoaded();
  void Fail(const char* key, const std::string& logLine);
  void Log(const std::string& line) const;
  // Where the matchmaking server is: `kAddressVariable` when set and well-formed, else duelIp and port.
  static std::pair<std::string, int> Address();
  static net::PeerSettings PeerConfig();
  std::unique_ptr<rooms::RoomClient> service_;
  int lastScene_ = -1;
};
