// The small pieces of the game server: field checks, options, configuration, credentials.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "../support/TempDir.h"
#include "servers/common/HttpServer.h"
#include "servers/common/Options.h"
#include "servers/gameserver/Boards.h"
#include "servers/gameserver/Config.h"
#include "servers/gameserver/Credentials.h"
#include "servers/gameserver/PlayerCache.h"
#include "servers/gameserver/RateLimiter.h"
#include "servers/gameserver/Validation.h"
#include "servers/gameserver/WriterQueue.h"

namespace {

using namespace gameserver;

TEST(Validation, IntegersTextAndIds) {
  // Both bounds are inclusive: 0 and 10 are accepted for the range 0..10.
  EXPECT_EQ(ParseInteger("0", 0, 10), 0);
  EXPECT_EQ(ParseInteger("10", 0, 10), 10);
  // Nothing but plain digits may pass: no sign, space, exponent or hex prefix. The last number
  // would fit in 64 bits but is far above the bound.
  for (const char* bad : {"", "-1", "11", "1e3", " 1", "1 ", "+1", "0x1", "1234567890123456789"})
    EXPECT_FALSE(ParseInteger(bad, 0, 10)) << bad;
  EXPECT_TRUE(ValidPlayerId("0092bdb9dcaad64dbe48"));
  // Ids end up in queries, where a space or "&" would need encoding; bytes outside ASCII are
  // refused as well.
  for (const char* bad : {"", "a b", "a&b", "é"}) EXPECT_FALSE(ValidPlayerId(bad)) << bad;
  EXPECT_FALSE(ValidPlayerId(std::string(65, 'a')));
  EXPECT_TRUE(ValidText("Ünïcode & \"quotes\" {}", 64));
  // In order: a cut-off sequence, an overlong NUL, an encoded surrogate, a control character and
  // DEL. The first three are not valid UTF-8; the last two are valid but still refused.
  for (const char* bad : {"\xC3", "\xC0\x80", "\xED\xA0\x80", "tab\there", "\x7F"}) EXPECT_FALSE(ValidText(bad, 64));
  EXPECT_FALSE(ValidText(std::string(65, 'a'), 64));
}

// The four numeric pairs all fit 1000 + 40 * (mu - 3 * sigma): 25 and 5 give 1000 + 40 * 10 =
// 1400. The starting rating shows 1000, so there mu equals 3 * sigma.
TEST(DisplayedRating, AsTheGameShowsIt) {
  EXPECT_EQ(DisplayedRating(25, 5), 1400);
  EXPECT_EQ(DisplayedRating(30, 2), 1960);
  EXPECT_EQ(DisplayedRating(20, 8), 840);
  EXPECT_EQ(DisplayedRating(kInitialMu, kInitialSigma), 1000);
  // The result is not clamped at zero: 1000 + 40 * (0 - 30) is -200.
  EXPECT_EQ(DisplayedRating(0, 10), -200);
}

TEST(Credentials, HashesAndBearerHeaders) {
  std::string token = NewToken();
  EXPECT_EQ(token.size(), 64u);
  // Two calls must differ, while hashing below must be repeatable, because a token is recognised
  // by comparing hashes.
  EXPECT_NE(token, NewToken());
  EXPECT_EQ(HashSecret(token), HashSecret(token));
  EXPECT_NE(HashSecret(token), token);
  EXPECT_EQ(BearerToken("Bearer abc"), "abc");
  // The scheme is matched with its exact case, and a header with no usable token gives an empty
  // string rather than an error.
  for (const char* bad : {"", "Bearer ", "bearer abc", "Basic abc"}) EXPECT_EQ(BearerToken(bad), "") << bad;
}

TEST(RateLimiter, BurstThenRefill) {
  RateLimiter<std::int64_t> limiter(60, 2);  // one a second
  EXPECT_TRUE(limiter.Allow(1, 0));
  EXPECT_TRUE(limiter.Allow(1, 0));
  EXPECT_FALSE(limiter.Allow(1, 500));
  EXPECT_TRUE(limiter.Allow(2, 500)) << "players have buckets of their own";
  EXPECT_TRUE(limiter.Allow(1, 1000));
}

TEST(RateLimiter, IdleTimeFillsOnlyTheBurstAndAClockSteppingBackRefillsNothing) {
  RateLimiter<std::int64_t> limiter(60, 3);  // one a second
  EXPECT_TRUE(limiter.Allow(1, 0));
  int allowed = 0;
  for (int i = 0; i < 10; ++i) allowed += limiter.Allow(1, 3'600'000);
  EXPECT_EQ(allowed, 3) << "an idle hour saves no more than the burst";

  EXPECT_TRUE(limiter.Allow(1, 3'601'000));
  EXPECT_FALSE(limiter.Allow(1, 3'601'000));
  EXPECT_FALSE(limiter.Allow(1, 3'599'000)) << "two seconds back";
  EXPECT_FALSE(limiter.Allow(1, 3'601'000)) << "the same second again is not refilled twice";
  EXPECT_TRUE(limiter.Allow(1, 3'602'000));
}

// The hand-off from one writer to the next must neither let two in at once nor lose a wake-up
// (which would hang a waiter for good).
TEST(WriterQueue, OneAtATimeAndEveryoneServed) {
  WriterQueue queue;
  // Plain integers on purpose: the queue is their only protection, so two writers inside at once
  // can push most above 1 or lose a turn.
  int inside = 0, most = 0;
  long turns = 0;
  std::vector<std::thread> writers;
  for (int t = 0; t < 8; ++t)
    writers.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        std::lock_guard lock(queue);
        most = std::max(most, ++inside);
        ++turns;
        --inside;
      }
    });
  // After the joins no writer is left, so the counters can be read without the lock. A lost
  // wake-up would show as a join that does not return.
  for (auto& w : writers) w.join();
  EXPECT_EQ(most, 1);
  EXPECT_EQ(turns, 8 * 2000);
}

TEST(Config, FileOverridesDefaultsAndBadFilesChangeNothing) {
  test_support::TempDir dir("dravo-config");
  auto write = [&](const std::string& text) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed to the loader.
    std::ofstream((dir / "c.json").string()) << text;
    return (dir / "c.json").string();
  };
  Config config;
  std::string error;
  ASSERT_TRUE(LoadConfigFile(write(R"({"duelIp":"10.0.0.5","scoreCap":5000,
      "weeklyRewards":["1;1","1;2","2;1","3;1","4;1","5;1"]})"), &config, &error)) << error;
  EXPECT_EQ(config.duelIp, "10.0.0.5");
  EXPECT_EQ(config.scoreCap, 5000);
  EXPECT_EQ(config.weeklyRewards[5], "5;1");
  EXPECT_EQ(config.dailyRewards[0], "1;30") << "absent keys keep their defaults";
  // Broken syntax, a wrong kind, too few rewards, a reward outside what is accepted, and a number
  // below its minimum. Unlike json::ReadRecord, which only warns about a wrong kind, the loader
  // refuses the whole file.
  for (const char* bad : {"not json", R"({"scoreCap":"many"})", R"({"dailyRewards":["1;1"]})",
                          R"({"dailyRewards":["1;1","1;1","1;1","1;1","1;1","9;1"]})", R"({"threads":0})"}) {
    // Taken before each bad load, so a file applied halfway before its error was found would show
    // as a difference.
    Config before = config;
    EXPECT_FALSE(LoadConfigFile(write(bad), &config, &error)) << bad;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(config.scoreCap, before.scoreCap);
    EXPECT_EQ(config.dailyRewards, before.dailyRewards);
  }
}

// A stop that comes while the serving thread is still on its way to listening, or before it
// started, is not lost (a lost one left the thread listening and its join waiting for ever).
TEST(HttpServer, AStopRightAfterTheStartEndsTheServer) {
  for (int i = 0; i < 200; ++i) {
    std::string error;
    auto server = servers::HttpServer::Create({}, &error);
    ASSERT_TRUE(server && server->Bind(&error)) << error;
    // Odd rounds race Stop against a thread entering Run, and the many repeats vary which side
    // gets there first. Even rounds fix the order with Stop first.
    if (i % 2) {
      std::thread run([&] { server->Run(); });
      server->Stop();
      run.join();
    } else {
      server->Stop();
      server->Run();  // returns at once
    }
  }
}

TEST(Options, CommandLineThenEnvironment) {
  servers::Options options("GAMESERVER", {"listen", "db"});
  // Both options are set in the environment, so the test shows that the command line wins for
  // listen and that db falls back to the variable.
  setenv("DRAVO_GAMESERVER_DB", "sqlite:/tmp/x", 1);
  setenv("DRAVO_GAMESERVER_LISTEN", "0.0.0.0:1", 1);
  const char* argv[] = {"prog", "--listen", "127.0.0.1:9000"};
  std::string error;
  ASSERT_TRUE(options.Parse(3, argv, &error)) << error;
  EXPECT_EQ(options.Get("listen"), "127.0.0.1:9000");
  EXPECT_EQ(options.Get("db"), "sqlite:/tmp/x");
  // The environment belongs to the whole process, so the variables are removed before other tests
  // run.
  unsetenv("DRAVO_GAMESERVER_DB");
  unsetenv("DRAVO_GAMESERVER_LISTEN");
  const char* bad[] = {"prog", "--nope", "1"};
  EXPECT_FALSE(options.Parse(3, bad, &error));
  std::string host;
  int port = 0;
  // The brackets separate the colons of an IPv6 address from the one before the port, and are
  // stripped from the host.
  EXPECT_TRUE(servers::SplitHostPort("[::1]:8080", &host, &port));
  EXPECT_EQ(host, "::1");
  EXPECT_TRUE(servers::SplitHostPort("127.0.0.1:0", &host, &port)) << "0: a port the system picks";
  EXPECT_EQ(port, 0);
  // No colon, an empty port, a port above 65535 and an empty host.
  for (const char* text : {"host", "host:", "host:70000", ":80"})
    EXPECT_FALSE(servers::SplitHostPort(text, &host, &port)) << text;
}

}  // namespace

// An answer read from the database is kept only if nothing that may concern its player was
// forgotten while it was being read: otherwise a read from before a write would outlive the
// write's announcement.
TEST(PlayerCache, KeepsOnlyAnswersNoForgettingCouldHaveOvertaken) {
  using gameserver::PlayerCache;
  auto entry = [](std::int64_t key, std::int64_t score) {
    PlayerCache::Entry e;
    e.first.key = key;
    e.second.dailyHighScore = score;
    return e;
  };
  PlayerCache cache(100);
  // The ticket is taken before the database would be read and handed back with the answer, which
  // lets Keep see what was forgotten in between.
  std::uint64_t t = cache.Ticket();
  cache.Keep(t, "tok1", 5, entry(1, 10));
  EXPECT_FALSE(cache.Find("tok1", 5)) << "nothing is kept before the announcements are heard";

  cache.SetKeeping(true);
  t = cache.Ticket();
  // Forgetting player 2 must not cost player 1 its answer, so the cache has to know which keys
  // were forgotten since the ticket, not merely that some were.
  cache.Forget(2);  // another player
  cache.Keep(t, "tok1", 5, entry(1, 10));
  ASSERT_TRUE(cache.Find("tok1", 5));
  EXPECT_EQ(cache.Find("tok1", 5)->second.dailyHighScore, 10);
  EXPECT_FALSE(cache.Find("tok1", 6)) << "another day's answer is not this one";

  struct Case {
    const char* what;
    void (*between)(PlayerCache&);
  } cases[] = {
      {"the player forgotten", [](PlayerCache& c) { c.Forget(1); }},
      {"everyone forgotten", [](PlayerCache& c) { c.ForgetAll(); }},
      {"more forgotten than the history holds",
       [](PlayerCache& c) {
         // None of these keys is player 1, but once the history has overflowed the cache can no
         // longer tell, and has to refuse.
         for (int i = 0; i < 5000; ++i) c.Forget(1000 + i);
       }},
      {"listening lost and found again", [](PlayerCache& c) {
         // Announcements may have been missed while keeping was off, so a ticket from before the
         // gap stays invalid after it is on again.
         c.SetKeeping(false);
         c.SetKeeping(true);
       }}};
  for (const Case& c : cases) {
    // Clears what an earlier step kept, so a hit below could come only from this round's Keep. The
    // ticket must follow it, or this call alone would invalidate the ticket.
    cache.ForgetAll();
    t = cache.Ticket();
    c.between(cache);
    cache.Keep(t, "tok1", 5, entry(1, 20));
    EXPECT_FALSE(cache.Find("tok1", 5)) << c.what;
  }

  // Forgetting a player finds it by key, and a newer token replaces the older one's entry.
  t = cache.Ticket();
  // Both entries carry key 1, so keeping tok2 has to drop tok1; otherwise Forget(1) could leave
  // one of the two behind.
  cache.Keep(t, "tok1", 5, entry(1, 30));
  cache.Keep(t, "tok2", 5, entry(1, 31));
  EXPECT_FALSE(cache.Find("tok1", 5));
  cache.Forget(1);
  EXPECT_FALSE(cache.Find("tok2", 5));
}

// A working set a little larger than the cache: players coming back in a fixed rotation (the
// worst order for a cache that drops its oldest or everything) still mostly find their answer,
// the cache never holds more than its capacity, and forgetting still reaches every player.
TEST(PlayerCache, AFullCacheMakesRoomForOneAndKeepsTheRest) {
  using gameserver::PlayerCache;
  auto entry = [](std::int64_t key) {
    PlayerCache::Entry e;
    e.first.key = key;
    return e;
  };
  auto token = [](int key) { return "tok" + std::to_string(key); };
  constexpr int kCapacity = 100, kPlayers = 110;
  PlayerCache cache(kCapacity);
  cache.SetKeeping(true);
  int found = 0, asked = 0;
  for (int round = 0; round < 10; ++round)
    for (int k = 0; k < kPlayers; ++k) {
      if (round >= 5 && (++asked, cache.Find(token(k), 5))) ++found;
      if (!cache.Find(token(k), 5)) cache.Keep(cache.Ticket(), token(k), 5, entry(k));
    }
  EXPECT_GT(found, asked / 2) << found << " of " << asked << " found";
  int kept = 0;
  for (int k = 0; k < kPlayers; ++k) kept += cache.Find(token(k), 5).has_value();
  EXPECT_EQ(kept, kCapacity);
  for (int k = 0; k < kPlayers; ++k) cache.Forget(k);
  for (int k = 0; k < kPlayers; ++k) EXPECT_FALSE(cache.Find(token(k), 5)) << k;
}
