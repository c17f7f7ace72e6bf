// `dravo --headless --replay`: a bot's run of several minutes, recorded by one process, played
// back by another to the identical dump; and the files it refuses.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "platform/json/Document.h"
#include "tests/replay/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  // Stays -1 when the process did not exit by itself, for example when a signal ended it, so it
  // cannot be mistaken for a real exit code.
  int code = -1;
  std::string err;
};

// Runs the program through the shell and waits for it, so the error file is complete when it is
// read. Each call overwrites that file. The arguments are not quoted, so paths passed in must not
// contain spaces.
Outcome Dravo(const fs::path& dir, const std::string& args) {
  const fs::path errFile = dir / "stderr.txt";
  const std::string cmd = std::string(DRAVO_BIN_DIR) + "/dravo " + args + " >/dev/null 2>" + errFile.string();
  const int status = std::system(cmd.c_str());
  std::ifstream in(errFile);
  std::stringstream err;
  err << in.rdbuf();
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err.str()};
}

// A file that cannot be opened gives an empty text, not an error.
std::string Text(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A parse error is recorded as a failure but does not stop the test, which goes on with whatever
// was parsed.
json::Value Dump(const fs::path& file) {
  std::string error;
  json::Value d = json::Parse(Text(file), &error);
  EXPECT_TRUE(error.empty()) << file << ": " << error;
  return d;
}

// Expects exactly one recording. With none it returns an empty path, so the caller does not index
// an empty list.
fs::path OnlyReplay(const fs::path& data) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(data / "replays")) found.push_back(e.path());
  EXPECT_EQ(found.size(), 1u);
  return found.empty() ? fs::path() : found[0];
}

// Changes the first occurrence only. A missing fragment counts as a failure, so a case cannot
// quietly run on the unedited text.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

}  // namespace

TEST(ReplayCli, ABotRunOfSeveralMinutesPlaysBackToTheIdenticalDump) {
  TempDir dir;
  const fs::path data = dir.path / "data";
  const Outcome recorded = Dravo(dir.path, "--headless --scene 3 --bot --seed 21 --seconds 300 --data-dir " + data.string() +
                                           " --dump " + (dir.path / "recorded.json").string());
  ASSERT_EQ(recorded.code, 0) << recorded.err;
  const fs::path replay = OnlyReplay(data);
  const Outcome played = Dravo(dir.path, "--headless --replay " + replay.string() + " --dump " +
                                         (dir.path / "played.json").string());
  ASSERT_EQ(played.code, 0) << played.err;
  EXPECT_NE(played.err.find("replay matched the recording"), std::string::npos) << played.err;

  json::Value a = Dump(dir.path / "recorded.json"), b = Dump(dir.path / "played.json");
  EXPECT_TRUE(b["replay"]["matched"].AsBool());
  EXPECT_GT(a["fight"]["numberOfWaves"].AsInt(), 10) << "several minutes of waves";
  EXPECT_EQ(a["state"]["tutorial3Played"].AsBool(), true) << "the run went through the tutorial";
  // Compares section by section as written text, so a failure names the part that differs. The
  // "replay" section is checked on the playback alone, above.
  for (const char* key : {"frame", "time", "unscaledTime", "timeScale", "scene", "state", "wallet", "items", "equipped",
                          "packs", "stones", "achievements", "fight", "survival"})
    EXPECT_EQ(json::Write(a[key]), json::Write(b[key])) << key;
  EXPECT_EQ(OnlyReplay(data), replay) << "playback adds no replay of its own";
}

TEST(ReplayCli, RefusesFilesItCannotPlayAndSaysWhenARunDiffers) {
  TempDir dir;
  const fs::path data = dir.path / "data";
  ASSERT_EQ(Dravo(dir.path, "--headless --scene 3 --bot --seed 4 --seconds 20 --data-dir " + data.string() + " --dump " +
                                (dir.path / "dump.json").string())
                .code,
            0);
  const std::string good = Text(OnlyReplay(data));
  // Takes the last "kills" in the file and cuts at the comma, so a text like "kills":12,... gives
  // "kills":12, whatever the run's figure was.
  const std::string kills = good.substr(good.rfind("\"kills\":"));
  const std::string killsValue = kills.substr(0, kills.find(','));
  // Code 2 means the file was refused; 3 means it was played and the result differed. Changing the
  // recorded kills leaves the file readable, so that case gets as far as the comparison.
  const struct {
    std::string text;
    int code;
    std::string message;
  } cases[] = {
      {Text(dir.path / "dump.json"), 2, "not a replay file"},
      {"", 2, "not a replay file"},
      {Replaced(good, "\"contentVersion\":\"config", "\"contentVersion\":\"config 0"), 2, "other game content"},
      {Replaced(good, "\"formatVersion\":1", "\"formatVersion\":9"), 2, "version 9"},
      {Replaced(good, killsValue, "\"kills\":999"), 3, "replay differs from the recording"},
  };
  for (const auto& c : cases) {
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // program starts.
    std::ofstream(dir.path / "case.replay") << c.text;
    const Outcome run = Dravo(dir.path, "--headless --replay " + (dir.path / "case.replay").string());
    EXPECT_EQ(run.code, c.code) << c.message << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // The file left by the last case is one that can be played, so the refusal comes from the
  // missing --headless.
  const Outcome noHeadless = Dravo(dir.path, "--replay " + (dir.path / "case.replay").string());
  EXPECT_EQ(noHeadless.code, 2);
  EXPECT_NE(noHeadless.err.find("--replay plays headless"), std::string::npos) << noHeadless.err;
}
