#pragma once
// Whether the fight on screen is another player's recorded run being watched. While it is,
// nothing of that run may reach this player's own record: no posts to the game server, usage
// events, adverts or held scores (the saved values it plays with are a scratch copy).
class WatchMode {
 public:
  static bool Active() { return active_; }
  static void SetActive(bool on) { active_ = on; }

 private:
  static inline bool active_ = false;
};
