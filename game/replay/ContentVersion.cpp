/*
 * Supplies the content hash and the build name.
 */
#include "game/replay/ContentVersion.h"

#include "platform/content/ContentHash.h"
#include "platform/engine/Resources.h"

const std::string& ContentVersion::Current() {
  static std::string root, value;
  // Hashes again only when the root changes or no value is kept.
  if (value.empty() || root != engine::Resources::root()) {
    root = engine::Resources::root();
    value = content::ContentHash(root);
  }
  return value;
}

const char* ContentVersion::Build() { return DRAVO_BUILD_ID; }
