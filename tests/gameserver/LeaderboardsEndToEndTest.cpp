// The game program, headless, against the real game server on 127.0.0.1: a signed-in player with
// a stored score finds their own row on the leaderboards, the toggles fetch all four lists, a
// tapped row shows the player's dressed figure and the band popup their band; and the
// promotion the server offers shows over the game-over screen, where a tap is reported.
#include <sstream>

#include "../support/GameProgram.h"
#include "ServerHarness.h"
#include "servers/gameserver/PromotionConfig.h"
#include "servers/gameserver/PromotionServer.h"
#include "servers/gameserver/PromotionStore.h"

namespace {

using test_support::Client;
namespace gs = gameserver;

// The game's device secret, set in its protected store before the run, so that the test can
// sign in as the game's player and post its score first.
const std::string kDevice(64, 'd');
// A 2 x 1 PNG.
const std::string kPicture("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01\x08\x06\x00\x00\x00\xf4\x22\x7f\x8a\x00\x00\x00\x0e\x49\x44\x41\x54\x78\x9c\x63\xf8\xdf\xc0\xf0\x1f\x84\x01\x16\xf7\x04\xfd\x16\xfd\xda\x79\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82", 71);

class LeaderboardsEndToEnd : public test_support::GameServerTest {
 protected:
  // A fresh saved state past the tutorials, signed to kDevice, named Ayla.
  void PrepareGame(const std::filesystem::path& data) {
    const std::string prefs = std::string(DRAVO_BIN_DIR) + "/dravo-prefs " + data.string();
    ASSERT_EQ(std::system((prefs + " signinDevice=" + kDevice + " name=Ayla >/dev/null").c_str()), 0);
    ASSERT_EQ(std::system((prefs + " --plain tutorial1Played=1 tutorial2Played=1 tutorial3Played=1 >/dev/null").c_str()), 0);
  }
  static std::int64_t Answered(const std::string& metrics, const std::string& route) {
    const std::string key = "dravo_gameserver_requests_total{route=\"" + route + "\",status=\"2xx\"} ";
    const size_t at = metrics.find(key);
    return at == std::string::npos ? -1 : std::stoll(metrics.substr(at + key.size()));
  }
};

TEST_P(LeaderboardsEndToEnd, APlayerFindsTheirRowOnEveryListTheirFigureAndTheirBand) {
  const auto server = StartServer();
  ASSERT_TRUE(server);
  {
    auto store = Store();
    for (int i = 0; i < 60; ++i) AddPlayer(*store, "Rival " + std::to_string(i), 10000 - 100 * i);
  }
  Client client(server->port());
  const auto me = client.SignIn(kDevice, "Ayla");
  ASSERT_EQ(client.PostScore(me, 8050, "2;sword1;hat2;bracelet1;cape3;skin2", 4).status, 200);

  const test_support::TempDir game("dravo-e2e-boards");
  PrepareGame(game.path() / "data");
  const std::string script =
      R"([{"t":1,"click":"MainMenu/RankingsButton"},)"
      R"({"t":4,"click":"Leaderboards/TypeButton"},{"t":5,"click":"Leaderboards/TypeButton2"},)"
      R"({"t":6,"click":"Leaderboards/TypeButton"},{"t":7,"click":"Leaderboards/TypeButton2"},)"
      R"({"t":9,"click":"Leaderboards/Content/SideBoard/RewardButton"},)"
      R"({"t":10,"click":"Leaderboards/DailyRewardsPopup/CloseButton"},)"
      R"({"t":11,"click":"Leaderboards/Content/ListBoard/View/Grid/Row20"},{"t":12.5,"quit":true}])";
  const json::Value dump = test_support::RunGame(game.path(), "--seed 5 " + test_support::ScriptOption(game.path(), script),
                                                 "DRAVO_SERVER=http://127.0.0.1:" + std::to_string(server->port()));
  ASSERT_EQ(dump["scene"].AsInt(), 6);
  ASSERT_EQ(dump["state"]["socialId"].AsString(), me.id) << "the same device is the same player";
  const json::Value& boards = dump["leaderboards"];
  ASSERT_TRUE(boards.IsObject());
  EXPECT_TRUE(boards["isNormal"].AsBool());
  EXPECT_FALSE(boards["isOverall"].AsBool()) << "four toggles lead back to the daily list";
  EXPECT_EQ(boards["title"].AsString(), "Daily Survival");
  ASSERT_EQ(boards["rows"].Size(), 61u);
  // Place 21 of 61: row 20, in the grid's seventh step, which moves up five steps to the middle.
  EXPECT_EQ(boards["playerRow"].AsInt(), 20);
  EXPECT_EQ(boards["rows"][20]["name"].AsString(), "Ayla");
  EXPECT_EQ(boards["rows"][20]["place"].AsString(), "21st");
  EXPECT_EQ(boards["rows"][20]["score"].AsString(), "8050");
  EXPECT_EQ(boards["rows"][0]["place"].AsString(), "1st");
  EXPECT_EQ(boards["rows"][60]["place"].AsString(), "61st");
  EXPECT_DOUBLE_EQ(boards["gridY"].AsDouble(), boards["yRef"].AsDouble() + 5 * 268);
  EXPECT_FALSE(boards["loading"].AsBool());
  // 21 / 61 x 100 + 0.5 = 34.9: the top 34 %, the band of the top half.
  EXPECT_EQ(boards["dailyRewards"]["index"].AsInt(), 4);
  EXPECT_EQ(boards["dailyRewards"]["text"].AsString(), "Your top percentage: 34");

  const json::Value& card = boards["playerCard"];
  EXPECT_TRUE(card["open"].AsBool());
  EXPECT_EQ(card["name"].AsString(), "Ayla");
  EXPECT_EQ(card["place"].AsString(), "21st");
  EXPECT_NE(card["hat"].AsString().find("hat2"), std::string::npos) << card["hat"].AsString();
  EXPECT_NE(card["skin"].AsString().find("sword"), std::string::npos) << card["skin"].AsString();

  const std::string metrics = client.Get("/metrics", {}).body;
  EXPECT_EQ(Answered(metrics, "/getDailyLeaderboardData.php"), 2);
  EXPECT_EQ(Answered(metrics, "/getWeeklyLeaderboardData.php"), 1);
  EXPECT_EQ(Answered(metrics, "/getOverallDuelLeaderboardData.php"), 1);
  EXPECT_EQ(Answered(metrics, "/getOverallNormalLeaderboardData.php"), 1);
}

TEST_P(LeaderboardsEndToEnd, APromotionShowsOverTheGameOverScreenAndATapIsReported) {
  const test_support::TempDir files("dravo-e2e-promotions");
  std::ofstream(files.path() / "button.png", std::ios::binary) << kPicture;
  std::ofstream(files.path() / "promotions.json") << R"({"apps": [{"appId": 1, "bundleId": "com.dravo.game"},
      {"appId": 2, "bundleId": "com.example.sky"}], "promotions": [{"promote": "com.example.sky", "picture": "button.png",
      "horizontalOrientation": 1, "verticalOrientation": -1, "adSizeX": 150, "adSizeY": 75, "lifeTime": 300, "cooldown": 60}]})";
  gs::PromotionConfig promotions;
  std::string error;
  ASSERT_TRUE(gs::LoadPromotionConfig((files.path() / "promotions.json").string(), &promotions, &error)) << error;
  auto actions = std::make_shared<gs::PromotionStore>(dbUrl_, 2);
  servers::HttpSettings http;
  gs::GameServer server(TestConfig(), gs::OpenStore(dbUrl_, 4), clock_, http);
  server.SetPromotions(std::make_shared<gs::PromotionServer>(std::move(promotions), actions, clock_, false));
  ASSERT_TRUE(server.Start(&error)) << error;

  const test_support::TempDir game("dravo-e2e-promotion-game");
  PrepareGame(game.path() / "data");
  // Nobody fights: the fighter falls within seconds and the game-over popup shows the button.
  const std::string script = R"([{"t":16,"click":"VantorCanvas/VantorButton"},{"t":17,"quit":true}])";
  const json::Value dump = test_support::RunGame(game.path(), "--seed 3 --scene 3 " + test_support::ScriptOption(game.path(), script),
                                                 "DRAVO_SERVER=http://127.0.0.1:" + std::to_string(server.port()));
  bool gameOver = false;
  for (size_t i = 0; i < dump["popups"].Size(); ++i) gameOver |= dump["popups"][i].AsString() == "GameOverPopup";
  ASSERT_TRUE(gameOver) << "the run ended before the tap";
  EXPECT_EQ(dump["promotion"]["adShowCount"].AsInt(), 1) << "the promotion and its picture loaded";
  EXPECT_FALSE(dump["promotion"]["isStarted"].AsBool()) << "the tap ended it";
  EXPECT_EQ(actions->Count(2, 1), 1) << "the tap was stored";
  EXPECT_EQ(actions->Count(2, 0), 0);
  const std::string metrics = Client(server.port()).Get("/metrics", {}).body;
  EXPECT_NE(metrics.find("dravo_promotion_offers_total{promotion=\"com.example.sky\"} 1"), std::string::npos) << metrics;
  EXPECT_NE(metrics.find("dravo_promotion_taps_total{promotion=\"com.example.sky\"} 1"), std::string::npos) << metrics;
}

DRAVO_ON_EVERY_STORE(LeaderboardsEndToEnd);

}  // namespace
