#pragma once
// A fighter's cape: one thick line through a short chain of nodes that trail behind the head.
// Node 0, the collar, rides under the head bone of `anim` and carries the collar sprite; every
// later node lives in world space once the cape starts and follows the node before it
// (CloakPart), so the cape lags and swings as the fighter moves. The line is drawn through the
// first `length` + 1 nodes; the Dresser colours it and sets its length from the worn cape.
#include <vector>

#include "game/appearance/CloakPart.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/skeleton/SkeletonAnimation.h"

class Cloak : public engine::Component {
 public:
  static constexpr const char* kHeadBone = "Head";

  engine::Ref<render::LineRenderer> lineRenderer;
  // The chain; node 0 is the collar.
  std::vector<engine::Ref<CloakPart>> nodes;
  // The collar sprite: node 0's, taken on start.
  engine::Ref<render::SpriteRenderer> cloakSprite;
  // Depth of every line point.
  float z = 0;
  // Index of the last node the line follows.
  int length = 9;
  // Scales the node spacing and the line widths.
  float lengthMultiplier = 1;
  // The fighter whose head the cape follows; none leaves the cape object where it is.
  engine::Ref<skeleton::SkeletonAnimation> anim;

  // Sets `length` and the line widths from a cape item's length code: 1 short, 2 long, any
  // other value longest.
  void SetLength(int lengthCode);

  void Start() override;
  void OnEnable() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  // Puts the cape object under the head and faces it as the fighter faces.
  void Follow();
  // Lays the chain at rest below the collar (a cape switched on appears hanging, not flying in).
  void Settle();
  void CopyToLine();

  bool started_ = false;
  bool reportedHead_ = false;
};
