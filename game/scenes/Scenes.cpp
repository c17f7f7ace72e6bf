#include "game/scenes/Scenes.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "game/combat/FightBot.h"
#include "game/combat/NpcManager.h"
#include "game/core/AudioManager.h"
#include "game/data/SetupManager.h"
#include "game/online/Spectator.h"
#include "game/online/VantorManager.h"
#include "game/scenes/SceneBuilders.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/prefs/Storage.h"

std::string Scenes::AssetsDir() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("DRAVO_ASSETS"); env && *env) return env;
  return DRAVO_ASSETS_DIR;
}

bool Scenes::Boot(const std::string& dataDir, std::optional<uint64_t> seed) {
  engine::Resources::SetRoot(AssetsDir());
  std::error_code ec;
  // The error code overload reports failure through ec instead of throwing; a folder that already
  // exists is no error.
  std::filesystem::create_directories(dataDir, ec);
  if (ec) {
    engine::Debug::LogError("cannot create the data directory " + dataDir + ": " + ec.message());
    return false;
  }
  engine::Application::SetPersistentDataPath(dataDir);
  // On failure Open has logged why; the game still runs, keeping its state in memory.
  prefs::Storage::Open(dataDir);
  // Testing for presence rather than for a nonzero value keeps seed 0 usable.
  engine::Random::InitState(
      seed.value_or(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())));
  RegisterAll();
  return true;
}

void Scenes::Shutdown() { prefs::Storage::Close(); }

// Hands the core services what they read from the game data.
static void ConnectServices() {
  // The providers look up their source at each call, so they follow changes of weapon or wave
  // manager. An empty result means there is nothing to report yet.
  AudioManager::equippedWeaponProvider = []() -> std::optional<AudioManager::EquippedWeapon> {
    const SetupManager::ItemCategory* weapons = SetupManager::GetCategory(0);
    if (!weapons || !weapons->equippedItem) return std::nullopt;
    return AudioManager::EquippedWeapon{weapons->equippedItem->id, weapons->equippedItem->subCategory};
  };
  AudioManager::waveSpeedProvider = []() -> std::optional<float> {
    const NpcManager* waves = NpcManager::instance.get();
    if (!waves) return std::nullopt;
    return waves->speed;
  };
  // The cross-promotion client registers once the game data has started (it makes itself).
  SetupManager::onStartupDone = [] { VantorManager::StartPromotion(); };
}

// Both bots share one object that outlives scene changes, so a run can pass from menu to fight and
// back.
void Scenes::AddBot(MenuBot::Route route) {
  engine::GameObject& bot = engine::GameObject::Create("Bot");
  bot.AddComponent<FightBot>();
  bot.AddComponent<MenuBot>().route = route;
  bot.DontDestroyOnLoad();
}

void Scenes::RegisterAll() {
  ConnectServices();
  // Every scene first ends a watched run that it replaces, once the run's scene is gone and before
  // anything of the new one reads the saved state.
  const auto add = [](int index, const char* name, void (*build)()) {
    engine::SceneManager::Register(index, name, [build] {
      Spectator::BeforeSceneBuild();
      build();
    });
  };
  add(Opening, "Opening", SceneBuilders::Opening);
  add(MainMenu, "MainMenu", SceneBuilders::MainMenu);
  add(Items, "Items", SceneBuilders::Items);
  add(Survival, "Survival", SceneBuilders::Survival);
  add(Duel, "Duel", SceneBuilders::Duel);
  add(Packs, "Packs", SceneBuilders::Packs);
  add(Leaderboards, "Leaderboards", SceneBuilders::Leaderboards);
}
