/*
 * Plays the fight by feeding touches to the input layer: ChooseSide picks a side from the front
 * enemies, and Update presses on that half of the screen and lifts in its next call. It waits for
 * an idle fighter with an empty queue, so each choice rests on the field as it stands.
 */
#include "game/combat/FightBot.h"

#include <cmath>

#include "game/combat/CharacterController.h"
#include "game/combat/InputManager.h"
#include "game/combat/NpcManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"

int FightBot::ChooseSide() {
  const CharacterController* p = CharacterController::player.get();
  NpcManager* m = NpcManager::instance.get();
  if (!p || !m) return 0;
  Npc* right = m->GetFrontNpc(1);
  Npc* left = m->GetFrontNpc(-1);
  // An enemy that answered a strike: strike it where it stands now.
  for (Npc* n : {right, left}) {
    if (!n || !n->IsTriggered()) continue;
    const float dx = n->transform().position().x - p->transform().position().x;
    return dx >= 0 ? 1 : -1;
  }
  const float here = p->transform().position().x;
  const float reach = p->baseRange + p->baseReach;
  int best = 0;
  float bestDistance = 0;
  for (auto [n, s] : {std::pair{right, 1}, std::pair{left, -1}}) {
    if (!n) continue;
    const float d = std::fabs(n->transform().position().x - here);
    // The same limit as in CharacterController::Run, where a dash at an unmarked enemy farther
    // away misses. With nobody in reach the answer stays 0 and no tap is made.
    if ((d <= reach || n->marked) && (best == 0 || d < bestDistance)) {
      best = s;
      bestDistance = d;
    }
  }
  return best;
}

void FightBot::Update() {
  // The lift takes a whole update, so a press and its lift never share one.
  if (touchDown_) {
    input::Input::FeedTouchUp(kFinger);
    touchDown_ = false;
    return;
  }
  const CharacterController* p = CharacterController::player.get();
  const InputManager* in = InputManager::instance.get();
  if (!p || p->state != CharacterController::States::Idle || !p->moveQueue.empty()) return;
  if (in && !in->gameObject().activeInHierarchy()) return;  // a special move is playing
  const int side = ChooseSide();
  if (side == 0) return;
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  input::Input::FeedTouchDown(kFinger, {side > 0 ? w * 0.75f : w * 0.25f, h * 0.25f});
  touchDown_ = true;
  ++taps;
}
