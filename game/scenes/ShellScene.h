#pragma once
// A screen whose panels arrive later: the landscape, a title, a note on a board, the back button
// "<root>/BackButton" to the main menu, and the buttons it leads on with (each a child of the root).
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

class ShellScene {
 public:
  struct Link {
    std::string name;     // the button's object name
    std::string caption;  // translated already
    std::function<void()> onClick;
  };

  // Builds the screen under the root `root`; `counters` adds the souls and jades chips.
  static engine::GameObject& Build(const std::string& root, const std::string& title, const std::string& note,
                                   const std::vector<Link>& links, bool counters);
  // The settings popup and its round button in the top right corner.
  static void AddSettings(engine::GameObject& canvas);
  // The souls and jades chips in the top right corner, left of `rightInset` units.
  static void AddCounters(engine::GameObject& canvas, float rightInset);
};
