// Duels settled from the room service's signed hooks: once per room, checked against what each
// side's player published for itself, with both ratings and both duel boards, on both stores.
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "ServerHarness.h"
#include "platform/rating/TwoPlayerCalculator.h"
#include "servers/common/HookSignature.h"
#include "servers/common/Pairing.h"
#include "servers/common/RoomHook.h"

namespace {

using namespace test_support;

const char* kHookSecret = "hook-secret-for-tests";

struct Member {
  int actorNr;
  std::string user;
  json::Value isTeam1;             // null: the member never said
  json::Value published = json::Value::MakeObject();  // room properties it set itself
  bool present = true;
  std::string pairing;  // the matchmaker's pass it showed, if any
};

// The hook the room service sends when `setter` publishes room properties: the final scores, or
// its own side's final alone.
std::string RoomHook(const std::string& roomId, int setter, json::Value changed, const std::vector<Member>& members) {
  json::Value hook = json::Value::MakeObject();
  hook.Set(room_hook::kEvent, room_hook::kRoomProperties);
  hook.Set(room_hook::kRoom, "duel-" + roomId);
  hook.Set(room_hook::kRoomId, roomId);
  hook.Set(room_hook::kTime, std::int64_t{1});
  hook.Set(room_hook::kActor, setter);
  hook.Set(room_hook::kChanged, std::move(changed));
  json::Value& actors = hook.Set(room_hook::kActors, json::Value::MakeArray());
  for (const Member& m : members) {
    json::Value& a = actors.Push(json::Value::MakeObject());
    a.Set(room_hook::kActorNr, m.actorNr);
    a.Set(room_hook::kUser, m.user);
    a.Set(room_hook::kPresent, m.present);
    json::Value& props = a.Set(room_hook::kProperties, json::Value::MakeObject());
    props.Set("mu", 25.0);
    if (!m.isTeam1.IsNull()) props.Set("isTeam1", m.isTeam1);
    if (!m.pairing.empty()) props.Set("pairing", m.pairing);
    a.Set(room_hook::kRoomPropertiesSet, m.published);
  }
  return json::Write(hook);
}

json::Value Published(const char* key, json::Value value) {
  json::Value v = json::Value::MakeObject();
  v.Set(key, std::move(value));
  return v;
}

std::string ResultHook(const std::string& roomId, int setter, json::Value team1, json::Value team2,
                       const std::vector<Member>& members) {
  json::Value changed = Published("team1Score", std::move(team1));
  changed.Set("team2Score", std::move(team2));
  return RoomHook(roomId, setter, std::move(changed), members);
}

class DuelSettlementTest : public GameServerTest {
 protected:
  void SetUp() override {
    GameServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    gameserver::Config config = TestConfig();
    config.roomHookSecret = kHookSecret;
    server_ = StartServer(config);
    client_ = std::make_unique<Client>(server_->port());
    a_ = client_->SignIn("duel-device-secret-a-0123456789abcdef", "Alda");
    b_ = client_->SignIn("duel-device-secret-b-0123456789abcdef", "Brun");
  }

  Reply Post(const std::string& body, const std::string& signature, int port = 0) {
    httplib::Client http("127.0.0.1", port ? port : server_->port());
    httplib::Headers headers;
    if (!signature.empty()) headers.emplace(servers::kHookSignatureHeader, signature);
    auto r = http.Post(room_hook::kPath, headers, body, "application/json");
    Reply reply;
    if (r) reply = {r->status, r->body, json::Parse(r->body)};
    return reply;
  }
  Reply PostSigned(const std::string& body, int port = 0) {
    return Post(body, servers::SignHook(kHookSecret, body), port);
  }

  // The ordinary members of a duel: Alda on side 1 who published `s1`, Brun on side 2 with `s2`.
  std::vector<Member> Duel(int s1, int s2) {
    return {{1, a_.id, true, Published("team1Score", s1)}, {2, b_.id, false, Published("team2Score", s2)}};
  }

  rating::Rating RatingOf(const Player& p) {
    Reply r = client_->Get("/authentication.php", {{"user", p.id}, {"username", ""}}, p.token);
    return {std::stod(r.json["mu"].AsString()), std::stod(r.json["sigma"].AsString())};
  }

  // The player's own entry on a board: (score, playedDuelThisWeek), or (-1, -1) when absent.
  std::pair<std::int64_t, int> Entry(const char* path, const Player& p) {
    Reply board = client_->Board(path, p);
    for (const json::Value& e : board.json.Items())
      if (e["playerId"].AsString() == p.id) return {std::stoll(e["dailyHighScore"].AsString()), e["playedDuelThisWeek"].AsInt()};
    return {-1, -1};
  }

  std::unique_ptr<gameserver::GameServer> server_;
  std::unique_ptr<Client> client_;
  Player a_, b_;
};
DRAVO_ON_EVERY_STORE(DuelSettlementTest);

TEST_P(DuelSettlementTest, AResultSettlesOnceWithBothRatingsAndBoards) {
  std::string hook = ResultHook("room1", 1, 12, 10, Duel(12, 10));
  Reply first = PostSigned(hook);
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_TRUE(first.json["settled"].AsBool());

  rating::TwoPlayerCalculator calculator;
  auto [winner, loser] = calculator.Rate({25, 25.0 / 3}, {25, 25.0 / 3}, rating::Outcome::Win);
  for (auto [player, expected] : {std::pair{a_, winner}, std::pair{b_, loser}}) {
    rating::Rating got = RatingOf(player);
    EXPECT_EQ(got.mu, expected.mu);
    EXPECT_EQ(got.sigma, expected.sigma);
    EXPECT_EQ(Entry("/getOverallDuelLeaderboardData.php", player).first,
              static_cast<std::int64_t>((expected.mu - 3 * expected.sigma) * 40 + 1000));
  }
  EXPECT_EQ(Entry("/getWeeklyLeaderboardData.php", a_), std::make_pair(std::int64_t{1}, 1));
  EXPECT_EQ(Entry("/getWeeklyLeaderboardData.php", b_), std::make_pair(std::int64_t{0}, 1)) << "the loser is on the week's board too";

  // The same hook again, and the same room with another result: nothing moves.
  Reply again = PostSigned(hook);
  EXPECT_EQ(again.status, 200);
  EXPECT_FALSE(again.json["settled"].AsBool());
  EXPECT_FALSE(PostSigned(ResultHook("room1", 2, 3, 30, Duel(3, 30))).json["settled"].AsBool());
  EXPECT_EQ(RatingOf(a_).mu, winner.mu);
  EXPECT_EQ(Entry("/getWeeklyLeaderboardData.php", a_).first, 1);

  // A draw with points in another room is rated; a second room's win adds a point.
  ASSERT_TRUE(PostSigned(ResultHook("room2", 2, 7, 7, Duel(7, 7))).json["settled"].AsBool());
  auto [drawA, drawB] = calculator.Rate(winner, loser, rating::Outcome::Draw);
  EXPECT_EQ(RatingOf(a_).mu, drawA.mu);
  EXPECT_EQ(RatingOf(b_).sigma, drawB.sigma);
  EXPECT_EQ(Entry("/getWeeklyLeaderboardData.php", a_).first, 1);
}

TEST_P(DuelSettlementTest, NilNilChangesNoRating) {
  Reply r = PostSigned(ResultHook("room0", 1, 0, 0, {{1, a_.id, true}, {2, b_.id, false}}));
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(RatingOf(a_).mu, 25.0);
  EXPECT_EQ(RatingOf(b_).sigma, 25.0 / 3);
  EXPECT_EQ(Entry("/getWeeklyLeaderboardData.php", a_).first, -1);
  EXPECT_EQ(client_->Board("/getDailyLeaderboardData.php", a_).status, 200);
}

TEST_P(DuelSettlementTest, AShutOutIsRatedLikeAnyWin) {
  ASSERT_TRUE(PostSigned(ResultHook("room5", 1, 0, 6, Duel(0, 6))).json["settled"].AsBool());
  auto [winner, loser] = rating::TwoPlayerCalculator().Rate({25, 25.0 / 3}, {25, 25.0 / 3}, rating::Outcome::Win);
  EXPECT_EQ(RatingOf(b_).mu, winner.mu);
  EXPECT_EQ(RatingOf(a_).mu, loser.mu);
  EXPECT_EQ(Entry("/getWeeklyLeaderboardData.php", b_), std::make_pair(std::int64_t{1}, 1));
  EXPECT_EQ(Entry("/getWeeklyLeaderboardData.php", a_), std::make_pair(std::int64_t{0}, 1));
}

TEST_P(DuelSettlementTest, SignaturesAndContradictionsAreRefused) {
  std::string good = ResultHook("room3", 1, 12, 10, Duel(12, 10));
  std::string tampered = good;
  tampered.replace(tampered.find("12"), 2, "99");
  struct {
    const char* what;
    std::string body, signature;
    int status;
  } const cases[] = {
      {"no signature", good, "", 401},
      {"another key's signature", good, servers::SignHook("other-secret", good), 401},
      {"a body changed after signing", tampered, servers::SignHook(kHookSecret, good), 401},
      {"a signature without its prefix", good, servers::SignHook(kHookSecret, good).substr(7), 401},
      {"not JSON", "{]", servers::SignHook(kHookSecret, "{]"), 400},
  };
  for (const auto& c : cases) EXPECT_EQ(Post(c.body, c.signature).status, c.status) << c.what;

  Member outsider{3, "outsider", json::Value(), Published("team1Score", 12)};
  const struct {
    const char* what;
    std::string hook;
    int status;
  } contradictions[] = {
      {"side 1 claims more than it published", ResultHook("room3", 1, 15, 10, Duel(12, 10)), 409},
      {"side 2 published less than the result says", ResultHook("room3", 1, 12, 10, Duel(12, 8)), 409},
      {"a score for a side that never published one", ResultHook("room3", 1, 12, 10, {{1, a_.id, true, Published("team1Score", 12)}, {2, b_.id, false}}), 409},
      {"the result set by someone outside the duel", ResultHook("room3", 3, 12, 10, [&] { auto m = Duel(12, 10); m.push_back(outsider); return m; }()), 409},
      {"one player on both sides", ResultHook("room3", 1, 12, 10, {{1, a_.id, true, Published("team1Score", 12)}, {2, a_.id, false, Published("team2Score", 10)}}), 409},
      {"two players on one side", ResultHook("room3", 1, 12, 10, {{1, a_.id, true, Published("team1Score", 12)}, {2, b_.id, true, Published("team2Score", 10)}}), 409},
      {"a score that is not a whole number", ResultHook("room3", 1, 12.5, 10, Duel(12, 10)), 400},
      {"a negative score", ResultHook("room3", 1, -1, 10, Duel(12, 10)), 400},
      {"a player the server does not know", ResultHook("room3", 1, 12, 10, {{1, a_.id, true, Published("team1Score", 12)}, {2, "nobody", false, Published("team2Score", 10)}}), 404},
  };
  for (const auto& c : contradictions) EXPECT_EQ(PostSigned(c.hook).status, c.status) << c.what;
  EXPECT_EQ(RatingOf(a_).mu, 25.0) << "nothing refused moved a rating";

  // What a player set under the other side's key, or under a key differing only in case, is not
  // what that side published; the refusals above did not use the room up either.
  std::vector<Member> members = Duel(12, 10);
  members[1].published.Set("team1Score", 0);
  members[0].published = json::Value(json::Value::Object{{"team1Score", 12}, {"TEAM1SCORE", 3}});
  Reply settled = PostSigned(ResultHook("room3", 2, 12, 10, members));
  EXPECT_EQ(settled.status, 200) << settled.body;
  EXPECT_TRUE(settled.json["settled"].AsBool());
  EXPECT_GT(RatingOf(a_).mu, 25.0);
}

TEST_P(DuelSettlementTest, ADepartedPlayersScoreStillCounts) {
  std::vector<Member> members = Duel(4, 9);
  members[1].present = false;
  members.push_back({3, b_.id, false, json::Value::MakeObject()});  // Brun came back as a new member
  members[2].published.Set("team2Score", 9);
  Reply r = PostSigned(ResultHook("room4", 1, 4, 9, members));
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_LT(RatingOf(a_).mu, 25.0);
}

TEST_P(DuelSettlementTest, ConcurrentHooksOnTwoServersLoseNoUpdate) {
  gameserver::Config config = TestConfig();
  config.roomHookSecret = kHookSecret;
  auto other = StartServer(config);
  Player c = client_->SignIn("duel-device-secret-c-0123456789abcdef", "Cato");
  // Alda wins against Brun and loses to Cato in two rooms settled at once, each hook sent four
  // times to each server.
  std::string ab = ResultHook("roomAB", 1, 20, 10, Duel(20, 10));
  std::string ca = ResultHook("roomCA", 1, 30, 5, {{1, c.id, true, Published("team1Score", 30)}, {2, a_.id, false, Published("team2Score", 5)}});
  std::atomic<int> settled{0}, failed{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 16; ++i)
    threads.emplace_back([&, i] {
      Reply r = PostSigned(i % 2 ? ab : ca, i % 4 < 2 ? server_->port() : other->port());
      if (r.status != 200) ++failed;
      if (r.json["settled"].AsBool()) ++settled;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(settled.load(), 2);

  rating::TwoPlayerCalculator calc;
  rating::Rating fresh{25, 25.0 / 3};
  // Either order is a correct history; a lost update matches neither.
  auto abFirst = calc.Rate(calc.Rate(fresh, fresh, rating::Outcome::Win).first, fresh, rating::Outcome::Loss).first;
  auto caFirst = calc.Rate(calc.Rate(fresh, fresh, rating::Outcome::Loss).first, fresh, rating::Outcome::Win).first;
  double mu = RatingOf(a_).mu;
  EXPECT_TRUE(std::fabs(mu - abFirst.mu) < 1e-9 || std::fabs(mu - caFirst.mu) < 1e-9)
      << mu << " is neither " << abFirst.mu << " nor " << caFirst.mu;
}

// Settlements of different rooms share the boards' bucket rows; taken in different orders by
// concurrent transactions they deadlock on PostgreSQL, and a hook refused too often is lost.
TEST_P(DuelSettlementTest, EightSendersOnTwoServersSettleEveryDuel) {
  constexpr int kSenders = 8, kDuelsEach = 15;
  gameserver::Config config = TestConfig();
  config.roomHookSecret = kHookSecret;
  config.ratedDuelsPerPairPerDay = kDuelsEach;  // every duel of a pair rates, under the cap's count
  server_ = StartServer(config);
  client_ = std::make_unique<Client>(server_->port());
  auto other = StartServer(config);
  std::vector<Player> players;
  for (int i = 0; i < 2 * kSenders; ++i)
    players.push_back(client_->SignIn("eight-senders-device-" + std::to_string(i) + "-0123456789abcdef"));
  // Past this the senders give up: a deadlocking store takes a second per conflict.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  std::atomic<int> settled{0}, refused{0}, unsent{0};
  std::vector<std::thread> senders;
  for (int s = 0; s < kSenders; ++s)
    senders.emplace_back([&, s] {
      // Each sender's own two players, so only the boards are shared; the winner alternates.
      const Player &one = players[2 * s], &two = players[2 * s + 1];
      for (int d = 0; d < kDuelsEach; ++d) {
        if (std::chrono::steady_clock::now() > deadline) {
          ++unsent;
          continue;
        }
        int s1 = d % 2 ? 3 : 9, s2 = d % 2 ? 8 : 2;
        std::string hook = ResultHook("room-" + std::to_string(s) + "-" + std::to_string(d), 1, s1, s2,
                                      {{1, one.id, true, Published("team1Score", s1)},
                                       {2, two.id, false, Published("team2Score", s2)}});
        Reply r = PostSigned(hook, d % 2 ? server_->port() : other->port());
        if (r.status == 200 && r.json["settled"].AsBool()) ++settled;
        else ++refused;
      }
    });
  for (auto& t : senders) t.join();
  EXPECT_EQ(unsent.load(), 0);
  EXPECT_EQ(refused.load(), 0);
  EXPECT_EQ(settled.load(), kSenders * kDuelsEach);
  // Every duel had a winner: the week's board holds one point per duel.
  std::int64_t points = 0;
  Reply week = client_->Board("/getWeeklyLeaderboardData.php", players[0]);
  for (const json::Value& e : week.json.Items())
    points += std::stoll(e["dailyHighScore"].AsString());
  EXPECT_EQ(points, kSenders * kDuelsEach);
}

// Player data is answered from memory on some stores: a settled duel's ratings reach the player
// data of the server that settled it at once, and of another server on the database soon after.
TEST_P(DuelSettlementTest, ASettledRatingReachesThePlayerDataOfEveryServer) {
  gameserver::Config config = TestConfig();
  config.roomHookSecret = kHookSecret;
  auto other = StartServer(config);
  Client there(other->port());
  const int fresh = client_->PlayerData(a_).json["rating"].AsInt();
  for (Client* c : {client_.get(), &there})  // both have answered it, twice, before the duel
    for (int i = 0; i < 2; ++i) ASSERT_EQ(c->PlayerData(a_).json["rating"].AsInt(), fresh);

  ASSERT_EQ(PostSigned(ResultHook("roomCache", 1, 12, 3, Duel(12, 3))).status, 200);
  const int won = client_->PlayerData(a_).json["rating"].AsInt();
  EXPECT_GT(won, fresh) << "the settling server answers the new rating at once";
  EXPECT_TRUE(Eventually([&] { return there.PlayerData(a_).json["rating"].AsInt() == won; }));
}

TEST_P(DuelSettlementTest, ARoomWithoutItsMastersResultIsSettledFromItsSidesFinalsOnceTheWindowHasPassed) {
  const std::int64_t window = gameserver::Config{}.duelSettleWindowSeconds * 1000;
  rating::TwoPlayerCalculator calculator;
  // Alda published her final 12; Brun, ahead at 30 when last heard of, went silent and forfeits.
  ASSERT_EQ(PostSigned(RoomHook("silent", 1, Published("team1Score", 12), Duel(12, 30))).status, 200);
  clock_.Advance(10);
  // Both published their finals (Brun ahead); nobody published the result.
  ASSERT_EQ(PostSigned(RoomHook("both", 1, Published("team1Score", 7), Duel(7, 9))).status, 200);
  ASSERT_EQ(PostSigned(RoomHook("both", 2, Published("team2Score", 9), Duel(7, 9))).status, 200);
  // A final, and then the master's result, which settles the room at once.
  ASSERT_EQ(PostSigned(RoomHook("master", 2, Published("team2Score", 5), Duel(0, 5))).status, 200);
  ASSERT_TRUE(PostSigned(ResultHook("master", 1, 0, 5, Duel(0, 5))).json["settled"].AsBool());
  auto [a1, b1] = calculator.Rate({25, 25.0 / 3}, {25, 25.0 / 3}, rating::Outcome::Loss);
  // A side's final alone can come only from that side's player.
  EXPECT_EQ(PostSigned(RoomHook("forged", 2, Published("team1Score", 0), Duel(0, 50))).status, 409);

  clock_.Advance(window - 1000);
  EXPECT_EQ(server_->SettleSilentDuels(), 0) << "the window has not passed";
  EXPECT_EQ(RatingOf(a_).mu, a1.mu);
  clock_.Advance(2000);
  EXPECT_EQ(server_->SettleSilentDuels(), 2) << "the rooms without a result, each once";
  EXPECT_EQ(server_->SettleSilentDuels(), 0);
  // The rooms oldest first: the forfeit (Alda wins), then the finals by their scores (Brun wins).
  auto [a2, b2] = calculator.Rate(a1, b1, rating::Outcome::Win);
  auto [a3, b3] = calculator.Rate(a2, b2, rating::Outcome::Loss);
  EXPECT_NEAR(RatingOf(a_).mu, a3.mu, 1e-12);
  EXPECT_NEAR(RatingOf(b_).sigma, b3.sigma, 1e-12);
  EXPECT_EQ(Entry("/getWeeklyLeaderboardData.php", a_).first, 1) << "the forfeit's point";
  EXPECT_EQ(Entry("/getWeeklyLeaderboardData.php", b_).first, 2);
  // The master's result coming late changes nothing.
  EXPECT_FALSE(PostSigned(ResultHook("silent", 1, 12, 30, Duel(12, 30))).json["settled"].AsBool());
}

// With the matchmaker's key set, only a pair the matchmaker made rates, the sides are the ones
// its passes name, and the same two players rate a few duels a day.
class PairedDuelTest : public DuelSettlementTest {
 protected:
  static constexpr const char* kPairingSecret = "pairing-secret-for-tests";
  void SetUp() override {
    DuelSettlementTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    gameserver::Config config = TestConfig();
    config.roomHookSecret = kHookSecret;
    config.pairingSecret = kPairingSecret;
    config.ratedDuelsPerPairPerDay = 2;
    server_ = StartServer(config);
    client_ = std::make_unique<Client>(server_->port());
  }
  // Alda and Brun paired into `roomId` at `pairedMs`, with the passes on the sides given; both
  // claim side 1 for themselves, which counts for nothing.
  std::vector<Member> PairedDuel(const std::string& roomId, int s1, int s2, std::int64_t pairedMs,
                                 const std::string& secret = kPairingSecret, int aldaSide = 1, int brunSide = 2) {
    auto m = Duel(s1, s2);
    m[1].isTeam1 = true;
    m[0].pairing = servers::SignPairing(secret, "duel-" + roomId, aldaSide, pairedMs);
    m[1].pairing = servers::SignPairing(secret, "duel-" + roomId, brunSide, pairedMs);
    return m;
  }
  std::int64_t Now() const { return clock_.NowMs(); }
};
DRAVO_ON_EVERY_STORE(PairedDuelTest);

TEST_P(PairedDuelTest, OnlyThePairTheMatchmakerSignedRates) {
  auto other = PairedDuel("roomP", 12, 10, Now());
  other[0].pairing = servers::SignPairing(kPairingSecret, "duel-another-room", 1, Now());
  auto twoPairings = PairedDuel("roomP", 12, 10, Now());
  twoPairings[1].pairing = servers::SignPairing(kPairingSecret, "duel-roomP", 2, Now() - 1);
  auto unsigned_ = Duel(12, 10);
  const struct {
    const char* what;
    std::vector<Member> members;
  } forged[] = {
      {"no passes at all (isTeam1 alone)", unsigned_},
      {"passes signed with another key", PairedDuel("roomP", 12, 10, Now(), "a-guessed-secret")},
      {"a pass to another room", other},
      {"both passes to side 1", PairedDuel("roomP", 12, 10, Now(), kPairingSecret, 1, 1)},
      {"passes of two pairings", twoPairings},
      {"a pairing from two hours ago", PairedDuel("roomP", 12, 10, Now() - 7'200'000)},
  };
  for (const auto& c : forged) {
    Reply r = PostSigned(ResultHook("roomP", 1, 12, 10, c.members));
    EXPECT_EQ(r.status, 409) << c.what << ": " << r.body;
    EXPECT_FALSE(r.json["settled"].AsBool()) << c.what;
  }
  EXPECT_EQ(RatingOf(a_).mu, 25.0) << "no forged pairing moved a rating";
  EXPECT_EQ(Entry("/getWeeklyLeaderboardData.php", a_).first, -1);

  // The real passes: Brun's claim to side 1 is ignored, and Alda's 12 wins on side 1.
  Reply r = PostSigned(ResultHook("roomP", 1, 12, 10, PairedDuel("roomP", 12, 10, Now())));
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_TRUE(r.json["settled"].AsBool());
  EXPECT_GT(RatingOf(a_).mu, 25.0);
  EXPECT_LT(RatingOf(b_).mu, 25.0);
}

TEST_P(PairedDuelTest, TheSameTwoPlayersRateOnlySoManyDuelsADay) {
  for (int room = 0; room < 3; ++room) {
    const std::string id = "roomCap" + std::to_string(room);
    Reply r = PostSigned(ResultHook(id, 1, 12, 10, PairedDuel(id, 12, 10, Now())));
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_TRUE(r.json["settled"].AsBool()) << "settled once, rated or not";
    EXPECT_EQ(r.json["note"].IsString(), room == 2) << r.body;
  }
  const rating::Rating afterTwo = RatingOf(a_);
  EXPECT_EQ(Entry("/getWeeklyLeaderboardData.php", a_).first, 2) << "the week's board counts only rated duels";

  // Alda against someone else still rates; Alda and Brun again the next day do too.
  Player c = client_->SignIn("duel-device-secret-c-0123456789abcdef", "Cato");
  auto withCato = PairedDuel("roomCato", 12, 10, Now());
  withCato[1].user = c.id;
  ASSERT_TRUE(PostSigned(ResultHook("roomCato", 1, 12, 10, withCato)).json["settled"].AsBool());
  EXPECT_GT(RatingOf(a_).mu, afterTwo.mu);
  EXPECT_EQ(Entry("/getWeeklyLeaderboardData.php", a_).first, 3);
  clock_.Set(UtcMs(2026, 12, 22, 7));  // Tuesday's day begins
  const rating::Rating beforeTuesday = RatingOf(a_);
  Reply next = PostSigned(ResultHook("roomCap3", 1, 12, 10, PairedDuel("roomCap3", 12, 10, Now())));
  EXPECT_FALSE(next.json["note"].IsString()) << next.body;
  EXPECT_GT(RatingOf(a_).mu, beforeTuesday.mu);
}

}  // namespace
