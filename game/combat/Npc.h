#pragma once
// One enemy: runs at the player from its side, strikes when close enough, and answers the
// player's strikes by kind: a plain enemy dies, a brute blocks and strikes back, a blinker
// teleports behind the player and strikes from there. During the survival tutorial it also
// pauses the game and turns taps into the player's moves.
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/skeleton/SkeletonAnimation.h"

class NpcManager;

class Npc : public engine::Component {
 public:
  enum class States { Idle = 0, Running = 1, Dead = 2, Hitting = 3, Triggered = 4 };

  static constexpr float corpseDecay = 1.5f;
  // A clear green on the pale blinker body: it reads as its own kind against every backdrop.
  static constexpr engine::Color kBlinkerTint{0.32f, 0.72f, 0.3f, 1};

  float decayTime = 0;
  float speed = 0;
  engine::Ref<NpcManager> manager;
  int side = 1;
  bool isBlinker = false, isBrute = false;
  States state = States::Running;
  engine::Ref<skeleton::SkeletonAnimation> anim;
  // Effects are objects switched off and on again to restart them.
  engine::Ref<engine::GameObject> blood;
  std::vector<engine::Ref<engine::GameObject>> blinkParticles;
  engine::Ref<render::SpriteRenderer> rangeMarker;
  engine::Ref<audio::AudioSource> audioSource;
  bool marked = false;
  engine::Ref<engine::GameObject> shadow, hip, hitEffect, head;
  engine::Color col = engine::Color::white();

  Npc();

  // Starts the enemy running from `side` at `speed` units per second.
  void Init(NpcManager& manager, int side, float speed);
  static std::string GetRunAnimationName(bool isBlinker, bool isBrute);
  bool IsTriggered() const { return state == States::Triggered; }
  // Strikes only while running.
  void TryHit();
  // The enemy strikes the player.
  void Hit();
  // The enemy is struck by the player; a corpse ignores it.
  void GotHit();
  void PlayGotHitAnimation();
  void Stop();
  void Continue();
  void Die();
  // Killed by lightning (the player's move or its hat block; the outcome is the same).
  void LightningStruct(bool hatBlock);
  void Blink();
  void Block();
  // The tutorial's pause with the tap hint of the side to tap.
  void StopTime();
  // Restarts the hit effect at the head.
  void ProcHitEffect();
  // Removes the enemy (and its shadow).
  void Reset();

  // Kind as the dump names it: "plain", "brute" or "blinker".
  const char* KindName() const;

  // The range marker's picture and unmarked colour for a kind. By colour alone (black, red,
  // green) normally; in colour-blind mode by outline too (ring, diamond, broken ring) and in
  // colours that stay apart for every common kind of colour blindness (black, orange, sky blue).
  static const char* MarkerSprite(bool isBlinker, bool isBrute, bool colorBlind);
  static engine::Color MarkerColor(bool isBlinker, bool isBrute, bool colorBlind);
  // The head piece colour-blind mode adds to a kind (the brute's horned helmet, the blinker's
  // pointed hood; the plain enemy stays bare-headed): an attachment of the "Hat" slot, or "".
  static const char* KindMark(bool isBlinker, bool isBrute);

  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void Animate(std::string_view name, bool loop = false, int track = 0);
  void SetMarkerVisible(bool visible);
  bool MarkerShown() const;
  engine::Color KindMarkerColor() const;
  void MarkingStep();
  void TapStep();
  void TapAction(int s);
  void DeadStep(float dt);
  void PostKill();
  void ApplyTint();
  void Restart(const engine::Ref<engine::GameObject>& effect);

  bool shadowGone_ = false;
};
