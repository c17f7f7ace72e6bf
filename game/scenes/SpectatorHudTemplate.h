#pragma once
// The spectator's band over a watched run (SpectatorHud): a root canvas above the fight's
// interface, "SpectatorHud", with "SpeedButton" and "LeaveButton".
class SpectatorHudTemplate {
 public:
  static void Build();
};
