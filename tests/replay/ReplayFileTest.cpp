/*
 * Checks that a replay survives being written and read, and that replay files are saved and pruned
 * as expected. Sample builds one recording in memory, WriteReplay turns it into text, and
 * ExpectSame compares what ReadReplay makes of it. The refusal test edits pieces of that same
 * text, so its search strings depend on Sample's values and on the writer's exact spelling. The
 * last test uses real files in one temporary directory that its steps share, so its file counts
 * depend on their order.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "game/replay/ReplayFile.h"
#include "platform/engine/Log.h"
#include "tests/replay/TempDir.h"

namespace fs = std::filesystem;
using Kind = ReplayFile::Event::Kind;

namespace {

ReplayFile Sample() {
  ReplayFile r;
  r.build = "b1";
  r.contentVersion = "config 1 data 00ff";
  r.seed = 0xfedcba9876543210ull;  // above 2^53: must survive as text
  r.clock = {123.456789012345, 130.000000001, 1.f / 60, 0.0171f, 0.7f, 7777};
  r.screenWidth = 2400;
  r.screenHeight = 1080;
  r.gameDataLoaded = true;
  r.backgroundId = 2;
  r.plain = {{"tutorial1Played", 1}, {"volume", 0.1f}};
  // Mixes an int, a string, a bool and a float; ratio is a whole number, where a float's text
  // could pass for an integer's.
  r.protectedValues = {{"souls", 1200}, {"equippedweapons", std::string("sword1")}, {"hasCompensated", true},
                       {"ratio", 1.0f}};
  // Only neighbouring equal steps join, so these six become four runs with counts 3, 1, 1 and 1;
  // the last 1/60 starts a run of its own.
  for (float dt : {1.f / 60, 1.f / 60, 1.f / 60, 0.016912f, 0.1f, 1.f / 60}) r.AddStep(dt);
  // Nine events of nine kinds, with frames that never go down. The last one falls on the end frame
  // itself, which is still allowed.
  r.events = {{1, Kind::Screen, 0, {2400, 1080}, {}}, {2, Kind::TouchDown, 7, {960.25f, 0.1f}, {}},
              {2, Kind::KeyDown, 0, {}, "Left"},     {3, Kind::TouchMove, 7, {961, 2}, {}},
              {3, Kind::TouchUp, 7, {}, {}},         {4, Kind::KeyUp, 0, {}, "Left"},
              {4, Kind::Pause, 1, {}, {}},           {5, Kind::Click, 0, {}, "SurvivalUI/GameOverPopup/SurvivalButton"},
              {6, Kind::ClickAt, 0, {40, 30}, {}}};
  // Must follow the AddStep calls: the end frame has to equal the steps recorded, here 6, or
  // ReadReplay refuses the text.
  r.endFrame = r.StepCount();
  r.reason = ReplayFile::EndReason::Death;
  r.summary = {6, 96, 2100, 12, 12, 4, 2};
  return r;
}

void ExpectSame(const ReplayFile& a, const ReplayFile& b) {
  EXPECT_EQ(a.build, b.build);
  EXPECT_EQ(a.contentVersion, b.contentVersion);
  EXPECT_EQ(a.seed, b.seed);
  // Clock values are compared without a tolerance, so a writer that rounded 123.456789012345 to
  // six digits would fail here.
  EXPECT_EQ(a.clock.time, b.clock.time);
  EXPECT_EQ(a.clock.unscaledTime, b.clock.unscaledTime);
  EXPECT_EQ(a.clock.deltaTime, b.clock.deltaTime);
  EXPECT_EQ(a.clock.unscaledDeltaTime, b.clock.unscaledDeltaTime);
  EXPECT_EQ(a.clock.timeScale, b.clock.timeScale);
  EXPECT_EQ(a.clock.frameCount, b.clock.frameCount);
  EXPECT_EQ(a.screenWidth, b.screenWidth);
  EXPECT_EQ(a.gameDataLoaded, b.gameDataLoaded);
  EXPECT_EQ(a.backgroundId, b.backgroundId);
  // The size checks are fatal because the loops index both lists by a's size; a shorter b would be
  // read past its end.
  ASSERT_EQ(a.plain.size(), b.plain.size());
  for (size_t i = 0; i < a.plain.size(); ++i) EXPECT_EQ(a.plain[i].value, b.plain[i].value) << a.plain[i].key;
  ASSERT_EQ(a.protectedValues.size(), b.protectedValues.size());
  for (size_t i = 0; i < a.protectedValues.size(); ++i)
    EXPECT_EQ(a.protectedValues[i].value, b.protectedValues[i].value) << a.protectedValues[i].key;
  ASSERT_EQ(a.steps.size(), b.steps.size());
  for (size_t i = 0; i < a.steps.size(); ++i) {
    EXPECT_EQ(a.steps[i].count, b.steps[i].count);
    EXPECT_EQ(a.steps[i].dt, b.steps[i].dt) << "step " << i << " must come back bit for bit";
  }
  ASSERT_EQ(a.events.size(), b.events.size());
  for (size_t i = 0; i < a.events.size(); ++i) {
    EXPECT_EQ(a.events[i].frame, b.events[i].frame);
    EXPECT_EQ(a.events[i].kind, b.events[i].kind);
    EXPECT_EQ(a.events[i].id, b.events[i].id);
    EXPECT_EQ(a.events[i].position, b.events[i].position);
    EXPECT_EQ(a.events[i].name, b.events[i].name);
  }
  EXPECT_EQ(a.endFrame, b.endFrame);
  EXPECT_EQ(a.reason, b.reason);
  EXPECT_EQ(a.summary, b.summary);
}

}  // namespace

TEST(ReplayFile, EveryFieldReadsBackExactly) {
  const ReplayFile r = Sample();
  ASSERT_EQ(r.steps.size(), 4u) << "equal steps run-length encoded";
  std::string error;
  const auto back = ReadReplay(WriteReplay(r), error);
  ASSERT_TRUE(back) << error;
  ExpectSame(r, *back);
  ReplayFile noScore = r;
  noScore.summary.score = noScore.summary.soulsGained = noScore.summary.enemyKilled = std::nullopt;
  const auto back2 = ReadReplay(WriteReplay(noScore), error);
  ASSERT_TRUE(back2) << error;
  EXPECT_EQ(back2->summary, noScore.summary) << "a scene without a survival controller has no score";
}

TEST(ReplayFile, RefusesWhatIsNotAReplayItCanRead) {
  const std::string good = WriteReplay(Sample());
  // Swaps the first match of a piece of the good text. A piece that is not found is reported by
  // name before replace throws on the npos position.
  auto edited = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  // Each edit breaks one rule, so the message can be tied to it. For example, an end frame of 7
  // disagrees with steps that add up to 6, and a first event at frame 0 is already out of order.
  const std::pair<std::string, std::string> cases[] = {
      {"", "not a replay file"},
      {"[1,2]", "not a replay file"},
      {R"({"frame":3})", "not a replay file"},
      {edited(R"("format":"dravo-replay")", R"("format":"dravo-dump")"), "not a replay file"},
      {edited(R"("formatVersion":1)", R"("formatVersion":2)"), "version 2"},
      {edited(R"("seed":"18364758544493064720")", R"("seed":"-4")"), "seed"},
      {edited(R"("end":{"frame":6)", R"("end":{"frame":7)"), "steps cover 6"},
      {edited(R"([1,"s")", R"([0,"s")"), "not in frame order"},
      {edited(R"([5,"c")", R"([3,"c")"), "not in frame order"},  // after an event of frame 4
      {edited(R"([6,"ca",40.0,30.0])", R"([7,"ca",40.0,30.0])"), "after its end"},
      {edited(R"([6,"ca",40.0,30.0])", R"([6,"zz",40.0,30.0])"), "unknown kind"},
      {edited(R"([6,"ca",40.0,30.0])", R"([6,"ca",40.0])"), "wrong fields"},
      {edited(R"("souls":1200)", R"("souls":[1])"), "souls"},
      {edited(R"("reason":"death")", R"("reason":"bored")"), "end reason"},
  };
  for (const auto& [text, expected] : cases) {
    // Fresh for each case, so a message left by the one before cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(ReadReplay(text, error)) << text.substr(0, 80);
    EXPECT_NE(error.find(expected), std::string::npos) << error;
  }
}

TEST(ReplayFile, WritesAtomicallyAndKeepsTheNewestRunsWithinBounds) {
  TempDir dir;
  const fs::path file = dir.path / "atomic.bin";
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(file, "old", error)) << error;
  ASSERT_TRUE(WriteFileAtomically(file, "new text", error)) << error;
  // The 8 bytes of "new text" alone; appending to "old" would give 11.
  EXPECT_EQ(fs::file_size(file), 8u);
  EXPECT_FALSE(fs::exists(dir.path / "atomic.bin.tmp"));
  EXPECT_FALSE(WriteFileAtomically(dir.path / "missing" / "b.replay", "x", error));
  EXPECT_FALSE(error.empty());

  // Makes runs 100 to 124; keeping 20 drops 100 to 104. Each temporary stream closes at the end of
  // its statement, so the files are complete before pruning.
  for (int i = 0; i < 25; ++i) std::ofstream(dir.path / ("2026-" + std::to_string(100 + i) + ".replay")) << "r";
  std::ofstream(dir.path / "notes.txt") << "kept";
  PruneReplays(dir.path);
  EXPECT_FALSE(fs::exists(dir.path / "2026-104.replay")) << "the oldest go";
  EXPECT_TRUE(fs::exists(dir.path / "2026-105.replay"));
  EXPECT_TRUE(fs::exists(dir.path / "2026-124.replay"));
  EXPECT_TRUE(fs::exists(dir.path / "notes.txt")) << "only replays are pruned";
  // Twenty replays, atomic.bin and notes.txt.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 20 + 1 + 1);

  // Past the folder's byte bound fewer runs stay, but the newest always does.
  const std::string big(ReplayFile::kMaxFolderBytes / 3, 'x');
  // Three of these fit within the byte bound and the fourth does not, so 2027-0 goes.
  for (int i = 0; i < 4; ++i) std::ofstream(dir.path / ("2027-" + std::to_string(i) + ".replay")) << big;
  PruneReplays(dir.path);
  EXPECT_FALSE(fs::exists(dir.path / "2027-0.replay"));
  EXPECT_TRUE(fs::exists(dir.path / "2027-1.replay"));
  EXPECT_TRUE(fs::exists(dir.path / "2027-3.replay"));
  // The limit of 20 runs alone would have kept this one, as only four newer runs were added; its
  // removal comes from the byte bound.
  EXPECT_FALSE(fs::exists(dir.path / "2026-124.replay"));
}
