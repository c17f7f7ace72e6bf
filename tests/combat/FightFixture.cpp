/*
 * Prepares a fight for a test, drives it frame by frame and records what it shows. SetUp loads a
 * known configuration, then the test adjusts items or flags and calls Build, which reads them.
 * From then on Touch queues input and Frame feeds it to the engine. After each step Frame compares
 * the player with the previous frame to note new animations and dash kicks, while KillListener
 * gathers the kill messages as they are sent.
 */
#include "FightFixture.h"

#include "game/core/ObserverCenter.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/skeleton/SkeletonDataCache.h"

// The casts need the exact payload type: std::any_cast throws if "OnEnemyKilledReceived" carries
// anything but an EnemyKillInfo.
KillListener::KillListener() {
  RegisterHandler("OnEnemyKilledReceived", [this](const std::any& v) {
    const auto& info = std::any_cast<const EnemyKillInfo&>(v);
    scores.push_back(info.score);
    souls.push_back(info.soul);
  });
  RegisterHandler("OnPlayerKilledReceived", [this](const std::any&) { ++playerKilled; });
}

// Equip looks items up by id, so it can run only after the configuration has loaded. Some tests
// call TearDown and SetUp again for each case.
void FightTest::SetUp() {
  engine::Engine::Reset();
  engine::Debug::ClearLog();
  engine::Debug::SetEcho(false);
  engine::Time::SetTimeScale(1);
  input::Input::Reset();
  engine::Screen::SetSize(1280, 720);
  engine::Resources::SetRoot(DRAVO_ASSETS_DIR);
  engine::Random::InitState(11);
  SetupManager::ResetState();
  const auto config = engine::Resources::LoadText("Data/Config");
  ASSERT_TRUE(config.has_value());
  ASSERT_TRUE(SetupManager::LoadConfiguration(*config));
  SetTutorialsPlayed(true);
  SetupManager::mastery = 0;
  Equip("sword1");
  Equip("hat0");
}

void FightTest::TearDown() {
  engine::Time::SetTimeScale(1);
  engine::Engine::Reset();
  input::Input::Reset();
  SetupManager::ResetState();
}

// The pointer and the id are two records of one choice and must change together.
void FightTest::Equip(const std::string& id) {
  SetupManager::Item& item = ItemById(id);
  SetupManager::ItemCategory& cat = SetupManager::data->itemCategories.at(static_cast<size_t>(item.categoryIndex));
  cat.equippedItem = &item;
  cat.equippedItemId = id;
}

void FightTest::SetTutorialsPlayed(bool played) {
  SetupManager::tutorial1Played = SetupManager::tutorial2Played = SetupManager::tutorial3Played = played;
  SetupManager::tutorial2ReplayState = SetupManager::tutorial3ReplayState = 0;
}

void FightTest::Build() {
  scene = FightTemplate::Build();
  auto& obj = engine::GameObject::Create("Listener");
  listener = &obj.AddComponent<KillListener>();
  ObserverCenter::GetInstance().AddObserver("OnEnemyKilled", "OnEnemyKilledReceived", obj);
  ObserverCenter::GetInstance().AddObserver("OnPlayerKilled", "OnPlayerKilledReceived", obj);
  Frame();
}

// Lifts are fed after BeginFrame, so they wait for the next frame and every scripted touch stays
// down for one full frame.
void FightTest::Frame(float dt) {
  input::Input::BeginFrame();
  for (int id : lift_) input::Input::FeedTouchUp(id);
  lift_.clear();
  engine::Engine::Step(dt);
  if (!scene.player) return;
  const std::string now = Anim();
  if (!now.empty() && (shown.empty() || shown.back() != now)) shown.push_back(now);
  const auto state = P().state;
  if (state == CharacterController::States::Running && lastState_ != state)
    kicks.push_back(scene.cameraTarget->transform().localPosition());
  lastState_ = state;
}

void FightTest::Frames(int n, float dt) {
  for (int i = 0; i < n; ++i) Frame(dt);
}

void FightTest::Touch(float x, float y) {
  const int id = nextFinger_++;
  input::Input::FeedTouchDown(id, {x, y});
  lift_.push_back(id);
}

// A new enemy goes to the end of its side's list, index 0 for left and 1 for right, which is why
// back() finds it.
Npc& FightTest::Place(char kind, int side, float x, bool moving) {
  M().SpawnNpc(side, 0, kind);
  Npc& n = *M().npcs[side == -1 ? 0 : 1].back();
  n.transform().SetPosition({x, 0, 0});
  if (!moving) n.speed = 0;
  return n;
}
