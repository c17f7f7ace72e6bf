#pragma once
// The built-in player's companion for the menus, so a whole session runs headless: it taps the
// main menu's survival button, and on the game-over popup play-again or the main menu, through
// the same touch path a finger takes; an advert it closes as soon as it may (so a tap reaches only what a player could reach, and a
// replay records it). A button covered by another popup for a while gets an Escape, which closes
// the topmost popup.
#include <string>

#include "platform/engine/Component.h"

class MenuBot : public engine::Component {
 public:
  static constexpr int kFinger = 8;
  static constexpr const char* kMainMenuSurvival = "MainMenu/SurvivalButton";
  static constexpr const char* kMainMenuDuel = "MainMenu/DuelButton";
  static constexpr const char* kNameOk = "MainMenu/NameSetPopup/OkButton";
  // While it shows, the search runs: the bot waits (it must not close it as a covering popup).
  static constexpr const char* kMatchmakingPopup = "MainMenu/MultiplayerInfoPopup";
  static constexpr const char* kGameOverPopup = "SurvivalUI/GameOverPopup";
  static constexpr const char* kPlayAgain = "SurvivalUI/GameOverPopup/SurvivalButton";
  static constexpr const char* kToMainMenu = "SurvivalUI/GameOverPopup/MainMenuButton";
  // An advert's close button, tapped as soon as it shows (before any other button).
  static constexpr const char* kAdvertClose = "Advert/CloseButton";
  // Unscaled seconds between two presses (a scene load takes about one), and how long a covered
  // button waits before the bot presses Escape.
  static constexpr double kPressInterval = 1.0;
  static constexpr double kCoveredPatience = 3.0;

  // Where a game over leads: play again, back to the main menu, or each in turn; None leaves the
  // menus to a script. Duel taps the main menu's duel button instead (and the name popup's OK)
  // and stays on the duel's results.
  enum class Route { Again, Menu, Alternate, None, Duel };
  Route route = Route::Again;

  int presses = 0;    // taps on menu buttons so far
  int gameOvers = 0;  // game-over popups left by a tap

  void Update() override;

  // The path of the button the bot is after now; empty when there is none.
  std::string Target() const;

 private:
  bool touchDown_ = false;
  bool escapeDown_ = false;
  double nextPressAt_ = 0;
  double coveredSince_ = -1;
};
