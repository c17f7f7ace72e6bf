#pragma once
// A posed instance of shared skeleton data: bones, slots, the active skin, horizontal
// mirroring and an overall tint. Pose with an AnimationState, then UpdateWorldTransform, then
// BuildDrawList. Nothing here allocates after construction (BuildDrawList reuses its buffers).
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/skeleton/Attachment.h"
#include "platform/skeleton/Bone.h"
#include "platform/skeleton/DrawList.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/skeleton/Slot.h"

namespace skeleton {

class Skeleton {
 public:
  // `data` must not be null.
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);
  Skeleton(const Skeleton&) = delete;
  Skeleton& operator=(const Skeleton&) = delete;

  const SkeletonData& data() const { return *data_; }
  const std::shared_ptr<const SkeletonData>& sharedData() const { return data_; }

  // Mirrors the whole skeleton about its origin's vertical axis.
  bool flipX = false;
  // Origin of the root in skeleton space (normally zero; the scene object carries placement).
  float x = 0, y = 0;
  // Multiplies every slot's colour when drawing.
  engine::Color color;

  // Computes every bone's skeleton-space transform from the local poses. Call after posing.
  void UpdateWorldTransform();
  // Resets bones (local pose) and slots (colour, attachment) to the setup pose.
  void SetToSetupPose();
  void SetBonesToSetupPose();
  void SetSlotsToSetupPose();

  // The named bone or slot, or null (no log: callers decide whether absence matters).
  Bone* FindBone(std::string_view name);
  const Bone* FindBone(std::string_view name) const;
  Slot* FindSlot(std::string_view name);
  Bone& rootBone() { return bones_.front(); }
  const Bone& rootBone() const { return bones_.front(); }
  std::vector<Bone>& bones() { return bones_; }
  const std::vector<Bone>& bones() const { return bones_; }
  std::vector<Slot>& slots() { return slots_; }
  const std::vector<Slot>& slots() const { return slots_; }

  // Switches to the named skin: every slot with a setup attachment takes that attachment from
  // the new skin (or the default skin, or none). Slots without a setup attachment keep theirs.
  // An unknown name logs one line and changes nothing; returns whether the skin was applied.
  bool SetSkin(std::string_view skinName);
  const Skin* skin() const { return skin_; }
  // Shows the named attachment in the named slot, looked up in the active skin and then the
  // default skin; an empty name clears the slot. Unknown names log one line and change nothing.
  bool SetAttachment(std::string_view slotName, std::string_view attachmentName);
  // Same by slot index and interned name (-1 clears); used by attachment timelines.
  void SetAttachment(int slot, int name);

  // Fills `out` with what to draw, back to front, in skeleton space.
  void BuildDrawList(DrawList& out) const;
  // Calls visit(slot index, attachment, bone, colour) for every item BuildDrawList would list, in
  // its order, for a renderer that writes its vertices without a list in between.
  template <class Visit>
  void ForEachDrawn(Visit&& visit) const {
    for (size_t i = 0; i < slots_.size(); ++i) {
      const Slot& slot = slots_[i];
      const Attachment* att = slot.attachment;
      if (!att || att->vertices.empty()) continue;
      const engine::Color c = {color.r * slot.color.r * att->color.r, color.g * slot.color.g * att->color.g,
                               color.b * slot.color.b * att->color.b, color.a * slot.color.a * att->color.a};
      if (c.a <= 0) continue;
      visit(static_cast<int>(i), *att, *slot.bone, c);
    }
  }

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  const Skin* skin_ = nullptr;
};

}  // namespace skeleton
