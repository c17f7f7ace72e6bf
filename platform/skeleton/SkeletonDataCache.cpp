#include "platform/skeleton/SkeletonDataCache.h"

#include <map>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace skeleton {

namespace {
std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>>& Entries() {
  static std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>> entries;
  return entries;
}
}  // namespace

std::shared_ptr<const SkeletonData> SkeletonDataCache::Get(std::string_view path) {
  auto& entries = Entries();
  if (auto it = entries.find(path); it != entries.end()) return it->second;
  const auto text = engine::Resources::LoadText(path);
  if (!text) return nullptr;  // the resource loader has logged which path is missing
  std::string error;
  auto data = LoadSkeletonData(*text, &error);
  if (!data) {
    engine::Debug::LogError("skeleton resource '" + std::string(path) + "': " + error);
    return nullptr;
  }
  entries.emplace(std::string(path), data);
  return data;
}

void SkeletonDataCache::Clear() { Entries().clear(); }

}  // namespace skeleton
