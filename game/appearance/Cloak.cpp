/*
 * Draws a cape as a line through a chain of nodes hung from the skeleton's head bone. Start
 * detaches every node but the collar, so that they can trail behind instead of moving rigidly with
 * the cape. Update then places the cape at the head, and LateUpdate copies the node positions into
 * the line. SetLength decides how many nodes the line uses and how wide it is.
 */
#include "game/appearance/Cloak.h"

#include <algorithm>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace {

constexpr float kCollarScale = 0.19f;
constexpr float kStep = 0.1f;      // node spacing down, times the multiplier
constexpr float kBehind = 0.02f;   // node spacing back, against the facing
constexpr float kStartWidth = 0.26f;

}  // namespace

void Cloak::SetLength(int lengthCode) {
  // With a multiplier of 1.5 the line starts 0.39 wide. Code 1 ends at node 6 with width 0.75,
  // code 2 at node 8 with 0.5, and any other code at node 9 with 1.0.
  float endWidth = lengthMultiplier / 1.5f;
  length = 9;
  if (lengthCode == 1) {
    length = 6;
    endWidth = 0.5f * lengthMultiplier;
  } else if (lengthCode == 2) {
    length = 8;
    endWidth = lengthMultiplier / 3;
  }
  if (render::LineRenderer* line = lineRenderer.get()) {
    line->startWidth = kStartWidth * lengthMultiplier;
    line->endWidth = endWidth;
  }
}

void Cloak::Start() {
  // Node 0 is the collar and stays attached, so the loop begins at 1.
  for (size_t i = 1; i < nodes.size(); ++i) {
    CloakPart* part = nodes[i].get();
    if (!part) continue;
    // The local depth is read before the node is detached, while it is still relative to the cape.
    part->offset = {kBehind, lengthMultiplier * -kStep, part->transform().localPosition().z};
    part->transform().SetParent(nullptr, true);
    part->cloak = &gameObject();
  }
  if (!nodes.empty() && nodes[0]) {
    CloakPart& collar = *nodes[0];
    if (auto* sprite = collar.gameObject().GetComponent<render::SpriteRenderer>()) cloakSprite = sprite;
    collar.transform().SetLocalScale({kCollarScale, kCollarScale, kCollarScale});
  }
  started_ = true;
  Follow();
  Settle();
  CopyToLine();
}

void Cloak::OnEnable() {
  // Before Start has run the nodes are not yet detached and have no offsets. On later enabling
  // they are put straight in place, so they do not trail in from where the cape was last seen.
  if (!started_) return;
  Follow();
  Settle();
  CopyToLine();
}

void Cloak::Update() { Follow(); }

void Cloak::LateUpdate() { CopyToLine(); }

void Cloak::OnDestroy() {
  // The detached nodes are objects of their own now; they go with their cape.
  for (size_t i = 1; i < nodes.size(); ++i)
    if (CloakPart* part = nodes[i].get()) engine::Destroy(&part->gameObject());
}

void Cloak::Follow() {
  skeleton::SkeletonAnimation* a = anim.get();
  const skeleton::Skeleton* posed = a ? a->Pose() : nullptr;
  if (!posed) return;
  // Either kind of mirroring turns the cape; both together still count as flipped and do not
  // cancel out.
  const bool flipped = posed->flipX || posed->rootBone().scaleX < 0;
  const float facing = flipped ? -1.0f : 1.0f;
  transform().SetLocalScale({facing, 1, 1});
  const skeleton::Bone* head = posed->FindBone(kHeadBone);
  if (!head) {
    if (!reportedHead_)
      engine::Debug::LogError("cape on '" + gameObject().name() + "': skeleton '" + posed->data().name +
                              "' has no bone '" + kHeadBone + "'; the cape stays where it is");
    // Follow runs on every update; the flag limits the error to one log line per cape.
    reportedHead_ = true;
    return;
  }
  // The cape sits slightly behind the head and below it: with the head at x = 1 it lies at 0.95
  // unflipped and at 1.05 flipped. The point is in the skeleton's space and is converted to world
  // space below.
  const engine::Vec3 local{head->worldX + facing * -0.05f, head->worldY - 0.1f, 0};
  transform().SetPosition(a->transform().TransformPoint(local));
}

void Cloak::Settle() {
  for (size_t i = 1; i < nodes.size(); ++i)
    if (CloakPart* part = nodes[i].get(); part && part->parent) part->transform().SetPosition(part->Target());
}

void Cloak::CopyToLine() {
  render::LineRenderer* line = lineRenderer.get();
  if (!line || nodes.empty()) return;
  const int count = static_cast<int>(nodes.size());
  if (line->positionCount() != count) line->SetPositionCount(count);
  // The line keeps one point per node even for a short cape. With 10 nodes and length 6, points 0
  // to 6 follow their own nodes and points 7 to 9 repeat node 6, so the line ends there. The clamp
  // keeps the index inside the list for any length.
  for (int i = 0; i < count; ++i) {
    const CloakPart* node = nodes[static_cast<size_t>(std::clamp(std::min(i, length), 0, count - 1))].get();
    if (!node) continue;
    const engine::Vec3 p = node->transform().position();
    // The depth comes from the cape's own z, so all the points written lie in one plane.
    line->SetPosition(i, {p.x, p.y, z});
  }
}
