/*
 * Looks up parts of loaded skeleton data by name, or an attachment by slot and interned name,
 * using linear scans in which the first match wins. A miss gives -1 for an index and null for a
 * pointer. Returned pointers refer to storage the data owns, so they last no longer than it does.
 */
#include "platform/skeleton/SkeletonData.h"

namespace skeleton {

namespace {
template <class T>
int IndexByName(const std::vector<T>& items, std::string_view name) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].name == name) return static_cast<int>(i);
  return -1;
}
}  // namespace

const Attachment* Skin::Find(int slot, int name) const {
  // Covers an index of -1 from a failed FindSlot as well as one beyond this skin's lists.
  if (slot < 0 || static_cast<size_t>(slot) >= bySlot.size()) return nullptr;
  for (const Entry& e : bySlot[static_cast<size_t>(slot)])
    if (e.name == name) return e.attachment;
  return nullptr;
}

int SkeletonData::FindBone(std::string_view boneName) const { return IndexByName(bones, boneName); }
int SkeletonData::FindSlot(std::string_view slotName) const { return IndexByName(slots, slotName); }
int SkeletonData::FindEvent(std::string_view eventName) const { return IndexByName(events, eventName); }

int SkeletonData::FindName(std::string_view attachmentName) const {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == attachmentName) return static_cast<int>(i);
  return -1;
}

const Skin* SkeletonData::FindSkin(std::string_view skinName) const {
  const int i = IndexByName(skins, skinName);
  return i < 0 ? nullptr : &skins[static_cast<size_t>(i)];
}

const Animation* SkeletonData::FindAnimation(std::string_view animationName) const {
  const int i = IndexByName(animations, animationName);
  return i < 0 ? nullptr : &animations[static_cast<size_t>(i)];
}

}  // namespace skeleton
