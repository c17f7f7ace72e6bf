#pragma once
// The player's fighter. Taps arrive as "OnInput" and queue moves; a free fighter dashes toward
// the front enemy of that side and strikes it when it is within reach, else dashes a fixed
// distance, misses and recovers. An enemy that comes close while the fighter is open strikes it,
// which kills it unless the hat blocks. Two timed special moves (lightning on every enemy, slow
// motion) fire on taps once their cooldowns have run out.
#include <deque>

#include "game/appearance/Dresser.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/render/CameraShake.h"
#include "platform/skeleton/Event.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/TrackEntry.h"

class Npc;

class CharacterController : public engine::Component {
 public:
  enum class States { Idle = 0, Recovering = 1, Dead = 2, Running = 3 };

  static inline engine::Ref<CharacterController> player;
  static constexpr float moveTime = 0.05f;
  // Non-looping animations hold their last pose until replaced.
  static constexpr float kHoldEndTime = 2147483648.0f;
  static constexpr float kSlowTimeScale = 0.7f;
  // The lightning bolt's opacity when the player asked for reduced flashing.
  static constexpr float kSubduedBolt = 0.45f;
  static constexpr float kSlowDuration = 7.0f;

  engine::Ref<skeleton::SkeletonAnimation> anim;
  engine::Ref<render::CameraShake> cameraShaker;
  engine::Ref<Dresser> dresser;
  engine::Ref<engine::GameObject> head, shadow, hip;
  bool hatOn = true;
  engine::Ref<engine::GameObject> lightningEffect, blockEffect, slowTimeEffect;
  engine::Ref<Npc> blockedNpc;
  float slowTimeProccedTime = 0;
  bool blockState = false;
  engine::Ref<engine::GameObject> cameraTarget;
  bool timeSlowed = false;
  float npcRange = 0.6f;
  States state = States::Idle;
  float baseRange = 4.15f;
  float baseRecovery = 0.7f;
  float baseReach = 0.8f;
  float lightningCooldown = 100, slowTimeCooldown = 100;
  float lightningProcTime = 0, slowTimeProcTime = 0;
  float hatBlockChance = 0;
  int side = 1;
  engine::Ref<Npc> targetNpc;
  std::deque<int> moveQueue;
  bool willHit = false;
  float runTarget = 0;
  float runDistance = 0;
  float recoverTime = 0;

  CharacterController();

  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

  // Queues a tap's move (or spends it on a ready special move).
  void OnInputReceived(int inputSide);
  // Fires a ready special move; true when one fired.
  bool CheckProcs();
  void Run(int runSide);
  void CheckIfGettingHit();
  void Hit();
  void Miss();
  void ChangeState(States newState);
  // True while the field must hold still: a striking dash, or the fighter is dead.
  bool NpcStopCheck() const;
  // Struck by `npc` (may be none) from `hitSide`.
  void GotHit(int hitSide, Npc* npc);
  void Die();
  void DropItems();
  void ProcLightning();
  void ProcSlowTime();
  void EndSlowTime();
  void ProcBlock(Npc* npc);
  void OnAnimationEvent(skeleton::TrackEntry& entry, const skeleton::Event& e);

  // The derived values from the equipped weapon and hat.
  void ComputeStats();
  // Restarts both special-move cooldowns from now (the mode controllers call it at fight start).
  void RestartCooldowns();
  // Weapon stat n of the equipped weapon, 0 before the game data is loaded.
  static int WeaponStat(int n);
  static int HatStat(int n);

 private:
  void SetInput(bool on);
  void BackToIdle();
  void ShowGear();
  void Face(int newSide);
  // The screen's darkening, the camera's shakes and the bolt's brightness all give way to the
  // reduced-flash setting.
  void FadeIn();
  void FadeOut(float duration);
  void ShakeCamera(int preset);
  void ShowLightningEffect(bool on);
  void PlayGotHit(Npc* npc);
  float x() const;

  // A special move has switched input off and waits for the animation event that switches it
  // back on. Taps delivered meanwhile (a second finger in the firing frame) are dropped.
  bool specialUnderway_ = false;
};
