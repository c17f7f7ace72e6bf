// The cross-promotion endpoints of the game server, on SQLite and PostgreSQL: the promotion a
// device is offered, the picture, stored actions and their counts, refused queries, the
// promotions file's faults, and a listener of their own.
#include <filesystem>
#include <fstream>

#include "ServerHarness.h"
#include "servers/gameserver/PromotionConfig.h"
#include "servers/gameserver/PromotionServer.h"
#include "servers/gameserver/PromotionStore.h"

namespace {

using test_support::Client;
using test_support::Reply;
namespace gs = gameserver;

// The text starts with the eight signature bytes that open a PNG file, followed by plain words.
// The tests need no picture that decodes, just bytes that come back unchanged as image/png.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "not decoded by the server";

// Each test writes and loads a promotions file with Config, passes the result to StartWith, and
// then talks to the server over HTTP as a device would. The fixture shares actions_ and
// promotions_ with the running server, so a test can also look directly at what was stored and at
// the port in use. All parts run on the fixture's clock_, which moves only when a test moves it.
class PromotionsTest : public test_support::GameServerTest {
 protected:
  void SetUp() override {
    GameServerTest::SetUp();
    // A skip in the base SetUp returns from that function alone, so this one has to look for it
    // before it touches dir_.
    if (IsSkipped()) return;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement.
    // Binary mode keeps the line ends inside the signature as they are.
    std::ofstream(dir_ / "sky.png", std::ios::binary) << kPng;
  }
  // Writes the promotions file with `promotions` (a JSON list) and `listen`, and loads it.
  gs::PromotionConfig Config(const std::string& promotions, const std::string& listen = "") {
    const auto path = dir_ / "promotions.json";
    // Both arguments are pasted in unescaped: `promotions` must be valid JSON, and `listen` must
    // hold no quote or backslash. App 4 is known but appears in no promotion, which the refused
    // actions rely on.
    std::ofstream(path) << R"({"listen": ")" << listen << R"(", "apps": [
        {"appId": 1, "bundleId": "com.dravo.game"}, {"appId": 2, "bundleId": "com.example.sky", "appleId": "77"},
        {"appId": 3, "bundleId": "com.example.sea"}, {"appId": 4, "bundleId": "com.example.idle"}],
        "promotions": )" << promotions << "}";
    gs::PromotionConfig config;
    std::string error;
    // A fatal ASSERT cannot be used in a function that returns a value, so after a failed load the
    // test goes on with whatever `config` holds.
    EXPECT_TRUE(gs::LoadPromotionConfig(path.string(), &config, &error)) << error;
    return config;
  }
  // Between them the two entries cover both kinds of picture: sky has a local file and is limited
  // to one app by "showIn", while sea has an outside URL and no such limit. Their weights add up
  // to 3, the length of one round of offers.
  static std::string TwoPromotions() {
    return R"([{"promote": "com.example.sky", "showIn": ["com.dravo.game"], "picture": "sky.png",
                "horizontalOrientation": 1, "verticalOrientation": -1, "offsetX": -20, "offsetY": 30,
                "adSizeX": 200, "adSizeY": 100, "lifeTime": 30, "cooldown": 600, "scaleAnimationMinScale": 0.9,
                "scaleAnimationMaxScale": 1.1, "scaleAnimationSpeed": 0.5, "weight": 2},
               {"promote": "com.example.sea", "pictureUrl": "https://cdn.example/sea.png", "weight": 1}])";
  }
  // A game server on the case's database with the promotions of `config`.
  std::unique_ptr<gs::GameServer> StartWith(gs::PromotionConfig config) {
    // The actions go to the same database as the game server's own store, but through a separate
    // store object, which the test keeps for reading back.
    actions_ = std::make_shared<gs::PromotionStore>(dbUrl_, 2);
    promotions_ = std::make_shared<gs::PromotionServer>(std::move(config), actions_, clock_, false);
    servers::HttpSettings http;
    // Port 0 lets the system pick a free port, so servers of tests running side by side do not
    // collide. The port chosen is read with server->port().
    http.port = 0;
    auto server = std::make_unique<gs::GameServer>(TestConfig(), gs::OpenStore(dbUrl_, 4), clock_, http);
    // The promotions are handed over before Start, so their routes, or their own listener, are up
    // when Start returns. PromotionsCanListenOnTheirOwnPort reads the listener's port straight
    // after.
    server->SetPromotions(promotions_);
    std::string error;
    EXPECT_TRUE(server->Start(&error)) << error;
    return server;
  }
  // `shown` is the device's own count of adverts, and it decides whose turn it is. The other
  // parameters are fixed at values the server accepts.
  static Reply Register(Client& c, const std::string& bundle, int shown) {
    return c.Get("/registerApp.php", {{"bundleId", bundle}, {"adShowCount", std::to_string(shown)}, {"test", "0"},
                                      {"platform", "1"}});
  }
  // The ids and the type are strings so that a test can also send an empty or non-numeric value.
  // The lifetime of 30 is read back from the stored action.
  static Reply Action(Client& c, const std::string& app, const std::string& adApp, const std::string& type) {
    return c.Get("/sendAction.php",
                 {{"appId", app}, {"adAppId", adApp}, {"actionType", type}, {"lifetime", "30"}, {"platform", "0"}});
  }

  std::shared_ptr<gs::PromotionStore> actions_;
  std::shared_ptr<gs::PromotionServer> promotions_;
};

// The first offer is checked field by field against TwoPromotions, then the order of the offers,
// and last the picture behind the link.
TEST_P(PromotionsTest, ADeviceIsOfferedThePromotionsInTurnByWeight) {
  const auto server = StartWith(Config(TwoPromotions()));
  Client client(server->port());
  const Reply first = Register(client, "com.dravo.game", 0);
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_TRUE(first.json["result"].AsBool());
  const json::Value& data = first.json["data"];
  EXPECT_EQ(data["bundeId"].AsString(), "com.example.sky") << "the key as the game reads it";
  EXPECT_EQ(data["appleId"].AsString(), "77");
  // "appId" is the app that asked and "adAppId" the one promoted, so a query from app 1 that is
  // offered sky gets 1 and 2.
  EXPECT_EQ(data["appId"].AsInt(), 1);
  EXPECT_EQ(data["adAppId"].AsInt(), 2);
  EXPECT_EQ(data["horizontalOrientation"].AsInt(), 1);
  EXPECT_EQ(data["verticalOrientation"].AsInt(), -1);
  EXPECT_EQ(data["offsetX"].AsInt(), -20);
  EXPECT_EQ(data["adSizeY"].AsInt(), 100);
  // The promotions file sets no relativeScreenSizeX, so this is the default, which the offer
  // carries all the same.
  EXPECT_EQ(data["relativeScreenSizeX"].AsInt(), 1280);
  EXPECT_EQ(data["lifeTime"].AsInt(), 30);
  EXPECT_EQ(data["cooldown"].AsInt(), 600);
  EXPECT_DOUBLE_EQ(data["scaleAnimationSpeed"].AsDouble(), 0.5);
  const std::string link = data["buttonVisualLink"].AsString();
  // The link is absolute and names the port the server really listens on. The 0 is the promotion's
  // place in the file.
  EXPECT_EQ(link, "http://127.0.0.1:" + std::to_string(server->port()) + "/promotionPicture/0");

  // Weights 2 and 1: sky, sky, sea, then round again.
  const char* expected[] = {"com.example.sky", "com.example.sky", "com.example.sea", "com.example.sky"};
  // The turn follows from the count in the query, not from a tally on the server: count 0 was
  // already sent above and gets sky again. Counts 0 and 1 fall in sky's weight of 2, count 2 in
  // sea's weight of 1, and count 3 starts the next round.
  for (int shown = 0; shown < 4; ++shown)
    EXPECT_EQ(Register(client, "com.dravo.game", shown).json["data"]["bundeId"].AsString(), expected[shown]) << shown;
  EXPECT_EQ(Register(client, "com.dravo.game", 2).json["data"]["buttonVisualLink"].AsString(), "https://cdn.example/sea.png");
  // The sky app is shown only the sea promotion (it never promotes itself; "showIn" keeps the rest out).
  EXPECT_EQ(Register(client, "com.example.sky", 0).json["data"]["bundeId"].AsString(), "com.example.sea");
  // An app that is not in the promotions file gets an answer with a false result, which a game can
  // read as having no offer.
  EXPECT_FALSE(Register(client, "com.unknown.app", 0).json["result"].AsBool());

  // A plain HTTP client is used here because the check needs the response header and the raw bytes
  // of the body.
  httplib::Client raw("127.0.0.1", server->port());
  auto picture = raw.Get("/promotionPicture/0");
  // The result is empty when the request itself failed, so it must be tested before it is
  // dereferenced.
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->status, 200);
  EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
  EXPECT_EQ(picture->body, kPng);
  // Picture 1 belongs to a real promotion whose picture is an outside URL, while 9 lies beyond the
  // two promotions. Both give 404.
  EXPECT_EQ(raw.Get("/promotionPicture/1")->status, 404) << "the sea picture lives elsewhere";
  EXPECT_EQ(raw.Get("/promotionPicture/9")->status, 404);
}

TEST_P(PromotionsTest, ActionsAreStoredWithTheirTimeAndCountedPerPromotion) {
  const auto server = StartWith(Config(TwoPromotions()));
  Client client(server->port());
  // This single registration accounts for the one sky offer expected in the metrics below.
  Register(client, "com.dravo.game", 0);
  ASSERT_EQ(Action(client, "1", "2", "0").status, 200);
  // The expected time is taken before the clock moves. It equals the clock's time at the tap, so a
  // store that kept the time of the earlier action would fail.
  const std::int64_t tapped = clock_.NowMs() + 5000;
  clock_.Advance(5000);
  ASSERT_EQ(Action(client, "1", "2", "1").status, 200);
  // Asking for one action must give the newest, the tap of type 1, and not the earlier action of
  // type 0.
  const auto latest = actions_->Latest(1);
  ASSERT_EQ(latest.size(), 1u);
  EXPECT_EQ(latest[0].atMs, tapped);
  EXPECT_EQ(latest[0].actionType, 1);
  EXPECT_EQ(latest[0].lifetime, 30);
  ASSERT_EQ(Action(client, "1", "3", "1").status, 200);
  // Count takes the promoted app and the action type, and each type is counted on its own: sky has
  // one action of type 0 and one of type 1.
  EXPECT_EQ(actions_->Count(2, 0), 1);
  EXPECT_EQ(actions_->Count(2, 1), 1);
  EXPECT_EQ(actions_->Count(3, 1), 1);
  const std::string metrics = client.Get("/metrics", {}).body;
  // In the metrics a tap counts as a show too, unlike in the stored counts. Sky had one action of
  // each type, which makes 2 shows and 1 tap; sea had just a tap, which makes 1 show and 1 tap.
  // The last line stops before its value, which the test does not fix.
  for (const char* line : {"dravo_promotion_offers_total{promotion=\"com.example.sky\"} 1",
                           "dravo_promotion_shows_total{promotion=\"com.example.sky\"} 2",
                           "dravo_promotion_taps_total{promotion=\"com.example.sky\"} 1",
                           "dravo_promotion_shows_total{promotion=\"com.example.sea\"} 1",
                           "dravo_promotion_taps_total{promotion=\"com.example.sea\"} 1",
                           "dravo_gameserver_requests_total{route=\"/metrics\""})
    EXPECT_NE(metrics.find(line), std::string::npos) << line << "\n" << metrics;
}

TEST_P(PromotionsTest, BadQueriesGet400AndStoreNothing) {
  const auto server = StartWith(Config(TwoPromotions()));
  Client client(server->port());
  using Query = std::vector<std::pair<std::string, std::string>>;
  // Each refused registration below differs from this query in one parameter. Sending it at the
  // end shows that the shared values are fine and that the one change caused the refusal.
  const Query good{{"bundleId", "com.dravo.game"}, {"adShowCount", "0"}, {"test", "0"}, {"platform", "0"}};
  const std::pair<const char*, Query> registrations[] = {
      {"no bundleId", {{"adShowCount", "0"}, {"test", "0"}, {"platform", "0"}}},
      {"adShowCount not a number", {{"bundleId", "com.dravo.game"}, {"adShowCount", "x"}, {"test", "0"}, {"platform", "0"}}},
      {"negative adShowCount", {{"bundleId", "com.dravo.game"}, {"adShowCount", "-1"}, {"test", "0"}, {"platform", "0"}}},
      {"test 2", {{"bundleId", "com.dravo.game"}, {"adShowCount", "0"}, {"test", "2"}, {"platform", "0"}}},
      {"no platform", {{"bundleId", "com.dravo.game"}, {"adShowCount", "0"}, {"test", "0"}}},
      {"control characters", {{"bundleId", "com.dravo\n.game"}, {"adShowCount", "0"}, {"test", "0"}, {"platform", "0"}}},
  };
  for (const auto& [why, query] : registrations) EXPECT_EQ(client.Get("/registerApp.php", query).status, 400) << why;
  EXPECT_EQ(client.Get("/registerApp.php", good).status, 200);
  // App 4 in the second case is in the file but is not promoted, so knowing an app is not enough.
  // In the last case the type is sent, but empty.
  const std::tuple<const char*, const char*, const char*, const char*> actions[] = {
      {"unknown app", "9", "2", "0"},   {"app not promoted", "1", "4", "0"}, {"action 2", "1", "2", "2"},
      {"appId not a number", "one", "2", "0"}, {"no action", "1", "2", ""},
  };
  for (const auto& [why, app, adApp, type] : actions) EXPECT_EQ(Action(client, app, adApp, type).status, 400) << why;
  // Counts cannot be negative, so a sum of zero means that each of them is zero. They cover the
  // promoted apps and numeric types that the refused actions named.
  EXPECT_EQ(actions_->Count(2, 0) + actions_->Count(2, 2) + actions_->Count(4, 0), 0);
  const std::string metrics = client.Get("/metrics", {}).body;
  // A promotion without shows is still listed, with the value 0. The single offer on the next
  // check comes from the good query, so the refused registrations were not counted.
  EXPECT_NE(metrics.find("dravo_promotion_shows_total{promotion=\"com.example.sky\"} 0"), std::string::npos);
  EXPECT_NE(metrics.find("dravo_promotion_offers_total{promotion=\"com.example.sky\"} 1"), std::string::npos);
}

TEST_P(PromotionsTest, AServerWithoutPromotionsOffersNone) {
  // SetPromotions is not called here, yet the route exists and answers 200 with a false result, so
  // a game needs no special case for such a server.
  auto server = StartServer();
  Client c(server->port());
  Reply r = Register(c, "com.dravo.game", 0);
  EXPECT_EQ(r.status, 200);
  EXPECT_FALSE(r.json["result"].AsBool()) << r.body;
}

TEST_P(PromotionsTest, PromotionsCanListenOnTheirOwnPort) {
  const auto server = StartWith(Config(TwoPromotions(), "127.0.0.1:0"));
  // The file asked for port 0, so a port other than 0 shows that the listener is up and reports
  // the one it was given.
  ASSERT_NE(promotions_->port(), 0);
  ASSERT_NE(promotions_->port(), server->port());
  Client own(promotions_->port());
  const Reply offer = Register(own, "com.dravo.game", 0);
  ASSERT_EQ(offer.status, 200);
  // The picture link names the listener that made the offer, here the promotions' own port and not
  // the game server's.
  EXPECT_EQ(offer.json["data"]["buttonVisualLink"].AsString(),
            "http://127.0.0.1:" + std::to_string(promotions_->port()) + "/promotionPicture/0");
  EXPECT_EQ(Action(own, "1", "2", "1").status, 200);
  EXPECT_NE(own.Get("/metrics", {}).body.find("dravo_promotion_taps_total{promotion=\"com.example.sky\"} 1"),
            std::string::npos);
  Client game(server->port());
  // This differs from a server without promotions, which answers 200: once they have their own
  // listener, the game server does not serve the route at all.
  EXPECT_EQ(Register(game, "com.dravo.game", 0).status, 404) << "not on the game server's address then";
}

TEST_P(PromotionsTest, AFaultyPromotionsFileIsRefusedWithItsReason) {
  // Each case pairs a list of promotions with a part of the expected message. The fourth names the
  // promotions file itself as the picture: it exists and can be read, so the refusal must come
  // from its not being an image.
  const std::pair<const char*, const char*> cases[] = {
      {R"([{"promote": "com.nobody", "picture": "sky.png"}])", "is not one of the apps"},
      {R"([{"promote": "com.example.sky", "picture": "sky.png"}, {"promote": "com.example.sky", "picture": "sky.png"}])",
       "promoted twice"},
      {R"([{"promote": "com.example.sky", "picture": "missing.png"}])", "cannot read"},
      {R"([{"promote": "com.example.sky", "picture": "promotions.json"}])", "neither PNG nor JPEG"},
      {R"([{"promote": "com.example.sky"}])", "either \"picture\" or \"pictureUrl\""},
      {R"([{"promote": "com.example.sky", "picture": "sky.png", "verticalOrientation": 2}])", "verticalOrientation"},
      {R"([{"promote": "com.example.sky", "picture": "sky.png", "lifeTime": 2.5}])", "lifeTime"},
  };
  for (const auto& [promotions, reason] : cases) {
    const auto path = dir_ / "promotions.json";
    // Opening the file truncates it, so nothing of the previous case remains. Config cannot be
    // used here because it expects the load to succeed.
    std::ofstream(path) << R"({"apps": [{"appId": 1, "bundleId": "com.dravo.game"}, {"appId": 2, "bundleId": "com.example.sky"}],
                              "promotions": )" << promotions << "}";
    // Both are new in each round, so a message left by an earlier case cannot satisfy the check on
    // the reason.
    gs::PromotionConfig config;
    std::string error;
    EXPECT_FALSE(gs::LoadPromotionConfig(path.string(), &config, &error)) << promotions;
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
}

// A TEST_P runs only for the parameters its suite is instantiated with, so without this line none
// of the tests above would run.
DRAVO_ON_EVERY_STORE(PromotionsTest);

}  // namespace
