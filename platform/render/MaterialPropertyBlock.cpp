/*
 * Keeps textures and colours in separate lists searched by name; a setter overwrites a match or
 * appends, so a name occurs at most once in each list.
 */
#include "platform/render/MaterialPropertyBlock.h"

namespace render {

void MaterialPropertyBlock::SetTexture(std::string_view name, std::string path) {
  for (TextureEntry& e : textures_) {
    if (e.name == name) {
      e.path = std::move(path);
      return;
    }
  }
  textures_.push_back({std::string(name), std::move(path)});
}

void MaterialPropertyBlock::SetColor(std::string_view name, engine::Color color) {
  for (ColorEntry& e : colors_) {
    if (e.name == name) {
      e.color = color;
      return;
    }
  }
  colors_.push_back({std::string(name), color});
}

// The pointer leads into the stored entry, so a later Clear, or a SetTexture that appends, can
// leave it dangling.
const std::string* MaterialPropertyBlock::GetTexture(std::string_view name) const {
  for (const TextureEntry& e : textures_)
    if (e.name == name) return &e.path;
  return nullptr;
}

std::optional<engine::Color> MaterialPropertyBlock::GetColor(std::string_view name) const {
  for (const ColorEntry& e : colors_)
    if (e.name == name) return e.color;
  return std::nullopt;
}

void MaterialPropertyBlock::Clear() {
  textures_.clear();
  colors_.clear();
}

}  // namespace render
