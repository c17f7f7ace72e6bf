// The game's search against a matchmaker in this process: a room message that is already on its
// way when the player cancels enters no room.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "game/modes/MatchmakingManager.h"
#include "../support/TempDir.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/net/MatchmakingMessages.h"
#include "servers/common/Log.h"
#include "servers/matchmaker/Matchmaker.h"

namespace {

namespace mm = net::matchmaking;
using MM = MatchmakingManager;

// Frames of the engine until `done` holds, within a generous bound.
template <class F>
bool StepUntil(F done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    engine::Engine::Step(1.f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(DuelSearch, ARoomMessageQueuedWhenThePlayerCancelsEntersNoRoom) {
  const test_support::TempDir data("dravo-duel-cancel");
  const std::string dataPath = engine::Application::persistentDataPath();
  engine::Application::SetPersistentDataPath(data.path().string());  // where usage events would go
  engine::Engine::Reset();
  engine::Debug::SetEcho(false);
  engine::Debug::ClearLog();
  servers::SetLogQuiet(true);
  matchmaker::Config config;
  config.listen = "127.0.0.1:0";
  config.statsIntervalSeconds = 0;
  matchmaker::Matchmaker server(config);
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  std::thread loop([&] { server.Run(); });
  ::setenv(MM::kAddressVariable, ("127.0.0.1:" + std::to_string(server.port())).c_str(), 1);

  MM& game = engine::GameObject::Create("MatchmakingManager").AddComponent<MM>();
  game.shouldBeSearching = true;
  game.Connect();
  ASSERT_TRUE(StepUntil([&] { return game.currentStatus == MM::status::SearchingGame; }));
  // The opponent searches; the matchmaker pairs the two and sends both their room.
  net::PeerSettings settings;
  settings.appIdentifier = mm::kAppIdentifier;
  net::Client opponent(settings);
  ASSERT_TRUE(opponent.Start());
  net::Connection toServer = opponent.Connect("127.0.0.1", server.port());
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (server.counters().pairs == 0 && std::chrono::steady_clock::now() < until) {
    if (auto m = opponent.WaitMessage(std::chrono::milliseconds(5));
        m && m->kind() == net::MessageKind::StatusChanged && m->status() == net::ConnectionStatus::Connected) {
      net::MessageWriter out;
      mm::Write(out, mm::SearchRequest{});
      toServer.Send(out);
    }
  }
  ASSERT_EQ(server.counters().pairs, 1u);
  // The room message waits in the game's queue, unread (the game reads one message a frame).
  while (game.client->stats().messagesReceived == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(game.client->stats().messagesReceived, 1u);

  game.shouldBeSearching = false;  // the player pressed cancel
  ASSERT_TRUE(StepUntil([] { return engine::Debug::Contains("room"); }));
  EXPECT_TRUE(engine::Debug::Contains("the search was cancelled; room"));
  EXPECT_FALSE(engine::Debug::Contains("matched, entering room"));
  EXPECT_NE(game.currentStatus, MM::status::StartingGame);
  EXPECT_FALSE(game.service().InRoom());

  opponent.Shutdown(mm::kReasonBye);
  server.Stop();
  loop.join();
  ::unsetenv(MM::kAddressVariable);
  engine::Engine::Reset();
  engine::Application::SetPersistentDataPath(dataPath);
}

}  // namespace
