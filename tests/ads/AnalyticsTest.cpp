// Usage events from the analytics service to the real game server on 127.0.0.1 (on SQLite and
// PostgreSQL): batches reach the store with their player, a batch sent again after a crash is
// counted once, and events recorded while the server is down wait in the saved-state folder
// and arrive, once, when it is back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../gameserver/ServerHarness.h"
#include "game/ads/UsageEvents.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Storage.h"
#include "platform/signin/GameServer.h"
#include "platform/signin/SignInService.h"
#include "platform/web/WebRequest.h"
#include "servers/common/HttpServer.h"

namespace {

using analytics::Analytics;

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class AnalyticsToServer : public test_support::GameServerTest {
 protected:
  void SetUp() override {
    GameServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    engine::Engine::Reset();
    engine::Debug::SetEcho(false);
    ASSERT_TRUE(prefs::Storage::Open(game_.path()));
    engine::Application::SetPersistentDataPath(game_.path().string());
    Analytics::Reset();
    signin::SignInService::Reset();
    web::WebRequest::SetOffline(false);
  }
  void TearDown() override {
    Analytics::Reset();
    signin::SignInService::Reset();
    engine::Engine::Reset();
    prefs::Storage::Close();
    unsetenv(signin::GameServer::kEnvironmentVariable);
    signin::GameServer::Reload();
    engine::Debug::SetEcho(true);
  }
  // A server on the case's store at `port` (0: any free one).
  std::unique_ptr<gameserver::GameServer> Serve(int port = 0) {
    servers::HttpSettings http;
    http.host = "127.0.0.1";
    http.port = port;
    http.threads = 4;
    auto server = std::make_unique<gameserver::GameServer>(TestConfig(), gameserver::OpenStore(dbUrl_, 2), clock_, http);
    std::string error;
    EXPECT_TRUE(server->Start(&error)) << error;
    return server;
  }
  void PointAt(int port) {
    setenv(signin::GameServer::kEnvironmentVariable, ("http://127.0.0.1:" + std::to_string(port)).c_str(), 1);
    signin::GameServer::Reload();
  }
  static void Pump(int frames) {
    for (int i = 0; i < frames; ++i) {
      web::WebRequest::Poll(5);
      engine::Engine::Step(1.f / 60);
    }
  }
  static bool PumpUntil(const std::function<bool()>& done, int frames = 600) {
    for (int i = 0; i < frames && !done(); ++i) Pump(1);
    return done();
  }
  void SignIn() {
    bool answered = false, ok = false;
    signin::SignInService::SignIn([&](bool success) { answered = true, ok = success; });
    ASSERT_TRUE(PumpUntil([&] { return answered; }));
    ASSERT_TRUE(ok);
  }
  std::vector<std::string> Stored() {
    auto store = Store();
    auto profile = store->FindByPlayerId(signin::SignInService::UserId());
    std::vector<std::string> names;
    if (profile)
      for (const auto& e : store->EventsOf(profile->account.key)) names.push_back(e.name);
    return names;
  }

  test_support::TempDir game_{"dravo-analytics"};
};

TEST_P(AnalyticsToServer, EventsReachTheStoreOnceThroughCrashesAndOutages) {
  auto server = Serve();
  const int port = server->port();
  PointAt(port);
  // Recorded before anyone signed in: sent for the player who signs in.
  UsageEvents::Record(UsageEvents::kDuelButtonClicked);
  SignIn();
  UsageEvents::Record(UsageEvents::kMatchedWithOpponent);
  UsageEvents::Record(UsageEvents::kDuelStarted);
  ASSERT_TRUE(PumpUntil([] { return Analytics::Pending().empty() && !Analytics::Sending(); }));
  EXPECT_EQ(Stored(), (std::vector<std::string>{"DuelButtonClicked", "MatchedWithOpponent", "DuelStarted"}));

  // The game stops after the server took a batch and before the queue lost it: the next run
  // sends it again, and the server counts it once.
  const auto queueFile = game_.path() / analytics::EventQueue::kFileName;
  UsageEvents::Record(UsageEvents::kGameOver);
  const std::string beforeMarking = Read(queueFile);
  ASSERT_TRUE(PumpUntil([] { return Analytics::Pending().empty() && !Analytics::Sending(); }));
  std::ofstream(queueFile, std::ios::binary | std::ios::trunc) << beforeMarking;
  Analytics::Reset();
  Analytics::Start();
  ASSERT_EQ(Analytics::Pending().size(), 1u);
  ASSERT_TRUE(PumpUntil([] { return Analytics::Pending().empty() && !Analytics::Sending(); }));
  EXPECT_EQ(Store()->EventCount("GameOver", clock_.NowMs() / gameserver::kDayMs), 1);

  // The server is down for a whole run: its events wait in the saved-state folder.
  server.reset();
  UsageEvents::Record(UsageEvents::kShopOpened);
  UsageEvents::Record(UsageEvents::kRewardedVideoWatched);
  Pump(120);
  EXPECT_EQ(Analytics::Pending().size(), 2u);
  EXPECT_TRUE(engine::Debug::Contains("events not sent, kept for later"));
  Analytics::Reset();  // the run ends; the next starts with the server back
  server = Serve(port);
  Analytics::Start();
  ASSERT_EQ(Analytics::Pending().size(), 2u);
  ASSERT_TRUE(PumpUntil([] { return Analytics::Pending().empty() && !Analytics::Sending(); }));
  EXPECT_EQ(Stored(), (std::vector<std::string>{"DuelButtonClicked", "MatchedWithOpponent", "DuelStarted",
                                                "GameOver", "ShopOpened", "RewardedVideoWatched"}));
}

TEST_P(AnalyticsToServer, TheQueueIsBoundedAndADamagedOneIsKeptAside) {
  PointAt(1);  // nothing listens there, and nobody is signed in
  for (size_t i = 0; i < analytics::EventQueue::kCapacity + 5; ++i) Analytics::CustomEvent("E" + std::to_string(i));
  ASSERT_EQ(Analytics::Pending().size(), analytics::EventQueue::kCapacity);
  EXPECT_EQ(Analytics::Pending().front().name, "E5") << "the oldest went first";
  Analytics::CustomEvent("not an event name");
  EXPECT_EQ(Analytics::Pending().back().name, "E504");

  const auto queueFile = game_.path() / analytics::EventQueue::kFileName;
  std::ofstream(queueFile, std::ios::binary | std::ios::trunc) << "{\"version\":1,\"events\":[{\"id\":";
  Analytics::Reset();
  EXPECT_TRUE(Analytics::Pending().empty());
  EXPECT_TRUE(std::filesystem::exists(queueFile.string() + ".damaged"));
}

DRAVO_ON_EVERY_STORE(AnalyticsToServer);

}  // namespace
