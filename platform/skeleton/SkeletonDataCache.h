#pragma once
// Skeleton data loaded once per resource path ("Skeletons/Fighter" finds
// assets/Skeletons/Fighter.json) and shared by every skeleton built from it. Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "platform/skeleton/SkeletonData.h"

namespace skeleton {

class SkeletonDataCache {
 public:
  // The data at `path`, loading it on first use. A missing or invalid resource logs one line
  // naming the path (and the fault) and returns null; the next call tries again.
  static std::shared_ptr<const SkeletonData> Get(std::string_view path);
  // The same without logging: on failure `error` gets that one line and the caller logs it.
  static std::shared_ptr<const SkeletonData> Get(std::string_view path, std::string* error);
  // Forgets every cached entry (instances keep the data they hold).
  static void Clear();
};

}  // namespace skeleton
