#pragma once
// What the server tests share: a fixture that runs each case on SQLite and on PostgreSQL with
// a clock of its own, and a small HTTP client that speaks the game's requests.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../support/TempDir.h"
#include "platform/json/Document.h"
#include "servers/gameserver/Clock.h"
#include "servers/gameserver/Config.h"
#include "servers/gameserver/GameServer.h"
#include "servers/gameserver/Store.h"

namespace test_support {

// Milliseconds since the epoch of a UTC date and time.
std::int64_t UtcMs(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0);

// Percent-encodes every byte but letters, digits and "-._~", as a query value.
std::string Encode(std::string_view value);

struct Player {
  std::string id, token;
};

struct Reply {
  int status = 0;  // 0: no answer
  std::string body;
  json::Value json;
};

class Client {
 public:
  explicit Client(int port);
  // Signs a device in; fails the test when the server refuses.
  Player SignIn(const std::string& device, const std::string& name = "");
  // GET of `path` with the query built from `query` (encoded here), with the token when given.
  Reply Get(const std::string& path, const std::vector<std::pair<std::string, std::string>>& query,
            const std::string& token = "", const httplib::Headers& extra = {});
  Reply PostForm(const std::string& path, const std::vector<std::pair<std::string, std::string>>& form,
                 const std::string& token = "");
  Reply PostJson(const std::string& path, const std::string& body, const std::string& token);
  // POST of `body` to `path` with the query built from `query`.
  Reply PostBody(const std::string& path, const std::vector<std::pair<std::string, std::string>>& query,
                 const std::string& body, const std::string& contentType, const std::string& token);
  // The common requests of a signed-in player.
  Reply PostScore(const Player& p, std::int64_t score, const std::string& items = "0;1;2;3;4;5", int multiplier = 1);
  Reply Board(const std::string& path, const Player& p);
  Reply PlayerData(const Player& p);

 private:
  httplib::Client http_;
};

class GameServerTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override;
  static gameserver::Config TestConfig();
  // A server on the case's database and clock, serving on 127.0.0.1 and a free port.
  std::unique_ptr<gameserver::GameServer> StartServer(const gameserver::Config& config = TestConfig());
  // The same on a clock of the caller's, which must outlive the server.
  std::unique_ptr<gameserver::GameServer> StartServer(const gameserver::Config& config, const gameserver::Clock& clock);
  // The case's database without a server, to lay out large boards quickly.
  std::shared_ptr<gameserver::Store> Store();
  // A player made straight in the store, with a score on today's daily and the overall board.
  Player AddPlayer(gameserver::Store& store, const std::string& name, std::int64_t score);

  TempDir dir_{"dravo-gameserver"};
  // Monday 2026-12-21, 12:00 UTC.
  gameserver::ManualClock clock_{UtcMs(2026, 12, 21, 12)};
  std::string dbUrl_;
  int players_ = 0;
};

std::string StoreName(const ::testing::TestParamInfo<std::string>& info);

// A self-signed certificate and key for 127.0.0.1 in `dir`, made with openssl; false when it
// cannot be made.
bool MakeTestCertificate(const TempDir& dir, std::string* cert, std::string* key);

#define DRAVO_ON_EVERY_STORE(Suite) \
  INSTANTIATE_TEST_SUITE_P(Stores, Suite, ::testing::Values("sqlite", "postgres"), test_support::StoreName)

// Another server hears of a write shortly after it commits: waits (at most ten seconds, far past
// any delay on one machine) until `check` holds.
template <class F>
bool Eventually(F check) {
  for (int i = 0; i < 1000; ++i) {
    if (check()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return check();
}

}  // namespace test_support
