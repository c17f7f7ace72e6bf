// What the page's tests read of the game beyond its saves, as the desktop tests read the dump:
//   Module.ccall('dravo_best_score', 'number', [], [])
#include <emscripten.h>

#include "game/combat/FightBot.h"
#include "game/modes/BestScoreText.h"
#include "platform/engine/GameObject.h"

// The day's best signed in, else the best kept since the game started for the next sign-in to post.
extern "C" EMSCRIPTEN_KEEPALIVE int dravo_best_score() { return BestScoreText::Best(); }

// The side a finger should strike now to hit an enemy in reach: 1 right, -1 left, 0 none (or no
// fight). Lets a test's touches score as a player's would.
extern "C" EMSCRIPTEN_KEEPALIVE int dravo_fight_side() { return FightBot::ChooseSide(); }

// 1 while the object at `path` (names from the scene root, as scripts click buttons) is on
// screen: a test taps a popup that only sometimes opens, such as the game over's lucky reward.
extern "C" EMSCRIPTEN_KEEPALIVE int dravo_shown(const char* path) {
  const engine::Ref<engine::GameObject> object = engine::GameObject::Find(path);
  return object && object->activeInHierarchy() ? 1 : 0;
}
