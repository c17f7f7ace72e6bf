/*
 * Runs a small HTTP game server and a room service on background threads, while the clients are
 * driven from the test's own thread. A sign-in goes from a client to the service, which asks
 * /roomAuth; forwarded changes arrive at /roomHook. Client callbacks become event lines that tests
 * compare as text. Until is what calls Service, so a player left out of its list is not serviced
 * meanwhile. The recorded requests are shared between threads and kept under one mutex.
 */
#include "RoomsHarness.h"

#include <chrono>
#include <sstream>

#include "servers/common/HookSignature.h"
#include "servers/common/Log.h"

namespace rooms_test {

FakeGameServer::FakeGameServer() {
  http_.Get("/roomAuth", [this](const httplib::Request& req, httplib::Response& res) {
    std::string user = req.get_param_value("user"), name = req.get_param_value("username");
    {
      std::lock_guard lock(mutex_);
      // Recorded before the ticket is checked, so refused sign-ins are listed too.
      authQueries_.push_back(user + " " + name + " " + req.get_header_value("X-Room-Ticket") +
                             (req.has_header("Authorization") ? " with a bearer token" : ""));
    }
    // The ticket has to belong to the user who shows it: eve gets in with ticket-eve and gets a
    // 401 with anything else.
    if (req.get_header_value("X-Room-Secret") != kAuthSecret || req.get_header_value("X-Room-Ticket") != "ticket-" + user) {
      res.status = 401;
      res.set_content("{\"error\":\"no\"}", "application/json");
      return;
    }
    json::Value body = json::Value::MakeObject();
    body.Set("name", name);
    body.Set("mu", "25");
    body.Set("sigma", "8.3333333333333339");
    res.set_content(json::Write(body), "application/json");
  });
  http_.Post("/roomHook", [this](const httplib::Request& req, httplib::Response& res) {
    // Checked over the raw body, before parsing, because a signature holds for the exact bytes
    // sent.
    bool valid = servers::HookSignatureValid(kHookSecret, req.body, req.get_header_value(servers::kHookSignatureHeader));
    std::lock_guard lock(mutex_);
    hooks_.push_back({valid, json::Parse(req.body)});
    res.set_content("{}", "application/json");
  });
  // Binding before the thread starts makes port_ known by the time url() is asked for.
  port_ = http_.bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { http_.listen_after_bind(); });
}

FakeGameServer::~FakeGameServer() {
  http_.stop();
  thread_.join();
}

std::vector<FakeGameServer::Hook> FakeGameServer::hooks() const {
  std::lock_guard lock(mutex_);
  return hooks_;
}

std::vector<std::string> FakeGameServer::authQueries() const {
  std::lock_guard lock(mutex_);
  return authQueries_;
}

Instance::Instance(const std::string& gameUrl, const std::string& authSecret, const std::string& hookSecret,
                   rooms_server::RoomsConfig config) {
  servers::SetLogQuiet(true);
  // The fields set here overwrite the caller's; its limits and other settings pass through. Port 0
  // lets the system choose a free port, so instances can run side by side.
  config.listenHost = "127.0.0.1";
  config.listenPort = 0;
  config.authUrl = gameUrl;
  config.authSecret = authSecret;
  config.hookSecret = hookSecret;
  config.statsSeconds = 0;
  server_ = std::make_unique<rooms_server::RoomsServer>(config);
  std::string error;
  // EXPECT, because ASSERT returns from the function and does not compile in a constructor.
  EXPECT_TRUE(server_->Start(&error)) << error;
}

void Instance::Run() {
  thread_ = std::thread([this] { server_->Run(); });
}

Instance::~Instance() {
  // Stop comes before the join because the thread is inside the server's Run. An Instance that was
  // never run has no thread to join.
  server_->Stop();
  if (thread_.joinable()) thread_.join();
}

TestPlayer::TestPlayer(std::string userId, int port, std::string token, std::string host) : user(std::move(userId)) {
  // Listens before connecting, so no early callback is missed. An empty token stands for the
  // user's own ticket, the one FakeGameServer accepts.
  client.AddListener(this);
  rooms::AuthValues auth;
  auth.AddParameter("user", user);
  auth.AddParameter("username", "name of " + user);
  auth.AddParameter("ticket", token.empty() ? "ticket-" + user : token);
  client.SetAuthValues(auth);
  rooms::AppSettings settings;
  settings.host = host;
  settings.port = port;
  EXPECT_TRUE(client.ConnectUsingSettings(settings, "1.0"));
}

TestPlayer::~TestPlayer() { client.RemoveListener(this); }

bool TestPlayer::Has(const std::string& event) const {
  return std::find(events.begin(), events.end(), event) != events.end();
}

void TestPlayer::OnCustomAuthenticationResponse(const rooms::Properties& data) {
  authAnswer = data;
  events.push_back("auth");
}

void TestPlayer::OnJoinRoomFailed(int code, const std::string& reason) {
  events.push_back("joinFailed " + std::to_string(code) + " " + reason);
}

void TestPlayer::OnRoomPropertiesUpdate(const rooms::Properties& changed) { events.push_back("room " + Describe(changed)); }

void TestPlayer::OnPlayerPropertiesUpdate(const rooms::Player& target, const rooms::Properties& changed) {
  events.push_back("player " + target.userId + " " + Describe(changed));
}

void TestPlayer::OnRoomObjectCreated(const rooms::RoomObject& object) {
  events.push_back("object " + std::to_string(object.viewId) + " " + object.prefab);
}

std::string Describe(const rooms::Properties& properties) {
  std::ostringstream out;
  bool first = true;
  // Pairs follow the container's order, not the order they were set in: a change written as
  // isTeam1, isReady is expected as "isReady=false,isTeam1=false".
  for (const auto& [key, value] : properties) {
    out << (first ? "" : ",") << key << "=";
    first = false;
    std::visit(
        [&out](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::monostate>) out << "null";
          else if constexpr (std::is_same_v<T, bool>) out << (v ? "true" : "false");
          else out << v;
        },
        value);
  }
  return out.str();
}

bool Until(const std::vector<TestPlayer*>& players, const std::function<bool()>& done, double boundSeconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(boundSeconds);
  for (;;) {
    // Servicing comes before the check, so `done` is asked at least once whatever the bound, and
    // an empty list simply polls. A `done` that stays false keeps the players running for the
    // whole bound, which tests use to show that nothing arrives.
    for (TestPlayer* p : players) p->client.Service();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void SignInAndJoin(TestPlayer& player, const std::string& room) {
  // A failed ASSERT leaves only this function; the calling test goes on with the failure recorded.
  ASSERT_TRUE(Until({&player}, [&] { return player.client.IsConnectedAndReady(); })) << ::testing::PrintToString(player.events);
  player.client.JoinLobby();
  ASSERT_TRUE(Until({&player}, [&] { return player.client.InLobby(); }));
  rooms::RoomOptions options;
  options.isVisible = false;
  options.maxPlayers = 2;
  ASSERT_TRUE(player.client.JoinOrCreateRoom(room, options));
  ASSERT_TRUE(Until({&player}, [&] { return player.client.InRoom(); })) << ::testing::PrintToString(player.events);
}

}  // namespace rooms_test
