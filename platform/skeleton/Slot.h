#pragma once
// A slot of a skeleton instance: the bone it follows, its colour and current attachment.
#include "platform/engine/Math.h"

namespace skeleton {

struct Attachment;
struct SlotData;
class Bone;

class Slot {
 public:
  const SlotData* data = nullptr;
  Bone* bone = nullptr;
  engine::Color color;
  const Attachment* attachment = nullptr;
  int attachmentName = -1;  // interned name of `attachment`, -1 when empty
};

}  // namespace skeleton
