#pragma once
// The landscape behind the menus: the player's current sky (one of three), the distant hills and
// the ground of the fight, seen by a camera that drifts slowly from side to side.
class MenuBackdrop {
 public:
  // Builds the root object "Backdrop" with its camera.
  static void Build();
  // The player's fighter, dressed, and an enemy facing it, standing far apart on the ground, so
  // that the drifting camera brings one or the other into view beside the menu.
  static void AddFigures();
};
