#pragma once
// Sounds by resource path, loaded once per process and assets folder: a scene lists the ones it
// plays (Request) so they are decoded before its first frame, and whoever needs a clip later gets
// the loaded one (Get) instead of reading the file again.
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace audio {

class ClipCache {
 public:
  // The clip at resource `path`, loaded now when it is not yet (see AudioClip::Load: a missing or
  // broken file logs one line, once, and gives a silent clip).
  static ClipRef Get(std::string_view path);
  // Lists `path` to load before the next frame is drawn (engine::Preload).
  static void Request(std::string path);
  // Whether `path` is loaded already.
  static bool Has(std::string_view path);
  // Forgets every clip (tests; clips in use stay alive with their users).
  static void Clear();
};

}  // namespace audio
