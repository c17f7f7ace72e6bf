/*
 * Finds an opponent and brings both players into one room. SearchForGames signs in to the room
 * service and joins its lobby, then Connect opens a UDP connection to the matchmaking server;
 * ReadOneMessage sends the search request and passes the answer to OnRoomMessage, which enters the
 * room. OnJoinedRoom then loads the duel scene, where the master creates the object DuelManager is
 * spawned from. currentStatus holds the step reached, and the callbacks use it to tell a failed
 * search from a normal close. Update must run each frame, as it drives both network clients.
 */
#include "game/modes/MatchmakingManager.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "game/ads/UsageEvents.h"
#include "game/core/SceneLoader.h"
#include "game/data/SetupManager.h"
#include "game/modes/DuelManager.h"
#include "game/modes/DuelRules.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/net/MatchmakingMessages.h"
#include "platform/signin/SignInService.h"

namespace {

namespace mm = net::matchmaking;
using SM = SetupManager;

// The one wait on the network thread (closing the old connection before a new search): bounded,
// so a library that never reports the close cannot freeze the game.
constexpr auto kCloseWait = std::chrono::milliseconds(1000);

std::string TextOf(const rooms::PropertyValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
  if (const auto* f = std::get_if<float>(&v)) return std::to_string(*f);
  if (const auto* d = std::get_if<double>(&v)) return std::to_string(*d);
  if (const auto* b = std::get_if<bool>(&v)) return *b ? "True" : "False";
  return {};
}

}  // namespace

MatchmakingManager::MatchmakingManager() : service_(std::make_unique<rooms::RoomClient>()) {}

// The listener is removed first, so the room client holds no pointer to this object while the rest
// is torn down.
MatchmakingManager::~MatchmakingManager() {
  service_->RemoveListener(this);
  if (client) client->Shutdown(mm::kReasonBye);
}

net::PeerSettings MatchmakingManager::PeerConfig() {
  net::PeerSettings settings;
  settings.appIdentifier = mm::kAppIdentifier;
  settings.connectionTimeoutSeconds = 5.0;
  // With a ping each second and a limit of five, a single lost ping does not end the connection.
  settings.pingIntervalSeconds = 1.0;
  return settings;
}

void MatchmakingManager::Awake() {
  if (instance && instance.get() != this) {
    // A second copy removes itself before it registers as a listener, and OnDestroy then leaves
    // the first copy's instance and pacing alone.
    engine::Destroy(&gameObject());
    return;
  }
  instance = this;
  service_->AddListener(this);
  // The UDP client starts with the first search (Connect): a game that never duels runs no
  // network thread for it.
  gameObject().DontDestroyOnLoad();
  currentStatus = status::Idle;
  players = {};
}

void MatchmakingManager::OnDisable() { Disconnect(); }

void MatchmakingManager::OnDestroy() {
  if (instance.get() != this) return;
  Disconnect();
  engine::Application::SetRealTimePacing(false);
  instance = nullptr;
}

void MatchmakingManager::OnApplicationPause(bool) { Disconnect(); }

// Gives null when no manager exists, so callers have to test the result.
rooms::RoomClient* MatchmakingManager::Service() { return instance ? &instance->service() : nullptr; }

// Null outside a room or while alone in it. The room is created for two players, so the first of
// the others is the opponent.
const rooms::Player* MatchmakingManager::Opponent() {
  rooms::RoomClient* s = Service();
  if (!s || !s->InRoom()) return nullptr;
  auto others = s->OtherPlayers();
  return others.empty() ? nullptr : others.front();
}

// False means team 2, but also no manager or no team assigned yet.
bool MatchmakingManager::LocalIsTeam1() {
  rooms::RoomClient* s = Service();
  return s && rooms::Get<bool>(s->LocalPlayer().customProperties, "isTeam1").value_or(false);
}

void MatchmakingManager::Log(const std::string& line) const { engine::Debug::Log("matchmaking: " + line); }

void MatchmakingManager::Fail(const char* key, const std::string& logLine) {
  engine::Debug::LogWarning("matchmaking: " + logLine);
  // The failure key is kept only if a search was running and still wanted; otherwise the event is
  // just logged. The status has to be tested before the next line resets it.
  if (currentStatus != status::Idle && shouldBeSearching) failure = key;
  currentStatus = status::Idle;
  if (server) server.Disconnect(mm::kReasonBye);
}

std::pair<std::string, int> MatchmakingManager::Address() {
  std::pair<std::string, int> address{SM::duelIp, port};
  const char* env = std::getenv(kAddressVariable);
  if (!env || !*env) return address;
  const std::string text = env;
  const auto colon = text.rfind(':');
  // Splits at the last colon: a host followed by ":7000" gives that host and port 7000. No colon
  // gives port 0, which is refused below like 70000 or an empty host, and the default address is
  // used.
  const int p = colon == std::string::npos ? 0 : std::atoi(text.c_str() + colon + 1);
  if (colon == 0 || p <= 0 || p > 65535) {
    engine::Debug::LogWarning(std::string(kAddressVariable) + " must be HOST:PORT, not \"" + text + "\"; using " +
                              address.first + ":" + std::to_string(address.second));
    return address;
  }
  return {text.substr(0, colon), p};
}

// Takes the next step the connection allows, so it is called again as the sign-in advances: in the
// lobby it starts the search, signed in it joins the lobby, and unconnected it begins the sign-in.
void MatchmakingManager::SearchForGames() {
  rooms::RoomClient& s = service();
  if (s.InLobby()) {
    if (server) server.Disconnect(mm::kReasonBye);
    const auto until = std::chrono::steady_clock::now() + kCloseWait;
    while (client && client->ConnectionsCount() > 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    currentStatus = status::ConnectingMatchmakingServer;
    // A fresh search starts at 0. A search that is sent back calls Connect directly and so keeps
    // its raised priority.
    priority = 0;
    Connect();
    return;
  }
  if (s.IsConnectedAndReady()) {
    // Signed in already (a duel ended in the lobby's absence): the lobby leads on to the search.
    currentStatus = status::ConnectingServiceLobby;
    // OnJoinedLobby comes back to SearchForGames only because the status was set to
    // ConnectingServiceLobby first.
    s.JoinLobby();
    return;
  }
  if (s.IsConnected()) return;  // signing in: OnConnectedToMaster goes on
  currentStatus = status::ConnectingServiceLobby;
  rooms::AuthValues auth;
  auth.AddParameter("user", signin::SignInService::UserId());
  auth.AddParameter("username", signin::SignInService::UserName());
  // The credentials have to be in place before the connection is started.
  s.SetAuthValues(auth);
  if (!s.ConnectUsingSettings(rooms::AppSettings::FromEnvironment(), kGameVersion))
    Fail("duelServiceUnavailable", "the room service client does not start");
}

// Builds a new client for every attempt, closing the old connection and resetting its handle
// first. The call does not wait for the server: the outcome arrives as a status message in
// ReadOneMessage.
void MatchmakingManager::Connect() {
  if (server) server.Disconnect(mm::kReasonBye);
  if (client) client->Shutdown(mm::kReasonBye);
  server = net::Connection();
  client = std::make_unique<net::Client>(PeerConfig());
  std::string error;
  if (!client->Start(&error)) {
    Fail("duelServiceUnavailable", "the UDP client does not start: " + error);
    return;
  }
  gameObject().DontDestroyOnLoad();
  const auto [host, portNow] = Address();
  server = client->Connect(host, portNow);
}

void MatchmakingManager::SendConnectionMessage(double mu, double sigma, int priorityNow) {
  if (!client || client->ConnectionsCount() == 0) return;
  net::MessageWriter out;
  mm::Write(out, mm::SearchRequest{mu, sigma, priorityNow});
  server.Send(out);
}

// Ends the matchmaking connection, whose work is done, and enters the named room. Join-or-create
// lets whichever player comes first create it.
void MatchmakingManager::OnRoomMessage(const std::string& roomName, bool isTeam1, const std::string& pairing) {
  if (server && client && client->ConnectionsCount() > 0) server.Disconnect(mm::kReasonBye);
  UsageEvents::Record(UsageEvents::kMatchedWithOpponent);
  rooms::RoomOptions options;
  options.isVisible = false;
  // Two seats, so no third player can enter the room of a matched pair.
  options.maxPlayers = 2;
  options.emptyRoomTtlMs = 0;
  // Set before entering, so the player arrives with a team and as not ready; DuelManager raises
  // the flag once its fighter exists.
  rooms::Properties mine{{"isTeam1", isTeam1}, {"isReady", false}};
  // The room service seats the player by the matchmaker's pass (a matchmaker that signs none
  // sends none, and a service that asks for none ignores it).
  if (!pairing.empty()) mine[mm::kPairingProperty] = pairing;
  service().SetLocalPlayerProperties(mine, false);
  currentStatus = status::StartingGame;
  Log("matched, entering room " + roomName);
  if (!service().JoinOrCreateRoom(roomName, options)) Fail("duelRoomFailed", "the room " + roomName + " cannot be entered");
}

void MatchmakingManager::Disconnect() {
  if (service_->IsConnected()) service_->Disconnect();
  if (server && client && client->ConnectionsCount() > 0) server.Disconnect(mm::kReasonBye);
}

void MatchmakingManager::Update() {
  service_->Service();
  const int scene = engine::SceneManager::GetActiveScene().buildIndex;
  // Comparing with the last index makes OnDuelSceneLoaded run once for each entry into the scene,
  // while the spawn below is tried on every frame.
  if (scene != lastScene_) {
    lastScene_ = scene;
    if (scene == kDuelScene) OnDuelSceneLoaded();
  }
  if (scene == kDuelScene) DuelManager::SpawnFromRoom();
  // Cancelling only has to clear shouldBeSearching; the connection is then closed here.
  if (client && client->ConnectionsCount() > 0 && !shouldBeSearching && server) server.Disconnect(mm::kReasonBye);
  ReadOneMessage();
  // Headless runs step as fast as they can; against servers that keep real time (time-outs,
  // the room's clock) they keep real time too while anything is open.
  const bool live = service_->IsConnected() || currentStatus != status::Idle ||
                    (client && client->ConnectionsCount() > 0);
  engine::Application::SetRealTimePacing(live);
}

// Handles at most one message per frame; others stay with the client for later frames.
void MatchmakingManager::ReadOneMessage() {
  if (!client) return;
  std::unique_ptr<net::Message> message = client->ReadMessage();
  if (!message) return;
  if (message->kind() == net::MessageKind::StatusChanged) {
    if (message->status() == net::ConnectionStatus::Disconnected) {
      const std::string reason = message->reason();
      if (reason == mm::kReasonPriority) {
        // The first return raises the priority from 0 to 1, and the request sent after
        // reconnecting carries the new value.
        ++priority;
        Log("sent back to search again with priority " + std::to_string(priority));
        Connect();
      } else {
        // A close with the agreed reason, or after a match was made, is part of the normal course
        // and reports no failure.
        if (reason != mm::kReasonBye && currentStatus != status::Idle && currentStatus != status::StartingGame)
          Fail("matchmakingUnavailable", "the matchmaking server closed the search: " + reason);
        currentStatus = status::Idle;
      }
    } else if (message->status() == net::ConnectionStatus::Connected) {
      currentStatus = status::SearchingGame;
      SendConnectionMessage(25.0, 5.0, priority);
    }
  } else {
    net::MessageReader& in = message->reader();
    // A message that yields no room is ignored.
    auto room = mm::ReadRoomMessage(in);
    // A room message already on its way when the player cancelled: the search is over.
    if (room && !shouldBeSearching) Log("the search was cancelled; room " + room->roomName + " not entered");
    else if (room) OnRoomMessage(room->roomName, room->isTeam1, room->pairing);
  }
  client->Recycle(std::move(message));
}

// The nickname is taken in any case, but the rating only if both numbers can be read, so half an
// answer never changes it.
bool MatchmakingManager::TakeAuthenticationAnswer(const rooms::Properties& data) {
  auto name = data.find("name");
  const std::string nick = name != data.end() ? TextOf(name->second) : std::string();
  service().SetNickName(nick);
  const auto parsedMu = data.count("mu") ? DuelRules::ParseNumber(data.at("mu")) : std::nullopt;
  const auto parsedSigma = data.count("sigma") ? DuelRules::ParseNumber(data.at("sigma")) : std::nullopt;
  if (!parsedMu || !parsedSigma) {
    engine::Debug::LogWarning("matchmaking: the authentication answer's mu and sigma are not numbers; no rating taken");
    return false;
  }
  const float mu = *parsedMu, sigma = *parsedSigma;
  // For example, a mean of 25 and a deviation of 5 give (25 - 15) x 40 + 1000 = 1400. The result
  // is saved, kept in entry 0 and published with the player's properties.
  const int r = DuelRules::RatingOf(mu, sigma);
  SM::rating = r;
  SM::SaveRating();
  players[0] = DuelPlayer(nick, r, mu, sigma, std::nullopt);
  service().SetLocalPlayerProperties(DuelRules::PlayerProperties(mu, sigma, r), false);
  return true;
}

void MatchmakingManager::OnConnectedToMaster() { service().JoinLobby(); }

// Joining the lobby leads to a search only when one was asked for; in another status nothing
// follows.
void MatchmakingManager::OnJoinedLobby() {
  if (currentStatus == status::ConnectingServiceLobby) SearchForGames();
}

void MatchmakingManager::OnCustomAuthenticationResponse(const rooms::Properties& data) { TakeAuthenticationAnswer(data); }

void MatchmakingManager::OnCustomAuthenticationFailed(const std::string& reason) {
  Fail("duelSignInFailed", "the room service refused the sign-in: " + reason);
}

void MatchmakingManager::OnJoinRoomFailed(int code, const std::string& reason) {
  // Fail comes before the disconnect: it sets the status to Idle, so OnDisconnected does not
  // report a second failure over this one.
  Fail("duelRoomFailed", "the room was not entered (" + std::to_string(code) + "): " + reason);
  service().Disconnect();
}

void MatchmakingManager::OnJoinedRoom() {
  rooms::RoomClient& s = service();
  s.SetLocalPlayerProperties(s.LocalPlayer().customProperties, true);
  // Holds back the room's events while the scene changes; OnDuelSceneLoaded releases them.
  s.SetDispatchPaused(true);
  Log("in the room, loading the duel");
  SceneLoader::Load(3);
}

void MatchmakingManager::OnDuelSceneLoaded() {
  rooms::RoomClient& s = service();
  s.SetDispatchPaused(false);
  engine::Time::SetTimeScale(1);
  // Only the master creates the object, and the search through the room's objects keeps it from
  // making a second one. The other device finds it in the room through SpawnFromRoom.
  if (!s.InRoom() || !s.IsMasterClient() || DuelManager::instance) return;
  for (const rooms::RoomObject& o : s.CurrentRoom()->objects)
    if (o.prefab == kDuelManagerPrefab) return;
  s.InstantiateRoomObject(kDuelManagerPrefab, rooms::Pose{});
}

void MatchmakingManager::OnRoomPropertiesUpdate(const rooms::Properties& changed) {
  // Only the opponent's side is taken: the local score is counted here, and an echo of an
  // older publication arriving late must not lower it.
  const bool own = LocalIsTeam1();
  // For a local team 1 the key is team2Score. An update without that key leaves the score as it
  // is.
  if (auto v = rooms::Get<std::int32_t>(changed, DuelRules::ScoreKey(!own))) players[1].score = *v;
}

// The status tells what the loss means. Idle or StartingGame is only logged here; a room lost
// during the fight is handled by DuelManager::Update.
void MatchmakingManager::OnDisconnected(const std::string& reason) {
  Log("left the room service: " + reason);
  // Still on the way to the lobby: the service was never reached, rather than lost.
  if (currentStatus == status::ConnectingServiceLobby)
    Fail("duelServiceUnreachable", "the room service cannot be reached");
  else if (currentStatus == status::ConnectingMatchmakingServer || currentStatus == status::SearchingGame)
    Fail("duelConnectionLost", "the room service connection ended during the search");
}
