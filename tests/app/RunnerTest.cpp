/*
 * Tests the game program from two sides. Option parsing, script parsing and the seeded start of a
 * run are called directly in the test process, while whole runs start the built program headless
 * and read back the JSON dump it leaves, and in some tests its stderr text. Each run works in a
 * temporary data folder of its own, so progress carries over only where a test deliberately runs
 * twice on one folder. Scripts and frame limits make a run end by itself, which is why much of the
 * parsing is about refusing limits that would not.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/dravo/GameRun.h"
#include "app/dravo/Options.h"
#include "app/dravo/Script.h"
#include "game/data/SetupManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Random.h"
#include "platform/json/Document.h"
#include "tests/support/GameProgram.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

TEST(Runner, OptionsRejectBadValues) {
  std::string error;
  // In order: a value that is no number, a zero time step, two run limits at once, a size without
  // a height, an unknown flag, and a flag whose value is missing.
  const std::vector<std::vector<std::string>> bad = {
      {"--frames", "x"}, {"--dt", "0"}, {"--frames", "5", "--seconds", "1"}, {"--size", "12"}, {"--what"}, {"--seed"}};
  for (const auto& args : bad) EXPECT_FALSE(ParseOptions(args, error)) << args[0];
  auto ok = ParseOptions({"--headless", "--seed", "9", "--seconds", "2.5", "--size", "800x600"}, error);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->seed, 9u);
  EXPECT_EQ(ok->width, 800);
  // No --data-dir was given, so the parser has to fill in a default folder.
  EXPECT_FALSE(ok->dataDir.empty());
}

TEST(Runner, RunLimitsMustEnd) {
  const std::pair<std::vector<std::string>, const char*> bad[] = {
      {{"--seconds", "inf"}, "--seconds"},
      {{"--seconds", "-inf"}, "--seconds"},
      {{"--seconds", "nan"}, "--seconds"},
      {{"--seconds", "1e300"}, "frames"},
      {{"--dt", "1e-30", "--seconds", "1"}, "frames"},
      {{"--seconds", "1", "--dt", "1e-30"}, "frames"},  // in either order
      {{"--frames", "9999999999999"}, "frames"},
  };
  // The error must also name the right culprit: the flag itself for a value that is not finite,
  // the frame count for a finite one that asks for too many frames.
  for (const auto& [args, said] : bad) {
    std::string error;
    EXPECT_FALSE(ParseOptions(args, error)) << args[1];
    EXPECT_NE(error.find(said), std::string::npos) << args[1] << ": " << error;
  }
  std::string error;
  const auto longest = ParseOptions({"--dt", "0.0009765625", "--seconds", "2000000"}, error);
  ASSERT_TRUE(longest) << error;
  // The step is 2^-10, which a float holds exactly, so 2000000 s times 1024 frames a second gives
  // exactly 2048000000, still below the signed 32-bit limit of 2147483647.
  EXPECT_EQ(FramesIn(*longest->seconds, longest->dt), 2048000000);
  // 0.1f is slightly more than 0.1, so the quotient in double precision is about 24.9999996; plain
  // truncation would lose a frame and give 24.
  EXPECT_EQ(FramesIn(2.5, 0.1f), 25);
  EXPECT_EQ(FramesIn(0, 1.f / 60), 0);
}

TEST(Runner, ScriptActionsComeDueInOrder) {
  std::string error;
  auto s = Script::Parse(R"([{"t":0.5,"touch":"down","x":1,"y":2,"id":3},{"frame":10,"key":"down","name":"Left"},
                             {"t":0.2,"pause":true},{"t":0.7,"click":{"x":40,"y":30}}])", error);
  ASSERT_TRUE(s) << error;
  // At 0.3 s the pause listed for 0.2 s is past its own time, but the touch listed first is not
  // due until 0.5 s and holds back everything behind it.
  EXPECT_TRUE(s->TakeDue(1, 0.3).empty()) << "a later-listed action waits for the ones before it";
  auto due = s->TakeDue(5, 0.5);
  // Only the touch comes out here: the key press waits for frame 10, and this is frame 5.
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].id, 3);
  // Frame 10 releases the key press, and with it the pause that had been waiting behind it since
  // 0.2 s.
  EXPECT_EQ(s->TakeDue(10, 0.6).size(), 2u);
  due = s->TakeDue(11, 0.7);
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].kind, ScriptAction::Kind::ClickAt);
  EXPECT_FLOAT_EQ(due[0].x, 40);
  EXPECT_FLOAT_EQ(due[0].y, 30);
  EXPECT_TRUE(s->done());
  s = Script::Parse(R"([{"after":"DuelStarted","pause":true},{"t":0,"quit":true}])", error);
  ASSERT_TRUE(s) << error;
  std::string log = "matched";
  const auto logged = [&](const std::string& text) { return log.find(text) != std::string::npos; };
  EXPECT_TRUE(s->TakeDue(900, 30, logged).empty()) << "no time makes it due, only the line";
  log += " DuelStarted";
  // The new log line releases the first action, and the quit due at 0 s, held up until now by its
  // place in the list, follows in the same call.
  EXPECT_EQ(s->TakeDue(901, 30.1, logged).size(), 2u);
  // In order: not a list, an entry that is no object, no action, two conditions at once (twice),
  // an empty log text, an unknown touch phase, a click without y, and broken JSON.
  for (const char* bad : {"{}", "[1]", R"([{"t":1}])", R"([{"t":1,"frame":2,"quit":true}])",
                          R"([{"t":1,"after":"x","quit":true}])", R"([{"after":"","quit":true}])",
                          R"([{"t":1,"touch":"sideways"}])", R"([{"t":1,"click":{"x":1}}])", "[{"}) {
    EXPECT_FALSE(Script::Parse(bad, error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

using test_support::Logged;
using test_support::RunGame;

TEST(Runner, HeadlessRunDumpsStateAndLog) {
  const test_support::TempDir tmp("dravo-runner");
  const fs::path& dir = tmp.path();
  std::ofstream(dir / "script.json") << R"([{"t":0.5,"click":"Missing/Button"},{"t":1,"quit":true}])";
  const json::Value dump = RunGame(dir, "--seed 4 --script " + (dir / "script.json").string());
  // The quit at 1 s ends the run after 60 frames, which is one second at the default step of 1/60
  // s.
  EXPECT_EQ(dump["frame"].AsInt(), 60);
  EXPECT_EQ(dump["scene"].AsInt(), 1) << "the opening hands over to the main menu";
  EXPECT_NEAR(dump["unscaledTime"].AsDouble(), 1.0, 1e-4);
  ASSERT_GE(dump["log"].Size(), 1u);
  // A click on a button that does not exist is logged and the script goes on; the run still
  // reaches its quit.
  EXPECT_EQ(dump["log"][0]["message"].AsString(), "script: no button at Missing/Button");
  EXPECT_TRUE(fs::is_directory(dir / "data"));
}

TEST(Runner, BotPlaysTheSurvivalTutorialAndItsProgressIsSaved) {
  const test_support::TempDir tmp("dravo-runner-bot");
  const fs::path& dir = tmp.path();
  const json::Value first = RunGame(dir, "--scene 3 --bot --seed 3 --seconds 40");
  for (const char* key : {"tutorial1Played", "tutorial2Played", "tutorial3Played"})
    EXPECT_TRUE(first["state"][key].AsBool()) << key;
  const json::Value& fight = first["fight"];
  EXPECT_GE(fight["numberOfWaves"].AsInt(), 2);  // the tutorial wave and at least one random one
  EXPECT_GE(fight["enemies"].Size(), 1u);
  EXPECT_GE(fight["speed"].AsDouble(), 1.0);
  // The next run starts with the tutorials behind it: its first wave comes as the fight starts,
  // 1.05 s in.
  const json::Value second = RunGame(dir, "--scene 3 --seconds 1.1");
  // This run has no bot and lasts 1.1 s, so the flag can only come from what the first run saved
  // in the same folder.
  EXPECT_TRUE(second["state"]["tutorial3Played"].AsBool());
  EXPECT_EQ(second["fight"]["numberOfWaves"].AsInt(), 1);
  EXPECT_GE(second["fight"]["enemies"].Size(), 8u);
}

TEST(Runner, TheLanguageComesFromTheLocaleOrTheCommandLine) {
  struct Case {
    const char* env;
    const char* args;
    const char* name;  // the default player name in that language
    bool fellBack;     // "Failed on primary language" was logged
  };
  // The cases fix the precedence: the command line beats the environment, and there LC_ALL beats
  // LC_MESSAGES, which beats LANG.
  const Case cases[] = {
      {"LANG=de_DE.UTF-8", "", "Namenloser Krieger", false},
      {"LANG=de_DE.UTF-8 LC_MESSAGES=es_ES.UTF-8", "", "Guerrero sin nombre", false},
      {"LC_MESSAGES=de_DE.UTF-8 LC_ALL=es_ES.UTF-8", "", "Guerrero sin nombre", false},
      {"LC_ALL= LANG=es_ES.UTF-8", "", "Guerrero sin nombre", false},  // an empty variable is not set
      {"LANG=es_ES.UTF-8", "--language German", "Namenloser Krieger", false},
      {"LANG=de_DE.UTF-8", "--language en", "Nameless Warrior", false},
      {"LANG=fr_FR.UTF-8", "", "Nameless Warrior", true},  // no French table: English
      {"", "", "Nameless Warrior", false},
  };
  for (const Case& c : cases) {
    const test_support::TempDir tmp("dravo-runner-language");
    // All three variables are removed before a case sets its own, so the locale of the machine
    // running the tests has no say.
    const json::Value dump = RunGame(tmp.path(), std::string("--frames 1 ") + c.args,
                                       std::string("env -u LC_ALL -u LC_MESSAGES -u LANG ") + c.env);
    EXPECT_EQ(dump["state"]["playerName"].AsString(), c.name) << c.env << " " << c.args;
    EXPECT_EQ(Logged(dump, "Failed on primary language"), c.fellBack) << c.env << " " << c.args;
  }
  std::string error;
  EXPECT_FALSE(ParseOptions({"--language", "Klingon"}, error));
  EXPECT_NE(error.find("Klingon"), std::string::npos) << error;
  EXPECT_FALSE(ParseOptions({"--language"}, error));
}

// A run's terminal shows what a player needs; routine chatter (advert events, adverts that did
// not load) is kept in the log as detail lines, and echoed only with DRAVO_VERBOSE.
TEST(Runner, RoutineChatterStaysOffTheTerminalButInTheLog) {
  const test_support::TempDir tmp("dravo-runner-quiet");
  for (bool verbose : {false, true}) {
    const std::string cmd = std::string(verbose ? "DRAVO_VERBOSE=1 " : "") + DRAVO_BIN_DIR +
                            "/dravo --headless --scene 1 --seconds 2 --data-dir " + (tmp / "data").string() +
                            " --dump " + (tmp / "dump.json").string() + " 2>" + (tmp / "stderr.txt").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream err(tmp / "stderr.txt");
    const std::string said((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    std::ifstream in(tmp / "dump.json");
    const json::Value dump = json::Parse(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    int details = 0;
    for (const json::Value& line : dump["log"].Items()) {
      if (line["level"].AsString() != "detail") continue;
      ++details;
      // Compared with the flag itself, so each detail line must be missing from stderr in the
      // quiet run and present in the verbose one.
      EXPECT_EQ(said.find(line["message"].AsString()) != std::string::npos, verbose) << line["message"].AsString();
    }
    // Without this minimum the loop above would pass on a log that holds no detail lines at all.
    EXPECT_GE(details, 3) << "the advert service's events are kept";
    EXPECT_EQ(said.find("event received") != std::string::npos, verbose) << said;
    EXPECT_EQ(said.find("failed to load") != std::string::npos, verbose) << said;
  }
}

TEST(Runner, ScreenshotAndDumpGoOnlyToRegularFilesOrNewPaths) {
  const test_support::TempDir tmp("dravo-runner-outputs");
  std::ofstream(tmp / "target.txt") << "keep";
  fs::create_symlink(tmp / "target.txt", tmp / "link");
  fs::create_directory(tmp / "folder");
  ASSERT_EQ(::mkfifo((tmp / "fifo").c_str(), 0600), 0);
  for (const char* flag : {"--screenshot", "--dump"}) {
    for (const char* name : {"link", "fifo", "folder"}) {
      const fs::path at = tmp / name;
      // symlink_status looks at the link and not at its target, so the check after the run also
      // notices a link replaced by a regular file.
      const auto type = fs::symlink_status(at).type();
      // The guard turns a run that blocks on the FIFO into a failure instead of a hang.
      const std::string cmd = std::string("timeout 60 ") + DRAVO_BIN_DIR + "/dravo --headless --frames 1 --data-dir " +
                              (tmp / "data").string() + " " + flag + " " + at.string() + " 2>" +
                              (tmp / "stderr.txt").string();
      const int status = std::system(cmd.c_str());
      // A refusal exits with 1. The timeout command reports 124 when time runs out, and a status
      // that is no normal exit counts as -1, so neither passes for a refusal.
      EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << cmd;
      std::ifstream err(tmp / "stderr.txt");
      const std::string said((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
      EXPECT_NE(said.find("refusing to write " + at.string()), std::string::npos)
          << flag << " " << name << ": " << said;
      EXPECT_EQ(fs::symlink_status(at).type(), type) << flag << " " << name;
    }
  }
  // Writing through the link would have changed this file while leaving the link in place, so the
  // contents are checked as well.
  std::ifstream kept(tmp / "target.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), "keep");
}

namespace {

// Starts a game run in a fresh data folder with `seed` on the command line and returns the
// random draws that follow the start.
std::vector<int> DrawsAfterStart(const std::string& seed) {
  const test_support::TempDir tmp("dravo-runner-seed");
  std::string error;
  const auto options = ParseOptions({"--headless", "--seed", seed, "--data-dir", (tmp / "data").string()}, error);
  EXPECT_TRUE(options) << error;
  // A function that returns a value cannot use ASSERT_TRUE, so the failure is recorded above and
  // an empty list returned before the options are dereferenced.
  if (!options) return {};
  engine::Application::SetHeadless(true);
  SetupManager::ResetState();  // as in a new process: the game data loads again
  EXPECT_EQ(StartRun(*options, 0), 0);
  std::vector<int> draws;
  // Eight draws out of 2^30 values each make a chance match between two different seeds
  // practically impossible.
  for (int i = 0; i < 8; ++i) draws.push_back(engine::Random::Range(0, 1 << 30));
  EXPECT_EQ(FinishRun(*options), 0);
  return draws;
}

}  // namespace

TEST(Runner, EveryGivenSeedRepeatsItsRun) {
  // Both ends of the unsigned 64-bit range are here: 0 must count as a given seed like any other,
  // and 2^64 - 1 must survive parsing.
  for (const char* seed : {"0", "1", "18446744073709551615"})
    EXPECT_EQ(DrawsAfterStart(seed), DrawsAfterStart(seed)) << seed;
  // Guards against a start that ignores the seed, which would pass the repeat check above.
  EXPECT_NE(DrawsAfterStart("0"), DrawsAfterStart("1"));
}

TEST(Runner, TheMainMenuSaysWhyProgressCannotBeSaved) {
  enum class Folder { Usable, HeldByAnotherCopy, NotWritable };
  const struct {
    Folder folder;
    const char* shown;
  } cases[] = {{Folder::Usable, ""},
               {Folder::HeldByAnotherCopy, "another copy of the game is using its data folder"},
               {Folder::NotWritable, "the data folder can't be written"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const test_support::TempDir dir("dravo-save-problem");
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    int held = -1;
    // Another running copy holds the folder's lock; a folder where the lock cannot even be made
    // stands for one that cannot be written (the tests run as a user whom permissions may not stop).
    if (c.folder == Folder::HeldByAnotherCopy) {
      held = ::open((data / "prefs.lock").c_str(), O_RDWR | O_CREAT, 0600);
      // A flock belongs to the open file description, so the game's own attempt to lock the file
      // conflicts with this one for as long as the descriptor stays open; it is closed only after
      // the run.
      ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    }
    // A directory under the lock file's name makes opening it for writing fail, whatever the
    // user's permissions.
    if (c.folder == Folder::NotWritable) fs::create_directories(data / "prefs.lock");
    // The language is fixed because the expected notices are English text.
    const json::Value dump = test_support::RunGame(dir.path(), "--language English --seconds 2");
    if (held >= 0) ::close(held);
    EXPECT_EQ(dump["scene"].AsInt(), 1);
    const std::string shown = dump["saveNotice"].AsString();
    // An empty expectation needs its own branch: find("") succeeds in any string, so it would
    // accept a notice where none should be shown.
    if (*c.shown) EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
    else EXPECT_EQ(shown, "");
  }
}

