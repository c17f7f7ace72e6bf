/*
 * Writes a snapshot of the duel as JSON. Write starts from the matchmaking manager and the static
 * list of players, then adds the duel manager's and the HUD's parts where those objects exist.
 */
#include "game/scenes/DuelDump.h"

#include "game/modes/DuelHud.h"
#include "game/modes/DuelManager.h"
#include "game/modes/MatchmakingManager.h"

namespace {

using MM = MatchmakingManager;

json::Value Player(const DuelPlayer& p) {
  json::Value o = json::Value::MakeObject();
  o.Set("name", p.name);
  o.Set("rating", p.rating);
  o.Set("score", p.score);
  o.Set("mu", static_cast<double>(p.mu));
  o.Set("sigma", static_cast<double>(p.sigma));
  return o;
}

void Manager(json::Value& duel, const DuelManager& d) {
  duel.Set("state", static_cast<int>(d.currentState));
  duel.Set("countDownStartTime", d.countDownStartTime);
  duel.Set("gameStartTime", d.gameStartTime);
  duel.Set("connectionLost", d.connectionLost);
  duel.Set("soulsCollected", d.soulsCollected);
  duel.Set("queuedWaves", static_cast<int>(d.npcWaveQueue.size()));
  // Set hands back the stored array, which is filled in place before the next Set on the same
  // object.
  json::Value& waves = duel.Set("waves", json::Value::MakeArray());
  for (const std::string& w : d.wavesSpawned) waves.Push(w);
}

void Results(json::Value& duel, const DuelHud& hud) {
  json::Value r = json::Value::MakeObject();
  r.Set("shown", hud.resultsShown);
  r.Set("outcome", hud.outcome);
  json::Value& jades = r.Set("jades", json::Value::MakeArray());
  jades.Push(hud.jades[0]);
  jades.Push(hud.jades[1]);
  json::Value& poses = r.Set("poses", json::Value::MakeArray());
  poses.Push(hud.poses[0]);
  poses.Push(hud.poses[1]);
  r.Set("gameEnded", hud.gameEnded);
  // Reads the panel's own flag, whatever its parents' state; without a panel the answer is false.
  r.Set("doubleOffered", hud.videoPanel && hud.videoPanel->activeSelf());
  duel.Set("results", std::move(r));
}

}  // namespace

void DuelDump::Write(json::Value& dump) {
  const MM* m = MM::instance.get();
  if (!m) return;
  json::Value duel = json::Value::MakeObject();
  duel.Set("status", static_cast<int>(m->currentStatus));
  duel.Set("priority", m->priority);
  rooms::RoomClient* s = MM::Service();
  // The service may be null; all three room flags are then false.
  duel.Set("inRoom", s && s->InRoom());
  duel.Set("isMaster", s && s->IsMasterClient());
  duel.Set("reconnecting", s && s->IsReconnecting());
  json::Value& players = duel.Set("players", json::Value::MakeArray());
  for (const DuelPlayer& p : MM::players) players.Push(Player(p));
  // Outside the duel scene these objects can be missing, and the dump then has players but no
  // "state" or "results".
  if (const DuelManager* d = DuelManager::GetInstance()) Manager(duel, *d);
  if (const DuelHud* h = DuelHud::instance.get()) Results(duel, *h);
  // Moved in last, once nothing more is written through the references into it.
  dump.Set("duel", std::move(duel));
}
