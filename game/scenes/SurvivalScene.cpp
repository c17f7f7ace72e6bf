#include "game/combat/FightTemplate.h"
#include "game/modes/SurvivalManager.h"
#include "game/online/Spectator.h"
#include "game/replay/ReplayRecorder.h"
#include "game/scenes/SceneBuilders.h"
#include "game/scenes/SharedServices.h"
#include "game/scenes/SpectatorHudTemplate.h"
#include "game/scenes/SurvivalInterface.h"
#include "platform/engine/GameObject.h"

namespace {

std::optional<ReplayRecorder::Score> SurvivalFigures() {
  const SurvivalManager* run = SurvivalManager::instance.get();
  if (!run) return std::nullopt;
  return ReplayRecorder::Score{run->score, run->soulsGained, run->enemyKilled};
}

}  // namespace

// The survival fight (build index 3): the fight with the survival controller and its interface
// (HUD, buff bar, stone announcements, game-over popup, reward popup, settings).
void SceneBuilders::Survival() {
  // Scene-wide recorders and services go here, before the fight exists, so that they see the
  // scene from its first frame. The recorder comes first: it reseeds the random source every run
  // draws from.
  ReplayRecorder::BeginRun();
  ReplayRecorder::scoreProvider = SurvivalFigures;
  SharedServices::Add();

  const FightScene fight = FightTemplate::Build();
  fight.npcManager->isSurvival = true;  // the wave manager waits for the controller's Continue
  auto& manager = engine::GameObject::Create("SurvivalManager").AddComponent<SurvivalManager>();
  SurvivalInterface::Build(manager, fight);
  if (Spectator::Active()) SpectatorHudTemplate::Build();
}
