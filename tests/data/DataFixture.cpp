/*
 * Builds the small game that the data tests run on and puts it in a temporary folder. SetUp()
 * starts from an empty world and an empty save and fills config and texts in memory; a test may
 * edit these before Load() or StartScene() writes them to disk and starts the real load. NewRun()
 * and Restart() drop the running state but reopen the same save folder, so saved values are what
 * passes from one run to the next. Many expected results rest on the items, order and amounts set
 * here.
 */
#include "DataFixture.h"

#include <fstream>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/prefs/Storage.h"

using nlohmann::json;

namespace {

json MakeItem(const std::string& id, int tier, int sub, json stats = json::array(), json ups = json::array()) {
  return {{"id", id}, {"tier", tier}, {"subCategory", sub}, {"coinPrice", 100}, {"jadePrice", 0},
          {"baseStats", stats}, {"statUpgradeAmounts", ups}, {"wieldSlots", json::array()}, {"length", 0}};
}

json Category(const std::string& id, json stats, int tiers, int subs, int maxLevel, json items) {
  return {{"id", id}, {"stats", stats}, {"numberOfTiers", tiers}, {"numberOfSubCategories", subs},
          {"maxLevel", maxLevel}, {"items", items}};
}

// The ids A0, A1 and so on become part of the text keys: index 1 of "Score" finds its title under
// "achievementScoreA1Title".
json Achievements(const std::string& id, std::vector<int> amounts) {
  json list = json::array();
  for (size_t i = 0; i < amounts.size(); ++i) list.push_back({{"id", "A" + std::to_string(i)}, {"amount", amounts[i]}});
  return {{"id", id}, {"achievements", list}};
}

json Weapons() {
  json items = json::array();
  const std::pair<const char*, int> defs[] = {{"w1a", 1}, {"w1b", 1}, {"w2a", 2}, {"w2b", 2}, {"w3a", 3}, {"w4a", 4}};
  int sub = 0;
  for (auto [id, tier] : defs) {
    // The sub-category alternates with position, so w1a, w2a and w3a share row 0 of the lock grid
    // and w1b, w2b and w4a share row 1. The four stats grow by 2, 0, 3 and 0 per level.
    json w = MakeItem(id, tier, sub++ % 2, {30, 1, 10, 0}, {2, 0, 3, 0});
    w["wieldSlots"] = {"weapon"};
    items.push_back(w);
  }
  return Category("weapons", {"range", "soulFactor", "shock", "slowTime"}, 4, 2, 6, items);
}

json Capes() {
  json items = json::array();
  for (int i = 0; i < 12; ++i) {
    // Twelve capes are enough to pass the purchase counts of five and ten and still have a last
    // one to buy. cape11 alone is of tier 2.
    json c = MakeItem("cape" + std::to_string(i), i == 11 ? 2 : 1, 0);
    c["length"] = i == 5 ? 3 : (i == 0 ? 0 : 1);
    items.push_back(c);
  }
  return Category("capes", json::array(), 2, 1, 1, items);
}

json MakeConfig() {
  json hats = json::array({MakeItem("hat0", 1, 0, {5, 10}, {1, 1}), MakeItem("hat1", 1, 0, {8, 12}, {2, 1}),
                           MakeItem("hat2", 1, 0, {10, 14}, {2, 2})});
  // hat0 keeps an empty slot list, and so do both bracelets below; items of these two categories
  // without a slot leave their field empty in the equipment string.
  hats[1]["wieldSlots"] = hats[2]["wieldSlots"] = {"head"};
  json bracelets = json::array({MakeItem("br0", 1, 1, {0}, {1}), MakeItem("br1", 1, 1, {3}, {1})});
  json skins = json::array({MakeItem("skin0", 1, 0), MakeItem("skin1", 1, 0), MakeItem("skinS", 1, 0)});
  skins[2]["isSpecial"] = true;
  json poses = json::array({MakeItem("pose0", 1, 0), MakeItem("pose1", 1, 0), MakeItem("pose2", 1, 0)});
  json packs = json::array();
  for (int p = 0; p < 4; ++p) {
    packs.push_back({{"price", 40 * (p + 1)}, {"buffStoneAmount", 2}, {"buffStoneStackAmount", 1},
                     {"upgradeStoneAmount", 3}, {"upgradeStoneStackAmount", 2}, {"lowMinJade", 5},
                     {"highMaxJade", 30}, {"highJadeChance", 0.1}, {"specialSkin", false},
                     {"itemDropChance", 0.0}, {"capeLength", 1}});
  }
  json stones = json::array();
  for (int s = 0; s < 10; ++s) stones.push_back({{"id", "stone" + std::to_string(s)}});
  // The order is part of the contract, because the game and the tests address categories by
  // position: weapons are 0, hats 1, bracelets 2, capes 3, skins 4 and victory poses 5. The
  // achievement categories have their own numbering, in which weapons are 2 and hats 3.
  return {{"version", 1},
          {"itemCategories",
           {Weapons(), Category("hats", {"block", "recovery"}, 1, 1, 6, hats), Category("bracelets", {"luck"}, 1, 2, 6, bracelets),
            Capes(), Category("skins", json::array(), 1, 1, 1, skins), Category("victoryPoses", json::array(), 1, 1, 1, poses)}},
          {"packs", packs},
          {"packItems", stones},
          {"achievementCategories",
           {Achievements("Score", {100, 500, 1000}), Achievements("Souls", {1000, 5000, 20000}),
            Achievements("Weapons", std::vector<int>(13, 0)), Achievements("Hats", std::vector<int>(6, 0)),
            Achievements("Bracelets", std::vector<int>(6, 0)), Achievements("Collector", std::vector<int>(5, 0)),
            Achievements("Duels", std::vector<int>(10, 0))}}};
}

json MakeTexts() {
  // Several achievements have no text here, which lets a test see "txt_not_found" in a notice.
  return {{"namelessWarrior", "Nameless Warrior"},
          {"achievementScoreDescription", "Score more than {0} points."},
          {"achievementScoreA1Title", "Half a thousand"},
          {"achievementWeaponsA0Title", "Armed"},
          {"achievementWeaponsA0Description", "Buy a weapon."},
          {"reviewReward", "Thanks for the review!"},
          {"wonReward", "You won a pack!"},
          {"souls", "souls"},
          {"dailyChallengeReward", "Daily reward"},
          {"weeklyChallengeReward", "Weekly reward"}};
}

}  // namespace

void DataTest::SetUp() {
  engine::Engine::Reset();
  engine::Debug::ClearLog();
  engine::Debug::SetEcho(false);
  // Load() and StartScene() write the texts to English.json, so the language has to match that
  // file name.
  engine::Application::SetSystemLanguage("English");
  // A fixed seed makes random draws, such as pack contents, repeat from run to run.
  engine::Random::InitState(7);
  SetupManager::ResetState();
  folder = std::make_unique<test_support::TempDir>("dravo-data");
  dir = folder->path();
  std::filesystem::create_directories(dir / "assets/Data/Translations");
  // The folder exists by now, and the save is opened before a test body runs, so tests can plant
  // saved values ahead of Load().
  prefs::Storage::Open(dir / "save");
  // Whatever else the game keeps beside its saved state (the usage-event queue) stays in here too.
  engine::Application::SetPersistentDataPath((dir / "save").string());
  engine::Resources::SetRoot((dir / "assets").string());
  config = MakeConfig();
  texts = MakeTexts();
}

void DataTest::TearDown() {
  engine::Time::SetTimeScale(1);
  // The world goes first, while the storage is still open for objects that use it. The folder is
  // removed last, after the storage is closed and the persistent path no longer points into it.
  engine::Engine::Reset();
  SetupManager::ResetState();
  SetupManager::rewardPresenter = nullptr;
  prefs::Storage::Close();
  engine::Application::SetPersistentDataPath(".");
  folder.reset();
}

void DataTest::Load() {
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before Setup() reads it. A named stream could still hold unwritten text at that point.
  std::ofstream(dir / "assets/Data/Config.json") << config.dump();
  std::ofstream(dir / "assets/Data/Translations/English.json") << texts.dump();
  SetupManager::Setup();
}

void DataTest::NewRun() {
  engine::Engine::Reset();
  // Closing and reopening the same folder means that a value which was not written to the save is
  // lost, as it would be when the game is quit.
  prefs::Storage::Close();
  SetupManager::ResetState();
  prefs::Storage::Open(dir / "save");
}

void DataTest::Restart() {
  NewRun();
  Load();
}

SetupManager& DataTest::StartScene() {
  std::ofstream(dir / "assets/Data/Config.json") << config.dump();
  std::ofstream(dir / "assets/Data/Translations/English.json") << texts.dump();
  // Attaching the component runs the load, so the content files have to be written before this
  // line.
  auto& setup = engine::GameObject::Create("SetupManager").AddComponent<SetupManager>();
  engine::Engine::Step(1.f / 60);
  return setup;
}

std::string DataTest::AchievedList() {
  std::string out;
  for (const auto& cat : SetupManager::data->achievementCategories) {
    for (const auto& a : cat.achievements) {
      // The order is by category and then by index, whatever order they were completed in, so
      // expected strings have to be sorted that way.
      if (a.achieved) out += (out.empty() ? "" : " ") + std::to_string(a.categoryIndex) + "-" + std::to_string(a.index);
    }
  }
  return out;
}

int DataTest::LogCount(const std::string& fragment) {
  int n = 0;
  // Counts lines, not occurrences. The log is cleared in SetUp() but not by Restart(), so after a
  // restart the lines of both runs are counted.
  for (const auto& line : engine::Debug::Lines()) n += line.text.find(fragment) != std::string::npos;
  return n;
}
