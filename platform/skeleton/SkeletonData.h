#pragma once
// Loaded skeleton data: the bone hierarchy, slots in draw order, skins with their attachments,
// event definitions and animations. Immutable once loaded and shared by every skeleton
// instance and animation state built from it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/skeleton/Animation.h"
#include "platform/skeleton/Attachment.h"

namespace skeleton {

struct BoneData {
  std::string name;
  int index = 0;
  int parent = -1;  // always a lower index than the bone itself
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, length = 0;
};

struct SlotData {
  std::string name;
  int index = 0;
  int bone = 0;
  engine::Color color;
  int attachmentName = -1;  // setup attachment as an index into SkeletonData::names, or -1
};

struct EventData {
  std::string name;
  int intValue = 0;
};

// Attachments of one skin, grouped by slot index.
class Skin {
 public:
  struct Entry {
    int name = -1;
    const Attachment* attachment = nullptr;
  };
  std::string name;
  std::vector<std::vector<Entry>> bySlot;
  std::vector<std::unique_ptr<Attachment>> owned;

  // The attachment of this skin for `slot` under the interned `name`, or null.
  const Attachment* Find(int slot, int name) const;
};

class SkeletonData {
 public:
  std::string name;
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;  // in setup draw order, back to front
  std::vector<Skin> skins;      // skins[0] is "default"
  std::vector<EventData> events;
  std::vector<Animation> animations;
  std::vector<std::string> names;  // interned attachment names

  // Index of the named element, or -1. Linear scans: these run at set-up and on game events,
  // never per bone per frame.
  int FindBone(std::string_view boneName) const;
  int FindSlot(std::string_view slotName) const;
  int FindEvent(std::string_view eventName) const;
  int FindName(std::string_view attachmentName) const;
  // The named skin or animation, or null.
  const Skin* FindSkin(std::string_view skinName) const;
  const Animation* FindAnimation(std::string_view animationName) const;
  const Skin& DefaultSkin() const { return skins.front(); }
};

// Parses skeleton data from JSON text. On failure returns null and sets `error` to one line
// naming the offending element; never throws.
std::shared_ptr<const SkeletonData> LoadSkeletonData(std::string_view text, std::string* error);

}  // namespace skeleton
