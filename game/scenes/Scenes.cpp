/*
 * Starts and ends a game process and ties the scene builders to their indices. Boot sets up
 * resources, the data folder, saved state and the random source in turn, then registers the
 * scenes, so a scene loaded afterwards finds them ready. Registering also installs callbacks
 * through which the audio and game data code reach other parts without depending on them directly.
 */
#include "game/scenes/Scenes.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "game/combat/FightBot.h"
#include "game/combat/NpcManager.h"
#include "game/core/AudioManager.h"
#include "game/data/SetupManager.h"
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
  engine::SceneManager::Register(Opening, "Opening", SceneBuilders::Opening);
  engine::SceneManager::Register(MainMenu, "MainMenu", SceneBuilders::MainMenu);
  engine::SceneManager::Register(Items, "Items", SceneBuilders::Items);
  engine::SceneManager::Register(Survival, "Survival", SceneBuilders::Survival);
  engine::SceneManager::Register(Duel, "Duel", SceneBuilders::Duel);
  engine::SceneManager::Register(Packs, "Packs", SceneBuilders::Packs);
  engine::SceneManager::Register(Leaderboards, "Leaderboards", SceneBuilders::Leaderboards);
}
