#pragma once
// An event fired by an animation: its definition's name and the integer of the key.
#include <string>

#include "platform/skeleton/SkeletonData.h"

namespace skeleton {

struct Event {
  const EventData* data = nullptr;
  int intValue = 0;
  float time = 0;  // animation time of the key
  const std::string& name() const { return data->name; }
};

}  // namespace skeleton
