/*
 * Runs the player's fighter as a four-state machine driven by taps, frame updates and animation
 * events. A tap either starts a special move or joins moveQueue; Update takes queued moves while
 * Idle, Run picks the target and the end of the dash, and the dash's last step calls Hit or Miss.
 * Special moves run beside these states: a Proc method holds the field with blockState and
 * specialUnderway_, and OnAnimationEvent later delivers the effect and releases the field.
 * ComputeStats has to run before RestartCooldowns, because the cooldown lengths come from the
 * equipped weapon.
 */
#include "game/combat/CharacterController.h"

#include <cmath>

#include "game/combat/ComboManager.h"
#include "game/combat/InputManager.h"
#include "game/combat/Npc.h"
#include "game/combat/NpcManager.h"
#include "game/core/AudioManager.h"
#include "game/core/FadeManager.h"
#include "game/core/ObserverCenter.h"
#include "game/data/SetupManager.h"
#include "platform/engine/Random.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/engine/Time.h"

namespace {

using SM = SetupManager;
using engine::SetActive;
using engine::Time;

// Answers null when the category is not found or nothing is equipped in it, so callers test the
// result before reading stats.
const SM::Item* Equipped(int category) {
  const SM::ItemCategory* cat = SM::GetCategory(category);
  return cat ? cat->equippedItem : nullptr;
}

AudioManager* Audio() { return AudioManager::instance.get(); }

}  // namespace

// These names are the strings that AddObserver, Invoke and CancelInvoke use below, so a rename has
// to be made in both places.
CharacterController::CharacterController() {
  RegisterHandler("OnInputReceived", &CharacterController::OnInputReceived);
  RegisterHandler("DropItems", &CharacterController::DropItems);
  RegisterHandler("EndSlowTime", &CharacterController::EndSlowTime);
}

void CharacterController::Awake() { player = this; }

void CharacterController::OnDestroy() {
  // Another fighter may already have taken over the static reference, so it is cleared just when
  // it still points here.
  if (player.get() == this) player = nullptr;
  // Leaving the fight during slow motion: its sound loop, the slowed clock and the darkened
  // overlay all outlive the scene, so they end here.
  if (!timeSlowed) return;
  timeSlowed = false;
  Time::SetTimeScale(1);
  if (AudioManager* audio = Audio()) audio->endSlow();
  if (FadeManager* fade = FadeManager::instance.get()) fade->FadeOut(1);
}

int CharacterController::WeaponStat(int n) {
  const SM::Item* w = Equipped(SM::Weapons);
  return w ? w->GetStat(n) : 0;
}

int CharacterController::HatStat(int n) {
  const SM::Item* h = Equipped(SM::Hats);
  return h ? h->GetStat(n) : 0;
}

float CharacterController::x() const { return transform().position().x; }

void CharacterController::Start() {
  if (skeleton::SkeletonAnimation* a = anim.get(); a && a->state()) {
    a->state()->onStart = [](skeleton::TrackEntry& e) {
      if (e.trackIndex == 0) e.endTime = kHoldEndTime;
    };
    // Without this callback a special move would reach neither its effect nor its end, and the
    // input it switched off would stay off.
    a->state()->onEvent = [this](skeleton::TrackEntry& e, const skeleton::Event& ev) { OnAnimationEvent(e, ev); };
  }
  // The shadow becomes the fighter's sibling and no longer follows it by itself; LateUpdate places
  // it each frame.
  if (engine::GameObject* sh = shadow.get()) sh->transform().SetParent(transform().parent(), true);
  Time::SetTimeScale(1);
  hatOn = true;
  ObserverCenter::GetInstance().AddObserver("OnInput", "OnInputReceived", gameObject());
  ComputeStats();
  RestartCooldowns();
  if (skeleton::SkeletonAnimation* a = anim.get()) {
    if (ComboManager* combo = ComboManager::instance.get()) a->Play(0, combo->GetIdleString(), true, true);
  }
}

// Missing gear leaves its fields at their current values.
void CharacterController::ComputeStats() {
  if (const SM::Item* w = Equipped(SM::Weapons)) {
    baseReach = w->reach;
    // Stat 0 at 30 gives (30 - 10) / 20 + 2 = 3 units of dash; at 10 it gives 2.
    baseRange = static_cast<float>(w->GetStat(0) - 10) / 20.0f + 2.0f;
    // Stat 2 at 20 shortens the wait from 100 to 70 seconds.
    lightningCooldown = 100.0f - 1.5f * static_cast<float>(w->GetStat(2));
    slowTimeCooldown = 100.0f - 1.5f * static_cast<float>(w->GetStat(3));
  }
  if (const SM::Item* h = Equipped(SM::Hats)) {
    hatBlockChance = static_cast<float>(h->GetStat(0));
    // The negative divisor makes a higher stat shorten the recovery: 10 gives 0.7 seconds, 20
    // gives 0.2.
    baseRecovery = static_cast<float>(h->GetStat(1) - 10) / -20.0f + 0.7f;
  }
}

void CharacterController::RestartCooldowns() {
  slowTimeProcTime = Time::time() + slowTimeCooldown;
  lightningProcTime = Time::time() + lightningCooldown;
}

void CharacterController::OnInputReceived(int inputSide) {
  const NpcManager* m = NpcManager::instance.get();
  if (m && m->isSurvival && (!SM::tutorial1Played || !SM::tutorial2Played || !SM::tutorial3Played)) return;
  if (state == States::Dead) return;
  // A second finger in the frame a special move fires lands here while its wind-up holds the
  // field: clearing the move's state now would set the enemies running under it.
  if (specialUnderway_) return;
  // Tested before the state, so a ready special move can fire even during recovery. The tap is
  // spent on it and queues no dash.
  if (CheckProcs()) return;
  if (state != States::Running && state != States::Idle) return;
  // A special move can give input back before its closing event. A tap in that gap does the
  // closing work here, since the dash it queues replaces the animation that would have sent the
  // event.
  if (blockState) {
    blockState = false;
    ShowGear();
    if (NpcManager* mm = NpcManager::instance.get()) mm->ContinueAllNpcs();
  }
  moveQueue.push_back(inputSide);
}

// Lightning is tested first, so with both moves ready slow motion waits for a later tap. A weapon
// stat of 0 keeps its move from firing however long the wait. While blockState is set a tap cannot
// start a second special move over the running one.
bool CharacterController::CheckProcs() {
  if (blockState) return false;
  const float now = Time::time();
  if (now > lightningProcTime && WeaponStat(2) > 0) {
    ProcLightning();
    lightningProcTime = now + lightningCooldown;
    return true;
  }
  if (now > slowTimeProcTime && WeaponStat(3) > 0) {
    ProcSlowTime();
    // This value is provisional: EndSlowTime sets it again, so the wait counts from the end of the
    // slow motion.
    slowTimeProcTime = now + slowTimeCooldown;
    return true;
  }
  return false;
}

void CharacterController::LateUpdate() {
  // After every move of the frame (the dash's step, a teleport), so the drawn shadow is never a
  // frame behind: at a dash's speed that is a body's width.
  if (engine::GameObject* sh = shadow.get()) {
    const engine::Vec3 me = transform().position();
    // Following the hip keeps the shadow under the body when an animation carries it away from the
    // fighter's origin.
    const float hx = hip ? hip->transform().position().x : me.x;
    sh->transform().SetPosition({hx, me.y, me.z});
  }
}

void CharacterController::Update() {
  const float dt = Time::deltaTime();
  if (engine::GameObject* ct = cameraTarget.get()) {
    const engine::Vec3 p = ct->transform().localPosition();
    // The camera target loses a share of 2 * dt of its offset per frame, 4 percent at dt 0.02. The
    // clamp keeps a frame longer than half a second from carrying it past the centre.
    const float t = engine::mathf::Clamp01(2 * dt);
    ct->transform().SetLocalPosition(p + (engine::Vec3::zero() - p) * t);
  }
  switch (state) {
    case States::Idle:
      // A move queued before a special move waits until that move's state is cleared (by its end
      // event or by a tap): a dash would replace its animation before the event comes.
      if (!moveQueue.empty() && !blockState) {
        const int move = moveQueue.front();
        moveQueue.pop_front();
        Run(move);
        return;
      }
      CheckIfGettingHit();
      break;
    case States::Recovering:
      if (Time::time() > recoverTime) ChangeState(States::Idle);
      // The fighter stays open to blows throughout recovery, including the frame in which it ends.
      CheckIfGettingHit();
      break;
    case States::Running: {
      // A blow that lands here does not cut the dash short: it still ends this frame's step.
      if (!willHit) CheckIfGettingHit();
      // The dash takes moveTime whatever its length. With runDistance 3 and frames of 0.02 seconds
      // each step is 1.2 units, and the third is cut back from 3.6 to 3.
      float px = x() + runDistance * dt / moveTime;
      // Multiplying by side lets one test serve both directions: on a dash to the left, px at or
      // below runTarget also gives zero or more.
      const bool over = (px - runTarget) * static_cast<float>(side) >= 0;
      if (over) px = runTarget;
      // The fighter stands at the end of the dash before the strike lands, so a blinker that
      // answers it teleports relative to where the fighter really is.
      engine::Vec3 pos = transform().position();
      pos.x = px;
      transform().SetPosition(pos);
      if (over) {
        if (willHit) {
          Hit();
        } else {
          Miss();
        }
      }
      break;
    }
    case States::Dead:
      break;
  }
}

void CharacterController::Face(int newSide) {
  side = newSide;
  if (skeleton::SkeletonAnimation* a = anim.get()) a->SetFlip(side == -1);
}

void CharacterController::Run(int runSide) {
  if (AudioManager* audio = Audio()) audio->PlaySwing();
  if (runSide != side) Face(runSide);
  NpcManager* m = NpcManager::instance.get();
  Npc* target = m ? m->GetFrontNpc(side) : nullptr;
  Npc* other = m ? m->GetFrontNpc(-side) : nullptr;
  targetNpc = target;
  bool punished = false;
  // A triggered blinker must be answered by tapping away from it, another triggered enemy by
  // tapping toward it; the opposite tap is punished. If both front enemies are triggered and the
  // one tapped is no blinker, the one behind the fighter becomes the target.
  if (target && target->IsTriggered() && target->isBlinker) {
    punished = true;
  } else if (other && other->IsTriggered()) {
    target = other;
    targetNpc = other;
    punished = !other->isBlinker;
  }
  const float here = x();
  const float s = static_cast<float>(side);
  if (punished) {
    // A punished fighter makes no dash: this drops its queued moves and starts recovery before the
    // enemy's Hit is called.
    ChangeState(States::Recovering);
    target->Hit();
    return;
  }
  if (target && target->IsTriggered()) {
    // A triggered enemy is struck after a token step of 0.1, with no test of its distance.
    runTarget = here + 0.1f * s;
    willHit = true;
    runDistance = runTarget - here;
    ChangeState(States::Running);
    return;
  }
  if (target) {
    const float d = std::fabs(target->transform().position().x - here);
    // With range 3 and reach 0.8, an enemy 4 units away is missed after a dash of 3, one at 2.5 is
    // struck after a dash of 1.7, and one at 0.5 after a step of 0.1. A marked enemy is reached
    // from any distance.
    if (d > baseRange + baseReach && !target->marked) {
      runTarget = here + baseRange * s;
      willHit = false;
    } else {
      willHit = true;
      runTarget = d < baseReach ? here + 0.1f * s : target->transform().position().x - baseReach * s;
    }
  } else {
    runTarget = here + baseRange * s;
    willHit = false;
  }
  runDistance = runTarget - here;
  // willHit and targetNpc must be settled before this call, because ChangeState reads them to
  // schedule the enemy's reaction. willHit is true here just when there is a target, which makes
  // the Stop call below valid.
  ChangeState(States::Running);
  if (willHit) target->Stop();
}

// At most one enemy gets to try per frame, and the right side goes first when both are close.
void CharacterController::CheckIfGettingHit() {
  NpcManager* m = NpcManager::instance.get();
  if (!m) return;
  const float here = x();
  if (Npc* right = m->GetFrontNpc(1); right && right->transform().position().x - here < npcRange) {
    right->TryHit();
    return;
  }
  if (Npc* left = m->GetFrontNpc(-1); left && here - left->transform().position().x < npcRange) left->TryHit();
}

void CharacterController::Hit() {
  if (AudioManager* audio = Audio()) audio->playHitSound();
  if (Npc* t = targetNpc.get()) t->GotHit();
  // A strike needs no recovery, so a queued move can start on the next frame.
  ChangeState(States::Idle);
}

void CharacterController::Miss() {
  ShakeCamera(render::CameraShake::kMiss);
  ChangeState(States::Recovering);
}

void CharacterController::ChangeState(States newState) {
  skeleton::SkeletonAnimation* a = anim.get();
  if (a && a->state()) a->state()->timeScale = 1;
  // Dead is final. A fighter killed during a missing dash may still reach Miss in the same frame,
  // and without this line that would put it back into recovery.
  if (state == States::Dead) return;
  switch (newState) {
    case States::Running: {
      if (willHit) {
        // The enemy's reaction is scheduled 0.03 seconds after the start of a 0.05 second dash,
        // ahead of the strike's landing.
        if (Npc* t = targetNpc.get()) t->Invoke("PlayGotHitAnimation", 0.03f);
      }
      ComboManager* combo = ComboManager::instance.get();
      // The combo advances with every dash, shown or not: the enemies' strikes share its count.
      const std::string strike = combo ? combo->GetHitString() : std::string();
      if (a && a->state() && combo) {
        a->state()->timeScale = 1.2f;
        a->Play(0, strike, false, true);
        a->Queue(0, combo->GetIdleString(), true, 0.8f);
      }
      if (engine::GameObject* ct = cameraTarget.get()) {
        // Read after GetHitString has advanced the combo, so the kick matches the strike now
        // starting.
        const int type = combo ? combo->GetMovementType() : 0;
        engine::Vec3 kick;
        if (type == 1) {
          kick = {0, 1, 0};
        } else if (type == 2) {
          kick = {0, -1, 0};
        } else {
          kick = {static_cast<float>(engine::Random::Range(1, 3) * side), 0, 0};  // 1 or 2 units
        }
        // The kick is drawn either way so that a fight's random sequence is the same whatever the
        // setting; reduced flash only keeps the view still.
        if (!SetupManager::isReducedFlash) ct->transform().SetLocalPosition(kick);
      }
      break;
    }
    case States::Dead:
      moveQueue.clear();
      break;
    case States::Recovering:
      recoverTime = Time::time() + baseRecovery;
      moveQueue.clear();
      break;
    case States::Idle:
      break;
  }
  state = newState;
}

bool CharacterController::NpcStopCheck() const {
  return (state == States::Running && willHit) || state == States::Dead;
}

void CharacterController::PlayGotHit(Npc* npc) {
  ComboManager* combo = ComboManager::instance.get();
  skeleton::SkeletonAnimation* a = anim.get();
  if (!combo || !a) return;
  // No attacker counts as a plain one, and the blinker flag wins over the brute flag.
  const int t = !npc ? 0 : (npc->isBlinker ? 1 : (npc->isBrute ? 2 : 0));
  a->Play(0, combo->GetGotHitString(true, t), false);
}

void CharacterController::GotHit(int hitSide, Npc* npc) {
  Face(hitSide);
  // The random number is drawn just while the hat is on; once the hat is lost, a blow goes
  // straight to the fatal path.
  if (hatOn && engine::Random::Range(0, 100) <= hatBlockChance) {
    PlayGotHit(npc);
    ProcBlock(npc);
    if (Dresser* d = dresser.get()) d->DropItems();
    return;
  }
  skeleton::SkeletonAnimation* a = anim.get();
  if (a && a->state()) a->state()->timeScale = 1;
  // A blocked blow leaves slow motion running; a fatal one ends it with its sound and darkened
  // screen.
  if (timeSlowed) EndSlowTime();
  Time::SetTimeScale(1);
  PlayGotHit(npc);
  ShakeCamera(render::CameraShake::kHeavy);
  Die();
}

void CharacterController::Die() {
  Time::SetTimeScale(1);
  if (AudioManager* audio = Audio()) audio->playGotHitSound();
  Invoke("DropItems", 0.1f);
  ObserverCenter::GetInstance().PostMessage("OnPlayerKilled", 0);
  ChangeState(States::Dead);
}

void CharacterController::DropItems() {
  if (Dresser* d = dresser.get()) d->DropItems();
}

// Switching input off does not raise specialUnderway_; the Proc methods set it themselves.
void CharacterController::SetInput(bool on) {
  // Input comes back on at the event that lets the fighter move again.
  if (on) specialUnderway_ = false;
  if (InputManager* input = InputManager::instance.get()) input->gameObject().SetActive(on);
}

// With reduced flash the screen never darkens. Clearing always runs: the setting may have been
// switched on in the settings popup while a slow motion held the screen dark.
void CharacterController::FadeIn() {
  if (!SetupManager::isReducedFlash) FadeManager::GetInstance().FadeIn(1, 0.4f);
}

void CharacterController::FadeOut(float duration) { FadeManager::GetInstance().FadeOut(duration); }

void CharacterController::ShakeCamera(int preset) {
  if (SetupManager::isReducedFlash) return;
  if (render::CameraShake* shake = cameraShaker.get()) shake->Shake(preset);
}

void CharacterController::ShowLightningEffect(bool on) {
  if (engine::GameObject* effect = lightningEffect.get()) {
    // The opacity is set on each call, so a changed flash setting applies from the next bolt.
    if (auto* bolt = effect->GetComponent<render::SpriteRenderer>()) bolt->color.a = SetupManager::isReducedFlash ? kSubduedBolt : 1;
  }
  SetActive(lightningEffect, on);
}

void CharacterController::BackToIdle() {
  skeleton::SkeletonAnimation* a = anim.get();
  ComboManager* combo = ComboManager::instance.get();
  if (a && combo) a->Play(0, combo->GetIdleString(), true);
}

void CharacterController::ShowGear() {
  Dresser* d = dresser.get();
  if (!d) return;
  // A hat lost to a block stays hidden when later moves restore the gear.
  if (hatOn) d->SetHatVisible(true);
  d->SetWeaponVisible(true);
}

// Starts the wind-up; the strike itself waits for the "lightningStrike" event.
void CharacterController::ProcLightning() {
  blockState = true;
  specialUnderway_ = true;
  SetInput(false);
  if (Dresser* d = dresser.get()) d->DropItems();
  if (skeleton::SkeletonAnimation* a = anim.get()) a->Play(0, "LightningGod", true, true);
  if (NpcManager* m = NpcManager::instance.get()) m->StopAllNpcs();
  if (AudioManager* audio = Audio()) audio->playLightning();
  // A running slow motion already holds the screen dark, so lightning neither darkens it here nor
  // clears it at the strike.
  if (!timeSlowed) FadeIn();
}

void CharacterController::ProcSlowTime() {
  blockState = true;
  specialUnderway_ = true;
  SetInput(false);
  // Switched off first so that switching it on below is a fresh activation even if it was still
  // showing.
  SetActive(slowTimeEffect, false);
  if (Dresser* d = dresser.get()) d->DropItems();
  if (skeleton::SkeletonAnimation* a = anim.get()) a->Play(0, "StopTime", true, true);
  SetActive(slowTimeEffect, true);
  if (NpcManager* m = NpcManager::instance.get()) m->StopAllNpcs();
  if (AudioManager* audio = Audio()) audio->startSlow();
  FadeIn();
  // Set during the wind-up, before the clock slows, so that OnDestroy also stops the sound loop if
  // the scene ends in between.
  timeSlowed = true;
}

void CharacterController::ProcBlock(Npc* npc) {
  blockState = true;
  specialUnderway_ = true;
  SetActive(blockEffect, false);
  // Drops the calls the attacker still had scheduled, so they do not run during the block.
  if (npc) npc->CancelInvoke();
  blockedNpc = npc;
  if (NpcManager* m = NpcManager::instance.get()) m->StopAllNpcs();
  if (AudioManager* audio = Audio()) audio->playBlock();
  SetInput(false);
  if (skeleton::SkeletonAnimation* a = anim.get()) a->Play(0, "Block", true, true);
  if (Dresser* d = dresser.get()) d->DropItems();
  // The hat blocks once: GotHit tests this flag before it lets a blow be blocked.
  hatOn = false;
  if (!timeSlowed) FadeIn();
}

void CharacterController::EndSlowTime() {
  // A fatal blow ends the slow motion early; the scheduled end must not replay it over the
  // game over (its sound, the cooldown restart).
  CancelInvoke("EndSlowTime");
  slowTimeProcTime = Time::time() + slowTimeCooldown;
  if (AudioManager* audio = Audio()) audio->endSlow();
  Time::SetTimeScale(1);
  FadeOut(1);
  SetActive(slowTimeEffect, false);
  slowTimeProccedTime = 0;
  timeSlowed = false;
}

// Each special move sends its event twice: intValue 1 marks the moment of the effect, another
// value the end of the move. The end returns to the idle, lets the enemies go on and clears
// blockState. Lightning gives input back at its end, slow motion and block already at the effect,
// so a tap can cut their remaining animation short.
void CharacterController::OnAnimationEvent(skeleton::TrackEntry& /*entry*/, const skeleton::Event& e) {
  if (!e.data) return;
  const std::string& name = e.name();
  const bool atEffect = e.intValue == 1;
  NpcManager* m = NpcManager::instance.get();
  Dresser* d = dresser.get();
  if (name == "lightningStrike") {
    if (atEffect) {
      ShowLightningEffect(true);
      if (m) m->StructLightning(head.get());
      ShakeCamera(render::CameraShake::kHeavy);
      if (!timeSlowed) FadeOut(0.5f);
      return;
    }
    ShowLightningEffect(false);
    SetInput(true);
    BackToIdle();
    ShowGear();
    if (m) m->ContinueAllNpcs();
    blockState = false;
  } else if (name == "stopTime") {
    if (atEffect) {
      Time::SetTimeScale(kSlowTimeScale);
      slowTimeProccedTime = Time::time();
      Invoke("EndSlowTime", kSlowDuration);
      SetInput(true);
      return;
    }
    // Just the gesture ends here. The slowed clock and dark screen last until EndSlowTime,
    // scheduled at the effect.
    BackToIdle();
    if (m) m->ContinueAllNpcs();
    blockState = false;
    ShowGear();
  } else if (name == "block") {
    if (atEffect) {
      SetActive(blockEffect, true);
      ShakeCamera(render::CameraShake::kHeavy);
      if (Npc* blocked = blockedNpc.get()) blocked->LightningStruct(true);
      if (AudioManager* audio = Audio()) audio->playLightning();
      if (d) d->DropHat();
      SetInput(true);
      if (!timeSlowed) FadeOut(0.5f);
      return;
    }
    BackToIdle();
    if (m) m->ContinueAllNpcs();
    // The weapon alone returns, since the hat was spent on the block.
    if (d) d->SetWeaponVisible(true);
    blockState = false;
  }
}
