// A survival run recorded in this process plays back, in the same process after a clean reset, to
// the same end: the same fight figures and the same saved state, whatever the frame steps, the
// clock the run began at, slow motion or an application pause in between.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "game/combat/CharacterController.h"
#include "game/combat/FightTemplate.h"
#include "game/combat/NpcManager.h"
#include "game/replay/ButtonPress.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "game/core/AudioManager.h"
#include "game/data/SetupManager.h"
#include "game/online/RunChecks.h"
#include "game/replay/ReplayPlayer.h"
#include "game/replay/ReplayRecorder.h"
#include "game/scenes/GameDump.h"
#include "game/scenes/Scenes.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/audio/NullMixer.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/json/Document.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/ProtectedPrefs.h"
#include "platform/prefs/Storage.h"
#include "platform/ui/EventSystem.h"
#include "tests/replay/TempDir.h"

namespace fs = std::filesystem;
using engine::Engine;

namespace {

void FreshProcess() {
  engine::Debug::SetEcho(false);
  Engine::Reset();
  input::Input::Reset();
  ui::EventSystem::Reset();
  SetupManager::ResetState();
  RunChecks::Reset();
  prefs::Storage::Close();
  engine::Screen::SetSize(1280, 720);
}

// What the dump shows of the game, without the log and what became of the run's post (a
// playback posts nothing).
std::string GameState() {
  json::Value d = json::Value::MakeObject();
  d.Set("frame", engine::Time::frameCount());
  d.Set("time", engine::Time::timeExact());
  d.Set("unscaledTime", engine::Time::unscaledTimeExact());
  d.Set("timeScale", static_cast<double>(engine::Time::timeScale()));
  d.Set("lastRun", json::Value());  // first, so that it keeps its place whether the dump sets it or not
  GameDump::Write(d);
  d.Set("lastRun", json::Value());
  return json::Write(d, json::Style::Pretty);
}

void Frame(float dt) {
  input::Input::BeginFrame();
  ui::EventSystem::Process();
  Engine::Step(dt);
}

// A window's uneven frames: around 1/60 s, now and then a long one.
float WindowStep(int i) {
  if (i % 997 == 0) return 0.1f;
  return 1.f / 60 + static_cast<float>((i * 7919) % 13 - 6) * 0.0007f;
}

bool PlayerDead() {
  const CharacterController* p = CharacterController::player.get();
  return p && p->state == CharacterController::States::Dead;
}

std::vector<fs::path> Replays(const fs::path& data) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(data / "replays", ec)) out.push_back(e.path());
  return out;
}

struct Played {
  std::string state;
  std::string report;
  bool matched = false;
};

// Plays `file` back as a fresh process would; `prepare` runs first, on the fresh stores and scenes.
Played PlayBack(const fs::path& file, const std::function<void()>& prepare = {}) {
  FreshProcess();
  engine::Application::SetPersistentDataPath("");
  engine::Resources::SetRoot(Scenes::AssetsDir());
  Scenes::RegisterAll();
  if (prepare) prepare();
  std::string error;
  std::optional<ReplayFile> replay = LoadReplay(file, error);
  EXPECT_TRUE(replay) << error;
  if (!replay) return {};
  EXPECT_TRUE(ReplayPlayer::CheckContent(*replay, error)) << error;
  ReplayPlayer player(std::move(*replay));
  EXPECT_TRUE(player.Begin(Scenes::Survival, error)) << error;
  while (player.StepFrame()) {
  }
  Played out{GameState(), player.Report(), player.Matched()};
  Engine::Reset();
  return out;
}

}  // namespace

// From the opening scene into survival with a weapon that has both special moves; the bot plays
// for three minutes in uneven frames, the application is paused once, then the bot stops and the
// fighter falls; the game quits on the game-over screen.
TEST(ReplayRun, AWindowedRunFromAnotherScenePlaysBackToTheSameEnd) {
  TempDir dir;
  const fs::path data = dir.path / "data";
  FreshProcess();
  ASSERT_TRUE(Scenes::Boot(data.string(), 11));
  for (const char* k : {"tutorial1Played", "tutorial2Played", "tutorial3Played"}) prefs::PlayerPrefs::SetInt(k, 1);
  prefs::ProtectedPrefs::SetInt("itemPurchaseStateweaponsdagger2", 1);
  prefs::ProtectedPrefs::SetString("equippedweapons", "dagger2");
  engine::SceneManager::LoadSceneNow(Scenes::Opening);
  int i = 0;
  for (; i < 137; ++i) Frame(WindowStep(i));
  Scenes::AddBot();
  engine::SceneManager::LoadScene(Scenes::Survival);
  const int start = engine::Time::frameCount() + 1;
  bool slowSeen = false;
  for (; engine::Time::frameCount() - start < 3 * 60 * 60; ++i) {
    if (i == 5000) Engine::SetApplicationPaused(true);
    if (i == 5030) Engine::SetApplicationPaused(false);
    // The pause opened the settings, which hold the game; the player closes them.
    if (i == 5040) input::Input::FeedKey("Escape", true);
    if (i == 5041) input::Input::FeedKey("Escape", false);
    Frame(WindowStep(i));
    slowSeen = slowSeen || engine::Time::timeScale() < 1;
  }
  EXPECT_TRUE(slowSeen) << "the run should hold slow motion";
  ASSERT_FALSE(PlayerDead()) << "the bot should survive three minutes";
  engine::Destroy(engine::GameObject::Find("Bot").get());
  for (int guard = 0; !PlayerDead() && guard < 60 * 60; ++guard, ++i) Frame(WindowStep(i));
  ASSERT_TRUE(PlayerDead());

  // Right after the fall the replay is on disk already: a kill of the process here keeps the run.
  ASSERT_EQ(Replays(data).size(), 1u);
  const fs::path checkpoint = dir.path / "at-death.replay";
  fs::copy_file(Replays(data)[0], checkpoint);
  const std::string atDeath = GameState();

  for (int k = 0; k < 120; ++k, ++i) Frame(WindowStep(i));
  const std::string atEnd = GameState();
  Engine::NotifyQuit();
  Engine::Reset();
  Scenes::Shutdown();

  const auto replays = Replays(data);
  ASSERT_EQ(replays.size(), 1u) << "one run, one file";
  std::string error;
  const auto replay = LoadReplay(replays[0], error);
  ASSERT_TRUE(replay) << error;
  EXPECT_EQ(replay->reason, ReplayFile::EndReason::Death);
  EXPECT_GT(replay->clock.frameCount, 100) << "the run began on a running clock";
  EXPECT_GT(replay->steps.size(), 1000u) << "uneven steps are kept one by one";
  EXPECT_EQ(replay->summary.playerState, 2);
  EXPECT_GT(replay->summary.kills, 50);

  const auto dataFiles = [&] {
    std::vector<std::pair<std::string, fs::file_time_type>> files;
    for (const auto& e : fs::recursive_directory_iterator(data)) files.emplace_back(e.path().string(), e.last_write_time());
    return files;
  };
  const auto before = dataFiles();
  const Played whole = PlayBack(replays[0]);
  EXPECT_TRUE(whole.matched) << whole.report;
  EXPECT_EQ(whole.state, atEnd);
  const Played cut = PlayBack(checkpoint);
  EXPECT_TRUE(cut.matched) << cut.report;
  EXPECT_EQ(cut.state, atDeath);
  EXPECT_EQ(dataFiles(), before) << "playback writes nothing to the player's data";
}

// A replay of a run that began with other saved state comes out differently: what the run
// depends on is in the file, not taken from the machine that plays it.
TEST(ReplayRun, PlaybackUsesTheRecordedStateNotTheMachines) {
  TempDir dir;
  const fs::path data = dir.path / "data";
  FreshProcess();
  ASSERT_TRUE(Scenes::Boot(data.string(), 3));
  for (const char* k : {"tutorial1Played", "tutorial2Played", "tutorial3Played"}) prefs::PlayerPrefs::SetInt(k, 1);
  Scenes::AddBot(MenuBot::Route::None);  // one run: no play-again
  engine::SceneManager::LoadSceneNow(Scenes::Survival);
  for (int i = 0; i < 40 * 60; ++i) Frame(1.f / 60);
  const std::string atEnd = GameState();
  Engine::NotifyQuit();
  Engine::Reset();
  Scenes::Shutdown();
  const auto replays = Replays(data);
  ASSERT_EQ(replays.size(), 1u);

  // Another player's progress in the stores the playback starts from changes nothing.
  const Played played = PlayBack(replays[0], [] {
    prefs::ProtectedPrefs::SetString("equippedweapons", "sword1");
    prefs::PlayerPrefs::SetInt("tutorial1Played", 0);
    prefs::ProtectedPrefs::SetInt("mastery", 40);
  });
  EXPECT_TRUE(played.matched) << played.report;
  EXPECT_EQ(played.state, atEnd);
}

TEST(ReplayRun, PlaybackRefusesToStartOnThePlayersOwnStores) {
  TempDir dir;
  FreshProcess();
  ASSERT_TRUE(prefs::Storage::Open(dir.path));
  prefs::ProtectedPrefs::SetInt("souls", 5);
  ReplayFile replay;
  replay.protectedValues = {{"souls", 999}};
  ReplayPlayer player(replay);
  std::string error;
  EXPECT_FALSE(player.Begin(Scenes::Survival, error));
  EXPECT_NE(error.find("in memory only"), std::string::npos) << error;
  EXPECT_EQ(prefs::ProtectedPrefs::GetInt("souls"), 5);
  prefs::Storage::Close();
}

// Sound choices (effects and the next music track, whose timing depends on the scenes before the
// fight) draw from their own generator: with sound on or off the fight's sequence is the same.
TEST(ReplayRun, SoundChoicesLeaveTheFightsRandomSequenceAlone) {
  FreshProcess();
  audio::NullMixer mixer;
  audio::Mixer::SetCurrent(&mixer);
  auto& go = engine::GameObject::Create("AudioManager");
  auto& sound = go.AddComponent<AudioManager>();
  for (auto* source : {&sound.swingSource, &sound.hitSource, &sound.soundtrackSource})
    *source = AudioManager::Source(&engine::GameObject::Create("Source", &go.transform()).AddComponent<audio::AudioSource>());
  for (int i = 0; i < 3; ++i) {
    sound.swingClips.push_back(audio::AudioClip::Silent("swing" + std::to_string(i), 0.5f));
    sound.soundtrackList.push_back(audio::AudioClip::Silent("track" + std::to_string(i), 0.01f));
  }
  engine::Random::InitState(99);
  const int untouched = engine::Random::Range(0, 1 << 30);
  engine::Random::InitState(99);
  for (int i = 0; i < 5; ++i) {
    sound.PlaySwing();
    Frame(1.f / 60);  // the short tracks end and the next ones are drawn
  }
  EXPECT_GE(mixer.played().size(), 6u);
  EXPECT_EQ(engine::Random::Range(0, 1 << 30), untouched);
  audio::Mixer::SetCurrent(nullptr);
  Engine::Reset();
}

// Play again: the run ends where its scene is left for a new one, and plays back to that end even
// though the press that left it builds the next run's scene in playback too. The fight scene here
// has a button that loads it again, as the game-over popup's play-again does.
static void FightWithPlayAgain() {
  ReplayRecorder::BeginRun();
  engine::GameObject::Create("SetupManager").AddComponent<SetupManager>();
  const FightScene fight = FightTemplate::Build();
  fight.npcManager->isSurvival = true;
  fight.npcManager->Continue();
  engine::GameObject& canvas = engine::GameObject::Create("Popup");
  canvas.AddComponent<ui::Canvas>();
  engine::GameObject& again = engine::GameObject::Create("Again", &canvas.transform());
  again.AddComponent<ui::UiRect>().PinTo({0, 0}, {100, 100});
  again.AddComponent<ui::Button>().AddListener([] { engine::SceneManager::LoadScene(Scenes::Survival); });
}

TEST(ReplayRun, ARunLeftForTheNextOnePlaysBackToItsEnd) {
  TempDir dir;
  const fs::path data = dir.path / "data";
  FreshProcess();
  ASSERT_TRUE(Scenes::Boot(data.string(), 8));
  engine::SceneManager::Register(Scenes::Survival, "Survival", FightWithPlayAgain);
  for (const char* k : {"tutorial1Played", "tutorial2Played", "tutorial3Played"}) prefs::PlayerPrefs::SetInt(k, 1);
  Scenes::AddBot();
  engine::SceneManager::LoadSceneNow(Scenes::Survival);
  for (int i = 0; i < 30 * 60; ++i) Frame(1.f / 60);
  ASSERT_EQ(PressButton("Popup/Again"), PressResult::Pressed);
  Frame(1.f / 60);
  for (int i = 0; i < 10 * 60; ++i) Frame(1.f / 60);
  Engine::NotifyQuit();
  Engine::Reset();
  Scenes::Shutdown();
  auto replays = Replays(data);
  ASSERT_EQ(replays.size(), 2u);
  std::string error;
  std::optional<ReplayFile> first;
  fs::path firstRun;
  for (const auto& f : replays) {
    auto r = LoadReplay(f, error);
    ASSERT_TRUE(r) << error;
    if (!first || r->clock.frameCount < first->clock.frameCount) first = std::move(r), firstRun = f;
  }
  EXPECT_EQ(first->reason, ReplayFile::EndReason::LeftScene);
  EXPECT_EQ(first->endFrame, 30 * 60 + 1);
  const Played played = PlayBack(firstRun, [] {
    engine::SceneManager::Register(Scenes::Survival, "Survival", FightWithPlayAgain);
  });
  EXPECT_TRUE(played.matched) << played.report;
  Scenes::RegisterAll();
}
