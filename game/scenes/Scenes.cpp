#include "game/scenes/Scenes.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "game/combat/FightBot.h"
#include "game/combat/NpcManager.h"
#include "game/core/AudioManager.h"
#include "game/data/SetupManager.h"
#include "game/scenes/SurvivalScene.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/prefs/Storage.h"

std::string Scenes::AssetsDir() {
  if (const char* env = std::getenv("DRAVO_ASSETS"); env && *env) return env;
  return DRAVO_ASSETS_DIR;
}

bool Scenes::Boot(const std::string& dataDir, uint64_t seed) {
  engine::Resources::SetRoot(AssetsDir());
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) {
    engine::Debug::LogError("cannot create the data directory " + dataDir + ": " + ec.message());
    return false;
  }
  engine::Application::SetPersistentDataPath(dataDir);
  // On failure Open has logged why; the game still runs, keeping its state in memory.
  prefs::Storage::Open(dataDir);
  if (seed == 0) seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  engine::Random::InitState(seed);
  RegisterAll();
  return true;
}

void Scenes::Shutdown() { prefs::Storage::Close(); }

// Hands the core services what they read from the game data.
static void ConnectServices() {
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
}

// Every scene holds the game data object; the first one loads and survives, later copies remove
// themselves, so a run may start at any scene.
static void AddGameData() { engine::GameObject::Create("SetupManager").AddComponent<SetupManager>(); }

void Scenes::AddBot() {
  engine::GameObject& bot = engine::GameObject::Create("Bot");
  bot.AddComponent<FightBot>();
  bot.DontDestroyOnLoad();
}

void Scenes::RegisterAll() {
  ConnectServices();
  engine::SceneManager::Register(Opening, "Opening", AddGameData);
  engine::SceneManager::Register(Survival, "Survival", SurvivalScene::Build);
}
