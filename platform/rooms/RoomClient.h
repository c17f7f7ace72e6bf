#pragma once
// The client of the room service. A network thread of its own pumps the connection and answers
// the clock's pings at once (so the clock estimate is not held up by the frame rate); the game
// meets it only at the queue that Service reads once per frame, where every event updates the
// client's view (room, players, properties, objects) and then runs the listeners' callbacks.
//
//   rooms::RoomClient client;
//   client.AddListener(this);
//   rooms::AuthValues auth;
//   auth.AddParameter("user", id);
//   auth.AddParameter("username", name);
//   client.SetAuthValues(auth);
//   client.ConnectUsingSettings(rooms::AppSettings::FromEnvironment(), "1.0");
//   ... each frame: client.Service();
//
// A room whose name another instance holds is reached through the service's redirect: the
// client moves there, signs in again and joins, and the game sees only OnJoinedRoom. A link
// that drops in a room is taken up again by itself while the service holds the seat (its
// grace): the game stays in the room meanwhile (IsReconnecting), what it sends waits, and what
// it missed arrives once the seat is back; past the grace OnLeftRoom and OnDisconnected follow
// as for any lost link. Calls are for the game's thread only (ServerTime from any thread).
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Client.h"
#include "platform/rooms/AppSettings.h"
#include "platform/rooms/RoomListener.h"
#include "platform/rooms/RoomTypes.h"
#include "platform/rooms/ServerClock.h"

namespace rooms {

class RoomClient {
 public:
  RoomClient();
  ~RoomClient();
  RoomClient(const RoomClient&) = delete;
  RoomClient& operator=(const RoomClient&) = delete;

  // Listeners are called in the order added; a listener must be removed before it goes away.
  void AddListener(RoomListener* listener);
  void RemoveListener(RoomListener* listener);

  // Custom authentication: "user" and "username" go to the game server, with a room ticket
  // the sign-in service fetches for each connection (or a "ticket" parameter given here, for
  // bots and tests; a ticket is good for one sign-in).
  void SetAuthValues(AuthValues values) { auth_ = std::move(values); }
  // Connects and signs in; OnConnectedToMaster (or OnCustomAuthenticationFailed and
  // OnDisconnected) follows. False when the client cannot start at all (said in the log).
  bool ConnectUsingSettings(const AppSettings& settings, const std::string& gameVersion);
  // Leaves the room and the service; OnDisconnected follows.
  void Disconnect();

  bool IsConnected() const { return state_ != State::Idle; }
  // The link dropped in a room and the client is taking its seat back.
  bool IsReconnecting() const { return state_ == State::Resuming; }
  bool IsConnectedAndReady() const { return state_ == State::Ready; }
  bool InLobby() const { return inLobby_; }
  bool InRoom() const { return room_.has_value(); }

  void JoinLobby();
  // Joins the room of that name, or creates it with `options`; OnJoinedRoom or
  // OnJoinRoomFailed follows. False when not signed in or already in a room.
  bool JoinOrCreateRoom(const std::string& name, const RoomOptions& options);
  void LeaveRoom();

  const Player& LocalPlayer() const { return local_; }
  void SetNickName(const std::string& name);
  // Applies `change` to the local player's properties at once and sends it; every member then
  // gets OnPlayerPropertiesUpdate. `webForward` also forwards the change to the game server.
  void SetLocalPlayerProperties(const Properties& change, bool webForward);

  // The current room, or nullptr outside one.
  const Room* CurrentRoom() const { return room_ ? &*room_ : nullptr; }
  // Applies `change` to the room's properties at once and sends it (OnRoomPropertiesUpdate on
  // every member follows). False outside a room.
  bool SetRoomProperties(const Properties& change, bool webForward);
  bool IsMasterClient() const;
  // The master client, or nullptr.
  const Player* MasterClient() const;
  // Asks the service to make `actor` the master client (only the master may).
  void SetMasterClient(std::int32_t actor);
  // The other players of the room, by actor number.
  std::vector<const Player*> OtherPlayers() const;

  // The service's clock in seconds: monotonic, shared by every member of a room within the
  // network's jitter; 0 until the first ping has come back.
  double ServerTime() const;
  bool HasServerTime() const;
  double RoundTripSeconds() const;

  // While paused, incoming messages wait in the queue and no callback runs (the clock keeps
  // going); resuming delivers them in order at the next Service.
  void SetDispatchPaused(bool paused);
  bool dispatchPaused() const;

  // Asks for a room object; every member (this one too) gets OnRoomObjectCreated with its view id.
  void InstantiateRoomObject(const std::string& prefab, const Pose& pose);
  // Where calls for a view go. Calls that arrive before a handler is set wait for it.
  void SetRpcHandler(std::uint32_t viewId, RpcHandler handler);
  void RemoveRpcHandler(std::uint32_t viewId);
  // A call to every member: stamped with ServerTime() once, run here at once (before this
  // returns) with that stamp, and then on every other member with the same stamp. Outside a
  // room (the link lost) it still runs here, and goes nowhere else.
  void Rpc(std::uint32_t viewId, const std::string& method, std::vector<PropertyValue> args);

  // Delivers what arrived since the last call (unless paused). Once per frame.
  void Service();

 private:
  enum class State { Idle, Connecting, Authenticating, Ready, Redirecting, Resuming };
  struct Sent {
    double at = 0;
    std::uint32_t index = 0;
    std::vector<std::uint8_t> bytes;
  };
  struct Incoming {
    net::MessageKind kind;
    net::ConnectionStatus status;
    std::string reason;
    net::Connection connection;
    std::vector<std::uint8_t> bytes;
  };

  // Signed in, or taking the seat back (what is sent then waits for it).
  bool SignedIn() const { return state_ == State::Ready || state_ == State::Resuming; }
  void NetworkLoop();
  // Sends the clock's next ping when it is due.
  void PingIfDue();
  void Drain();
  void StopNetwork();
  bool Send(const net::MessageWriter& message);
  void Process(const Incoming& in);
  void OnData(net::MessageReader& in);
  void OnWelcome(net::MessageReader& in);
  void OnRedirect(net::MessageReader& in);
  void OnJoinedRoom(net::MessageReader& in);
  void OnRpc(net::MessageReader& in);
  void Lost(const std::string& reason);
  // Signs in on `connection` once the game server has issued a ticket for it.
  void RequestTicket(const net::Connection& connection);
  void SendHello(const std::string& ticket);
  bool Resumable(const std::string& reason) const;
  void BeginResume();
  void ConnectTo(const std::string& host, int port);
  void OnResumed(net::MessageReader& in);
  void Keep(const net::MessageWriter& message);
  template <class F>
  void Notify(F call);
  static double LocalNow();

  std::vector<RoomListener*> listeners_;
  AuthValues auth_;
  AppSettings settings_;
  std::string gameVersion_;
  State state_ = State::Idle;
  bool inLobby_ = false;
  std::optional<Room> room_;
  Player local_;
  std::optional<protocol::JoinRequest> pendingJoin_;
  int redirects_ = 0;
  std::string roomHost_;  // the instance that holds the room
  int roomPort_ = 0;
  // The seat's resume: its token and grace, whether the owner asked to go, and while resuming,
  // until when and how many messages the lost connection had delivered.
  std::string seatToken_;
  double seatGrace_ = 0;
  bool leaving_ = false;
  double resumeDeadline_ = 0, attemptStarted_ = 0;
  std::uint32_t hadFromLost_ = 0;
  // Data messages sent on the connection since signing in, and those of late (in a room).
  std::uint32_t sent_ = 0;
  std::deque<Sent> sentLog_;
  std::map<std::uint32_t, RpcHandler> rpcHandlers_;
  std::map<std::uint32_t, std::vector<RpcCall>> waitingRpcs_;
  net::MessageWriter out_;

  std::unique_ptr<net::Client> client_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<double> lastService_{0};  // when Service last pumped (LocalNow)
  std::mutex drainMutex_;  // held while the network queue is read into incoming_
  mutable std::mutex mutex_;  // guards what the network thread shares: below
  net::Connection connection_;
  std::deque<Incoming> incoming_;
  std::uint32_t received_ = 0;  // data messages had on connection_ (pongs aside)
  double lastHeard_ = 0;        // when connection_ last brought anything (LocalNow)
  bool paused_ = false;
  bool pinging_ = false;
  int pingsSent_ = 0;
  double nextPing_ = 0;
  mutable ServerClock clock_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // answers arriving after the client went find it expired
};

}  // namespace rooms
