#include "game/ads/UsageEvents.h"
#include "game/combat/FightTemplate.h"
#include "game/modes/DuelBotPolicy.h"
#include "game/modes/DuelHud.h"
#include "game/scenes/DuelInterface.h"
#include "game/scenes/SceneBuilders.h"
#include "game/scenes/SharedServices.h"
#include "platform/engine/GameObject.h"

// The duel fight (build index 4): the fight, whose wave manager the duel manager feeds (it comes
// with the room's duel object), and the duel's interface.
void SceneBuilders::Duel() {
  SharedServices::Add();
  const FightScene fight = FightTemplate::Build();
  fight.npcManager->isSurvival = false;
  engine::GameObject& hudObject = engine::GameObject::Create("DuelHud");
  auto& hud = hudObject.AddComponent<DuelHud>();
  DuelInterface::Build(hud, fight);
  if (engine::GameObject::Find("Bot")) hudObject.AddComponent<DuelBotPolicy>();
  UsageEvents::Record(UsageEvents::kDuelStarted);
}
