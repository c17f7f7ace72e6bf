#pragma once
// The fight as a template: the fighter with its dresser, the wave manager with its anchor and the
// three enemy templates, the combo manager, the input manager, the two gauges, the tutorial's tap
// hints, the camera rig with its shake, and the audio manager (kept when one exists already).
// Survival and duel scenes build it and add their controllers; tests run it headless.
#include <string>

#include "game/combat/CharacterController.h"
#include "game/combat/ComboManager.h"
#include "game/combat/CooldownTimer.h"
#include "game/combat/InputManager.h"
#include "game/combat/NpcManager.h"
#include "game/core/AudioManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraShake.h"

struct FightScene {
  engine::Ref<engine::GameObject> root;
  engine::Ref<CharacterController> player;
  engine::Ref<NpcManager> npcManager;
  engine::Ref<ComboManager> combo;
  engine::Ref<InputManager> input;
  engine::Ref<CooldownTimer> lightningGauge, slowGauge;
  engine::Ref<engine::GameObject> gauges;  // the canvas that holds both
  engine::Ref<AudioManager> audio;
  engine::Ref<render::Camera> camera;
  engine::Ref<render::CameraShake> shake;
  engine::Ref<engine::GameObject> cameraTarget;
};

class FightTemplate {
 public:
  static constexpr const char* kFighterSkeleton = "Skeletons/Fighter";
  static constexpr const char* kEnemySkeleton = "Skeletons/Enemy";

  // Builds the whole fight under a new root object "Fight". The wave manager starts inactive
  // (a mode controller calls Continue).
  static FightScene Build();
  // The enemy template of a kind: '1' plain, '2' brute, '3' blinker.
  static engine::Template Enemy(char kind);
  // An audio manager with its sources and silent clips, unless one exists.
  static AudioManager& EnsureAudio();
};
