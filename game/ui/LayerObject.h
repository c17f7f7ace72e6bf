#pragma once
// Endless tiling: two such tiles side by side leapfrog each other as the main camera passes, so
// the strip never shows a gap. `spriteWidth` is the picture's width in world units at scale 1.
#include "platform/engine/Component.h"

class LayerObject : public engine::Component {
 public:
  float spriteWidth = 0;
  float width = 0;  // computed on start: the tile's full width as drawn

  void Start() override;
  void Update() override;
};
