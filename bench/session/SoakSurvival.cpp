// The soak: the bot plays survival for 30 minutes of game time (or --minutes N) across repeated
// scene loads. It passes when nothing crashes, resident memory does not grow after the first
// minute (within kSlackMb, the allocator's noise), the saved state reads back as the game left
// it, and the replays folder holds at most its bound of runs, each readable, the newest playing
// back to its recorded end. Prints one line a minute and a verdict; exits 1 on a failure.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/session/SessionRig.h"
#include "game/data/EconomyManager.h"
#include "game/data/SetupManager.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayPlayer.h"
#include "game/scenes/Scenes.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/ProtectedPrefs.h"
#include "platform/prefs/Storage.h"
#include "platform/ui/EventSystem.h"

namespace fs = std::filesystem;

namespace {

constexpr double kSlackMb = 2.0;

double Mb(size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

struct Kept {
  bool tutorial1 = false, tutorial2 = false, tutorial3 = false;
  int mastery = 0, souls = 0;
};

Kept GameKept() {
  Kept k{SetupManager::tutorial1Played, SetupManager::tutorial2Played, SetupManager::tutorial3Played,
         SetupManager::mastery, 0};
  if (const EconomyManager* wallet = EconomyManager::Existing()) k.souls = wallet->souls;
  return k;
}

bool Check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  return ok;
}

// Reopens the data directory as the next start would and compares it with what the game held.
bool SavedStateConsistent(const fs::path& data, const Kept& kept) {
  engine::Debug::ClearLog();
  bool ok = Check(prefs::Storage::Open(data), "the saved state opens again");
  const bool t1 = prefs::PlayerPrefs::GetInt("tutorial1Played") == 1;
  const bool t2 = prefs::PlayerPrefs::GetInt("tutorial2Played") == 1;
  const bool t3 = prefs::PlayerPrefs::GetInt("tutorial3Played") == 1;
  ok &= Check(t1 == kept.tutorial1 && t2 == kept.tutorial2 && t3 == kept.tutorial3, "the tutorial flags are stored");
  ok &= Check(prefs::ProtectedPrefs::GetInt("mastery") == kept.mastery, "mastery is stored");
  const int souls = prefs::ProtectedPrefs::GetInt("souls");
  // A run still going at the quit keeps its souls unsaved: they are saved at a game over.
  ok &= Check(souls <= kept.souls, "the stored souls (" + std::to_string(souls) + ") are not above the wallet's (" +
                                       std::to_string(kept.souls) + ")");
  bool clean = true;
  for (const auto& line : engine::Debug::Lines()) clean &= line.level != engine::LogLevel::Error;
  ok &= Check(clean, "no entry of the saved state failed to read");
  prefs::Storage::Close();
  return ok;
}

bool ReplaysSound(const fs::path& data) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(data / "replays")) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  bool ok = Check(!files.empty() && files.size() <= ReplayFile::kMaxRuns,
                  std::to_string(files.size()) + " replays kept (at most " + std::to_string(ReplayFile::kMaxRuns) + ")");
  std::optional<ReplayFile> newest;
  for (const auto& f : files) {
    std::string error;
    auto r = LoadReplay(f, error);
    ok &= r.has_value() || Check(false, error);
    if (r) newest = std::move(r);
  }
  if (!newest) return false;
  input::Input::Reset();
  ui::EventSystem::Reset();
  SetupManager::ResetState();
  engine::Application::SetPersistentDataPath("");
  ReplayPlayer player(std::move(*newest));
  std::string error;
  ok &= Check(player.Begin(Scenes::Survival, error), "the newest replay starts" + (error.empty() ? "" : ": " + error));
  while (player.StepFrame()) {
  }
  ok &= Check(player.Matched(), player.Report());
  engine::Engine::Reset();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  double minutes = 30;
  uint64_t seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--minutes") minutes = std::atof(argv[i + 1]);
    else if (a == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
  }
  std::string pattern = (fs::temp_directory_path() / "dravo-soak-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  const fs::path data = fs::path(pattern) / "data";
  Kept kept;
  size_t first = 0, highest = 0;
  int runs = 0, loads = 0;
  {
    SessionRig rig(data, seed, false);
    for (int m = 1; m <= static_cast<int>(minutes); ++m) {
      rig.Run(60);
      const size_t rss = SessionRig::ResidentBytes();
      if (m == 1) first = rss;
      else highest = std::max(highest, rss);
      std::printf("minute %2d: resident %.1f MB, runs %d, scene loads %d\n", m, Mb(rss), rig.runs(), rig.sceneLoads());
      std::fflush(stdout);
    }
    runs = rig.runs();
    loads = rig.sceneLoads();
    kept = GameKept();
    rig.Quit();
  }
  bool ok = Check(runs > 1 && loads > 1, std::to_string(runs) + " runs over " + std::to_string(loads) + " scene loads");
  if (highest > 0) {
    const double growth = Mb(highest) - Mb(first);
    char line[160];
    std::snprintf(line, sizeof line, "resident memory after the first minute: %.1f MB, at most %.1f MB later (%+.1f MB)",
                  Mb(first), Mb(highest), growth);
    ok &= Check(growth <= kSlackMb, line);
  }
  ok &= SavedStateConsistent(data, kept);
  ok &= ReplaysSound(data);
  fs::remove_all(pattern);
  std::printf("%s\n", ok ? "soak passed" : "soak FAILED");
  return ok ? 0 : 1;
}
