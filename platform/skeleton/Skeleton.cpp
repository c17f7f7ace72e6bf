/*
 * Turns local poses into skeleton-space matrices and those into triangles. The constructor ties
 * each bone and slot to its entry in the shared data; posing then changes local values,
 * UpdateWorldTransform derives the matrices, and BuildDrawList reads them, so a list built before
 * that update shows the older transforms. Attachments are found by slot index and interned name,
 * in the active skin first and then in the default one. Slots hold plain pointers into that data,
 * which stays alive through data_.
 */
#include "platform/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/PortableMath.h"

namespace skeleton {

using engine::mathf::kDeg2Rad;

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  // Both vectors get their full size before any address is taken; growing them later would leave
  // the parent and bone pointers dangling.
  bones_.resize(data_->bones.size());
  for (size_t i = 0; i < bones_.size(); ++i) {
    const BoneData& bd = data_->bones[i];
    bones_[i].data = &bd;
    bones_[i].parent = bd.parent >= 0 ? &bones_[static_cast<size_t>(bd.parent)] : nullptr;
  }
  slots_.resize(data_->slots.size());
  for (size_t i = 0; i < slots_.size(); ++i) {
    slots_[i].data = &data_->slots[i];
    slots_[i].bone = &bones_[static_cast<size_t>(data_->slots[i].bone)];
  }
  SetToSetupPose();
  UpdateWorldTransform();
}

void Skeleton::UpdateWorldTransform() {
  const float flip = flipX ? -1.0f : 1.0f;
  // One forward pass is enough because a parent has a lower index than its children, so its matrix
  // is already up to date.
  for (Bone& bone : bones_) {
    // The exact comparison is intended: any change of angle refreshes the cache, and the starting
    // values (0 degrees, cosine 1, sine 0) already agree.
    if (bone.rotation != bone.trigRotation_) {
      const float r = bone.rotation * kDeg2Rad;
      bone.trigRotation_ = bone.rotation;
      engine::portable::SinCos(r, bone.sin_, bone.cos_);
    }
    const float cs = bone.cos_, sn = bone.sin_;
    // Scale applies before rotation. At 90 degrees with scaleX 2, la is about 0 and lc about 2, so
    // the X axis points along Y with length 2.
    const float la = cs * bone.scaleX, lb = -sn * bone.scaleY;
    const float lc = sn * bone.scaleX, ld = cs * bone.scaleY;
    // A root takes the skeleton as its parent. Mirroring sits only in pa, so with flipX a root at
    // x 3 lands at the skeleton's x minus 3, and its descendants inherit the mirror through the
    // matrix.
    float pa = flip, pb = 0, pc = 0, pd = 1, px = x, py = y;
    if (bone.parent) {
      const Bone& p = *bone.parent;
      pa = p.a, pb = p.b, pc = p.c, pd = p.d, px = p.worldX, py = p.worldY;
    }
    bone.worldX = pa * bone.x + pb * bone.y + px;
    bone.worldY = pc * bone.x + pd * bone.y + py;
    bone.a = pa * la + pb * lc;
    bone.b = pa * lb + pb * ld;
    bone.c = pc * la + pd * lc;
    bone.d = pc * lb + pd * ld;
  }
}

void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
  for (Bone& bone : bones_) bone.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
  for (size_t i = 0; i < slots_.size(); ++i) {
    slots_[i].color = slots_[i].data->color;
    SetAttachment(static_cast<int>(i), slots_[i].data->attachmentName);
  }
}

Bone* Skeleton::FindBone(std::string_view name) {
  const int i = data_->FindBone(name);
  return i < 0 ? nullptr : &bones_[static_cast<size_t>(i)];
}

const Bone* Skeleton::FindBone(std::string_view name) const {
  const int i = data_->FindBone(name);
  return i < 0 ? nullptr : &bones_[static_cast<size_t>(i)];
}

Slot* Skeleton::FindSlot(std::string_view name) {
  const int i = data_->FindSlot(name);
  return i < 0 ? nullptr : &slots_[static_cast<size_t>(i)];
}

bool Skeleton::SetSkin(std::string_view skinName) {
  const Skin* skin = data_->FindSkin(skinName);
  if (!skin) {
    engine::Debug::LogError("skeleton '" + data_->name + "' has no skin '" + std::string(skinName) +
                            "'; the skin is unchanged");
    return false;
  }
  // Must be set before the loop, because SetAttachment searches skin_.
  skin_ = skin;
  for (size_t i = 0; i < slots_.size(); ++i) {
    const int setup = slots_[i].data->attachmentName;
    if (setup >= 0) SetAttachment(static_cast<int>(i), setup);
  }
  return true;
}

// Expects a valid slot index. A name found in neither skin clears the slot and is stored as -1, so
// the name and the pointer always agree.
void Skeleton::SetAttachment(int slot, int name) {
  Slot& s = slots_[static_cast<size_t>(slot)];
  const Attachment* found = nullptr;
  if (name >= 0) {
    if (skin_) found = skin_->Find(slot, name);
    if (!found) found = data_->DefaultSkin().Find(slot, name);
  }
  s.attachment = found;
  s.attachmentName = found ? name : -1;
}

bool Skeleton::SetAttachment(std::string_view slotName, std::string_view attachmentName) {
  const int slot = data_->FindSlot(slotName);
  if (slot < 0) {
    engine::Debug::LogError("skeleton '" + data_->name + "' has no slot '" + std::string(slotName) +
                            "'; no attachment changed");
    return false;
  }
  if (attachmentName.empty()) {
    SetAttachment(slot, -1);
    return true;
  }
  const int name = data_->FindName(attachmentName);
  // Checked beforehand because the index overload would clear the slot for an unknown name instead
  // of leaving it unchanged.
  const bool known = name >= 0 && ((skin_ && skin_->Find(slot, name)) ||
                                   data_->DefaultSkin().Find(slot, name));
  if (!known) {
    engine::Debug::LogError("skeleton '" + data_->name + "': slot '" + std::string(slotName) +
                            "' has no attachment '" + std::string(attachmentName) +
                            "' in the active or default skin; the slot is unchanged");
    return false;
  }
  SetAttachment(slot, name);
  return true;
}

void Skeleton::BuildDrawList(DrawList& out) const {
  out.Clear();
  // Sized once for every attachment shown and written in place (cut to what was used at the end):
  // this runs for every figure every frame, and growing element by element cost more than the
  // arithmetic.
  size_t vertexRoom = 0, indexRoom = 0;
  // This is an upper bound: it also counts slots that ForEachDrawn skips for having no opacity.
  for (const Slot& slot : slots_) {
    if (!slot.attachment) continue;
    vertexRoom += slot.attachment->vertices.size();
    indexRoom += slot.attachment->triangles.size();
  }
  out.vertices.resize(vertexRoom);
  out.indices.resize(indexRoom);
  std::uint32_t vertices = 0, indices = 0;
  // Starting from the opposite extremes lets the first vertex set all four sides. With nothing
  // drawn the box stays inverted.
  constexpr float kFar = std::numeric_limits<float>::max();
  float minX = kFar, minY = kFar, maxX = -kFar, maxY = -kFar;
  ForEachDrawn([&](int slot, const Attachment& att, const Bone& bone, engine::Color c) {
    DrawItem& item = out.items.emplace_back();
    item.slot = slot;
    // Points into the shared data, so the list must not outlive it.
    item.texture = att.type == Attachment::Type::Region ? &att.texture : nullptr;
    item.color = c;
    item.firstVertex = vertices;
    item.vertexCount = static_cast<std::uint32_t>(att.vertices.size());
    item.firstIndex = indices;
    item.indexCount = static_cast<std::uint32_t>(att.triangles.size());
    vertices += item.vertexCount;
    indices += item.indexCount;
    // Everything the loops read in locals: their stores could otherwise alias it, and they
    // would load it again for every vertex.
    const float a = bone.a, b = bone.b, c2 = bone.c, d = bone.d, wx = bone.worldX, wy = bone.worldY;
    const engine::Vec2* local = att.vertices.data();
    const engine::Vec2* uv = att.uvs.data();
    // A vertex without a matching uv gets (0, 0) instead of reading past the end.
    const size_t count = item.vertexCount, uvs = std::min(att.uvs.size(), att.vertices.size());
    DrawVertex* v = out.vertices.data() + item.firstVertex;
    for (size_t k = 0; k < count; ++k) {
      const engine::Vec2 p = local[k], t = k < uvs ? uv[k] : engine::Vec2{};
      const float x = a * p.x + b * p.y + wx, y = c2 * p.x + d * p.y + wy;
      v[k] = {x, y, t.x, t.y};
      minX = x < minX ? x : minX;
      maxX = x > maxX ? x : maxX;
      minY = y < minY ? y : minY;
      maxY = y > maxY ? y : maxY;
    }
    int* index = out.indices.data() + item.firstIndex;
    const std::uint16_t* triangles = att.triangles.data();
    const size_t indexCount = item.indexCount;
    // Attachment indices start at 0 for each item. After a region with four vertices, the next
    // item's triangle 0, 1, 2 becomes 4, 5, 6.
    const int base = static_cast<int>(item.firstVertex);
    for (size_t k = 0; k < indexCount; ++k) index[k] = base + triangles[k];
  });
  // Shrinking keeps the capacity, so later frames of similar size need no allocation.
  out.vertices.resize(vertices);
  out.indices.resize(indices);
  out.minX = minX;
  out.minY = minY;
  out.maxX = maxX;
  out.maxY = maxY;
}

}  // namespace skeleton
