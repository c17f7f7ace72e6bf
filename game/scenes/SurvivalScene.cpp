#include "game/scenes/SurvivalScene.h"

#include "game/combat/FightTemplate.h"
#include "game/data/SetupManager.h"
#include "game/modes/SurvivalManager.h"
#include "game/scenes/SurvivalInterface.h"
#include "platform/engine/GameObject.h"

void SurvivalScene::Build() {
  // Scene-wide recorders and services go here, before the fight exists, so that they see the
  // scene from its first frame.
  engine::GameObject::Create("SetupManager").AddComponent<SetupManager>();

  const FightScene fight = FightTemplate::Build();
  fight.npcManager->isSurvival = true;  // the wave manager waits for the controller's Continue
  auto& manager = engine::GameObject::Create("SurvivalManager").AddComponent<SurvivalManager>();
  SurvivalInterface::Build(manager, fight);
}
