// A game over posts its run's replay; the score counts only once a verifier has played the run
// back to the same end, and a run whose replay was tampered with never reaches a board.
#include "RunFixtures.h"
#include "servers/common/RunUpload.h"

namespace {

using test_support::Client;
using test_support::Player;
using test_support::Reply;

class VerifiedRuns : public test_support::RunsTest {
 protected:
  json::Value Row(Client& client, const Player& viewer, const Player& p) { return DailyRow(client, viewer, p.id); }
};

TEST_P(VerifiedRuns, ARealRunIsPendingThenVerifiedPlacedAndWatchable) {
  // The same seed and length as in the other tests here, so one recording serves them all in a
  // test process.
  const auto& run = test_support::Recorded(3, 40);
  ASSERT_GT(run.score, 0);
  auto server = StartServer(Config());
  Client client(server->port());
  const Player ayla = client.SignIn("device-of-ayla-0123456789-0123456789", "Ayla");
  const Player other = client.SignIn("device-of-other-0123456789-0123456789", "Bo");

  const Reply posted = test_support::PostRun(client, ayla, Fresh(run), run.score, run.itemsList);
  ASSERT_EQ(posted.status, 200) << posted.body;
  const std::string id = posted.json["run"].AsString();
  EXPECT_EQ(posted.json["status"].AsString(), "pending");
  EXPECT_EQ(Status(client, ayla, id).json["status"].AsString(), "pending");
  // Checked before any verifier has run, so the row found further down can only come from the
  // verification.
  EXPECT_TRUE(Row(client, other, ayla).IsNull()) << "a pending score is on no board";
  EXPECT_EQ(client.Get("/bestRun.php", {{"board", "daily"}}, other.token).status, 404);

  // No call to PlaceVerifiedRuns follows here, unlike in the later tests: the player asking for
  // the status must already be told the place.
  EXPECT_EQ(test_support::VerifyQueued(dbUrl_), 1);
  const Reply status = Status(client, ayla, id);
  EXPECT_EQ(status.json["status"].AsString(), "verified") << status.body;
  EXPECT_EQ(status.json["score"].AsInt64(), run.score);
  EXPECT_EQ(status.json["place"].AsInt64(), 1);
  const json::Value row = Row(client, other, ayla);
  ASSERT_FALSE(row.IsNull());
  // The board gives scores as strings, while the status and best run answers give them as numbers.
  EXPECT_EQ(row["dailyHighScore"].AsString(), std::to_string(run.score));
  EXPECT_EQ(row["run"].AsString(), id);

  // Any signed-in player fetches the run behind the row, byte for byte as posted.
  const Reply replay = client.Get("/replay.php", {{"run", id}}, other.token);
  EXPECT_EQ(replay.status, 200);
  // A body that does not inflate becomes an empty string and fails the comparison instead of
  // throwing.
  EXPECT_EQ(servers::InflateReplay(replay.body).value_or(""), Fresh(run));
  const Reply best = client.Get("/bestRun.php", {{"board", "daily"}}, other.token);
  EXPECT_EQ(best.json["run"].AsString(), id) << best.body;
  EXPECT_EQ(best.json["name"].AsString(), "Ayla");
  EXPECT_EQ(best.json["score"].AsInt64(), run.score);
  EXPECT_EQ(best.json["itemsList"].AsString(), run.itemsList);
  EXPECT_EQ(Status(client, other, id).status, 404) << "another player's run is not theirs to follow";
}

// Each kind of tampering is found, named, and kept off every board.
TEST_P(VerifiedRuns, AlteredRunsAreRejectedWithTheirReasonAndNeverPlaced) {
  const auto& run = test_support::Recorded(3, 40);
  const std::string doc = Fresh(run);
  // Both strings are a touch down of finger 7 at height 180; only x differs, moved from 960 to
  // 320.
  const std::string taps = R"("d",7,960.0,180.0])", flipped = R"("d",7,320.0,180.0])";
  std::string changedInput = doc;
  // The moved tap no longer matches `taps`, so each pass finds the next one and six passes move
  // the first six. A recording with fewer such taps fails inside ReplaceFirst.
  for (int i = 0; i < 6; ++i) changedInput = test_support::ReplaceFirst(changedInput, taps, flipped);
  const std::string score = "\"score\":" + std::to_string(run.score);
  struct Case {
    const char* name;
    std::string document;
    // The score sent with the post, apart from the one inside the document, so that a case can
    // make the two agree or differ.
    std::int64_t score;
    // Only the start of the server's reason, which may go on with details.
    const char* reason;
  };
  // Each case should trip one check. The recorded score of 99999 is also posted, so only the
  // playback can contradict it. The bot began from a fresh state, so `protected` is empty and
  // easily filled with claims. A start 5 s ago plus 10 s of allowed skew gives 15 s for 40 s of
  // play. At 60 frames a second 90000000 frames last about 17 days, so a start 365 days back keeps
  // the time check out of it, and all three lengths change together. Steps of 2300 frames stop 100
  // short of the end at 2400.
  const std::vector<Case> cases = {
      {"a changed input", changedInput, run.score, "different result"},
      {"a posted score the run did not reach", doc, run.score + 1, "different result"},
      {"a recorded score the run did not reach", test_support::ReplaceFirst(doc, score, "\"score\":99999"), 99999,
       "different result"},
      {"a weapon level above the player's",
       test_support::ReplaceFirst(doc, R"("protected":{})",
                                  R"("protected":{"itemPurchaseStateweaponsfist1":1,"itemLevelweaponsfist1":7})"),
       run.score, "claimed state"},
      {"a mastery above the player's",
       test_support::ReplaceFirst(doc, R"("protected":{})", R"("protected":{"mastery":40})"), run.score,
       "claimed state"},
      {"more play than the time since it began", test_support::BegunAt(run.document, clock_.NowMs() - 5'000),
       run.score, "longer than its recorded time"},
      {"a length no replay holds, begun long enough ago",
       test_support::ReplaceFirst(
           test_support::ReplaceFirst(
               test_support::ReplaceFirst(test_support::BegunAt(run.document, clock_.NowMs() - 365 * 86'400'000LL),
                                          R"("steps":[[2400,)", R"("steps":[[90000000,)"),
                                      R"("end":{"frame":2400)", R"("end":{"frame":90000000)"),
           R"("summary":{"frame":2400)", R"("summary":{"frame":90000000)"),
       run.score, "damaged file"},
      {"steps that end before its last frame", test_support::ReplaceFirst(doc, R"("steps":[[2400,)", R"("steps":[[2300,)"),
       run.score, "damaged file"},
  };
  auto server = StartServer(Config());
  Client client(server->port());
  const Player viewer = client.SignIn("device-of-a-viewer-0123456789-0123456789");
  std::vector<std::pair<Player, std::string>> posted;
  for (size_t i = 0; i < cases.size(); ++i) {
    // A player for each case, so that a status, a row or a limit on waiting runs belongs to that
    // case alone.
    const Player p = client.SignIn("device-of-tamperer-" + std::to_string(i) + "-0123456789-0123456789");
    const Reply r = test_support::PostRun(client, p, cases[i].document, cases[i].score, run.itemsList);
    // The post itself is accepted even when tampered with; the alteration comes to light only when
    // the run is played back.
    ASSERT_EQ(r.status, 200) << cases[i].name << ": " << r.body;
    posted.emplace_back(p, r.json["run"].AsString());
  }
  // Every altered run has to be picked up, or the missing rows below would prove nothing.
  EXPECT_EQ(test_support::VerifyQueued(dbUrl_), static_cast<int>(cases.size()));
  // Placing is done before the boards are read, so a run wrongly verified would have had its
  // chance to appear.
  server->PlaceVerifiedRuns();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const Reply status = Status(client, posted[i].first, posted[i].second);
    EXPECT_EQ(status.json["status"].AsString(), "rejected") << status.body;
    // rfind with position 0 looks only at the start of the text, so this holds exactly when the
    // reason begins with the expected words.
    EXPECT_EQ(status.json["reason"].AsString().rfind(cases[i].reason, 0), 0u) << status.body;
    EXPECT_FALSE(status.json["place"].IsNumber());
    EXPECT_TRUE(Row(client, viewer, posted[i].first).IsNull());
    EXPECT_EQ(client.Get("/replay.php", {{"run", posted[i].second}}, viewer.token).status, 404)
        << "nobody watches a rejected run: its replay is not kept";
  }
  // No player here has a good run, so the overall board must be empty, not merely without these
  // rows.
  const Reply board = client.Board("/getOverallNormalLeaderboardData.php", viewer);
  EXPECT_EQ(board.json.Size(), 0u) << board.body;
}

// What the server refuses before anything is kept: each answer says what the game should do.
TEST_P(VerifiedRuns, PostsTheServerCannotRankAreRefusedAtOnce) {
  const auto& run = test_support::Recorded(3, 40);
  auto server = StartServer(Config());
  Client client(server->port());
  const Player p = client.SignIn("device-of-a-player-0123456789-0123456789");
  // A score without a replay, which Config turns off through plainScorePosts.
  const Reply plain = client.PostScore(p, 500);
  EXPECT_EQ(plain.status, 409);
  EXPECT_EQ(plain.json["error"].AsString(), "replay");
  EXPECT_EQ(plain.json["message"].AsString(), "update the game to rank this run");
  const std::string version = "\"contentVersion\":\"";
  // Puts "config 0 " in front of the recorded version and leaves the rest of the replay as it was,
  // so the version is the only ground for refusal.
  const Reply old = test_support::PostRun(
      client, p, test_support::ReplaceFirst(Fresh(run), version, version + "config 0 "), run.score, run.itemsList);
  EXPECT_EQ(old.status, 409) << old.body;
  EXPECT_EQ(old.json["error"].AsString(), "version");
  EXPECT_EQ(old.json["message"].AsString(), "update the game to rank this run");

  // Each body fails at a different stage: the first is not compressed at all, the second inflates
  // to JSON that breaks off, and the third is a good upload cut to its first 200 bytes.
  std::vector<std::pair<const char*, std::string>> bad = {
      {"not compressed", Fresh(run)},
      {"compressed garbage", servers::DeflateReplay("{\"format\":\"dravo-replay\"")},
      {"cut short", servers::DeflateReplay(Fresh(run)).substr(0, 200)},
  };
  // Past the 64 KB of other requests a replay's post is still read, up to its own 4 MB.
  std::string noise(100'000, '\0');
  // Multiplying the index scatters the bytes without a random generator, so each test run sends
  // the same noise.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 2654435761u >> 13);
  bad.emplace_back("100 KB of no replay", noise);
  for (const auto& [name, body] : bad) {
    const Reply r = client.PostBody("/dailyScorePost.php",
                                    {{"playerId", p.id}, {"score", "1"}, {"multiplier", "0"}, {"itemsList", ""}}, body,
                                    servers::kReplayContentType, p.token);
    // 400 rather than 413 shows that the 100 KB body was read and judged by its content, not
    // turned away for its size.
    EXPECT_EQ(r.status, 400) << name << ": " << r.body;
  }
  EXPECT_EQ(client.PostJson("/events", "[" + std::string(100'000, ' ') + "]", p.token).status, 413)
      << "other requests keep their own limit";
  // The body is a good upload; only its content type is wrong.
  const Reply untyped = client.PostBody("/dailyScorePost.php",
                                        {{"playerId", p.id}, {"score", "1"}, {"multiplier", "0"}, {"itemsList", ""}},
                                        servers::DeflateReplay(Fresh(run)), "application/octet-stream", p.token);
  EXPECT_EQ(untyped.status, 400);
  // A real player's id with a token that was never issued to them, so knowing an id is not enough
  // to post in its name.
  const Reply anonymous = test_support::PostRun(client, Player{p.id, std::string(64, '0')}, Fresh(run), run.score,
                                                run.itemsList);
  EXPECT_EQ(anonymous.status, 401);
  EXPECT_EQ(test_support::VerifyQueued(dbUrl_), 0) << "nothing was queued";
  EXPECT_EQ(client.Get("/replay.php", {{"run", "0123456789abcdef01234567"}}, p.token).status, 404);
  // The same unknown run as above, now without a token: a missing sign-in is answered 401, not
  // 404.
  EXPECT_EQ(client.Get("/replay.php", {{"run", "0123456789abcdef01234567"}}).status, 401);
}

// A post sent again after its answer was lost is the same run, and a flood of posts waits.
TEST_P(VerifiedRuns, ARunPostedAgainIsTheSameRunAndAFloodWaits) {
  const auto& run = test_support::Recorded(3, 40);
  gameserver::Config config = Config();
  // Low enough that the third distinct run already meets the cap.
  config.pendingRunsPerPlayer = 2;
  auto server = StartServer(config);
  Client client(server->port());
  const Player p = client.SignIn("device-of-a-player-0123456789-0123456789");
  // Made once and sent unchanged, since it is the same document that must be recognized as the
  // same run.
  const std::string doc = Fresh(run);
  const Reply first = test_support::PostRun(client, p, doc, run.score, run.itemsList);
  const Reply again = test_support::PostRun(client, p, doc, run.score, run.itemsList);
  ASSERT_EQ(again.status, 200) << again.body;
  EXPECT_EQ(again.json["run"].AsString(), first.json["run"].AsString());
  // Other runs (here the same one begun a second apart) each wait, up to the cap.
  EXPECT_EQ(test_support::PostRun(client, p, test_support::BegunAt(run.document, clock_.NowMs() - 3'599'000), run.score,
                                  run.itemsList)
                .status,
            200);
  // Two runs are waiting now, because the repeated post took no place of its own. Had it counted,
  // the post before this one would have been refused already.
  EXPECT_EQ(test_support::PostRun(client, p, test_support::BegunAt(run.document, clock_.NowMs() - 3'598'000), run.score,
                                  run.itemsList)
                .status,
            429);
  // Two and not three or four: the repeat was not queued twice and the refused run was not queued
  // at all.
  EXPECT_EQ(test_support::VerifyQueued(dbUrl_), 2);
  // Sending it once more after verification neither makes a new run nor sets this one back to
  // pending.
  const Reply verified = test_support::PostRun(client, p, doc, run.score, run.itemsList);
  EXPECT_EQ(verified.json["run"].AsString(), first.json["run"].AsString());
  EXPECT_EQ(verified.json["status"].AsString(), "verified") << "the run as it stands now";
  // The very document refused with 429 above, so a refusal for too many waiting runs does not
  // count against it later.
  EXPECT_EQ(test_support::PostRun(client, p, test_support::BegunAt(run.document, clock_.NowMs() - 3'598'000), run.score,
                                  run.itemsList)
                .status,
            200)
      << "room again once the verifier has caught up";
}

// A ban keeps the player's runs off the boards however late they are verified; an unban puts
// back the rows they held, each still with the run behind it for anyone to watch.
TEST_P(VerifiedRuns, ABannedPlayersRunsStayOffTheBoardsAndAnUnbanPutsBackTheirRuns) {
  const auto& run = test_support::Recorded(3, 40);
  auto server = StartServer(Config());
  Client client(server->port());
  const Player ayla = client.SignIn("device-of-ayla-0123456789-0123456789", "Ayla");
  const Player viewer = client.SignIn("device-of-a-viewer-0123456789-0123456789");
  const std::string placed = Post(client, ayla, run);
  ASSERT_EQ(test_support::VerifyQueued(dbUrl_), 1);
  // The first run needs its row before the ban, so that the ban has something to take away.
  server->PlaceVerifiedRuns();
  ASSERT_EQ(Row(client, viewer, ayla).IsNull(), false);
  // A better run of hers, posted before the ban and verified only after it.
  const auto& better = test_support::Recorded(4, 60);
  // The late run must beat the placed one, or the row after the unban could not show which of the
  // two it came from.
  ASSERT_GT(better.score, run.score);
  // Begun a second after the first run; its 60 s of play fit easily into the time since then.
  const std::string lateRun = test_support::BegunAt(better.document, clock_.NowMs() - 3'599'000);
  const Reply late = test_support::PostRun(client, ayla, lateRun, better.score, better.itemsList);
  ASSERT_EQ(late.status, 200) << late.body;
  const std::string lateId = late.json["run"].AsString();

  auto store = Store();  // the operator's console on the same database
  const std::int64_t key = store->FindByPlayerId(ayla.id)->account.key;
  ASSERT_TRUE(store->Ban(key, "impossible scores", {"operator", "ban", "Ayla", clock_.NowMs()}));
  // The ban does not take the waiting run out of the queue: it is still played back, and only its
  // place on the boards is withheld.
  EXPECT_EQ(test_support::VerifyQueued(dbUrl_), 1);
  server->PlaceVerifiedRuns();
  EXPECT_TRUE(Row(client, viewer, ayla).IsNull()) << "a run verified after the ban is on no board";
  // The overall board is checked too, so neither the earlier row nor the late run may remain
  // there.
  EXPECT_EQ(client.Board("/getOverallNormalLeaderboardData.php", viewer).json.Size(), 0u);
  // The same answer as for a day without any verified run.
  EXPECT_EQ(client.Get("/bestRun.php", {{"board", "daily"}}, viewer.token).status, 404)
      << "nobody is offered a banned player's run as the day's best";

  ASSERT_TRUE(store->Unban(key, {"operator", "unban", "Ayla", clock_.NowMs()}));
  // Nothing is verified or placed between the unban and this request, so the unban alone has to
  // bring the row back.
  const json::Value row = Row(client, viewer, ayla);
  ASSERT_FALSE(row.IsNull()) << "the unban puts her row back";
  // The row is not simply the one held before the ban: it carries the better score that came in
  // meanwhile.
  EXPECT_EQ(row["dailyHighScore"].AsString(), std::to_string(better.score)) << "with the run verified during the ban";
  EXPECT_EQ(row["run"].AsString(), lateId) << "and the run behind it";
  // The replay must have been kept throughout the ban, unlike that of a rejected run.
  EXPECT_EQ(client.Get("/replay.php", {{"run", lateId}}, viewer.token).status, 200) << "which can still be watched";
  EXPECT_EQ(client.Get("/bestRun.php", {{"board", "daily"}}, viewer.token).json["run"].AsString(), lateId);
}

// TEST_P only defines the cases; they need an instantiation like this one to run.
DRAVO_ON_EVERY_STORE(VerifiedRuns);

}  // namespace
