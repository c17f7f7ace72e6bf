/*
 * Compares a wave limit drawn at the start with the duel's count of spawned waves, and disables
 * the FightBot once the count passes it.
 */
#include "game/modes/DuelBotPolicy.h"

#include "game/combat/FightBot.h"
#include "game/modes/DuelManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

void DuelBotPolicy::SetBotTapping(bool on) {
  engine::GameObject* bot = engine::GameObject::Find("Bot").get();
  // SetEnabled runs only on a real change, so Update may ask every frame.
  if (FightBot* f = bot ? bot->GetComponent<FightBot>() : nullptr; f && f->enabled() != on) f->SetEnabled(on);
}

void DuelBotPolicy::Start() {
  wavesToFight = engine::Random::Range(kMinWaves, kMaxWaves);
  engine::Debug::Log("duel bot: fights " + std::to_string(wavesToFight) + " waves");
  SetBotTapping(true);
}

void DuelBotPolicy::Update() {
  const DuelManager* duel = DuelManager::GetInstance();
  // With a limit of 2, tapping stops when the third wave spawns.
  if (duel && static_cast<int>(duel->wavesSpawned.size()) > wavesToFight) SetBotTapping(false);
}

void DuelBotPolicy::OnDestroy() { SetBotTapping(true); }
