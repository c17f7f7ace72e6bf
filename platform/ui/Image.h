#pragma once
// A picture on the interface with a fill amount (0 empty to 1 full), as gauges use it. The fill is
// clamped on every write, so callers may hand over any ratio.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace ui {

class Image : public engine::Component {
 public:
  std::string sprite;  // resource path of the picture; empty draws a plain tint
  engine::Color color = engine::Color::white();

  float fillAmount() const { return fillAmount_; }
  // Sets the fill, clamped to [0, 1]; NaN reads as empty.
  void SetFillAmount(float amount);

 private:
  float fillAmount_ = 1;
};

}  // namespace ui
