/*
 * Keeps loaded clips in one process-wide map; Get fills it on demand, and Request has
 * engine::Preload call Get ahead of time for paths not yet in it.
 */
#include "platform/audio/ClipCache.h"

#include <unordered_map>

#include "platform/engine/Preload.h"
#include "platform/engine/Resources.h"

namespace audio {
namespace {

std::unordered_map<std::string, ClipRef>& Clips() {
  static std::unordered_map<std::string, ClipRef> clips;
  return clips;
}

// The same path below another assets folder is another sound.
std::string Key(std::string_view path) { return engine::Resources::root() + "\n" + std::string(path); }

}  // namespace

ClipRef ClipCache::Get(std::string_view path) {
  auto& clips = Clips();
  const std::string key = Key(path);
  if (auto it = clips.find(key); it != clips.end()) return it->second;
  ClipRef clip = AudioClip::Load(path);
  // The silent clip of a failed load is stored too, which keeps the warning from repeating; a file
  // added later is not picked up until Clear.
  clips.emplace(key, clip);
  return clip;
}

void ClipCache::Request(std::string path) {
  if (!engine::Preload::HasLoader(engine::Preload::Kind::Sound)) {
    engine::Preload::SetLoader(engine::Preload::Kind::Sound, [](const std::string& p) { Get(p); });
  }
  if (!Has(path)) engine::Preload::Add(engine::Preload::Kind::Sound, std::move(path));
}

bool ClipCache::Has(std::string_view path) { return Clips().count(Key(path)) > 0; }

void ClipCache::Clear() { Clips().clear(); }

}  // namespace audio
