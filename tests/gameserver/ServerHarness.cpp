/*
 * Starts real game servers on a new database for each test and talks to them over HTTP on the
 * loopback address. SetUp picks the database URL from the test's parameter, and StartServer and
 * Store both open that URL, so servers started in one test meet in one database. Client's requests
 * put their parameters through QueryText and return through ToReply, which reports a failed
 * connection as status 0 instead of throwing. Tests move the fixture's clock to change the time
 * that servers started on it see.
 */
#include "ServerHarness.h"

#include <cstdlib>

#include "PostgresCluster.h"
#include "platform/content/ContentHash.h"
#include "servers/common/Log.h"
#include "servers/gameserver/Credentials.h"

namespace test_support {

// Counts years from 1 March, so a leap day falls at the end of a year and shifts no later month.
// For 2026-12-21 the era is 5, the year of the era 26 and the day of the year 295, which gives day
// 20808 since 1970. The fields are not range-checked.
std::int64_t UtcMs(int year, int month, int day, int hour, int minute, int second, int ms) {
  // Days from the civil date (proleptic Gregorian).
  year -= month <= 2;
  // Division truncates toward zero, so negative years are shifted first to round down: year -1
  // belongs to era -1, which keeps yoe within 0 to 399.
  int era = (year >= 0 ? year : year - 399) / 400;
  int yoe = year - era * 400;
  // Months count from March as 0, and (153 * m + 2) / 5 is the number of days before month m.
  // December is 9, giving 275, and the 21st adds 20.
  int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 Gregorian years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
  std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
  return ((days * 24 + hour) * 60 + minute) * 60000 + second * 1000 + ms;
}

std::string Encode(std::string_view value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The bytes are read as unsigned: a negative char would be invalid for isalnum and would give a
  // wrong index into the hex digits. A UTF-8 "é" becomes %C3%A9.
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') out += static_cast<char>(c);
    else out += {'%', hex[c >> 4], hex[c & 15]};
  }
  return out;
}

namespace {
// Serves URL queries and form bodies alike. Only values are encoded, so keys must need no
// escaping: {"id", "3;1"} becomes id=3%3B1.
std::string QueryText(const std::vector<std::pair<std::string, std::string>>& query) {
  std::string out;
  for (const auto& [k, v] : query) out += (out.empty() ? "" : "&") + k + "=" + Encode(v);
  return out;
}

Reply ToReply(const httplib::Result& r) {
  Reply reply;
  if (!r) return reply;
  reply.status = r->status;
  reply.body = r->body;
  reply.json = json::Parse(r->body);
  return reply;
}
}  // namespace

// The timeouts turn a server that hangs into a reply with status 0 instead of a test that never
// ends.
Client::Client(int port) : http_("127.0.0.1", port) {
  http_.set_tcp_nodelay(true);
  http_.set_connection_timeout(5, 0);
  http_.set_read_timeout(20, 0);
}

Player Client::SignIn(const std::string& device, const std::string& name) {
  Reply r = PostForm("/signin", {{"device", device}, {"name", name}});
  // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a function that
  // returns a value. The test goes on after a refusal.
  EXPECT_EQ(r.status, 200) << r.body;
  return Player{r.json["playerId"].AsString(), r.json["token"].AsString()};
}

Reply Client::Get(const std::string& path, const std::vector<std::pair<std::string, std::string>>& query,
                  const std::string& token, const httplib::Headers& extra) {
  // The token's header is added to a copy of the extra ones. Headers is a multimap, so an
  // Authorization already in extra stays beside it.
  httplib::Headers headers = extra;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  return ToReply(http_.Get((path + "?" + QueryText(query)).c_str(), headers));
}

Reply Client::PostForm(const std::string& path, const std::vector<std::pair<std::string, std::string>>& form,
                       const std::string& token) {
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  return ToReply(http_.Post(path.c_str(), headers, QueryText(form), "application/x-www-form-urlencoded"));
}

Reply Client::PostBody(const std::string& path, const std::vector<std::pair<std::string, std::string>>& query,
                       const std::string& body, const std::string& contentType, const std::string& token) {
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  return ToReply(http_.Post((path + "?" + QueryText(query)).c_str(), headers, body, contentType));
}

Reply Client::PostJson(const std::string& path, const std::string& body, const std::string& token) {
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  return ToReply(http_.Post(path.c_str(), headers, body, "application/json"));
}

// Despite its name this sends a GET, with the score in the query.
Reply Client::PostScore(const Player& p, std::int64_t score, const std::string& items, int multiplier) {
  return Get("/dailyScorePost.php",
             {{"playerId", p.id}, {"score", std::to_string(score)}, {"multiplier", std::to_string(multiplier)},
              {"itemsList", items}},
             p.token);
}

Reply Client::Board(const std::string& path, const Player& p) { return Get(path, {{"playerId", p.id}}, p.token); }

Reply Client::PlayerData(const Player& p) {
  return Get("/getPlayerData.php", {{"playerId", p.id}, {"versionId", "1"}}, p.token);
}

void GameServerTest::SetUp() {
  servers::SetLogQuiet(true);
  if (GetParam() == "sqlite") {
    dbUrl_ = "sqlite:" + (dir_ / "game.sqlite").string();
    return;
  }
  // Only the exact value 1 skips; any other value still requires PostgreSQL. A skip or a fatal
  // failure in SetUp keeps the test body from running.
  if (const char* skip = std::getenv("DRAVO_TEST_SKIP_POSTGRES"); skip && std::string(skip) == "1")
    GTEST_SKIP() << "DRAVO_TEST_SKIP_POSTGRES=1";
  auto& cluster = PostgresCluster::Shared();
  // Loud on purpose: a missing PostgreSQL must not pass as green.
  ASSERT_TRUE(cluster.ok()) << cluster.error();
  dbUrl_ = cluster.NewDatabase();
}

gameserver::Config GameServerTest::TestConfig() {
  gameserver::Config config;
  config.threads = 8;
  config.dbConnections = 4;
  config.resetCheckSeconds = 0;
  // Wide limits keep rate limiting out of tests that post in bulk, such as four threads sending 60
  // scores for one player.
  config.postsPerMinute = 100000;
  config.postBurst = 10000;
  config.roomAuthSecret = "room-secret-for-tests";
  config.duelIp = "127.0.0.1";
  // The boards' own tests post plain scores; the verified runs' tests turn this off.
  config.plainScorePosts = true;
  config.acceptedContentVersions = {content::ContentHash(DRAVO_ASSETS_DIR)};
  return config;
}

std::unique_ptr<gameserver::GameServer> GameServerTest::StartServer(const gameserver::Config& config) {
  return StartServer(config, clock_);
}

std::unique_ptr<gameserver::GameServer> GameServerTest::StartServer(const gameserver::Config& config,
                                                                    const gameserver::Clock& clock) {
  servers::HttpSettings http;
  http.host = "127.0.0.1";
  // Port 0 lets the system pick a free one, so several servers can run side by side. Callers read
  // the result from port().
  http.port = 0;
  http.threads = config.threads;
  http.certFile = config.certFile;
  http.keyFile = config.keyFile;
  auto server = std::make_unique<gameserver::GameServer>(config, gameserver::OpenStore(dbUrl_, config.dbConnections),
                                                         clock, http);
  std::string error;
  // A failed start marks the test as failed, but the server is still returned.
  EXPECT_TRUE(server->Start(&error)) << error;
  return server;
}

std::shared_ptr<gameserver::Store> GameServerTest::Store() { return gameserver::OpenStore(dbUrl_, 4); }

// The store gets only hashes of the device secret and the token; the plain token goes back to the
// caller for its requests. A negative score adds the player without posting one, while 0 is
// posted.
Player GameServerTest::AddPlayer(gameserver::Store& store, const std::string& name, std::int64_t score) {
  // The counter gives each call a new device, since signing in again with the same one would
  // replace the earlier token.
  std::string device = "device-secret-for-tests-number-" + std::to_string(++players_);
  std::string token = gameserver::NewToken();
  auto account = *store.SignIn(gameserver::HashSecret(device), gameserver::HashSecret(token),
                               gameserver::NewPlayerId(), name, clock_.NowMs(), nullptr);
  if (score >= 0)
    store.PostScore(account.key, score, 1, "0;1;2;3;4;5",
                    gameserver::PeriodAt(gameserver::Board::DailySurvival, clock_.NowMs()), clock_.NowMs());
  return Player{account.playerId, token};
}

// The parameter becomes the end of the test's name, where gtest accepts only letters, digits and
// underscores.
std::string StoreName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

bool MakeTestCertificate(const TempDir& dir, std::string* cert, std::string* key) {
  *cert = (dir / "cert.pem").string();
  *key = (dir / "key.pem").string();
  // -nodes leaves the key without a passphrase, so nothing has to prompt for one. If openssl is
  // not installed, the shell returns a nonzero status and the result is false.
  const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -keyout " + *key + " -out " + *cert +
                           " -days 1 -subj /CN=127.0.0.1 > /dev/null 2>&1";
  return std::system(make.c_str()) == 0;
}

}  // namespace test_support
