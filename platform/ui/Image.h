#pragma once
// A picture on the interface with a fill amount (0 empty to 1 full), as gauges use it. The fill is
// clamped on every write, so callers may hand over any ratio. The picture (or a plain tint when
// there is none) covers the element's rectangle; `fillMethod` says which part a partial fill
// shows, and `preserveAspect` keeps the picture's proportions, centred in the rectangle.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace ui {

class Image : public engine::Component {
 public:
  enum class FillMethod {
    Horizontal,  // from the left edge towards the right
    Radial360,   // a sweep about the centre, from straight up, clockwise
  };

  std::string sprite;  // resource path of the picture; empty draws a plain tint
  engine::Color color = engine::Color::white();
  FillMethod fillMethod = FillMethod::Horizontal;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  // Sets the fill, clamped to [0, 1]; NaN reads as empty.
  void SetFillAmount(float amount);

 private:
  float fillAmount_ = 1;
};

}  // namespace ui
