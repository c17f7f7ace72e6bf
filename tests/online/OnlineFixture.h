#pragma once
// The game data loaded on a fresh saved state, a stand-in game server named by DRAVO_SERVER, and
// the game server client in the world.
#include <cstdlib>

#include "../data/DataFixture.h"
#include "FakeGameServer.h"
#include "WebTestSupport.h"
#include "game/online/HttpManager.h"
#include "platform/engine/GameObject.h"
#include "platform/signin/GameServer.h"
#include "platform/signin/SignInService.h"

class OnlineTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    Load();
    UseServer(server.url());
    signin::SignInService::Reset();
    AddClient();
  }
  void TearDown() override {
    signin::SignInService::Reset();
    ::unsetenv(signin::GameServer::kEnvironmentVariable);
    signin::GameServer::Reload();
    DataTest::TearDown();
  }
  static void UseServer(const std::string& url) {
    ::setenv(signin::GameServer::kEnvironmentVariable, url.c_str(), 1);
    signin::GameServer::Reload();
  }
  static HttpManager& AddClient() {
    engine::GameObject& o = engine::GameObject::Create("HttpManager");
    o.DontDestroyOnLoad();
    return o.AddComponent<HttpManager>();
  }
  static HttpManager& Http() { return *HttpManager::instance; }
  // Signs in with the service and waits for its answer; returns it.
  static bool SignIn(const std::string& name = "Ayla") {
    std::optional<bool> answer;
    signin::SignInService::SetLocalName(name);
    signin::SignInService::SignIn([&](bool ok) { answer = ok; });
    EXPECT_TRUE(web_test::RunUntil([&] { return answer.has_value(); })) << "the sign-in never answered";
    return answer.value_or(false);
  }
  // Signs in and takes the player's id as the game does.
  bool SignInAsPlayer() {
    if (!SignIn()) return false;
    SetupManager::UpdateSocialId(signin::SignInService::UserId());
    return true;
  }

  FakeGameServer server;
};
