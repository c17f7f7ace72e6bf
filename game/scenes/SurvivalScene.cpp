#include "game/combat/FightTemplate.h"
#include "game/replay/ReplayRecorder.h"
#include "game/scenes/SceneBuilders.h"
#include "game/scenes/SharedServices.h"

// The survival fight: the fight template with its wave manager spawning on its own. The survival
// rules around it (stones, score, game over) build on this scene.
void SceneBuilders::Survival() {
  ReplayRecorder::BeginRun();  // first: it reseeds the random source every run draws from
  SharedServices::Add();
  const FightScene fight = FightTemplate::Build();
  fight.npcManager->isSurvival = true;
  fight.npcManager->Continue();
}
