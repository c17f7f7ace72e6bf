#pragma once
// A thick polyline through world-space points, its width and colour running from the start
// values at the first point to the end values at the last (by length along the line), with a
// rounded last end. A backend draws DrawList() through StripBuilder.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/BlendMode.h"
#include "platform/render/MaterialPropertyBlock.h"

namespace render {

class LineRenderer : public engine::Component {
 public:
  LineRenderer();
  ~LineRenderer() override;

  float startWidth = 0.1f, endWidth = 0.1f;
  engine::Color startColor = engine::Color::white(), endColor = engine::Color::white();
  int sortingOrder = 0;
  BlendMode blend = BlendMode::Alpha;
  // Points of the rounded end cap (0: a square end).
  int endCapVertices = 4;

  // Keeps its capacity, so a line that keeps its count never allocates again.
  void SetPositionCount(int count);
  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Out-of-range indices are ignored.
  void SetPosition(int index, engine::Vec3 position);
  engine::Vec3 GetPosition(int index) const;
  const std::vector<engine::Vec3>& positions() const { return positions_; }

  void SetPropertyBlock(const MaterialPropertyBlock& block) { properties_ = block; }
  const MaterialPropertyBlock& propertyBlock() const { return properties_; }

  // Active, enabled, with two points or more.
  bool visible() const;
  static const std::vector<LineRenderer*>& All();

 private:
  std::vector<engine::Vec3> positions_;
  MaterialPropertyBlock properties_;
};

}  // namespace render
