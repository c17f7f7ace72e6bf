/*
 * Runs one enemy from its approach to its removal as a state machine driven by Update. Init starts
 * it running at the fighter, and Hit and GotHit exchange blows with CharacterController. A first
 * blow on a brute or blinker leads to Triggered, with a delayed Hit pending, and a second one
 * kills; a plain enemy dies at once. Die and LightningStruct both post the kill, set the corpse's
 * decay time and tell the manager, after which DeadStep fades the body and Reset destroys it. The
 * tutorial flags in SetupManager are shared by all enemies and decide when time stops for a hint.
 */
#include "game/combat/Npc.h"

#include <algorithm>
#include <cmath>

#include "game/combat/CharacterController.h"
#include "game/combat/ComboManager.h"
#include "game/combat/EnemyKillInfo.h"
#include "game/combat/InputManager.h"
#include "game/combat/NpcHead.h"
#include "game/combat/NpcManager.h"
#include "game/core/AudioManager.h"
#include "game/core/ObserverCenter.h"
#include "game/data/SaveKeys.h"
#include "game/data/SetupManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {

using SM = SetupManager;
using engine::Time;

bool AnyTutorialUnset() { return !SM::tutorial1Played || !SM::tutorial2Played || !SM::tutorial3Played; }

}  // namespace

// Invoke and CancelInvoke find methods by these strings, so a renamed handler must change here and
// at each call that names it.
Npc::Npc() {
  RegisterHandler("Hit", &Npc::Hit);
  RegisterHandler("StopTime", &Npc::StopTime);
  RegisterHandler("PlayGotHitAnimation", &Npc::PlayGotHitAnimation);
}

std::string Npc::GetRunAnimationName(bool blinker, bool brute) {
  if (blinker) return "BlinkerRun";
  return brute ? "BruteRun" : "BlinkerRun";
}

// Blinker is tested before brute, so an enemy with both flags set counts as a blinker here, as it
// does for its marker and its death.
const char* Npc::KindName() const { return isBlinker ? "blinker" : (isBrute ? "brute" : "plain"); }

// Does nothing without a skeleton animation. Play may return no entry, so the end time is set only
// on a real one.
void Npc::Animate(std::string_view name, bool loop, int track) {
  skeleton::SkeletonAnimation* a = anim.get();
  if (!a) return;
  if (skeleton::TrackEntry* e = a->Play(track, name, loop, true)) e->endTime = CharacterController::kHoldEndTime;
}

// Side 1 is the fighter's right and -1 its left; the sign later gives the running direction, the
// facing and the side of a blow.
void Npc::Init(NpcManager& m, int s, float runSpeed) {
  const std::string run = GetRunAnimationName(isBlinker, isBrute);
  if (skeleton::SkeletonAnimation* a = anim.get()) {
    Animate(run);
    a->Queue(0, run, true, engine::Random::Range(0.0f, 0.5f));
    // Playback follows the running speed up to normal rate: speed 2 plays at 0.5, speed 4 and
    // above at 1. Hit and GotHit set it back to 1 so that a slow runner does not fight in slow
    // motion.
    a->timeScale = std::min(runSpeed * 0.25f, 1.0f);
    a->SetFlip(s == 1);
  }
  col = isBlinker ? kBlinkerTint : engine::Color::white();
  ApplyTint();
  state = States::Running;
  manager = &m;
  side = s;
  speed = runSpeed;
}

// Applies the display settings as they are now; the marker's visibility and sprite, the hat and
// the blood colour are not refreshed later in this class.
void Npc::Start() {
  if (!SM::isRangeMarkersOn) SetMarkerVisible(false);
  if (render::SpriteRenderer* m = rangeMarker.get()) {
    m->sprite = MarkerSprite(isBlinker, isBrute, SM::isColorBlindMode);
    if (!marked) m->color = KindMarkerColor();
  }
  if (const char* mark = KindMark(isBlinker, isBrute); SM::isColorBlindMode && *mark) {
    if (skeleton::SkeletonAnimation* a = anim.get(); a && a->skeleton()) a->skeleton()->SetAttachment("Hat", mark);
  }
  if (engine::GameObject* b = blood.get()) {
    for (auto* sr : b->GetComponentsInChildren<render::SpriteRenderer>(true))
      sr->color = SM::isBloodRed ? engine::Color(0.6f, 0, 0, 1) : engine::Color::black();
  }
  // The shadow becomes a sibling of the enemy, so it no longer moves or dies with it. LateUpdate
  // has to place it, and DeadStep or Reset has to destroy it.
  if (engine::GameObject* sh = shadow.get()) sh->transform().SetParent(transform().parent(), true);
  const std::string run = GetRunAnimationName(isBlinker, isBrute);
  if (skeleton::SkeletonAnimation* a = anim.get()) {
    Animate(run);
    a->Queue(0, run, true, engine::Random::Range(0.0f, 0.5f));
  }
}

void Npc::LateUpdate() {
  // After the frame's moves (running, a blink behind the fighter), as the fighter's shadow does.
  if (engine::GameObject* sh = shadow.get()) {
    const engine::Vec3 me = transform().position();
    // Only x comes from the hip, so the shadow stays under the body when an animation shifts it
    // sideways, yet does not rise when the hip does.
    const float hx = hip ? hip->transform().position().x : me.x;
    sh->transform().SetPosition({hx, me.y, me.z});
  }
}

void Npc::Update() {
  const float dt = Time::deltaTime();
  CharacterController* p = CharacterController::player.get();
  if (MarkerShown() && p && p->state == CharacterController::States::Dead) SetMarkerVisible(false);
  skeleton::SkeletonAnimation* a = anim.get();
  switch (state) {
    case States::Dead:
      DeadStep(dt);
      break;
    case States::Running:
      MarkingStep();
      // While the fighter's check holds, the enemy stands still with its animation frozen but
      // stays Running, so it moves on by itself once the check clears.
      if (p && p->NpcStopCheck()) {
        if (a) a->freeze = true;
      } else {
        if (a) a->freeze = false;
        engine::Vec3 pos = transform().position();
        // With side 1, speed 4 and dt 0.02, x changes by -0.08, towards the fighter from the
        // right; side -1 gives +0.08.
        pos.x += -static_cast<float>(side) * speed * dt;
        transform().SetPosition(pos);
      }
      break;
    default:
      // An enemy can leave Running while frozen, so the freeze is lifted here or its block, blink
      // or attack would not play.
      if (a) a->freeze = false;
      break;
  }
  TapStep();
}

// A corpse first blends into the background colour until decayTime, then loses its shadow and
// fades out. The tint is applied before the new colour is worked out, so each change shows one
// frame later.
void Npc::DeadStep(float dt) {
  ApplyTint();
  if (Time::time() < decayTime) {
    // At dt 0.02 this closes a fifth of the remaining gap per frame.
    col = engine::Color::Lerp(col, SM::bgColor, 10 * dt);
    return;
  }
  if (!shadowGone_) {
    shadowGone_ = true;
    if (shadow) engine::Destroy(shadow);
  }
  // The target alpha is -1 because a blend towards 0 would only creep up on it and the test below
  // might not be met. Starting from alpha 1, zero is crossed after about 0.7 seconds.
  col = engine::Color::Lerp(col, engine::Color(col.r, col.g, col.b, -1), dt);
  if (col.a <= 0) Reset();
}

void Npc::ApplyTint() {
  if (skeleton::SkeletonAnimation* a = anim.get()) {
    if (skeleton::Skeleton* s = a->skeleton()) s->color = col;
  }
}

// Also false when there is no marker; MarkingStep relies on that when it dereferences rangeMarker.
bool Npc::MarkerShown() const {
  const render::SpriteRenderer* m = rangeMarker.get();
  return m && m->gameObject().activeSelf();
}

void Npc::SetMarkerVisible(bool visible) {
  if (render::SpriteRenderer* m = rangeMarker.get()) m->gameObject().SetActive(visible);
}

const char* Npc::MarkerSprite(bool blinker, bool brute, bool colorBlind) {
  if (!colorBlind) return "Sprites/RangeMarker";
  if (blinker) return "Sprites/RangeMarkerBlinker";
  return brute ? "Sprites/RangeMarkerBrute" : "Sprites/RangeMarker";
}

engine::Color Npc::MarkerColor(bool blinker, bool brute, bool colorBlind) {
  if (blinker) return colorBlind ? engine::Color(0.34f, 0.71f, 0.91f, 1) : engine::Color(0, 1, 0, 1);
  if (brute) return colorBlind ? engine::Color(0.9f, 0.6f, 0, 1) : engine::Color(1, 0, 0, 1);
  return engine::Color::black();
}

const char* Npc::KindMark(bool blinker, bool brute) {
  if (blinker) return "Kinds/blinker";
  return brute ? "Kinds/brute" : "";
}

engine::Color Npc::KindMarkerColor() const { return MarkerColor(isBlinker, isBrute, SM::isColorBlindMode); }

// Turns the marker white once, the first time this enemy is at the front of either side and within
// reach of an idle fighter. After that, marked keeps the step from running again.
void Npc::MarkingStep() {
  if (!MarkerShown() || marked) return;
  NpcManager* m = manager.get();
  CharacterController* p = CharacterController::player.get();
  if (!m || !p) return;
  const bool front = m->GetFrontNpc(1) == this || m->GetFrontNpc(-1) == this;
  const float distance = std::fabs(transform().position().x - p->transform().position().x);
  const bool qualifies =
      front && p->state == CharacterController::States::Idle && distance <= p->baseRange + p->baseReach;
  render::SpriteRenderer& marker = *rangeMarker.get();
  if (!qualifies) {
    // Only an unmarked marker gets here, so a mark already given is not taken back.
    if (marker.color == engine::Color::white()) marker.color = KindMarkerColor();
    return;
  }
  marked = true;
  marker.color = engine::Color::white();
  // Since marked is already set, each enemy can stop time here only once. TapAction starts it
  // again.
  if (m->isSurvival && (!SM::tutorial3Played || !SM::tutorial2Played)) {
    Time::SetTimeScale(0);
    m->ShowTapHint(side, side == 1 ? "tapRight" : "tapLeft");
  }
}

void Npc::TapStep() {
  // Taps become moves here only inside the survival tutorial; elsewhere the player's own input
  // path decides, so a tap never counts twice.
  NpcManager* m = manager.get();
  if (!m || !m->isSurvival || !AnyTutorialUnset()) return;
  // A press that opens the settings (the corner, the pause button) or lands on any other part of
  // the interface is theirs alone.
  if (state == States::Dead || !InputManager::PointerPressIsTap()) return;
  const float px = input::Input::mousePosition().x;
  // The integer division drops half a pixel on odd widths, and a press exactly on the middle
  // matches neither side.
  const float half = static_cast<float>(engine::Screen::width() / 2);
  if (state != States::Triggered) {
    if (px > half && side == 1) {
      TapAction(1);
    } else if (px < half && side == -1) {
      TapAction(-1);
    }
    return;
  }
  if (isBlinker && px < half) {
    TapAction(-1);
  } else if (isBrute && px > half) {
    TapAction(1);
  }
}

// Undoes the time stop of MarkingStep and StopTime, and does so even without a fighter or manager,
// so the game cannot stay frozen for want of either.
void Npc::TapAction(int s) {
  Time::SetTimeScale(1);
  if (CharacterController* p = CharacterController::player.get()) p->moveQueue.push_back(s);
  if (NpcManager* m = manager.get()) m->HideTapHints();
}

// Starts an attack only from Running. Hit itself must also accept Triggered, because the delayed
// blow arrives in that state.
void Npc::TryHit() {
  if (state == States::Running) Hit();
}

void Npc::Hit() {
  if (skeleton::SkeletonAnimation* a = anim.get()) a->timeScale = 1;
  CharacterController* p = CharacterController::player.get();
  if (state == States::Dead || !p || p->state == CharacterController::States::Dead) return;
  if (isBlinker) {
    // The old state is kept because the next line overwrites it, and it tells a blow after a blink
    // from an ordinary one.
    const States old = state;
    state = States::Hitting;
    if (old == States::Triggered) {
      Animate("BlinkHit");
      // After the blink the enemy stands across the fighter while side keeps its first value, so
      // the blow comes from -side: an enemy from the right strikes from the left.
      p->GotHit(-side, this);
      return;
    }
    Animate("DaggerAttack0_1");
    // State 2 is final and is saved by Die; 1 is set in memory only and must not overwrite it.
    if (SM::tutorial3ReplayState != 2) SM::tutorial3ReplayState = 1;
  } else if (isBrute) {
    state = States::Hitting;
    Animate("BruteHit");
    if (SM::tutorial2ReplayState != 2) SM::tutorial2ReplayState = 1;
  } else {
    state = States::Hitting;
    ComboManager* combo = ComboManager::instance.get();
    Animate(combo ? combo->GetHitString("Fist") : std::string("FistAttack0_0"));
  }
  p->GotHit(side, this);
}

void Npc::GotHit() {
  // A dash that set out for an enemy that lightning killed meanwhile lands on a corpse: no
  // second kill is paid.
  if (state == States::Dead) return;
  if (skeleton::SkeletonAnimation* a = anim.get()) a->timeScale = 1;
  // Drops a pending Hit or StopTime. This has to come before Block and Blink, which schedule new
  // ones.
  CancelInvoke();
  if (AudioManager* audio = AudioManager::instance.get()) {
    if (isBlinker) {
      audio->PlayBlinkerScream(audioSource);
    } else if (isBrute) {
      audio->PlayBruteScream(audioSource);
    } else {
      audio->PlayThugScream(audioSource);
    }
  }
  SetMarkerVisible(false);
  // A brute or blinker dies only when struck while Triggered, that is, after its block or blink.
  if ((!isBlinker && !isBrute) || state == States::Triggered) {
    Die();
  } else if (isBlinker) {
    Blink();
  } else {
    Block();
  }
}

// Opens the window for the second blow: a strike within the 0.5 seconds cancels the counter-attack
// and kills. In the tutorial, StopTime is due halfway through it.
void Npc::Block() {
  NpcManager* m = manager.get();
  if (m && m->isSurvival && !SM::tutorial2Played) Invoke("StopTime", 0.25f);
  Invoke("Hit", 0.5f);
  Animate("BruteBlock");
  state = States::Triggered;
}

void Npc::Blink() {
  NpcManager* m = manager.get();
  if (m && m->isSurvival && !SM::tutorial3Played) Invoke("StopTime", 0.25f);
  Invoke("Hit", 0.5f);
  Animate("Blink");
  if (CharacterController* p = CharacterController::player.get()) {
    const engine::Vec3 at = p->transform().position();
    // Lands two thirds of a unit past the fighter: with side 1 and the fighter at x 2, the enemy
    // appears at about 1.33. The flip below is the reverse of Init's, so it faces back.
    transform().SetPosition({at.x - static_cast<float>(side) / 1.5f, at.y, at.z});
  }
  if (skeleton::SkeletonAnimation* a = anim.get()) a->SetFlip(side == -1);
  state = States::Triggered;
  for (const auto& particles : blinkParticles) Restart(particles);
}

void Npc::StopTime() {
  NpcManager* m = manager.get();
  const bool left = side == -1 || (isBlinker && state == States::Triggered);
  if (m) m->ShowTapHint(left ? -1 : 1, isBlinker ? "tutorialBlinker" : "tutorialBrute");
  Time::SetTimeScale(0);
}

void Npc::PlayGotHitAnimation() {
  skeleton::SkeletonAnimation* a = anim.get();
  if (a) a->timeScale = 1;
  // The first blow on a brute or blinker shows no hurt animation, as Block or Blink answers it.
  // For the second, this must run before GotHit, since Die ends the Triggered state.
  if ((isBrute || isBlinker) && state != States::Triggered) return;
  if (!a) return;
  std::string name;
  if (isBrute) {
    name = "BruteGotHit";
  } else if (ComboManager* combo = ComboManager::instance.get()) {
    name = combo->GetGotHitString(false, 0);
  } else {
    name = "GotHitSide0";
  }
  // Checked before the tracks are cleared, so a missing name does not leave the enemy without an
  // animation.
  if (!a->HasAnimation(name)) {
    a->Play(1, name, false);  // logs the missing name; the current animation stays
    return;
  }
  a->ClearTracks();
  if (skeleton::TrackEntry* e = a->Play(1, name, false)) e->endTime = CharacterController::kHoldEndTime;
}

// A Triggered enemy only loses its pending blow and keeps its state, so a strike still kills it
// and Continue does not set it running. Any other living enemy goes Idle, which Continue turns
// back into Running.
void Npc::Stop() {
  if (state == States::Dead) return;
  if (state == States::Triggered) {
    CancelInvoke("Hit");
    return;
  }
  state = States::Idle;
}

void Npc::Continue() {
  if (state == States::Idle) state = States::Running;
}

// The first kill of a kind completes its tutorial, and only a later one can finish the replay. For
// plain enemies, only one from the left counts.
void Npc::Die() {
  if (isBlinker) {
    if (!SM::tutorial3Played) {
      SM::tutorial3Played = true;
      prefs::PlayerPrefs::SetInt(savekeys::kTutorial3Played, 1);
    } else if (SM::tutorial3ReplayState != 2) {
      SM::tutorial3ReplayState = 2;
      prefs::PlayerPrefs::SetInt(savekeys::kTutorial3ReplayState, 2);
    }
  } else if (isBrute) {
    if (!SM::tutorial2Played) {
      SM::tutorial2Played = true;
      prefs::PlayerPrefs::SetInt(savekeys::kTutorial2Played, 1);
    } else if (SM::tutorial2ReplayState != 2) {
      SM::tutorial2ReplayState = 2;
      prefs::PlayerPrefs::SetInt(savekeys::kTutorial2ReplayState, 2);
    }
  } else if (side == -1 && !SM::tutorial1Played) {
    SM::tutorial1Played = true;
    prefs::PlayerPrefs::SetInt(savekeys::kTutorial1Played, 1);
  }
  PostKill();
  Restart(blood);
  decayTime = Time::time() + corpseDecay;
  // Set before the manager is told, so its handler already sees a corpse.
  state = States::Dead;
  if (NpcManager* m = manager.get()) m->OnNpcDead(side, *this);
}

void Npc::PostKill() {
  NpcManager* m = manager.get();
  const int soul = (isBlinker || isBrute) ? 2 : 1;
  float score = static_cast<float>(soul);
  if (m && m->isSurvival)
    score = static_cast<float>(soul) * ((m->variety - 1) * 0.5f + 1) + static_cast<float>(SM::mastery);
  ObserverCenter::GetInstance().PostMessage("OnEnemyKilled", EnemyKillInfo(score, soul));
}

// Kills any kind in one strike, without a block or blink, and leaves the tutorial flags as they
// are.
void Npc::LightningStruct(bool /*hatBlock*/) {
  // A corpse is out of the fight: striking it again must not pay a second kill.
  if (state == States::Dead) return;
  skeleton::SkeletonAnimation* a = anim.get();
  if (a) a->timeScale = 1;
  // StopTime does not look at the state, so a pending one would stop the game for a corpse.
  CancelInvoke();
  state = States::Dead;
  SetMarkerVisible(false);
  PostKill();
  if (a && a->state()) a->state()->timeScale = engine::Random::Range(0.5f, 1.0f);
  Animate("LightningStruct");
  decayTime = Time::time() + corpseDecay;
  if (NpcManager* m = manager.get()) m->OnNpcDead(side, *this);
}

void Npc::ProcHitEffect() {
  engine::GameObject* effect = hitEffect.get();
  if (!effect) return;
  // Follow runs before the head's position is read, so any move it makes is included in the
  // effect's place.
  if (NpcHead* marker = head ? head->GetComponent<NpcHead>() : nullptr) marker->Follow();
  const engine::Vec3 at = head ? head->transform().position() : transform().position();
  effect->transform().SetPosition({at.x + 0.5f * static_cast<float>(side), at.y - 0.5f, at.z});
  Restart(hitEffect);
}

// Switching off first lets an effect that is still active from an earlier use start over.
void Npc::Restart(const engine::Ref<engine::GameObject>& effect) {
  if (engine::GameObject* e = effect.get()) {
    e->SetActive(false);
    e->SetActive(true);
  }
}

void Npc::Reset() {
  // The shadow is still there if the enemy is removed before DeadStep has destroyed it.
  if (shadow) engine::Destroy(shadow);
  engine::Destroy(&gameObject());
}
