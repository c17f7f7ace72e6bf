/*
 * Plays the menus by feeding touches and Escape keys to the input layer. Each Update either
 * releases what an earlier one pressed or, once the interval has passed, asks Target for a path
 * and presses the centre of that button. A raycast first checks that the touch would really reach
 * it.
 */
#include "game/combat/MenuBot.h"

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InterfaceLayout.h"

namespace {

// A popup shows while its object is active (it switches itself off once faded out).
bool Shown(const char* path) {
  const engine::GameObject* o = engine::GameObject::Find(path).get();
  return o && o->activeInHierarchy();
}

}  // namespace

std::string MenuBot::Target() const {
  // Adverts are closed on every route: a script cannot know when one will come.
  if (Shown(kAdvertClose)) return kAdvertClose;
  if (route == Route::None) return {};
  if (route == Route::Duel) {
    if (Shown(kMatchmakingPopup)) return {};
    if (Shown(kNameOk)) return kNameOk;
    return Shown(kMainMenuDuel) ? kMainMenuDuel : std::string();
  }
  if (Shown(kGameOverPopup)) {
    // Alternate begins with play again: a count of 0 is even, 1 leads to the main menu, 2 plays
    // again.
    const bool again = route == Route::Again || (route == Route::Alternate && gameOvers % 2 == 0);
    return again ? kPlayAgain : kToMainMenu;
  }
  if (Shown(kMainMenuSurvival)) return kMainMenuSurvival;
  return {};
}

void MenuBot::Update() {
  // The release takes a whole update of its own, so a press and its release never fall into the
  // same one.
  if (touchDown_ || escapeDown_) {
    if (touchDown_) input::Input::FeedTouchUp(kFinger);
    if (escapeDown_) input::Input::FeedKey("Escape", false);
    touchDown_ = escapeDown_ = false;
    return;
  }
  const double now = engine::Time::unscaledTimeExact();
  if (now < nextPressAt_) return;
  const std::string target = Target();
  engine::GameObject* object = target.empty() ? nullptr : engine::GameObject::Find(target).get();
  ui::Button* button = object && object->activeInHierarchy() ? object->GetComponent<ui::Button>() : nullptr;
  const int w = engine::Screen::width(), h = engine::Screen::height();
  const std::optional<ui::Rect> rect = button ? ui::ScreenRectOf(*object, w, h) : std::nullopt;
  if (!rect) {
    coveredSince_ = -1;
    return;
  }
  const engine::Vec2 at = rect->center();
  const ui::EventSystem::Hit hit = ui::EventSystem::Raycast(at, w, h);
  if (hit.button.get() != button) {
    // Something lies over the button: a fade, or a popup a player would close first.
    if (coveredSince_ < 0) coveredSince_ = now;
    // The wait restarts after an Escape, so stacked popups are closed one by one, at least three
    // seconds apart.
    if (hit.overInterface && now - coveredSince_ >= kCoveredPatience) {
      input::Input::FeedKey("Escape", true);
      escapeDown_ = true;
      coveredSince_ = now;
    }
    return;
  }
  coveredSince_ = -1;
  input::Input::FeedTouchDown(kFinger, at);
  touchDown_ = true;
  ++presses;
  // Outside the duel route Target returns these two paths or a button of the game-over popup, so
  // whatever remains has left a game over.
  if (target != kMainMenuSurvival && target != kAdvertClose && route != Route::Duel) ++gameOvers;
  nextPressAt_ = now + kPressInterval;
}
