#pragma once
// Per-renderer overrides of a material's properties: textures (by resource path) and colours,
// each under a property name. A renderer applies a whole block at once; a fresh block replaces
// every earlier override. The names the backend understands are listed below.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace render {

class MaterialPropertyBlock {
 public:
  // A palette picture: texel i of its first row recolours slot i of a skeleton (alpha 0 leaves
  // that slot its own colour).
  static constexpr const char* kMaskTexture = "_MaskTex";
  // Multiplies every colour the renderer draws.
  static constexpr const char* kTint = "_Color";

  void SetTexture(std::string_view name, std::string path);
  void SetColor(std::string_view name, engine::Color color);
  // The texture path or colour under `name`, or nothing when the block has none.
  const std::string* GetTexture(std::string_view name) const;
  std::optional<engine::Color> GetColor(std::string_view name) const;
  bool empty() const { return textures_.empty() && colors_.empty(); }
  void Clear();

 private:
  struct TextureEntry {
    std::string name, path;
  };
  struct ColorEntry {
    std::string name;
    engine::Color color;
  };
  std::vector<TextureEntry> textures_;
  std::vector<ColorEntry> colors_;
};

}  // namespace render
