#pragma once
// The fight's darkening overlay: a sprite whose alpha rises to a target and falls back to 0 at a
// rate set by each request, in game time (slow motion slows it, a pause holds it).
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/SpriteRenderer.h"

class FadeManager : public engine::Component {
 public:
  enum class States { FadingIn = 0, FadingOut = 1, FadedIn = 2, FadedOut = 3 };

  static constexpr const char* kOverlaySprite = "Sprites/Overlay";
  static constexpr int kOverlayOrder = 100;
  static constexpr float kOverlaySide = 0.16f;  // the overlay picture's side in world units
  // How much larger than the camera's view the overlay is kept: a shake or kick never shows an edge.
  static constexpr float kOverlayMargin = 1.5f;

  static inline engine::Ref<FadeManager> instance;

  engine::Ref<render::SpriteRenderer> sr;
  States state = States::FadedOut;
  float duration = 0;
  float maxAlpha = 0;

  // The overlay; created on first use as a surviving object "FadeManager" at the origin with a
  // sprite renderer (black, transparent) when none exists.
  static FadeManager& GetInstance();

  // Starts darkening towards `maxAlpha`. Alpha moves by 1 / (duration × maxAlpha) per second of
  // game time, unclamped: (1, 0.4) reaches 0.4 after 0.16 s and may overshoot by one frame's step.
  void FadeIn(float duration, float maxAlpha);
  // Starts clearing to alpha 0 at the same kind of rate, with the last FadeIn's target alpha.
  void FadeOut(float duration);

  // A copy placed in a scene becomes the overlay.
  void Awake() override;
  void Start() override;
  void Update() override;
  // Keeps the overlay over the main camera's view, a little larger than it. A fixed square large
  // enough for any place a long fight reaches would be tens of thousands of pixels across, which
  // the software renderer cannot draw.
  void LateUpdate() override;
};
