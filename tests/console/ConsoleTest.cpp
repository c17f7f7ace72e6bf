// The console against a real game server on each store: sign-in and its limits, the cookie,
// sessions that end, form tokens, bans as players and boards see them, the audit table, the
// operator command, the duel check, and every page with data in it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>

#include "ServerHarness.h"
#include "platform/rating/TwoPlayerCalculator.h"
#include "servers/gameserver/Credentials.h"
#include "servers/gameserver/PromotionConfig.h"
#include "servers/gameserver/PromotionServer.h"
#include "servers/gameserver/PromotionStore.h"
#include "servers/gameserver/console/ConsoleQueries.h"
#include "servers/gameserver/console/ConsoleStore.h"
#include "servers/gameserver/console/Counters.h"
#include "servers/gameserver/console/Html.h"
#include "servers/gameserver/console/OperatorCommand.h"
#include "servers/gameserver/console/Password.h"

namespace {

using namespace test_support;
using gameserver::Board;

// Shared by the fixture and the cases, so a sign-in with it works on any server StartConsole
// returns. One case also types it into the name box, to see that the log keeps it out there too.
constexpr const char* kPassword = "correct horse battery";

// What a case looks at in one HTTP response. The status stays 0 when no response came at all, so a
// dead connection fails a status check instead of passing for a refusal.
struct Answer {
  int status = 0;
  std::string body, location, cookie;
};

// A browser's part: keeps no cookie unless told, follows no redirect.
class Browser {
 public:
  explicit Browser(int port) : http_("127.0.0.1", port) {}

  // An empty cookie sends no Cookie header at all, which is how the cases ask for a page without a
  // session.
  Answer Get(const std::string& path, const std::string& cookie = "") {
    return Read(http_.Get(path.c_str(), Headers(cookie)));
  }
  Answer Post(const std::string& path, const httplib::Params& form, const std::string& cookie = "") {
    return Read(http_.Post(path.c_str(), Headers(cookie), form));
  }
  // The cookie's value after signing in; empty when refused.
  std::string SignIn(const std::string& name, const std::string& password, int* status = nullptr) {
    // The status is written before anything is judged, so a caller can tell a 401 from a 429
    // although both return an empty string. A cookie counts only with a 303 and a value of hex
    // digits; a 303 with no such cookie also reads as refused.
    Answer a = Post("/console/signin", {{"name", name}, {"password", password}});
    if (status) *status = a.status;
    std::smatch m;
    if (a.status != 303 || !std::regex_search(a.cookie, m, std::regex("dravo_console=([0-9a-f]+)"))) return "";
    return m[1];
  }
  // The form token a page of the session carries.
  std::string Csrf(const std::string& cookie) {
    // Loads the overview with the cookie and takes the token out of the form there. With an ended
    // session the page is a redirect without that form, and the result is empty; a case that
    // depends on a real token should check for that first.
    std::smatch m;
    const std::string body = Get("/console/overview", cookie).body;
    return std::regex_search(body, m, std::regex("name=\"csrf\" value=\"([0-9a-f]+)\"")) ? std::string(m[1]) : "";
  }

 private:
  static httplib::Headers Headers(const std::string& cookie) {
    if (cookie.empty()) return {};
    return {{"Cookie", std::string("dravo_console=") + cookie}};
  }
  static Answer Read(const httplib::Result& r) {
    // The result is false when the request itself failed, and reading through it then would be
    // invalid. The default Answer stands in for that case.
    if (!r) return {};
    return {r->status, r->body, r->get_header_value("Location"), r->get_header_value("Set-Cookie")};
  }
  httplib::Client http_;
};

// Builds on the game server fixture, whose database URL and manual clock the servers here share.
// Each case starts its own server through StartConsole and then watches it from two sides: over
// HTTP with a Browser, and directly through consoleStore_ or a store on the same database.
class ConsoleTest : public GameServerTest {
 protected:
  // Starts a game server with the console on and one operator, "alice". The caller owns the server
  // and must keep it alive while browsers talk to it. A second call in one case opens the same
  // database again and replaces consoleStore_; the outcome of adding alice is not looked at, so
  // the cases rely on her password being the same each time.
  std::unique_ptr<gameserver::GameServer> StartConsole(
      gameserver::Config config = TestConfig(), std::shared_ptr<gameserver::PromotionServer> promotions = nullptr) {
    servers::HttpSettings http;
    http.threads = config.threads;
    auto server = std::make_unique<gameserver::GameServer>(config, gameserver::OpenStore(dbUrl_, 4), clock_, http);
    // Promotions and the console are both attached before Start, so the server has them from its
    // first request.
    if (promotions) server->SetPromotions(promotions);
    consoleStore_ = std::make_shared<gameserver::ConsoleStore>(dbUrl_, 2);
    consoleStore_->AddOperator("alice", gameserver::HashPassword(kPassword), {"test", "operator add", "alice", 1});
    server->EnableConsole(consoleStore_);
    std::string error;
    // EXPECT and not ASSERT, because ASSERT returns from the function without a value and this one
    // has to return the server.
    EXPECT_TRUE(server->Start(&error)) << error;
    return server;
  }

  // Rows come newest first, at most 100 of them. The name is that of whoever made the change:
  // adding alice is recorded under "test", so it does not show up among the rows of "alice".
  std::vector<gameserver::AuditRow> AuditOf(const std::string& who) { return consoleStore_->Audit({}, who, 100); }

  std::shared_ptr<gameserver::ConsoleStore> consoleStore_;
};

TEST_P(ConsoleTest, SignsInOnlyWithTheRightPasswordAndSetsACookieScriptsCannotRead) {
  auto config = TestConfig();
  config.consoleSignInFailures = 100;  // the limit has a case of its own
  auto server = StartConsole(config);
  Browser browser(server->consolePort());
  // Each row is one attempt and the status it must get. "Alice" shows that names are compared with
  // their case, and the last row is the slip of typing a password into the name field. A wrong
  // name and a wrong password get the same 401, so the status does not tell which names exist.
  const struct {
    const char* name;
    const char* password;
    int status;
  } cases[] = {{"alice", "wrong password!", 401}, {"bob", kPassword, 401}, {"alice", "", 401},
               {"Alice", kPassword, 401},        {"alice", kPassword, 303}, {kPassword, "typed in the name box", 401}};
  ::testing::internal::CaptureStderr();
  for (const auto& c : cases) {
    int status = 0;
    const std::string cookie = browser.SignIn(c.name, c.password, &status);
    EXPECT_EQ(status, c.status) << c.name << " / " << c.password;
    EXPECT_EQ(cookie.empty(), c.status != 303) << c.name;
  }
  // Ends the capture begun before the loop, so the text covers just these attempts. The log has to
  // mention the refusal and the address it came from, yet none of the typed secrets, including the
  // two that were sent as a name or with an unknown name.
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("sign-in from 127.0.0.1 was refused"), std::string::npos) << log;
  for (const char* secret : {kPassword, "wrong password!", "typed in the name box"})
    EXPECT_EQ(log.find(secret), std::string::npos) << "the log holds \"" << secret << "\"";
  // HttpOnly hides the cookie from scripts, SameSite=Strict keeps the browser from sending it with
  // requests that other sites start, and the path keeps it away from the game's own endpoints.
  Answer a = browser.Post("/console/signin", {{"name", "alice"}, {"password", kPassword}});
  EXPECT_NE(a.cookie.find("HttpOnly"), std::string::npos) << a.cookie;
  EXPECT_NE(a.cookie.find("SameSite=Strict"), std::string::npos) << a.cookie;
  EXPECT_NE(a.cookie.find("Path=/console"), std::string::npos) << a.cookie;
  // A browser would not keep a Secure cookie received over plain HTTP, so setting the attribute
  // here would make signing in impossible.
  EXPECT_EQ(a.cookie.find("Secure"), std::string::npos) << "plain HTTP with no HTTPS front: " << a.cookie;
  // Pages and changes without a session go to the sign-in, and change nothing.
  for (const char* path : {"/console/overview", "/console/players", "/console/audit"})
    EXPECT_EQ(browser.Get(path).location, "/console/signin") << path;
  // A well-formed value that belongs to no session is treated like no cookie at all.
  EXPECT_EQ(browser.Get("/console/overview", "0123abcd").location, "/console/signin");

  // This server still speaks plain HTTP, as the Browser below does; the setting alone tells it
  // that HTTPS ends in front of it, and that must be enough to mark the cookie Secure.
  auto fronted = TestConfig();
  fronted.consoleHttpsFront = true;
  auto second = StartConsole(fronted);
  Answer behindHttps = Browser(second->consolePort()).Post("/console/signin", {{"name", "alice"}, {"password", kPassword}});
  EXPECT_NE(behindHttps.cookie.find("; Secure"), std::string::npos) << behindHttps.cookie;
}

TEST_P(ConsoleTest, LimitsFailedSignInsPerAddressUntilTheWindowPasses) {
  auto config = TestConfig();
  // Three failures are allowed, so attempts 0, 1 and 2 each get the ordinary 401 and the fourth
  // attempt is the first to meet the limit. The clock stands still meanwhile, which puts all of
  // them in one window.
  config.consoleSignInFailures = 3;
  auto server = StartConsole(config);
  Browser browser(server->consolePort());
  int status = 0;
  for (int i = 0; i < 3; ++i) {
    browser.SignIn("alice", "guess number " + std::to_string(i), &status);
    EXPECT_EQ(status, 401);
  }
  // Now even the right password is turned away, without being checked.
  EXPECT_EQ(browser.SignIn("alice", kPassword, &status), "");
  EXPECT_EQ(status, 429);
  // Moves the manual clock by 900,000 ms, so the case need not wait. The same password that just
  // got a 429 now works, which shows that the limit ends by itself and is not a lock on the
  // account.
  clock_.Advance(15 * 60'000);
  EXPECT_NE(browser.SignIn("alice", kPassword, &status), "");
}

TEST_P(ConsoleTest, SessionsEndAtTheirExpiryAtSignOutAndWhenTheOperatorIsRemoved) {
  auto config = TestConfig();
  // One minute is 60,000 ms; the 61,000 ms step below goes one second past it. The request before
  // the step proves that the cookie was good until then.
  config.consoleSessionMinutes = 1;
  auto server = StartConsole(config);
  Browser browser(server->consolePort());
  const std::string cookie = browser.SignIn("alice", kPassword);
  EXPECT_EQ(browser.Get("/console/overview", cookie).status, 200);
  clock_.Advance(61'000);
  EXPECT_EQ(browser.Get("/console/overview", cookie).location, "/console/signin");

  // The first session has expired, so signing out needs a fresh one. Sign-out is a change like any
  // other here and carries the form token of its own session.
  const std::string second = browser.SignIn("alice", kPassword);
  Answer out = browser.Post("/console/signout", {{"csrf", browser.Csrf(second)}}, second);
  EXPECT_EQ(out.location, "/console/signin");
  // Max-Age=0 makes a browser drop the cookie. That alone would not end the session, so the next
  // request sends the old value again and must be turned away by the server.
  EXPECT_NE(out.cookie.find("Max-Age=0"), std::string::npos);
  EXPECT_EQ(browser.Get("/console/overview", second).location, "/console/signin") << "the old cookie still works";

  const std::string third = browser.SignIn("alice", kPassword);
  // Removes the operator through the store, behind the running server's back. The session was
  // valid a moment ago, so the server must notice the removal at the next request and not keep
  // trusting what it knew at sign-in.
  consoleStore_->RemoveOperator("alice", {"test", "operator remove", "alice", 2});
  EXPECT_EQ(browser.Get("/console/overview", third).location, "/console/signin");
}

TEST_P(ConsoleTest, RefusesChangesWithoutTheSessionsFormToken) {
  auto server = StartConsole();
  Client game(server->port());
  Player p = game.SignIn("device-of-the-player-under-test-0001", "Target");
  Browser browser(server->consolePort());
  const std::string cookie = browser.SignIn("alice", kPassword);
  // A second session of the same operator. Its token is genuine but belongs to another cookie,
  // which shows that a token is tied to the session and not to the person.
  const std::string other = browser.SignIn("alice", kPassword);
  const std::string otherToken = browser.Csrf(other);
  // An empty token here would silently turn the third attempt below into a repeat of the first.
  ASSERT_FALSE(otherToken.empty());
  for (const std::string& token : {std::string(), std::string("00"), otherToken}) {
    Answer a = browser.Post("/console/player/ban", {{"id", p.id}, {"reason", "cheating"}, {"csrf", token}}, cookie);
    EXPECT_EQ(a.status, 403) << "token \"" << token << "\"";
  }
  // Here the field is missing altogether, where the loop above sent it empty or wrong.
  EXPECT_EQ(browser.Post("/console/player/rename", {{"id", p.id}, {"name", "Changed"}}, cookie).status, 403);
  auto store = Store();
  // A 403 alone does not prove that nothing happened, so the ban, the name and the audit rows are
  // read back from the database. Refused attempts leave no audit row either.
  EXPECT_FALSE(store->BanOf(store->FindByPlayerId(p.id)->account.key));
  EXPECT_EQ(store->FindByPlayerId(p.id)->account.name, "Target");
  EXPECT_TRUE(AuditOf("alice").size() == 2) << "only the two sign-ins are changes";

  // The same rename with the right token goes through, so the refusals above were due to the token
  // and not to some other part of the request.
  Answer ok = browser.Post("/console/player/rename", {{"id", p.id}, {"name", "Changed"}, {"csrf", browser.Csrf(cookie)}},
                           cookie);
  EXPECT_EQ(ok.status, 303);
  EXPECT_EQ(store->FindByPlayerId(p.id)->account.name, "Changed");
}

TEST_P(ConsoleTest, ABanTakesThePlayerOffTheBoardsAndRefusesTheirSignInUntilUnbanned) {
  auto server = StartConsole();
  Client game(server->port());
  // Kept in a variable because the same device signs in three times: before the ban, during it and
  // after it.
  const std::string device = "device-of-the-banned-player-000001";
  Player cheat = game.SignIn(device, "Cheat");
  Player fair = game.SignIn("device-of-the-fair-player-00000001", "Fair");
  ASSERT_EQ(game.PostScore(cheat, 9000).status, 200);
  ASSERT_EQ(game.PostScore(fair, 300).status, 200);
  Browser browser(server->consolePort());
  const std::string cookie = browser.SignIn("alice", kPassword);
  const std::string csrf = browser.Csrf(cookie);
  clock_.Advance(1000);  // the audit table orders by time

  Answer banned = browser.Post("/console/player/ban", {{"id", cheat.id}, {"reason", "impossible scores"}, {"csrf", csrf}},
                               cookie);
  EXPECT_EQ(banned.status, 303);
  // Before the ban the scores 9000 and 300 put Fair second of two. Rank 1 with a total of 1 shows
  // that the banned player is left out of the counting too, and not just hidden from the list.
  for (const char* board : {"/getDailyLeaderboardData.php", "/getOverallNormalLeaderboardData.php"}) {
    Reply r = game.Board(board, fair);
    ASSERT_EQ(r.status, 200) << board;
    ASSERT_EQ(r.json.Size(), 1u) << board << ": " << r.body;
    EXPECT_EQ(r.json[0]["playerId"].AsString(), fair.id);
    EXPECT_EQ(r.json[0]["ranking"].AsInt64(), 1);
    EXPECT_EQ(r.json[0]["totalCount"].AsInt64(), 1);
  }
  EXPECT_EQ(game.PlayerData(cheat).status, 401) << "the banned player's token still works";
  // The sign-in carries a new name on purpose: it must be refused before the name is stored, and
  // the answer must carry the reason the operator typed.
  Reply refused = game.PostForm("/signin", {{"device", device}, {"name", "Renamed"}});
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.json["banReason"].AsString(), "impossible scores");
  EXPECT_EQ(Store()->FindByPlayerId(cheat.id)->account.name, "Cheat") << "a banned player renamed themselves";
  EXPECT_NE(browser.Get("/console/player?id=" + cheat.id, cookie).body.find("held off the board"), std::string::npos);
  // A player who is already banned cannot be banned again, so the first reason stays. The audit
  // check at the end relies on this refusal leaving no row between the ban and the unban.
  EXPECT_EQ(browser.Post("/console/player/ban", {{"id", cheat.id}, {"reason", "again"}, {"csrf", csrf}}, cookie).status,
            400);
  // A post or a duel let in just before the ban lands after it: neither puts the player back.
  auto store = Store();
  // The account's key in the database, which the store's calls take in place of the public player
  // id. Going through the store skips the server's token check, and that is how a request already
  // past the check would arrive.
  const auto cheatKey = store->FindByPlayerId(cheat.id)->account.key;
  store->PostScore(cheatKey, 9500, 1, "0;1;2;3;4;5", gameserver::PeriodAt(Board::DailySurvival, clock_.NowMs()),
                   clock_.NowMs());
  // The rating function returns its input unchanged, as the ratings do not matter here. The
  // settlement must be refused as a whole because one of its two players is banned.
  EXPECT_EQ(store->SettleDuel({"room-after-ban", {cheat.id, fair.id}, {3, 0}},
                              [](const std::array<gameserver::MuSigma, 2>& b) { return b; },
                              gameserver::PeriodAt(Board::WeeklyDuel, clock_.NowMs()), clock_.NowMs()),
            gameserver::SettleResult::UnknownPlayer);
  for (const char* path : {"/getDailyLeaderboardData.php", "/getWeeklyLeaderboardData.php"}) {
    const Reply r = game.Board(path, fair);
    for (const auto& entry : r.json.Items()) EXPECT_NE(entry["playerId"].AsString(), cheat.id) << path;
  }

  // Puts the unban at a later time than the ban, so that the order of the audit rows checked below
  // is settled.
  clock_.Advance(1000);
  EXPECT_EQ(browser.Post("/console/player/unban", {{"id", cheat.id}, {"csrf", csrf}}, cookie).status, 303);
  Player back = game.SignIn(device);
  EXPECT_EQ(back.id, cheat.id);
  // The old score comes back with the player: 9000 leads again and Fair drops to rank 2. The high
  // score is 9000 and not 9500, so the post made during the ban was dropped and not merely hidden.
  Reply board = game.Board("/getDailyLeaderboardData.php", fair);
  ASSERT_EQ(board.json.Size(), 2u) << board.body;
  EXPECT_EQ(board.json[0]["playerId"].AsString(), cheat.id);
  EXPECT_EQ(board.json[1]["ranking"].AsInt64(), 2);
  EXPECT_EQ(game.PlayerData(back).json["dailyHighScore"].AsInt64(), 9000);

  auto audit = AuditOf("alice");
  ASSERT_GE(audit.size(), 3u);
  EXPECT_EQ(audit[0].record.action, "unban");
  EXPECT_EQ(audit[1].record.action, "ban");
  EXPECT_NE(audit[1].record.details.find(cheat.id), std::string::npos);
  EXPECT_NE(audit[1].record.details.find("impossible scores"), std::string::npos);
  EXPECT_EQ(audit[2].record.action, "sign-in");
}

TEST_P(ConsoleTest, OperatorCommandStoresOnlyAHashTheSignInAccepts) {
  // Runs the operator command in this process with memory streams in place of the terminal, and
  // returns its exit status. The arguments are taken by value, since the database option is
  // appended to them, and the input is copied because fmemopen needs a writable buffer that
  // outlives the stream.
  auto run = [&](std::vector<const char*> args, const std::string& input, std::string* out = nullptr) {
    std::string in = input;
    std::FILE* inFile = fmemopen(in.data(), in.size(), "r");
    char* outText = nullptr;
    std::size_t outSize = 0;
    std::FILE* outFile = open_memstream(&outText, &outSize);
    std::FILE* errFile = std::tmpfile();
    args.push_back("--db");
    args.push_back(dbUrl_.c_str());
    int status = gameserver::RunOperatorCommand(static_cast<int>(args.size()), args.data(), "", inFile, outFile, errFile);
    std::fclose(inFile);
    // The text behind open_memstream is complete only after a flush or a close, so this has to
    // come before outText is read. The buffer then belongs to the caller, hence the free below.
    std::fclose(outFile);
    std::fclose(errFile);
    if (out) *out = outText ? outText : "";
    std::free(outText);
    return status;
  };
  // The statuses separate two kinds of failure: 2 for a name or password that breaks the rules, 1
  // for a request that cannot be carried out, such as a taken name, an unknown one or no password
  // on the input.
  EXPECT_EQ(run({"add", "carol"}, "a fine long password\n"), 0);
  EXPECT_EQ(run({"add", "carol"}, "another fine password\n"), 1) << "an existing operator is never overwritten";
  EXPECT_EQ(run({"add", "dave"}, "short\n"), 2);
  EXPECT_EQ(run({"add", "Not A Name"}, "a fine long password\n"), 2);
  EXPECT_EQ(run({"add", "erin"}, ""), 1) << "no password given";
  EXPECT_EQ(run({"remove", "nobody"}, ""), 1);
  std::string listed;
  EXPECT_EQ(run({"list"}, "", &listed), 0);
  // Lists carol alone, so none of the refused adds left an operator behind. The check has to come
  // before StartConsole, which adds alice to the same database.
  EXPECT_EQ(listed, "carol\n");

  auto server = StartConsole();
  auto stored = consoleStore_->PasswordHashOf("carol");
  ASSERT_TRUE(stored);
  // The stored text must not contain the password, and must open with the tag of an encoded
  // Argon2id hash.
  EXPECT_EQ(stored->find("a fine long password"), std::string::npos);
  EXPECT_EQ(stored->rfind("$argon2id$", 0), 0u);
  Browser browser(server->consolePort());
  EXPECT_NE(browser.SignIn("carol", "a fine long password"), "");
  // The server is already running, so the refused sign-in that follows shows that it looks
  // operators up in the database each time and holds no list of its own.
  EXPECT_EQ(run({"remove", "carol"}, ""), 0);
  EXPECT_EQ(browser.SignIn("carol", "a fine long password"), "");
  // One row for adding carol and one for removing her; the refused commands and the listing are
  // not recorded as changes.
  EXPECT_EQ(consoleStore_->Audit({}, "(command line)", 10).size(), 2u);
}

// Two settled rooms, one rewritten afterwards as a faulty settlement would have left it: only
// that one is marked, and the recomputed ratings are the calculator's.
TEST_P(ConsoleTest, DuelsPageMarksTheSettlementWhoseStoredUpdateDiffers) {
  auto server = StartConsole();
  auto store = Store();
  Player a = AddPlayer(*store, "Ann", -1), b = AddPlayer(*store, "Ben", -1);
  const auto week = gameserver::PeriodAt(Board::WeeklyDuel, clock_.NowMs());
  // An honest settlement: the first player wins, as in both rooms' scores, 3 to 1 and 2 to 0.
  auto rate = [](const std::array<gameserver::MuSigma, 2>& before) {
    auto [x, y] = rating::TwoPlayerCalculator().Rate({before[0].mu, before[0].sigma}, {before[1].mu, before[1].sigma},
                                                     rating::Outcome::Win);
    return std::array<gameserver::MuSigma, 2>{{{x.mu, x.sigma}, {y.mu, y.sigma}}};
  };
  // The same update with the first player's mu shifted by 0.5, which is well above the three
  // decimals the page prints.
  auto wrong = [&](const std::array<gameserver::MuSigma, 2>& before) {
    auto r = rate(before);
    r[0].mu += 0.5;
    return r;
  };
  // The good room has to be settled first. Both players then start from the initial ratings, which
  // the recomputation at the end of this case assumes; the second room starts from what this one
  // stored.
  ASSERT_EQ(store->SettleDuel({"room-good", {a.id, b.id}, {3, 1}}, rate, week, clock_.NowMs()),
            gameserver::SettleResult::Settled);
  clock_.Advance(1000);
  ASSERT_EQ(store->SettleDuel({"room-bad", {a.id, b.id}, {2, 0}}, wrong, week, clock_.NowMs()),
            gameserver::SettleResult::Settled);
  Browser browser(server->consolePort());
  const std::string cookie = browser.SignIn("alice", kPassword);
  auto page = [&](const std::string& room) { return browser.Get("/console/duels?room=" + room, cookie).body; };
  const std::string good = page("room-good"), bad = page("room-bad");
  EXPECT_EQ(good.find("class=\"mismatch\""), std::string::npos);
  EXPECT_NE(good.find("matches"), std::string::npos);
  EXPECT_NE(bad.find("class=\"mismatch\""), std::string::npos);
  EXPECT_NE(bad.find("differs"), std::string::npos);
  // Works the good room out again apart from the store, from the initial ratings, and looks for
  // the winner's mu on the page with the same rounding.
  auto recomputed = rating::TwoPlayerCalculator().Rate({gameserver::kInitialMu, gameserver::kInitialSigma},
                                                       {gameserver::kInitialMu, gameserver::kInitialSigma},
                                                       rating::Outcome::Win);
  EXPECT_NE(good.find(gameserver::html::Fixed(recomputed.first.mu, 3)), std::string::npos);
}

TEST_P(ConsoleTest, CountsTheScorePostsItTookAsSurvivalRunsOfTheHour) {
  auto server = StartConsole();
  Client game(server->port());
  Player p = game.SignIn("device-of-the-running-player-0001", "Runner");
  // Three accepted posts make the expected count of 3. The malformed score after them gets a 400
  // and must not be counted.
  for (int score : {10, 20, 30}) ASSERT_EQ(game.PostScore(p, score).status, 200);
  ASSERT_EQ(game.Get("/dailyScorePost.php", {{"playerId", p.id}, {"score", "x"}}, p.token).status, 400);
  server->Stop();  // adds what the last minute took
  // Hours are numbered from the epoch by whole division. The manual clock does not move in this
  // case, so all posts fall into one hour, and asking from that hour to itself gives exactly one
  // value.
  const std::int64_t hour = clock_.NowMs() / gameserver::kHourMs;
  gameserver::ConsoleQueries queries(consoleStore_->pool());
  EXPECT_EQ(queries.HourlyCounter(gameserver::kSurvivalRunsCounter, hour, hour), std::vector<std::int64_t>{3});
}

TEST_P(ConsoleTest, PlayerPageListsRewardsPendingAndAcknowledged) {
  auto server = StartConsole();
  auto store = Store();
  Client game(server->port());
  Player p = game.SignIn("device-of-the-rewarded-player-001", "Winner");
  const auto key = store->FindByPlayerId(p.id)->account.key;
  const auto today = gameserver::PeriodAt(Board::DailySurvival, clock_.NowMs());
  // Closes two days one after the other, the older first, with the player alone on each board. The
  // reward function ignores rank and total, so each closing leaves one reward.
  for (auto period : {today - 2, today - 1}) {
    store->PostScore(key, 100, 1, "0;1;2;3;4;5", period, clock_.NowMs());
    store->ClosePeriod(Board::DailySurvival, period, [](std::int64_t, std::int64_t) { return std::string("1;30"); },
                       clock_.NowMs());
  }
  // The game hands out one daily reward id at a time. Acknowledging it leaves the other reward
  // pending, which gives the page one of each kind to show.
  const std::string oldest = game.PlayerData(p).json["dailyRewardId"].AsString();
  ASSERT_TRUE(game.PostForm("/ackReward", {{"id", oldest}}, p.token).json["acknowledged"].AsBool());
  Browser browser(server->consolePort());
  const std::string page = browser.Get("/console/player?id=" + p.id, browser.SignIn("alice", kPassword)).body;
  // The search for the word starts at the reward's id, so a match earlier on the page does not
  // count.
  const auto acked = page.find(oldest);
  ASSERT_NE(acked, std::string::npos);
  EXPECT_NE(page.find("acknowledged", acked), std::string::npos);
  EXPECT_NE(page.find("<b>pending</b>"), std::string::npos) << "the newer reward is still pending";
}

TEST_P(ConsoleTest, CountsEachPromotionsOffersShowsAndTapsByDay) {
  const auto file = dir_ / "promotions.json";
  std::ofstream(file) << R"({"apps": [{"appId": 1, "bundleId": "com.dravo.game"}, {"appId": 2, "bundleId": "com.example.sky"}],
      "promotions": [{"promote": "com.example.sky", "pictureUrl": "https://cdn.example/sky.png"}]})";
  // The configuration is loaded from a real file, so the case also covers its parsing. App 1 is
  // the one that asks and app 2 the one promoted.
  gameserver::PromotionConfig promotionConfig;
  std::string error;
  ASSERT_TRUE(gameserver::LoadPromotionConfig(file.string(), &promotionConfig, &error)) << error;
  auto promotions = std::make_shared<gameserver::PromotionServer>(
      std::move(promotionConfig), std::make_shared<gameserver::PromotionStore>(dbUrl_, 1), clock_, false);
  auto server = StartConsole(TestConfig(), promotions);
  Client device(server->port());
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(device.Get("/registerApp.php", {{"bundleId", "com.dravo.game"}, {"adShowCount", std::to_string(i)},
                                              {"test", "0"}, {"platform", "1"}}).status, 200);
  // Two reports of type 0 and one of type 1 must come out as three shows and one tap: every report
  // counts as a show, and type 1 counts as a tap as well.
  for (const char* type : {"0", "0", "1"})
    ASSERT_EQ(device.Get("/sendAction.php", {{"appId", "1"}, {"adAppId", "2"}, {"actionType", type}, {"lifetime", "30"},
                                             {"platform", "0"}}).status, 200);
  server->Stop();  // adds what the last minute offered
  const std::int64_t today = clock_.NowMs() / gameserver::kDayMs;
  // The range covers yesterday too, but a single row comes back, since a day without figures gets
  // none. The row is filed under the promoted app, number 2, and not under the app that showed it.
  auto days = gameserver::ConsoleQueries(consoleStore_->pool()).PromotionDays(today - 1, today);
  ASSERT_EQ(days.size(), 1u);
  EXPECT_EQ(days[0].adAppId, 2);
  EXPECT_EQ(days[0].day, today);
  EXPECT_EQ(days[0].offers, 3);
  EXPECT_EQ(days[0].shows, 3);
  EXPECT_EQ(days[0].taps, 1);
}

// A run as a verifier leaves it; its replay holds a marker no page may show.
struct RunSeed {
  // The defaults describe a run that nobody holds and whose timing is not marked, so a case spells
  // out just what differs. An empty leaseOwner with leaseUntil 0 means no lease.
  std::string id, status, reason, leaseOwner;
  std::int64_t postedMs = 0, leaseUntil = 0;
  bool inhuman = false;
};
constexpr const char* kReplayMarker = "REPLAY-BYTES-NEVER-SHOWN";

// Writes the rows straight into the table, so no verifier or score post is needed. The key is the
// account's database key, not the public id. A pending run gets a null verification time, the
// others one 5 seconds after posting; columns not named here keep their defaults.
void InsertRuns(const std::string& url, std::int64_t key, std::int64_t period, const std::vector<RunSeed>& runs) {
  auto db = sql::Open(url);
  for (const RunSeed& r : runs)
    db->Run("INSERT INTO runs (id, player, board, period, score, multiplier, items_list, summary, content_version, status,"
            " reason, posted_ms, verified_ms, lease_owner, lease_until, attempts, inhuman, digest, replay)"
            " VALUES (?, ?, 0, ?, 1234, 3, '0;1;2;3;4;5', '{}', 'config 7 data 9', ?, ?, ?, ?, ?, ?, 1, ?, ?, ?)",
            {r.id, key, period, r.status, r.reason, r.postedMs,
             r.status == "pending" ? sql::Param(nullptr) : sql::Param(r.postedMs + 5000), r.leaseOwner, r.leaseUntil,
             std::int64_t{r.inhuman}, "digest-" + r.id, sql::Blob{kReplayMarker}});
}

// Returns the ids in the order the page shows them, so comparing the vectors also checks the
// sorting. The regex needs a name of its own because the iterator keeps a pointer to it.
std::vector<std::string> RunIdsOn(const std::string& page) {
  std::vector<std::string> ids;
  const std::regex id("<code class=\"id\">(run-[\\w-]+)</code>");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), id); it != std::sregex_iterator(); ++it)
    ids.push_back((*it)[1]);
  return ids;
}

// Finds the link with the given element id and relies on href standing right before id in the tag.
// Returns an empty string when there is no such link, which is how a loop knows the last page. The
// address is unescaped because it is taken from raw HTML, where "&" is written as an entity.
std::string NextHref(const std::string& page, const char* id) {
  std::smatch next;
  if (!std::regex_search(page, next, std::regex(std::string("href=\"([^\"]+)\" id=\"") + id + "\""))) return "";
  return std::regex_replace(std::string(next[1]), std::regex("&amp;"), "&");
}

TEST_P(ConsoleTest, RunsPageFiltersPagesAndShowsWhatTheVerifiersFound) {
  auto server = StartConsole();
  auto store = Store();
  const Player steady = AddPlayer(*store, "Alba", 100), odd = AddPlayer(*store, "Brann", 200);
  const auto keyOf = [&](const Player& p) { return store->FindByPlayerId(p.id)->account.key; };
  const std::int64_t now = clock_.NowMs(), today = gameserver::PeriodAt(Board::DailySurvival, now);
  std::vector<RunSeed> many;
  // Fifty-five runs one second apart, starting an hour ago. The newest is still older than Brann's
  // three, posted 90, 60 and 30 seconds ago, so his come first in any list sorted by time.
  for (int i = 0; i < 55; ++i)
    many.push_back({"run-alba-" + std::to_string(100 + i), "verified", "", "", now - 3'600'000 + i * 1000});
  InsertRuns(dbUrl_, keyOf(steady), today, many);
  // The "<b>" checks that the page escapes text it did not write. The words before the colon are
  // what the day's table groups rejections by.
  const std::string reason = "different result: the post claims 900 <b>, the run scored 300";
  InsertRuns(dbUrl_, keyOf(odd), today,
             {{"run-brann-rejected", "rejected", reason, "", now - 60'000, 0, true},
              {"run-brann-pending", "pending", "", "verifier-7", now - 30'000, now + 60'000},
              {"run-brann-bot", "verified", "", "", now - 90'000, 0, true}});
  Browser browser(server->consolePort());
  const std::string cookie = browser.SignIn("alice", kPassword);
  std::vector<std::string> bodies;
  // Keeps each page it loads in bodies, so the search for the replay marker at the end covers
  // every page seen in this case. New requests should go through it too.
  const auto get = [&](const std::string& path) {
    Answer a = browser.Get(path, cookie);
    EXPECT_EQ(a.status, 200) << path;
    bodies.push_back(a.body);
    return a.body;
  };

  // Newest first, a page at a time, every run once.
  std::string page = get("/console/runs");
  auto ids = RunIdsOn(page);
  // A full page holds 50 of the 58 runs, which leaves 8 for the page behind the next link.
  ASSERT_EQ(ids.size(), 50u);
  EXPECT_EQ(ids[0], "run-brann-pending");
  std::set<std::string> seen(ids.begin(), ids.end());
  // Follows the links until a page has none. The insert fails for an id already seen, which
  // catches overlaps, and the total of 58 afterwards catches gaps. When the loop ends, page holds
  // the last page, and the day's table is read from that one further down.
  for (std::string next = NextHref(page, "next-page"); !next.empty(); next = NextHref(page, "next-page")) {
    page = get(next);
    for (const auto& id : RunIdsOn(page)) EXPECT_TRUE(seen.insert(id).second) << id << " shown twice";
  }
  EXPECT_EQ(seen.size(), 58u);

  // The expected ids are in page order. A search takes a name or a player id, filters combine so
  // that all must hold, and a search that finds nothing gives an empty list on a normal page and
  // not an error.
  const struct {
    std::string query;
    std::vector<std::string> shown;
  } filters[] = {
      {"q=Brann", {"run-brann-pending", "run-brann-rejected", "run-brann-bot"}},
      {"q=" + odd.id, {"run-brann-pending", "run-brann-rejected", "run-brann-bot"}},
      {"status=rejected", {"run-brann-rejected"}},
      {"status=pending", {"run-brann-pending"}},
      {"inhuman=1", {"run-brann-rejected", "run-brann-bot"}},
      {"q=Brann&status=verified&inhuman=1", {"run-brann-bot"}},
      {"q=Alba&status=rejected", {}},
      {"q=nobody-by-this-name", {}},
  };
  for (const auto& f : filters) EXPECT_EQ(RunIdsOn(get("/console/runs?" + f.query)), f.shown) << f.query;
  const std::string rejected = get("/console/runs?status=rejected");
  EXPECT_NE(rejected.find("different result: the post claims 900 &lt;b&gt;, the run scored 300"), std::string::npos);
  EXPECT_NE(get("/console/runs?status=pending").find("verifier-7"), std::string::npos) << "the lease holder";
  EXPECT_NE(get("/console/runs?q=nobody-by-this-name").find("No player has this id or name"), std::string::npos);

  // The day's counts: 58 posted, one pending, one rejected for its result, two marked.
  std::smatch day;
  // Skips the heading row and captures the first row of data. The dot does not match a line break,
  // so the table has to be written on one line.
  ASSERT_TRUE(std::regex_search(page, day, std::regex("<table id=\"run-days\">.*?</tr><tr>(.*?)</tr>")));
  // Each tag becomes a bar, so two cells that touch show as "||". The 56 verified runs are the 55
  // of Alba and Brann's bot; the two marked ones are that bot and his rejected run, which counts
  // in both columns.
  EXPECT_EQ(std::regex_replace(std::string(day[1]), std::regex("<[^>]+>"), "|"),
            "|2026-12-21||58||1||56||1||different result: 1|||2||");
  // The overview counts the queue the verifiers take from.
  EXPECT_NE(get("/console/overview").find("id=\"pending-runs\"><b>1</b>"), std::string::npos);

  // A player's page: their runs, the last ones first, paged, and how many were marked.
  const std::string brann = get("/console/player?id=" + odd.id);
  EXPECT_NE(brann.find("inhuman input timing: <b>2</b>"), std::string::npos);
  EXPECT_EQ(RunIdsOn(brann), (std::vector<std::string>{"run-brann-pending", "run-brann-rejected", "run-brann-bot"}));
  const std::string alba = get("/console/player?id=" + steady.id);
  // Index 54 is the newest of Alba's runs, hence 154. The next page starts at 144, so this list
  // shows ten at a time, 154 down to 145, and not the 50 of the runs page.
  EXPECT_EQ(RunIdsOn(alba).front(), "run-alba-154");
  EXPECT_EQ(RunIdsOn(get(NextHref(alba, "next-runs"))).front(), "run-alba-144");
  for (const std::string& body : bodies) EXPECT_EQ(body.find(kReplayMarker), std::string::npos);
}

// A closed day's counts are kept once no verdict of it can change: not while a run waits, and
// then no longer read from the runs (a forgotten run leaves them as they were).
TEST_P(ConsoleTest, KeepsADaysRunCountsOnlyOnceItsVerdictsAreFinal) {
  auto server = StartConsole();
  auto store = Store();
  const Player p = AddPlayer(*store, "Cato", 100);
  const auto key = store->FindByPlayerId(p.id)->account.key;
  const std::int64_t now = clock_.NowMs(), yesterday = gameserver::PeriodAt(Board::DailySurvival, now) - 1;
  // One hour into yesterday's period, so the posting times really lie in the day the runs are
  // filed under.
  const std::int64_t then = gameserver::PeriodStartMs(Board::DailySurvival, yesterday) + 3'600'000;
  InsertRuns(dbUrl_, key, yesterday,
             {{"run-cato-1", "verified", "", "", then}, {"run-cato-2", "pending", "", "", then + 1000}});
  auto db = sql::Open(dbUrl_);
  // Sets the day up as finished in every other respect: the verified run is placed and the board's
  // reset is recorded. The waiting run is then the one thing that keeps the counts from being
  // final.
  db->Run("UPDATE runs SET placed = 1 WHERE status = 'verified'");
  db->Run("INSERT INTO resets (board, period, done_ms) VALUES (0, ?, ?)", {yesterday, now});
  Browser browser(server->consolePort());
  const std::string cookie = browser.SignIn("alice", kPassword);
  // Reads the row afresh from the page on each call, with tags turned into bars. The columns are
  // posted, pending, verified, rejected, the reasons and the marked runs.
  const auto dayRow = [&] {
    const std::string page = browser.Get("/console/runs", cookie).body;
    std::smatch day;
    EXPECT_TRUE(std::regex_search(page, day, std::regex("<table id=\"run-days\">.*?</tr><tr>(.*?)</tr>")));
    return std::regex_replace(std::string(day[1]), std::regex("<[^>]+>"), "|");
  };
  const std::string day = "|" + gameserver::html::Day(gameserver::PeriodStartMs(Board::DailySurvival, yesterday) /
                                                      gameserver::kDayMs);
  EXPECT_EQ(dayRow(), day + "||2||1||1||0||||0|");
  // Gives the last verdict directly in the table. Had the first look at the page already fixed the
  // counts, the row would still show one run pending.
  db->Run("UPDATE runs SET status = 'rejected', reason = 'damaged file: no zlib stream of a replay'"
          " WHERE id = 'run-cato-2'");
  EXPECT_EQ(dayRow(), day + "||2||0||1||1||damaged file: 1||0|") << "a waiting run kept the day open";
  // Counting the table again would now give one posted run and none verified. The unchanged row
  // shows that the figures no longer come from the runs. The page must be read once between the
  // verdict and this deletion, while both runs are still there.
  db->Run("DELETE FROM runs WHERE id = 'run-cato-1'");
  EXPECT_EQ(dayRow(), day + "||2||0||1||1||damaged file: 1||0|") << "the final counts are kept";
}

// Every page answers with data in it, on both stores, and so does the page a "next" link leads to.
TEST_P(ConsoleTest, EveryPageAnswersAndPagesOnWithData) {
  auto server = StartConsole();
  auto store = Store();
  std::vector<Player> ranked;
  // Scores rise by 7 from 1000 to 1413, all different, so every rank is definite.
  for (int i = 0; i < 60; ++i) ranked.push_back(AddPlayer(*store, "player " + std::to_string(100 + i), 1000 + i * 7));
  Client game(server->port());
  Player p = game.SignIn("device-of-the-events-player-00001", "Eve");
  // The list mixes a full event object with a bare name, as the endpoint takes both forms.
  game.PostJson("/events", R"([{"id":"event-0001","name":"GameOver","time":1}, "MenuOpened"])", p.token);
  store->ClosePeriod(Board::DailySurvival, gameserver::PeriodAt(Board::DailySurvival, clock_.NowMs()) - 1,
                     [](std::int64_t, std::int64_t) { return std::string("0;200"); }, clock_.NowMs());
  Browser browser(server->consolePort());
  const std::string cookie = browser.SignIn("alice", kPassword);
  // Some addresses carry values that cannot be parsed, such as a period of "bad" or a time of "x".
  // The page must still answer with 200 and not fail on them.
  for (const std::string& path : std::vector<std::string>{"/console/overview", "/console/boards", "/console/boards?board=1", "/console/boards?board=2",
        "/console/boards?board=3", "/console/players", "/console/players?q=player%2011", "/console/player?id=" + p.id,
        "/console/runs", "/console/runs?status=bad&at=x", "/console/duels", "/console/duels?player=" + p.id, "/console/promotions", "/console/promotions?app=7&to=1", "/console/events",
        "/console/events?q=GameOver", "/console/audit", "/console/boards?board=0&period=bad&score=x"}) {
    Answer a = browser.Get(path, cookie);
    EXPECT_EQ(a.status, 200) << path;
    // The closing tag shows that the page was written to its end and did not break off halfway
    // through the data.
    EXPECT_NE(a.body.find("</html>"), std::string::npos) << path;
    std::smatch next;
    if (std::regex_search(a.body, next, std::regex("href=\"([^\"]+)\" id=\"next-page\""))) {
      std::string href = std::regex_replace(std::string(next[1]), std::regex("&amp;"), "&");
      EXPECT_EQ(browser.Get(href, cookie).status, 200) << href;
    }
  }
  const std::string board = browser.Get("/console/boards?board=2", cookie).body;
  EXPECT_NE(board.find("id=\"next-page\""), std::string::npos) << "61 players fill more than a page";
  EXPECT_EQ(browser.Get("/console/player?id=00000000000000000000", cookie).status, 404);
  // Finding a player on a board opens the page at them, with their rank.
  const std::string found = browser.Get("/console/boards?board=2&find=" + ranked[20].id, cookie).body;
  std::smatch first;
  ASSERT_TRUE(std::regex_search(found, first, std::regex("<td class=\"n\">(\\d+)</td><td><a href=\"/console/player\\?id=(\\w+)")));
  EXPECT_EQ(first[1], "40");
  EXPECT_EQ(first[2], ranked[20].id);
}

DRAVO_ON_EVERY_STORE(ConsoleTest);

// Under HTTPS the cookie is Secure, and with consoleListen the console has an address of its
// own: the game's address no longer serves it.
TEST(ConsoleTls, OwnListenerUnderHttpsSetsASecureCookie) {
  // A plain test without the fixture, so it brings its own directory, database, clock and
  // operator.
  TempDir dir("dravo-console-tls");
  std::string cert, key;
  ASSERT_TRUE(MakeTestCertificate(dir, &cert, &key)) << "openssl could not make a test certificate";
  servers::HttpSettings http;
  http.certFile = cert;
  http.keyFile = key;
  gameserver::ManualClock clock(0);
  gameserver::Config config;
  config.resetCheckSeconds = 0;
  // Port 0 lets the system pick a free port, so parallel runs do not collide. The real number is
  // known only after Start, through consolePort().
  config.consoleListen = "127.0.0.1:0";
  const std::string url = "sqlite:" + (dir / "db.sqlite").string();
  gameserver::GameServer server(config, gameserver::OpenStore(url, 2), clock, http);
  auto consoleStore = std::make_shared<gameserver::ConsoleStore>(url, 1);
  consoleStore->AddOperator("alice", gameserver::HashPassword(kPassword), {"test", "operator add", "alice", 1});
  server.EnableConsole(consoleStore);
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  ASSERT_NE(server.consolePort(), server.port());

  httplib::SSLClient game("127.0.0.1", server.port());
  // The certificate was made for this test and no authority vouches for it, so a client that
  // verified it would refuse to connect. The console's client below needs the same.
  game.enable_server_certificate_verification(false);
  auto onGamePort = game.Get("/console/signin");
  ASSERT_TRUE(onGamePort);
  // A 404 and not a redirect to the sign-in: on the game's port the console's paths do not exist.
  EXPECT_EQ(onGamePort->status, 404);
  httplib::SSLClient console("127.0.0.1", server.consolePort());
  console.enable_server_certificate_verification(false);
  auto signedIn = console.Post("/console/signin", httplib::Params{{"name", "alice"}, {"password", kPassword}});
  ASSERT_TRUE(signedIn);
  EXPECT_EQ(signedIn->status, 303);
  // This configuration does not set consoleHttpsFront, so the attribute follows from the server's
  // own certificate.
  EXPECT_NE(signedIn->get_header_value("Set-Cookie").find("; Secure"), std::string::npos);
}

}  // namespace
