// The game program itself, headless, against the real game server on 127.0.0.1 (its runs, which
// need a verifier beside the server, are in the verifier's tests).
#include <filesystem>
#include <sstream>

#include "../support/GameProgram.h"
#include "ServerHarness.h"

namespace {

using test_support::Client;

class GameEndToEnd : public test_support::GameServerTest {};

// The usage events of three runs: signed in with the server up, a whole run with it down, and a
// run against it again (at a new address, so the player signs in anew and gets the same player
// back): every event reaches the store once, with the player, in the order it happened.
TEST_P(GameEndToEnd, UsageEventsReachTheStoreOnceThroughARunWithTheServerDown) {
  auto server = StartServer();
  ASSERT_TRUE(server);
  const test_support::TempDir game("dravo-e2e-events");
  auto run = [&](const std::string& script, int port) {
    return test_support::RunGame(game.path(), "--seed 4 " + test_support::ScriptOption(game.path(), script),
                                 "DRAVO_SERVER=http://127.0.0.1:" + std::to_string(port) +
                                     " DRAVO_ROOMS=127.0.0.1:9 DRAVO_MATCHMAKER=127.0.0.1:9");
  };
  // The duel button opens the search (no room service answers here), which is cancelled.
  const std::string duelAndShop = R"({"t":4,"click":"MainMenu/DuelButton"},)"
                                  R"({"t":6,"click":"MainMenu/MultiplayerInfoPopup/CancelButton"},)"
                                  R"({"t":8,"click":"MainMenu/ShopButton"},)";
  // The first duel button of a player without a name asks for one; its OK goes on to the duel.
  const std::string named = R"({"t":4,"click":"MainMenu/DuelButton"},{"t":4.5,"click":"MainMenu/NameSetPopup/OkButton"},)"
                            R"({"t":6,"click":"MainMenu/MultiplayerInfoPopup/CancelButton"},)"
                            R"({"t":8,"click":"MainMenu/ShopButton"},)";
  const json::Value first = run(std::string(R"([{"t":1,"click":"MainMenu/RankingsButton"},)") +
                                    R"({"t":3,"click":"Leaderboards/BackButton"},)" + named + R"({"t":10,"quit":true}])",
                                server->port());
  ASSERT_TRUE(first["state"]["socialId"].IsString());
  const std::string id = first["state"]["socialId"].AsString();
  server.reset();
  // Nothing listens on port 9 (its own port, freed, could meanwhile go to another test's server).
  run(std::string("[") + duelAndShop + R"({"t":10,"quit":true}])", 9);
  ASSERT_TRUE(std::filesystem::exists(game.path() / "data" / "analytics-queue.json"));

  server = StartServer();
  ASSERT_TRUE(server);
  run(R"([{"t":1,"click":"MainMenu/RankingsButton"},{"t":6,"quit":true}])", server->port());
  auto store = Store();
  const auto profile = store->FindByPlayerId(id);
  ASSERT_TRUE(profile) << "the same installation signed in as the same player";
  std::vector<std::string> names;
  for (const auto& e : store->EventsOf(profile->account.key)) names.push_back(e.name);
  const std::vector<std::string> once = {"DuelButtonClicked", "ShopOpened"};
  std::vector<std::string> expected = once;
  expected.insert(expected.end(), once.begin(), once.end());
  EXPECT_EQ(names, expected);
}

DRAVO_ON_EVERY_STORE(GameEndToEnd);

}  // namespace
