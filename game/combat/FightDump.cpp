/*
 * Turns the state of the running fight into JSON, reading the player and the wave manager through
 * their static references. Write builds the object and hands its player and enemies parts to two
 * helpers, which just read the fight.
 */
#include "game/combat/FightDump.h"

#include "game/combat/CharacterController.h"
#include "game/combat/NpcManager.h"

namespace {

json::Value Player(const CharacterController& p) {
  json::Value v = json::Value::MakeObject();
  v.Set("state", static_cast<int>(p.state));
  v.Set("x", static_cast<double>(p.transform().position().x));
  v.Set("side", p.side);
  v.Set("hatOn", p.hatOn);
  return v;
}

json::Value Enemies(const NpcManager& m) {
  json::Value list = json::Value::MakeArray();
  for (const auto& side : m.npcs) {
    for (const auto& ref : side) {
      const Npc* n = ref.get();
      // A slot's reference can be empty, so it is skipped and leaves no gap in the list.
      if (!n) continue;
      json::Value e = json::Value::MakeObject();
      e.Set("side", n->side);
      e.Set("kind", n->KindName());
      e.Set("state", static_cast<int>(n->state));
      e.Set("x", static_cast<double>(n->transform().position().x));
      list.Push(std::move(e));
    }
  }
  return list;
}

}  // namespace

bool FightDump::Write(json::Value& fight) {
  const CharacterController* p = CharacterController::player.get();
  const NpcManager* m = NpcManager::instance.get();
  // Either one is enough: the keys of the missing one are then left out of the object.
  if (!p && !m) return false;
  fight = json::Value::MakeObject();
  if (p) fight.Set("player", Player(*p));
  if (m) {
    fight.Set("enemies", Enemies(*m));
    fight.Set("speed", static_cast<double>(m->speed));
    fight.Set("variety", static_cast<double>(m->variety));
    fight.Set("numberOfWaves", m->numberOfWaves);
  }
  return true;
}
