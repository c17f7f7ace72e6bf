#pragma once
// What a kill is worth; the payload of "OnEnemyKilled".
struct EnemyKillInfo {
  float score = 0;
  int soul = 0;
  EnemyKillInfo(float score_, int soul_) : score(score_), soul(soul_) {}
};
