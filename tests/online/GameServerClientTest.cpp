// The game server client: sign-in, every request with its path, values and the player's token,
// and a server that is down, slow or talks nonsense changing nothing but the log.
#include <gtest/gtest.h>

#include "OnlineFixture.h"
#include "game/online/SignInSequence.h"
#include "platform/engine/Log.h"
#include "platform/prefs/ProtectedPrefs.h"

namespace {

using signin::SignInService;
using SM = SetupManager;

// Goes through four stages on one saved state: a first sign-in, a sign-out followed by a new run
// and a second sign-in, a further run without signing in, and a change of server. The player id
// has to survive the second stage, the sign-in itself the third, and neither may count at another
// address.
TEST_F(OnlineTest, SignInMakesTheDeviceSecretOnceAndTheSameDeviceIsTheSamePlayer) {
  EXPECT_FALSE(SignInService::IsSignedIn());
  ASSERT_TRUE(SignIn("Ayla"));
  EXPECT_TRUE(SignInService::IsSignedIn());
  const std::string id = SignInService::UserId();
  EXPECT_FALSE(id.empty());
  EXPECT_EQ(SignInService::UserName(), "Ayla");
  EXPECT_EQ(SignInService::Token(), server.LastToken());

  SignInService::SignOut();
  EXPECT_FALSE(SignInService::IsSignedIn());
  Restart();  // a new run of the game: the device secret comes from the saved state
  ASSERT_TRUE(SignIn("Ayla"));
  EXPECT_EQ(SignInService::UserId(), id) << "the same installation is the same player";

  const auto signins = server.RequestsTo("/signin");
  ASSERT_EQ(signins.size(), 2u);
  const std::string device = signins[0].Param("device");
  // The length also rules out a missing field, for which Param gives the 8 characters of
  // "<absent>".
  EXPECT_GE(device.size(), 32u);
  EXPECT_EQ(signins[1].Param("device"), device);
  EXPECT_EQ(signins[0].method, "POST");
  EXPECT_EQ(signins[0].Param("name"), "Ayla");
  for (const auto& line : engine::Debug::Lines()) {
    EXPECT_EQ(line.text.find(device), std::string::npos) << "the device secret is never logged: " << line.text;
    EXPECT_EQ(line.text.find("token-"), std::string::npos) << "no token is ever logged: " << line.text;
  }

  Restart();
  EXPECT_TRUE(SignInService::IsSignedIn()) << "a signed-in player stays signed in in the next run";
  UseServer(FakeGameServer::ClosedUrl());
  EXPECT_FALSE(SignInService::IsSignedIn()) << "a token of one server is no sign-in at another";
}

// The refused answer carries a well-formed player id and token, so only its status can be the
// reason to turn it down. The token with a line break would end the Authorization header early and
// begin another one.
TEST_F(OnlineTest, AFailedSignInStoresAndSendsNothing) {
  struct Case {
    const char* name;
    FakeGameServer::Reply reply;
  };
  const Case cases[] = {
      {"refused", {403, "{\"playerId\":\"p9\",\"token\":\"0123456789abcdef\"}"}},
      {"not JSON", {200, "<html>"}},
      {"no player id", {200, "{\"token\":\"0123456789abcdef\",\"name\":\"x\"}"}},
      {"a token that would break a header", {200, "{\"playerId\":\"p9\",\"token\":\"abc\\r\\nX: y\"}"}},
      {"down", {}},
  };
  for (const Case& c : cases) {
    server.Answer("/signin", c.reply);
    // This case comes last because the address stays changed for the rest of the loop.
    if (std::string(c.name) == "down") UseServer(FakeGameServer::ClosedUrl());
    // Cleared for each case, or a message left by an earlier one would satisfy the check below.
    engine::Debug::ClearLog();
    EXPECT_FALSE(SignIn()) << c.name;
    EXPECT_FALSE(SignInService::IsSignedIn()) << c.name;
    EXPECT_TRUE(SignInService::Token().empty()) << c.name;
    EXPECT_TRUE(engine::Debug::Contains("sign-in failed")) << c.name;
  }
  ::unsetenv(signin::GameServer::kEnvironmentVariable);
  // The changed environment takes effect through Reload, as in UseServer.
  signin::GameServer::Reload();
  bool refused = false;
  SignInService::SignIn([&](bool ok) { refused = !ok; });
  // There is no waiting here, so the callback must have run before SignIn returned.
  EXPECT_TRUE(refused) << "without a server the answer is no, at once";
}

TEST_F(OnlineTest, ASignInAnswerLeadsOnOnlyWhileTheScreenThatAskedIsThere) {
  // The screen that leaves first: a released server answers at once from then on.
  for (const bool leave : {true, false}) {
    SCOPED_TRACE(leave ? "the player left the screen" : "the screen stays");
    // The pass before ended signed in; without the reset this one would have no sign-in to hold
    // back.
    SignInService::Reset();
    server.Answer("/signin", {200, R"({"playerId": "p1", "token": "t1", "name": "Ayla"})", "application/json", true});
    // The record keeps growing over both passes, so each compares with its own starting count.
    const size_t authentications = server.RequestsTo("/authentication.php").size();
    engine::GameObject& indicator = engine::GameObject::Create("SignInIndicator");
    SignInSequence::Rankings(&indicator);
    // The screen may go only once the request has reached the server, so that the answer is really
    // on its way.
    ASSERT_TRUE(web_test::RunUntil([&] { return server.RequestsTo("/signin").size() > 0; }));
    if (leave) engine::Destroy(&indicator);
    engine::Engine::Step(1.f / 60);
    server.Release();
    ASSERT_TRUE(web_test::RunUntil([] { return SignInService::IsSignedIn(); }));
    ASSERT_TRUE(web_test::Settle());
    // The sign-in succeeds in both passes; what differs is the step after it, one more
    // authentication if the indicator is still there and none if it is gone.
    EXPECT_EQ(server.RequestsTo("/authentication.php").size(), authentications + (leave ? 0 : 1));
    if (!leave) engine::Destroy(&indicator);
    // This leaves an empty 200 reply on the path, not the built-in sign-in, which answers only
    // while a path has no entry.
    server.Answer("/signin", {});
  }
}

// The name holds a space, an ampersand, an equals sign and quotes, which would split or cut the
// query if they went out unescaped. The expected table has it as a single value.
TEST_F(OnlineTest, EveryRequestGoesToItsPathWithItsValuesAndThePlayersToken) {
  ASSERT_TRUE(SignIn("Kit & Kat = \"best\""));
  SM::UpdateSocialId(SignInService::UserId());
  SM::mastery = 4;
  const std::string id = *SM::socialId;
  const std::string items = SM::GetItemsJsonString();
  Http().GetStartupData(nullptr);
  // The four combinations reach four different paths; true and false, for instance, ask for the
  // daily board.
  for (bool normal : {true, false})
    for (bool overall : {true, false}) Http().GetLeaderboardsData(normal, overall, nullptr);
  Http().SendNewScore(1234);
  Http().SendDuelWin();
  Http().Authenticate();
  Http().AcknowledgeReward("r1");
  ASSERT_TRUE(web_test::Settle());

  using Params = std::multimap<std::string, std::string>;
  const std::map<std::string, Params> expected = {
      {"/getPlayerData.php", {{"playerId", id}, {"versionId", "1"}}},
      {"/getDailyLeaderboardData.php", {{"playerId", id}}},
      {"/getWeeklyLeaderboardData.php", {{"playerId", id}}},
      {"/getOverallNormalLeaderboardData.php", {{"playerId", id}}},
      {"/getOverallDuelLeaderboardData.php", {{"playerId", id}}},
      {"/dailyScorePost.php", {{"playerId", id}, {"score", "1234"}, {"multiplier", "4"}, {"itemsList", items}}},
      {"/duelWin.php", {{"playerId", id}, {"multiplier", "4"}, {"itemsList", items}}},
      {"/authentication.php", {{"user", id}, {"username", "Kit & Kat = \"best\""}}},  // one value
      {"/ackReward", {{"id", "r1"}}},
  };
  for (const auto& [path, params] : expected) {
    const auto seen = server.RequestsTo(path);
    // Exactly one, so a request sent twice fails as well as one that is missing.
    ASSERT_EQ(seen.size(), 1u) << path;
    EXPECT_EQ(seen[0].authorization, "Bearer " + server.LastToken()) << path;
    EXPECT_EQ(seen[0].method, path == "/ackReward" ? "POST" : "GET") << path;
    // The whole map is compared, so a parameter too many fails just like a wrong value.
    EXPECT_EQ(seen[0].params, params) << path;
  }
  EXPECT_NE(items.find(';'), std::string::npos) << "the equipment list went with its separators";
}

// The first request is held at the server while the second can be answered at once. If the client
// sent them one after the other, the first wait below would run out with no answers.
TEST_F(OnlineTest, ANewRequestNeverWaitsForAnEarlierOne) {
  ASSERT_TRUE(SignInAsPlayer());
  server.Answer("/getDailyLeaderboardData.php", {200, "[]", "application/json", true});
  server.Answer("/getPlayerData.php", {200, "{\"rating\":1333}"});
  std::vector<std::string> answers;
  Http().GetLeaderboardsData(true, false, [&](const std::string&) { answers.push_back("daily"); });
  Http().GetStartupData([&](const std::string& body) {
    answers.push_back("player");
    SM::OnPlayerData(body);
  });
  ASSERT_TRUE(web_test::RunUntil([&] { return !answers.empty(); }));
  EXPECT_EQ(answers, std::vector<std::string>{"player"}) << "the later request answered while the first was held";
  EXPECT_EQ(SM::rating, 1333);
  server.Release();
  ASSERT_TRUE(web_test::Settle());
  // The held answer still reaches its own callback once it is released, so being overtaken does
  // not lose it.
  EXPECT_EQ(answers, (std::vector<std::string>{"player", "daily"}));
}

TEST_F(OnlineTest, ASignedOutPlayerOrAMissingServerSendsNothing) {
  Http().GetStartupData(nullptr);
  Http().SendNewScore(10);
  EXPECT_EQ(LogCount("nobody is signed in"), 2);
  // Set directly, without a sign-in, so that the next refusals come from the missing server and
  // not from the missing player.
  SM::socialId = "p1";
  ::unsetenv(signin::GameServer::kEnvironmentVariable);
  signin::GameServer::Reload();
  Http().SendNewScore(10);
  Http().AcknowledgeReward("r1");
  EXPECT_EQ(LogCount("no game server is configured"), 2) << "one line per refused request";
  web_test::Settle();
  // Both kinds of refusal happen before anything is sent, so the record is empty, without even a
  // sign-in.
  EXPECT_TRUE(server.Requests().empty());
}

// The held score is sent with the id and token that the sign-in has just brought, and
// tempHighScore goes back to 0. That zero is what keeps the second visit to the rankings from
// posting again.
TEST_F(OnlineTest, TheScoreHeldWhileSignedOutIsPostedOnceAfterSignIn) {
  SM::tempHighScore = 4321;
  SignInSequence::Rankings({});
  ASSERT_TRUE(web_test::RunUntil([&] { return !server.RequestsTo("/authentication.php").empty(); }));
  // The wait above ends at the authentication request; settling lets anything else still under way
  // arrive before the posts are counted.
  web_test::Settle();
  const auto posts = server.RequestsTo("/dailyScorePost.php");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].Param("score"), "4321");
  EXPECT_EQ(posts[0].Param("playerId"), SignInService::UserId());
  EXPECT_EQ(posts[0].authorization, "Bearer " + server.LastToken());
  EXPECT_EQ(SM::socialId.value_or(""), SignInService::UserId());
  EXPECT_EQ(prefs::ProtectedPrefs::GetString("socialId"), SignInService::UserId());
  EXPECT_EQ(SM::tempHighScore, 0);

  SignInSequence::Rankings({});  // signed in now: no second sign-in and no second post
  ASSERT_TRUE(web_test::RunUntil([&] { return server.RequestsTo("/authentication.php").size() == 2; }));
  web_test::Settle();
  EXPECT_EQ(server.RequestsTo("/dailyScorePost.php").size(), 1u);
  EXPECT_EQ(server.RequestsTo("/signin").size(), 1u);
}

TEST_F(OnlineTest, AServerThatIsDownSlowOrTalksNonsenseChangesNothingButTheLog) {
  ASSERT_TRUE(SignInAsPlayer());
  // These values differ from the ones in the answers below, so any part of an answer that was
  // taken would show.
  SM::dailyHighScore = 77;
  SM::rating = 1100;
  SM::dailyRewardString = "1;5";
  SM::duelIp = "10.0.0.9";
  const std::string held = SM::GetItemsJsonString();
  struct Case {
    const char* name;
    FakeGameServer::Reply reply;
    const char* logged;
  };
  // The 503 carries a readable body, which must be ignored for its status. In "wrong kinds" the
  // high score of 3 is valid and only the rating is not, so 77 staying in place shows that an
  // answer is taken whole or not at all.
  const Case cases[] = {
      {"error status", {503, "{\"dailyHighScore\":1}"}, "GET /getPlayerData.php failed: HTTP 503"},
      {"not JSON", {200, "<html>busy</html>", "text/html"}, "player data not read"},
      {"wrong shape", {200, "[{\"rating\":5}]"}, "player data not read"},
      {"wrong kinds", {200, "{\"rating\":\"high\",\"dailyHighScore\":3}"}, "player data not read"},
      {"slow", {200, "{\"rating\":1}", "application/json", true}, "GET /getPlayerData.php failed: Timeout"},
  };
  // Short enough for the held answer to time out soon, long enough that the others answer on a
  // busy machine (a sanitized build beside other test programs).
  web::WebRequest::SetTimeLimits(std::chrono::seconds(2), std::chrono::seconds(2));
  for (const Case& c : cases) {
    server.Answer("/getPlayerData.php", c.reply);
    engine::Debug::ClearLog();
    Http().GetStartupData(SM::OnPlayerData);
    // In the slow case this lasts until the 2 second limit ends the request, well before the 30
    // seconds for which the server would hold its reply.
    ASSERT_TRUE(web_test::Settle()) << c.name;
    EXPECT_TRUE(engine::Debug::Contains(c.logged)) << c.name;
    EXPECT_EQ(SM::dailyHighScore, 77) << c.name;
    EXPECT_EQ(SM::rating, 1100) << c.name;
    EXPECT_EQ(SM::dailyRewardString.value_or(""), "1;5") << c.name;
    EXPECT_EQ(SM::duelIp, "10.0.0.9") << c.name;
  }
  // Lets go of the reply that the slow case left waiting at the server.
  server.Release();
  UseServer(FakeGameServer::ClosedUrl());
  engine::Debug::ClearLog();
  Http().SendNewScore(5);
  Http().GetStartupData(SM::OnPlayerData);
  ASSERT_TRUE(web_test::Settle());
  // Two requests, the score and the player data, and one line for each.
  EXPECT_EQ(LogCount("failed: Couldn't connect"), 2) << "a server that is down: one line per request";
  EXPECT_EQ(SM::rating, 1100);
  EXPECT_EQ(SM::GetItemsJsonString(), held);
  // The limits are set on the class and would outlast this test, so the usual ones are put back
  // for those that follow.
  web::WebRequest::SetTimeLimits(web::WebRequest::kConnectLimit, web::WebRequest::kTotalLimit);
}

}  // namespace
