// Sign-in, tokens, validation and the values that must cross the wire intact.
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

#include "ServerHarness.h"
#include "servers/common/Sql.h"

namespace {

using namespace test_support;

// Drives the game server over HTTP and judges it by reply statuses and by what a later read shows
// was stored. Most tests start a server in the test's process, sign players in through Client, and
// carry the returned id and token into the requests that follow. The fixture's manual clock stands
// in for waiting, so limits and expiries are reached by advancing it, and its database can be
// opened directly beside a running server. Two tests fork the shipped program instead and learn
// about it from its log file and exit status. The last two tests stand outside the fixture and
// make their own temporary directories.
class AccessTest : public GameServerTest {};
// The test parameter names the store: tests compare it with "sqlite" and "postgres" where the two
// need different handling.
DRAVO_ON_EVERY_STORE(AccessTest);

// Long enough to be accepted as it stands; tests append a suffix to get further devices, each with
// an account of its own.
const std::string kDevice = "a-device-secret-of-at-least-32-characters";

TEST_P(AccessTest, SameDeviceSameAccountNewestTokenOnly) {
  auto server = StartServer();
  Client client(server->port());
  Player first = client.SignIn(kDevice, "Alda");
  Player again = client.SignIn(kDevice, "Brun");
  EXPECT_EQ(first.id, again.id);
  EXPECT_NE(first.token, again.token);
  // The first token is tried only after the second sign-in, so a 401 means the newer token
  // replaced it.
  EXPECT_EQ(client.PlayerData(first).status, 401) << "a replaced token must stop working";
  EXPECT_EQ(client.PlayerData(again).status, 200);
  Player other = client.SignIn(kDevice + "-other", "Cato");
  EXPECT_NE(other.id, first.id);

  // An empty name keeps the one the account has.
  Reply keep = client.PostForm("/signin", {{"device", kDevice}, {"name", ""}});
  // The second sign-in renamed the account from "Alda", so "Brun" is the name an empty one has to
  // leave alone.
  EXPECT_EQ(keep.json["name"].AsString(), "Brun");
  // One fault per row: the short secret comes with a fine name, and the 65-character and two-line
  // names come with a good device.
  for (const auto& [device, name] : std::vector<std::pair<std::string, std::string>>{
           {"too-short-secret", "x"}, {kDevice, std::string(65, 'n')}, {kDevice, "bad\nname"}})
    EXPECT_EQ(client.PostForm("/signin", {{"device", device}, {"name", name}}).status, 400) << device << " " << name;
}

// The requests differ from accepted ones only in their token, so a 401 comes from the token check.
// The reads at the end use the right token to show that nothing got through.
TEST_P(AccessTest, MissingForgedAndOtherPlayersTokensAreRefusedAndStoreNothing) {
  auto server = StartServer();
  Client client(server->port());
  Player alda = client.SignIn(kDevice, "Alda");
  Player brun = client.SignIn(kDevice + "-2", "Brun");
  const std::string forged(64, 'f');
  struct Case {
    const char* what;
    // Brun's token is valid, but for another account: the server has to match the token's owner
    // with the player named in the request.
    std::string token;
  } cases[] = {{"missing", ""}, {"forged", forged}, {"another player's", brun.token}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(client.Get("/dailyScorePost.php",
                         {{"playerId", alda.id}, {"score", "500"}, {"multiplier", "2"}, {"itemsList", "x"}}, c.token)
                  .status,
              401);
    EXPECT_EQ(client.Get("/duelWin.php", {{"playerId", alda.id}, {"multiplier", "2"}, {"itemsList", "y"}}, c.token)
                  .status,
              401);
    // Tries to rename the account; the name read at the end must still be "Alda".
    EXPECT_EQ(client.Get("/authentication.php", {{"user", alda.id}, {"username", "Thief"}}, c.token).status, 401);
    EXPECT_EQ(client.Get("/getPlayerData.php", {{"playerId", alda.id}, {"versionId", "1"}}, c.token).status, 401);
    EXPECT_EQ(client.Get("/getDailyLeaderboardData.php", {{"playerId", alda.id}}, c.token).status, 401);
  }
  EXPECT_EQ(client.PostForm("/ackReward", {{"id", "d20850"}}).status, 401);
  EXPECT_EQ(client.PostJson("/events", "[\"x\"]", forged).status, 401);

  Reply board = client.Board("/getOverallNormalLeaderboardData.php", alda);
  ASSERT_EQ(board.status, 200);
  EXPECT_EQ(board.json.Size(), 0u) << "no refused post may reach the board";
  // An empty username changes nothing, so the reply shows the name as stored.
  Reply auth = client.Get("/authentication.php", {{"user", alda.id}, {"username", ""}}, alda.token);
  EXPECT_EQ(auth.json["name"].AsString(), "Alda");
}

TEST_P(AccessTest, InvalidFieldsAreRefusedAndStoreNothing) {
  gameserver::Config config = TestConfig();
  // A low cap puts both sides of the limit in reach: 100001 is refused in the table, and 100000 is
  // accepted after it.
  config.scoreCap = 100000;
  auto server = StartServer(config);
  Client client(server->port());
  Player p = client.SignIn(kDevice, "Alda");
  struct Case {
    // Strings, not numbers, so that a row can hold an empty score, "12abc" or a value too big for
    // 64 bits.
    std::string score, multiplier, items;
  } cases[] = {
      {"-5", "1", "x"},      {"100001", "1", "x"},           {"12abc", "1", "x"},          {"", "1", "x"},
      {"1.5", "1", "x"},     {"10", "-1", "x"},              {"10", "1", std::string(513, 'i')},
      {"10", "1", "a\x01"},  {"99999999999999999999", "1", "x"},
  };
  for (const Case& c : cases) {
    Reply r = client.Get("/dailyScorePost.php",
                         {{"playerId", p.id}, {"score", c.score}, {"multiplier", c.multiplier}, {"itemsList", c.items}},
                         p.token);
    // Prints the length of the items, since one row has 513 characters and another a control
    // character.
    EXPECT_EQ(r.status, 400) << c.score << " " << c.multiplier << " " << c.items.size();
    EXPECT_TRUE(r.json["error"].IsString());
  }
  // One more point or one more character would be a refused row of the table above.
  EXPECT_EQ(client.PostScore(p, 100000, std::string(512, 'i')).status, 200) << "the limits themselves are allowed";
  EXPECT_EQ(client.Get("/getPlayerData.php", {{"playerId", p.id}, {"versionId", "2"}}, p.token).status, 400);
  EXPECT_EQ(client.Get("/getPlayerData.php", {{"playerId", "a b"}, {"versionId", "1"}}, p.token).status, 400);
  EXPECT_EQ(client.PostJson("/events", "{\"not\":\"a list\"}", p.token).status, 400);
  EXPECT_EQ(client.PostJson("/events", "[\"spaces are not names\"]", p.token).status, 400);
  EXPECT_EQ(client.PostForm("/ackReward", {{"kind", "daily"}}, p.token).status, 400) << "an acknowledgement names its reward";
  EXPECT_EQ(client.PostForm("/ackReward", {{"id", "no spaces"}}, p.token).status, 400);
  // The accepted post scored exactly the cap, so a stored 100001 would show here as a higher best.
  EXPECT_EQ(client.PlayerData(p).json["dailyHighScore"].AsInt(), 100000);
}

TEST_P(AccessTest, PercentEncodedValuesArriveIntact) {
  auto server = StartServer();
  Client client(server->port());
  Player p = client.SignIn(kDevice, "Alda");
  // Has quotes, braces, semicolons, a plus, a literal "%20" and letters outside ASCII. Decoding
  // once too often would turn "+" or "%20" into a space and fail the comparison.
  const std::string items = "3; 12 ;\"quoted\";{\"cape\": 4};+%20;ünï";
  ASSERT_EQ(client.PostScore(p, 42, items, 7).status, 200);
  // An unescaped "&" or "=" would end the value early or start another parameter.
  const std::string name = "Tom & Jerry = friends";
  Reply auth = client.Get("/authentication.php", {{"user", p.id}, {"username", name}}, p.token);
  ASSERT_EQ(auth.status, 200) << auth.body;
  EXPECT_EQ(auth.json["name"].AsString(), name);

  Reply board = client.Board("/getDailyLeaderboardData.php", p);
  ASSERT_EQ(board.json.Size(), 1u) << board.body;
  const json::Value& e = board.json[0];
  EXPECT_EQ(e["itemsList"].AsString(), items);
  EXPECT_EQ(e["playerName"].AsString(), name);
  // The board sends its numbers as JSON strings, so they are compared as text.
  EXPECT_EQ(e["dailyHighScore"].AsString(), "42");
  EXPECT_EQ(e["multiplier"].AsString(), "7");
  EXPECT_EQ(e["rating"].AsString(), "1000");
}

// The room service signs players in with a room ticket the game server issued them: short-lived,
// good once, and never the bearer token, which must not travel the service's UDP.
TEST_P(AccessTest, RoomServiceAuthenticationTakesATicketOnceAndInTime) {
  auto server = StartServer();
  Client client(server->port());
  Player p = client.SignIn(kDevice, "Alda");
  Player brun = client.SignIn(kDevice + "-other", "Brun");
  // Asks for a new ticket with the player's bearer token. Each call gives another ticket, which
  // matters because one is used up by signing in.
  auto ticket = [&](const Player& who) {
    Reply r = client.PostForm("/roomTicket", {}, who.token);
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.json["expiresIn"].AsInt(), 60);
    return r.json["ticket"].AsString();
  };
  // Leaves a header out altogether when its value is empty, so "" stands for a missing header, not
  // a blank one.
  auto room = [&](const std::string& user, const std::string& secret, const std::string& roomTicket,
                  const std::string& bearer = "") {
    httplib::Headers headers;
    if (!secret.empty()) headers.emplace("X-Room-Secret", secret);
    if (!roomTicket.empty()) headers.emplace("X-Room-Ticket", roomTicket);
    return client.Get("/roomAuth", {{"user", user}, {"username", "Alda"}}, bearer, headers);
  };
  const std::string secret = "room-secret-for-tests";
  EXPECT_EQ(client.PostForm("/roomTicket", {}).status, 401) << "only for a signed-in player";

  const std::string first = ticket(p);
  // A request refused for its secret must not use up the ticket: the same one still signs in
  // below, after two such refusals.
  EXPECT_EQ(room(p.id, "", first).status, 401) << "without the service's secret";
  // The right secret less its last letter, so comparing only a prefix would let it in.
  EXPECT_EQ(room(p.id, "room-secret-for-test", first).status, 401);
  Reply ok = room(p.id, secret, first);
  ASSERT_EQ(ok.status, 200) << ok.body;
  EXPECT_EQ(ok.json["name"].AsString(), "Alda");
  EXPECT_EQ(ok.json["mu"].AsString(), "25");
  // Compared exactly, not nearly: 25/3 has no finite decimal form, so text cut to "8.33333" would
  // read back as a different double.
  EXPECT_EQ(std::stod(ok.json["sigma"].AsString()), 25.0 / 3.0) << "the decimal text keeps every bit";
  Reply replayed = room(p.id, secret, first);
  EXPECT_EQ(replayed.status, 401) << "a ticket signs in once";
  // The status is 401 for other refusals too; the message shows that this one is for the replay.
  EXPECT_NE(replayed.json["error"].AsString().find("used before"), std::string::npos) << replayed.body;

  EXPECT_EQ(room(p.id, secret, "", p.token).status, 401) << "the bearer token is not a ticket";
  EXPECT_EQ(room(p.id, secret, p.token).status, 401) << "nor is it one where the ticket goes";
  EXPECT_EQ(room(p.id, secret, "").status, 401) << "a player id alone signs nobody in";
  EXPECT_EQ(room(p.id, secret, ticket(brun)).status, 401) << "another player's ticket";
  EXPECT_EQ(room("unknownplayer", secret, ticket(p)).status, 401);

  // Two tickets issued at the same clock time, because one can't be tried twice. The first is used
  // at 59,999 ms and passes, the other at 60,000 ms and is refused.
  const std::string late = ticket(p), inTime = ticket(p);
  clock_.Advance(59'999);
  EXPECT_EQ(room(p.id, secret, inTime).status, 200) << "valid for its whole minute";
  clock_.Advance(1);
  EXPECT_EQ(room(p.id, secret, late).status, 401) << "and not after";

  gameserver::Config closed = TestConfig();
  closed.roomAuthSecret.clear();
  auto other = StartServer(closed);
  Client otherClient(other->port());
  // The blank header equals the blank configured secret, so a plain comparison would let the
  // request in; 503 shows the endpoint is off before that.
  EXPECT_EQ(otherClient.Get("/roomAuth", {{"user", p.id}, {"username", "x"}}, "", {{"X-Room-Secret", ""}}).status, 503)
      << "without a configured secret the endpoint is off";
}

// New players from one address are limited (generously: players share addresses behind NAT);
// a device that has signed in before always can.
TEST_P(AccessTest, SignInsOfNewDevicesAreLimitedPerAddress) {
  gameserver::Config config = TestConfig();
  // Devices 0 to 2 use up the burst of three and device 3 gets 429. A minute later one sign-in has
  // come back: device 3 takes it, and device 4 is refused again.
  config.newDevicesPerMinutePerAddress = 1;
  config.newDevicesBurstPerAddress = 3;
  auto server = StartServer(config);
  Client client(server->port());
  auto signIn = [&](int device) {
    return client.PostForm("/signin", {{"device", kDevice + "-flood-" + std::to_string(device)}});
  };
  for (int device = 0; device < 3; ++device) ASSERT_EQ(signIn(device).status, 200) << device;
  Reply refused = signIn(3);
  EXPECT_EQ(refused.status, 429);
  EXPECT_TRUE(refused.json["error"].IsString());
  // Made while the allowance is empty, so it passes only if known devices aren't charged.
  EXPECT_EQ(signIn(0).status, 200) << "a known device is not a new player";
  clock_.Advance(60'000);
  EXPECT_EQ(signIn(3).status, 200) << "the allowance refills";
  EXPECT_EQ(signIn(4).status, 429);
}

TEST_P(AccessTest, PostsBeyondTheRateLimitAreRefused) {
  gameserver::Config config = TestConfig();
  config.postsPerMinute = 1;
  config.postBurst = 3;
  auto server = StartServer(config);
  Client client(server->port());
  Player p = client.SignIn(kDevice, "Alda");
  // All three fit the burst, so the sign-in before them isn't counted as a post.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(client.PostScore(p, i).status, 200);
  EXPECT_EQ(client.PostScore(p, 999).status, 429);
  // The best is 3, not 999: the refused post left no score behind.
  EXPECT_EQ(client.PlayerData(p).json["dailyHighScore"].AsInt(), 3);
  // At one post a minute, 60,000 ms gives back exactly one.
  clock_.Advance(60'000);
  EXPECT_EQ(client.PostScore(p, 4).status, 200) << "the bucket refills with time";
}

TEST_P(AccessTest, EventsAreCountedByNameAndDay) {
  auto server = StartServer();
  Client client(server->port());
  Player p = client.SignIn(kDevice, "Alda");
  Reply r = client.PostJson("/events", R"(["video_watched","interstitial_shown","video_watched"])", p.token);
  ASSERT_EQ(r.status, 200) << r.body;
  // Counts entries, not distinct names: two of one and one of the other make 3.
  EXPECT_EQ(r.json["counted"].AsInt(), 3);
  auto store = Store();
  // Whole days on the server's clock; the integer division drops the time of day.
  std::int64_t day = clock_.NowMs() / gameserver::kDayMs;
  EXPECT_EQ(store->EventCount("video_watched", day), 2);
  EXPECT_EQ(store->EventCount("interstitial_shown", day), 1);
  std::string tooMany = "[";
  // Builds 101 entries with a comma before each but the first; the closing bracket is added when
  // it is sent.
  for (int i = 0; i < 101; ++i) tooMany += std::string(i ? "," : "") + "\"e\"";
  EXPECT_EQ(client.PostJson("/events", tooMany + "]", p.token).status, 400);
}

// Events with ids are kept one by one for the settings' days after they arrived, then forgotten;
// their daily counts stay.
TEST_P(AccessTest, KeptEventsAreForgottenAfterTheirDaysAndTheirCountsStay) {
  auto config = TestConfig();
  config.eventLogDays = 90;
  auto server = StartServer(config);
  Client client(server->port());
  Player p = client.SignIn(kDevice, "Alda");
  // Posts one event and returns how many were counted: 1 for a new id, 0 for one seen before. Both
  // events carry time 1, yet only the earlier arrival is forgotten later, so age doesn't come from
  // that field.
  auto post = [&](const std::string& id) {
    const std::string body = R"([{"id":")" + id + R"(","name":"shop_opened","time":1}])";
    return client.PostJson("/events", body, p.token).json["counted"].AsInt();
  };
  const std::int64_t firstDay = clock_.NowMs() / gameserver::kDayMs;
  ASSERT_EQ(post("event-a1"), 1);
  clock_.Advance(89 * gameserver::kDayMs);
  ASSERT_EQ(post("event-b1"), 1);
  EXPECT_EQ(server->ForgetOldEvents(), 0) << "89 days on, both are kept";
  EXPECT_EQ(post("event-a1"), 0) << "and a resent event still counts once";
  // The first event is now 90 days and 1 ms old and goes; the second is a day old and stays.
  clock_.Advance(gameserver::kDayMs + 1);
  EXPECT_EQ(server->ForgetOldEvents(), 1);
  auto store = Store();
  const auto profile = store->FindByPlayerId(p.id);
  ASSERT_TRUE(profile);
  const auto kept = store->EventsOf(profile->account.key);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].id, "event-b1");
  // Still 1 under the day it arrived: neither the resend nor the forgetting changed the count.
  EXPECT_EQ(store->EventCount("shop_opened", firstDay), 1);
  // Zero days turns forgetting off: the second event stays even after 1000 more days.
  config.eventLogDays = 0;
  auto keepsAll = StartServer(config);
  clock_.Advance(1000 * gameserver::kDayMs);
  EXPECT_EQ(keepsAll->ForgetOldEvents(), 0);
}

// The port a server started on "127.0.0.1:0" says it listens on in its log, or 0 when it has
// not said so within 10 s.
int AnnouncedPort(const std::string& logFile) {
  const std::string said = "listening on 127.0.0.1:";
  // 200 tries 50 ms apart make the 10 s.
  for (int i = 0; i < 200; ++i) {
    // Opened anew on each try, so it reads from the start whatever the program has written by
    // then, and a log that doesn't exist yet is just an empty read.
    std::ifstream in(logFile);
    for (std::string line; std::getline(in, line);) {
      if (const size_t at = line.find(said); at != std::string::npos) return std::atoi(line.c_str() + at + said.size());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

// Starts the shipped program with `listen` and the case's database, its log in `logFile`.
pid_t StartProgram(const std::string& listen, const std::string& dbUrl, const std::string& logFile) {
  pid_t pid = fork();
  // The child alone runs this block, so the variables are set in its copy of the environment and
  // the test's own stays as it was.
  if (pid == 0) {
    setenv("DRAVO_GAMESERVER_LISTEN", listen.c_str(), 1);
    setenv("DRAVO_GAMESERVER_DB", dbUrl.c_str(), 1);
    if (!std::freopen(logFile.c_str(), "w", stderr)) _exit(126);
    execl(DRAVO_BIN_DIR "/dravo-gameserver", "dravo-gameserver", static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit, unlike exit, skips the exit handlers and buffered
    // output the child inherited from the test.
    _exit(127);
  }
  return pid;
}

// Waits up to ten seconds for the program to end; false (and the program killed) when it did not.
bool WaitForExit(pid_t pid, int* wstatus) {
  for (int i = 0; i < 200; ++i) {
    // With WNOHANG, waitpid returns 0 while the program is still running.
    if (waitpid(pid, wstatus, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGKILL);
  // Blocks until the killed program is reaped, so no zombie stays behind.
  waitpid(pid, wstatus, 0);
  return false;
}

std::vector<std::string> Lines(const std::string& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The shipped program: options from the environment, health, and a clean stop on SIGTERM. It
// takes a port the system picks, so no other program can take it between a probe and the bind.
TEST_P(AccessTest, ProgramServesAndStopsOnSigterm) {
  const std::string logFile = (dir_ / "server.log").string();
  pid_t pid = StartProgram("127.0.0.1:0", dbUrl_, logFile);
  ASSERT_GT(pid, 0);
  const int port = AnnouncedPort(logFile);
  // FAIL leaves the test at once, so the program has to be killed and reaped first.
  if (port == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    FAIL() << "the server did not say where it listens";
  }
  httplib::Client http("127.0.0.1", port);
  int status = 0;
  for (int i = 0; i < 200 && status != 200; ++i) {
    // The result is empty when the connection fails, which is tried again after a pause.
    if (auto r = http.Get("/health")) status = r->status;
    else std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(status, 200);
  // Closes the test's own connection before the server is asked to stop.
  http.stop();
  kill(pid, SIGTERM);
  int wstatus = 0;
  ASSERT_TRUE(WaitForExit(pid, &wstatus)) << "the server did not stop within 10 s of SIGTERM";
  // Death by the signal itself doesn't count: the program has to catch SIGTERM and exit with 0.
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << wstatus;
}

// Two servers sharing a port would split its connections between them, and a player's token
// from one would be refused by the other: the second one refuses to start.
TEST_P(AccessTest, ProgramRefusesAPortAnotherServerHolds) {
  auto holder = StartServer();
  const std::string logFile = (dir_ / "second.log").string();
  pid_t pid = StartProgram("127.0.0.1:" + std::to_string(holder->port()), dbUrl_, logFile);
  ASSERT_GT(pid, 0);
  int wstatus = 0;
  ASSERT_TRUE(WaitForExit(pid, &wstatus)) << "a second server started on a held port";
  // A failed exec would also give a non-zero status (127), but it writes no log, so the checks
  // below tell the two apart.
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) != 0) << wstatus;
  auto lines = Lines(logFile);
  ASSERT_EQ(lines.size(), 1u) << "one line says why";
  EXPECT_NE(lines[0].find(std::to_string(holder->port())), std::string::npos) << lines[0];
}

// A file no process may write, root included (who ignores its mode, not its immutable flag),
// until the object goes.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(std::string path) : path_(std::move(path)) {
    chmod(path_.c_str(), 0444);
    // As root, the file counts as read-only only if the flag could be set; some file systems don't
    // support it, and ok() is then false.
    if (geteuid() == 0) immutable_ = SetImmutable(true);
    else immutable_ = true;  // the mode is enough
  }
  ~ReadOnlyFile() {
    // The flag goes first, because the mode of an immutable file can't be changed.
    if (geteuid() == 0) SetImmutable(false);
    chmod(path_.c_str(), 0644);
  }
  bool ok() const { return immutable_; }

 private:
  bool SetImmutable(bool on) {
    int fd = open(path_.c_str(), O_RDONLY);
    int flags = 0;
    // Reads the current flags and changes just the immutable bit, so others on the file survive. A
    // failure at any step makes the result false.
    bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                ioctl(fd, FS_IOC_SETFLAGS, &(flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL)) == 0;
    if (fd >= 0) close(fd);
    return done;
  }
  std::string path_;
  bool immutable_ = false;
};

// A store that reads but takes no writes would start and answer every post with a 500: the
// server refuses to start on it.
TEST_P(AccessTest, AStoreThatTakesNoWritesIsRefusedAtStart) {
  Store();  // the schema, made while it may be
  // Lives until the end of the test, so the file stays read-only while the server tries to start
  // and is writable again afterwards.
  std::optional<ReadOnlyFile> file;
  std::unique_ptr<sql::Connection> admin;
  if (GetParam() == "sqlite") {
    file.emplace(dbUrl_.substr(std::string("sqlite:").size()));
    if (!file->ok()) GTEST_SKIP() << "this file system cannot make a file read-only for root";
  } else {
    admin = sql::Open(dbUrl_);
    std::string name = admin->Run("SELECT current_database()").rows[0].Text(0);
    // Applies to sessions opened from now on, which includes those the server's store opens below.
    admin->Run("ALTER DATABASE \"" + name + "\" SET default_transaction_read_only = on");
  }
  std::string error;
  // The refusal may come as an exception while the store opens or as false from Start; either way
  // the reason ends up in error.
  try {
    gameserver::Config config = TestConfig();
    gameserver::GameServer server(config, gameserver::OpenStore(dbUrl_, 2), clock_, servers::HttpSettings{});
    EXPECT_FALSE(server.Start(&error)) << "started on a store that takes no writes";
  } catch (const std::exception& e) {
    error = e.what();
  }
  EXPECT_NE(error.find("read"), std::string::npos) << error;
}

// /ready answers a load balancer: 503 while the database takes no writes (here: its connections
// cut, and new ones read-only), 200 once it does again.
TEST_P(AccessTest, ReadyFollowsTheStore) {
  auto server = StartServer();
  Client client(server->port());
  EXPECT_EQ(client.Get("/ready", {}).status, 200);
  // The rest needs Postgres, whose sessions can be cut and made read-only from outside.
  if (GetParam() != "postgres") return;
  auto admin = sql::Open(dbUrl_);
  const std::string database = "\"" + admin->Run("SELECT current_database()").rows[0].Text(0) + "\"";
  // Ends every session on this database but the admin's own. The read-only default reaches only
  // new sessions, so the server's old ones would go on writing.
  auto cutOthers = [&] {
    admin->Run("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
               "AND pid <> pg_backend_pid()");
  };
  admin->Run("ALTER DATABASE " + database + " SET default_transaction_read_only = on");
  cutOthers();
  EXPECT_TRUE(Eventually([&] { return client.Get("/ready", {}).status == 503; }));
  EXPECT_EQ(client.Get("/health", {}).status, 200) << "the process itself is well";
  admin->Run("ALTER DATABASE " + database + " RESET default_transaction_read_only");
  // Sessions opened in the meantime are still read-only, so they are cut as well.
  cutOthers();
  EXPECT_TRUE(Eventually([&] { return client.Get("/ready", {}).status == 200; }));
}

TEST(GameServerTls, ServesHttpsWithTheGivenCertificate) {
  TempDir dir("dravo-tls");
  std::string cert, key;
  ASSERT_TRUE(MakeTestCertificate(dir, &cert, &key)) << "openssl could not make a test certificate";
  servers::HttpSettings http;
  http.certFile = cert;
  http.keyFile = key;
  gameserver::ManualClock clock(0);
  gameserver::Config config;
  config.resetCheckSeconds = 0;
  gameserver::GameServer server(config, gameserver::OpenStore("sqlite:" + (dir / "db.sqlite").string(), 2), clock, http);
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  httplib::SSLClient client("127.0.0.1", server.port());
  // The certificate was made for this test, so no authority vouches for it.
  client.enable_server_certificate_verification(false);
  auto r = client.Get("/health");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);

  // Only the key path changes, so the failure to start and the word "key" in the error both trace
  // back to it.
  http.keyFile = (dir / "missing.pem").string();
  gameserver::GameServer broken(config, gameserver::OpenStore("sqlite:" + (dir / "db.sqlite").string(), 2), clock, http);
  EXPECT_FALSE(broken.Start(&error));
  EXPECT_NE(error.find("key"), std::string::npos) << error;
}

// A service whose umask lets its group write (the verifier shares the game server's database that
// way) gets a new SQLite database, and the journal files SQLite copies its mode to, group-writable;
// a tighter umask keeps them the owner's.
TEST(SqliteFileModes, ANewDatabaseAndItsJournalFollowTheUmask) {
  // The modes are 0666 less the umask: 0007 leaves 0660 and 0027 leaves 0640.
  for (const auto& [mask, mode] : {std::pair{0007, 0660}, std::pair{0027, 0640}}) {
    const TempDir dir("dravo-umask");
    const std::string path = (dir.path() / "game.sqlite").string();
    // The umask belongs to the whole process, so it is put back before the checks, where a failed
    // ASSERT would leave the test early.
    const mode_t previous = ::umask(static_cast<mode_t>(mask));
    // Stays open during the checks: SQLite normally deletes the -wal and -shm files when the last
    // connection closes.
    auto db = sql::Open("sqlite:" + path);
    db->Run("CREATE TABLE t (x INTEGER)");
    db->Run("INSERT INTO t VALUES (1)");
    ::umask(previous);
    for (const char* suffix : {"", "-wal", "-shm"}) {
      struct stat st {};
      ASSERT_EQ(::stat((path + suffix).c_str(), &st), 0) << suffix;
      EXPECT_EQ(st.st_mode & 0777, static_cast<mode_t>(mode)) << "umask " << std::oct << mask << suffix;
    }
  }
}

}  // namespace
