#pragma once
// A look shared by renderers: a name (for logs and tests) and a colour that multiplies what they
// draw. Renderers hold materials shared, so one change reaches every renderer using it.
#include <memory>
#include <string>

#include "platform/engine/Math.h"

namespace render {

struct Material {
  std::string name;
  engine::Color color = engine::Color::white();
};

using SharedMaterial = std::shared_ptr<const Material>;

}  // namespace render
