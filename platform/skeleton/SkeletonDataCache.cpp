/*
 * Keeps one loaded copy of skeleton data per path text and hands out shared pointers to it. A miss
 * resolves the path, reads and parses the file, and stores only a success, so a failure is tried
 * afresh on the next call.
 */
#include "platform/skeleton/SkeletonDataCache.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace skeleton {

namespace {
// Built on first use; std::less<> lets find take a string_view without making a string.
std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>>& Entries() {
  static std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>> entries;
  return entries;
}
}  // namespace

std::shared_ptr<const SkeletonData> SkeletonDataCache::Get(std::string_view path) {
  std::string error;
  auto data = Get(path, &error);
  if (!data) engine::Debug::LogError(error);
  return data;
}

std::shared_ptr<const SkeletonData> SkeletonDataCache::Get(std::string_view path, std::string* error) {
  auto& entries = Entries();
  // A hit returns before `error` is touched, so callers must judge success by the returned
  // pointer, not by an empty message.
  if (auto it = entries.find(path); it != entries.end()) return it->second;
  const std::string where = "skeleton resource '" + std::string(path) + "'";
  std::string message;
  std::shared_ptr<const SkeletonData> data;
  // Resolved and read here rather than through Resources::LoadText, which logs a line of its own.
  if (const auto file = engine::Resources::Resolve(path, {".json"}); !file) {
    message = where + " was not found below the assets folder";
  } else if (std::ifstream in(*file, std::ios::binary); !in) {
    message = where + " could not be read";
  } else {
    std::ostringstream text;
    text << in.rdbuf();
    data = LoadSkeletonData(text.str(), &message);
    if (!data) message = where + ": " + message;
  }
  if (error) *error = data ? std::string() : message;
  if (data) entries.emplace(std::string(path), data);
  return data;
}

void SkeletonDataCache::Clear() { Entries().clear(); }

}  // namespace skeleton
