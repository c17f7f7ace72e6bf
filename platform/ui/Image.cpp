/*
 * Clamps the fill, catching NaN first because comparisons cannot bound it.
 */
#include "platform/ui/Image.h"

#include <cmath>

namespace ui {

void Image::SetFillAmount(float amount) {
  fillAmount_ = std::isnan(amount) ? 0.0f : engine::mathf::Clamp01(amount);
}

}  // namespace ui
