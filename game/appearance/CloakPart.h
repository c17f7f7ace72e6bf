#pragma once
// One node of a cape's chain. Each frame, while its cape is switched on, it eases towards a rest
// point a fixed step below and behind the node it follows, with a slow sideways sway, in game
// time: slow motion slows it and a pause freezes it.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

class CloakPart : public engine::Component {
 public:
  // The node followed; none keeps this node where it is.
  engine::Ref<engine::GameObject> parent;
  // The cape's own object: its horizontal scale is the facing, its activity the cape's.
  engine::Ref<engine::GameObject> cloak;
  // From the followed node to this node's rest point (x behind, against the facing; y down).
  engine::Vec3 offset;

  // Where this node rests now: the followed node's position plus the offset and the sway.
  engine::Vec3 Target() const;
  void Update() override;
};
